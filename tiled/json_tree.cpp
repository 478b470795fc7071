/*
 * Builds a JsonTree by running nlohmann's SAX parser twice over the same text. The first pass has
 * no node list: it only counts values and enforces the value and depth limits. The node vector is
 * then reserved to that count, and a second pass fills it. Each event becomes a node appended to
 * the flat list and linked into its parent through firstChild and nextSibling, while a stack of
 * open containers remembers each parent's last child. Any refusal (a NUL character, a passed
 * limit, a syntax error) ends the parse and becomes a MazeError carrying the message left in
 * `problem`.
 */
#include "tiled/json_tree.hpp"

#include <nlohmann/json.hpp>

#include "core/maze_error.hpp"
#include "tiled/map_text_nul.hpp"

namespace zxmaze {
namespace {

using Json = nlohmann::json;

// The parser's events, each of which is a value, an opened or a closed array or object. Counting
// mode only checks the limits; building mode appends each value to `nodes` (reserved beforehand,
// so that it never moves) and links it to its parent.
class TreeEvents : public nlohmann::json_sax<Json> {
public:
    // A null `nodes` selects counting mode. open_ never grows past kDeepest entries, because Open
    // refuses before pushing further, so the reserve keeps it from reallocating.
    explicit TreeEvents(std::vector<JsonTree::Node>* nodes) : nodes_(nodes) { open_.reserve(JsonTree::kDeepest + 1); }

    // The message the constructor throws whenever a callback has returned false and stopped the
    // parse.
    std::string problem;
    // Counts every value, containers included, in both modes; the counting pass's total becomes
    // the building pass's reserve.
    std::size_t values = 0;

    bool null() override { return Add(JsonTree::Node{}); }
    bool boolean(bool value) override {
        JsonTree::Node node;
        node.kind = JsonTree::Kind::Boolean;
        node.boolean = value;
        return Add(std::move(node));
    }
    bool number_integer(number_integer_t value) override {
        // The library gives non-negative numbers as unsigned: a signed one is negative, or "-0".
        JsonTree::Node node;
        node.kind = JsonTree::Kind::Negative;
        // Subtracting in unsigned arithmetic gives the magnitude without signed overflow: -5 casts
        // to 2^64-5, and 0 minus that wraps to 5; the most negative int64 gives 2^63.
        node.magnitude = 0 - static_cast<std::uint64_t>(value);
        return Add(std::move(node));
    }
    bool number_unsigned(number_unsigned_t value) override {
        JsonTree::Node node;
        node.kind = JsonTree::Kind::Unsigned;
        node.magnitude = value;
        return Add(std::move(node));
    }
    bool number_float(number_float_t, const string_t& written) override {
        // The library reads a whole number past 64 bits as a double: it is still no fraction.
        JsonTree::Node node;
        // "1.5" and "1e3" hold a '.' or 'e' and become Fraction; a long run of digits, with or
        // without a leading '-', becomes LargeInteger.
        const bool whole = written.find_first_not_of("-0123456789") == std::string::npos;
        node.kind = whole ? JsonTree::Kind::LargeInteger : JsonTree::Kind::Fraction;
        // The digits are kept only when building; counting needs nothing but the tally.
        if (whole && nodes_ != nullptr) node.text = written;
        return Add(std::move(node));
    }
    bool string(string_t& value) override {
        if (value.find('\0') != std::string::npos) {
            // The last key read names the string only when its container is an object; inside an
            // array the message names no member.
            const bool member = !open_.empty() && open_.back().kind == JsonTree::Kind::Object;
            return Refuse(NulProblem(QuotedWithNul(value), member ? "of \"" + key_ + "\"" : ""));
        }
        JsonTree::Node node;
        node.kind = JsonTree::Kind::Text;
        if (nodes_ != nullptr) node.text = std::move(value);
        return Add(std::move(node));
    }
    bool binary(binary_t&) override { return Add(JsonTree::Node{}); }
    bool key(string_t& value) override {
        if (value.find('\0') != std::string::npos) {
            return Refuse("the key " + QuotedWithNul(value) + " holds a NUL character");
        }
        // The key waits here until Add moves it into the next value's node.
        key_ = std::move(value);
        return true;
    }
    bool start_object(std::size_t) override { return Open(JsonTree::Kind::Object); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(JsonTree::Kind::Array); }
    bool end_array() override { return Close(); }
    // Returning false stops sax_parse, which then returns false, so the constructor throws this
    // message.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        problem = std::string("broken JSON: ") + error.what();
        return false;
    }

private:
    // The container's own index in nodes_, its last child so far (so a new sibling is linked
    // without walking the chain), and its kind, so string() can tell an object member from an
    // array element.
    struct OpenNode {
        std::uint32_t index;
        std::uint32_t lastChild;
        JsonTree::Kind kind;
    };

