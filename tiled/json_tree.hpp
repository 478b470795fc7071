#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zxmaze {

// A JSON text of a map or tileset as a flat tree: every value a node in one list, linked to its
// first child and next sibling. It is built by the library's event parser and walked without
// recursion, its size is checked before it is built, and freeing it allocates nothing (a library
// tree's destructor may allocate while it cannot throw, so running out of memory there would abort).
class JsonTree {
public:
    // The most values and the deepest nesting a map of zxmaze's size needs (a value per cell, room
    // for a designer's objects).
    static constexpr std::size_t kMostValues = 100000;
    static constexpr std::size_t kDeepest = 64;
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // LargeInteger: a whole number past 64 bits, as written (in `text`).
    enum class Kind : std::uint8_t { Null, Boolean, Unsigned, Negative, LargeInteger, Fraction, Text, Array, Object };

    struct Node {
        Kind kind = Kind::Null;
        bool boolean = false;
        std::uint64_t magnitude = 0;  // Unsigned: the value; Negative: minus the value ("-0" is Negative 0)
        std::string text;             // Text: the value; LargeInteger: its digits
        std::string key;              // its name in the object holding it
        std::uint32_t firstChild = kNone;
        std::uint32_t nextSibling = kNone;
        std::uint32_t childCount = 0;
    };

    // Throws MazeError: "broken JSON: ...", the limit a text passes, or a text or key with a NUL
    // character (\u0000) in it.
    explicit JsonTree(std::string_view text);

    const Node& Root() const { return nodes_.front(); }
    const Node& At(std::uint32_t index) const { return nodes_[index]; }

    // The member `key` of an object, or nothing (also for a value that is no object).
    const Node* Find(const Node& object, std::string_view key) const;

    // The children of an array or object, in the order of the text.
    std::vector<const Node*> Children(const Node& parent) const;

private:
    std::vector<Node> nodes_;
};

// A kind's name for messages ("array", "text", ...).
const char* KindName(JsonTree::Kind kind);

}  // namespace zxmaze