    bool Refuse(std::string why) {
        problem = std::move(why);
        return false;
    }

    // Counts before anything else, so both passes refuse at the same value; only in building mode
    // is the node stored and linked under the innermost open container.
    bool Add(JsonTree::Node node) {
        if (++values > JsonTree::kMostValues) {
            problem =
                "the map has more than " + std::to_string(JsonTree::kMostValues) + " JSON values, which no map needs";
            return false;
        }
        if (nodes_ == nullptr) return true;
        // The position the node takes once it is pushed below.
        const auto index = static_cast<std::uint32_t>(nodes_->size());
        if (!open_.empty()) {
            OpenNode& parent = open_.back();
            JsonTree::Node& holder = (*nodes_)[parent.index];
            // Only object members get a key; array elements keep an empty one.
            if (holder.kind == JsonTree::Kind::Object) node.key = std::move(key_);
            if (parent.lastChild == JsonTree::kNone) {
                holder.firstChild = index;
            } else {
                (*nodes_)[parent.lastChild].nextSibling = index;
            }
            parent.lastChild = index;
            ++holder.childCount;
        }
        nodes_->push_back(std::move(node));
        return true;
    }

    bool Open(JsonTree::Kind kind) {
        JsonTree::Node node;
        node.kind = kind;
        // Taken before Add, which pushes the node to exactly this position; in counting mode the
        // index is never used.
        const auto index = static_cast<std::uint32_t>(nodes_ != nullptr ? nodes_->size() : 0);
        if (!Add(std::move(node))) return false;
        // The container is counted before the depth check, so the 65th nested opening with
        // kDeepest 64 is refused after being counted.
        if (open_.size() == JsonTree::kDeepest) {
            problem =
                "the map nests JSON deeper than " + std::to_string(JsonTree::kDeepest) + " levels, which no map needs";
            return false;
        }
        open_.push_back({index, JsonTree::kNone, kind});
        return true;
    }

    // Pops the finished container; its children's links are already in place.
    bool Close() {
        open_.pop_back();
        return true;
    }

    std::vector<JsonTree::Node>* nodes_;
    std::vector<OpenNode> open_;
    std::string key_;
};

}  // namespace

// The reserve from the counting pass means the build never reallocates, so indices stored in nodes
// stay valid while they are written.
JsonTree::JsonTree(std::string_view text) {
    TreeEvents count(nullptr);
    if (!Json::sax_parse(text, &count)) throw MazeError(count.problem);
    nodes_.reserve(count.values);
    TreeEvents build(&nodes_);
    if (!Json::sax_parse(text, &build)) throw MazeError(build.problem);
}

// Scans every member rather than stopping at the first match; a value that is no object finds
// nothing.
const JsonTree::Node* JsonTree::Find(const Node& object, std::string_view key) const {
    if (object.kind != Kind::Object) return nullptr;
    const Node* found = nullptr;
    // The last of equal keys counts, as the library's own reading takes it.
    for (std::uint32_t at = object.firstChild; at != kNone; at = nodes_[at].nextSibling) {
        if (nodes_[at].key == key) found = &nodes_[at];
    }
    return found;
}

// The pointers point into nodes_ and stay valid as long as the tree does.
std::vector<const JsonTree::Node*> JsonTree::Children(const Node& parent) const {
    std::vector<const Node*> children;
    children.reserve(parent.childCount);
    for (std::uint32_t at = parent.firstChild; at != kNone; at = nodes_[at].nextSibling)
        children.push_back(&nodes_[at]);
    return children;
}

// All three integer kinds share one name, so a message does not depend on the number's sign or
// size.
const char* KindName(JsonTree::Kind kind) {
    switch (kind) {
        case JsonTree::Kind::Null: return "null";
        case JsonTree::Kind::Boolean: return "true or false";
        case JsonTree::Kind::Unsigned:
        case JsonTree::Kind::Negative:
        case JsonTree::Kind::LargeInteger: return "a whole number";
        case JsonTree::Kind::Fraction: return "a number with a fraction or exponent";
        case JsonTree::Kind::Text: return "a text";
        case JsonTree::Kind::Array: return "an array";
        case JsonTree::Kind::Object: return "an object";
    }
    // Reached only for a value outside the enumeration.
    return "a value";
}

}  // namespace zxmaze
