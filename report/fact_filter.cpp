#include "report/fact_filter.hpp"

#include <algorithm>

#include "core/maze_error.hpp"
#include "core/nearest_name.hpp"

namespace zxmaze {
namespace {

constexpr std::array<std::string_view, kFactCount> kFactNames = {
    "seed",  "max_nodes", "columns", "rows",  "open_regions",        "largest_region",    "dead_ends",
    "loops", "diameter",  "enemies", "boxes", "unreachable_enemies", "unreachable_boxes",
};

// `text` for a message, which ends at a NUL byte: each one is shown as \x00, as the CLI shows other
// control characters.
std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\0') {
            quoted += "\\x00";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string FactList() {
    std::string list;
    for (const std::string_view name : kFactNames) list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

// What follows "unknown fact 'NAME'": the fact it most likely means, and the list of them.
std::string UnknownFactHint(std::string_view name) {
    const auto nearest = NearestName(name, kFactNames);
    return (nearest ? "; did you mean '" + std::string(*nearest) + "'? The" : "; the") + " facts are " + FactList();
}

// A recursive descent over the text, one call per level of nesting, appending each step in postfix
// order as it completes. Each level says whether it made an integer or a truth; an integer where a
// truth is needed lacks a comparison, and the reverse is refused where it stands.
class Parser {
public:
    Parser(std::string_view text, std::vector<FactFilter::Step>& program) : text_(text), program_(program) {}

    void ParseAll() {
        NeedTruth(ParseOr(0));
        if (at_ < text_.size()) {
            Fail("unexpected " + Quoted(text_.substr(at_, 1)), "; a comparison is followed by &&, || or the end");
        }
    }

private:
    using Op = FactFilter::Op;
    enum class Kind : std::uint8_t { Integer, Truth };
    // What a level made, where it began and where the text goes on after it (spaces skipped).
    struct Made {
        Kind kind;
        std::size_t begin;
        std::size_t end;
    };

    // `what` is wrong where the parser stands: the message says where, then `hint`.
    [[noreturn]] void Fail(const std::string& what, const std::string& hint = "") const {
        const std::string where = at_ >= text_.size() ? "at the end" : "at character " + std::to_string(at_ + 1);
        throw MazeError(what + " " + where + " of " + Quoted(text_) + hint);
    }

    void SkipSpaces() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    }
    bool Take(std::string_view token) {
        SkipSpaces();
        if (text_.substr(at_, token.size()) != token) return false;
        at_ += token.size();
        return true;
    }
    void Push(Op op, std::size_t at) { program_.push_back({op, Fact::Seed, 0, at}); }
    void Deeper(int depth) {
        if (depth >= FactFilter::kMaxNesting) {
            Fail("nesting deeper than " + std::to_string(FactFilter::kMaxNesting) + " levels");
        }
    }
    Made Finish(Kind kind, std::size_t begin) {
        SkipSpaces();
        return {kind, begin, at_};
    }

    // An integer where a comparison should have followed it: the comparison is missing.
    void NeedTruth(const Made& made) {
        at_ = made.end;
        if (made.kind == Kind::Truth) return;
        const bool single = at_ < text_.size() && text_[at_] == '=' && text_.substr(at_, 2) != "==";
        Fail("a comparison (<, <=, ==, !=, >=, >) missing", single ? "; did you mean '=='?" : "");
    }
    void NeedInteger(const Made& made) {
        if (made.kind == Kind::Integer) return;
        at_ = made.begin;
        Fail("a comparison where an integer is needed");
    }

    Made ParseOr(int depth) {
        Made left = ParseAnd(depth);
        while (true) {
            SkipSpaces();
            const std::size_t at = at_;
            if (!Take("||")) return left;
            NeedTruth(left);
            at_ = at + 2;
            NeedTruth(ParseAnd(depth));
            Push(Op::Or, at);
            left = Finish(Kind::Truth, left.begin);
        }
    }
    Made ParseAnd(int depth) {
        Made left = ParseNot(depth);
        while (true) {
            SkipSpaces();
            const std::size_t at = at_;
            if (!Take("&&")) return left;
            NeedTruth(left);
            at_ = at + 2;
            NeedTruth(ParseNot(depth));
            Push(Op::And, at);
            left = Finish(Kind::Truth, left.begin);
        }
    }
    Made ParseNot(int depth) {
        SkipSpaces();
        const std::size_t begin = at_;
        if (at_ < text_.size() && text_[at_] == '!' && text_.substr(at_, 2) != "!=") {
            Deeper(depth);
            ++at_;
            NeedTruth(ParseNot(depth + 1));
            Push(Op::Not, begin);
            return Finish(Kind::Truth, begin);
        }
        return ParseComparison(depth);
    }
    Made ParseComparison(int depth) {
        const Made left = ParseSum(depth);
        static constexpr std::pair<std::string_view, Op> kComparisons[] = {
            {"<=", Op::LessEqual}, {">=", Op::GreaterEqual}, {"==", Op::Equal},
            {"!=", Op::NotEqual},  {"<", Op::Less},          {">", Op::Greater},
        };
        for (const auto& [token, op] : kComparisons) {
            const std::size_t at = at_;
            if (!Take(token)) continue;
            NeedInteger(left);
            at_ = at + token.size();
            NeedInteger(ParseSum(depth));
            Push(op, at);
            return Finish(Kind::Truth, left.begin);
        }
        return left;
    }
    Made ParseSum(int depth) {
        Made left = ParseProduct(depth);
        while (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) {
            const std::size_t at = at_;
            NeedInteger(left);
            at_ = at + 1;
            NeedInteger(ParseProduct(depth));
            Push(text_[at] == '+' ? Op::Add : Op::Subtract, at);
            left = Finish(Kind::Integer, left.begin);
        }
        return left;
    }
    Made ParseProduct(int depth) {
        Made left = ParseSigned(depth);
        while (at_ < text_.size() && (text_[at_] == '*' || text_[at_] == '/')) {
            const std::size_t at = at_;
            NeedInteger(left);
            at_ = at + 1;
            NeedInteger(ParseSigned(depth));
            Push(text_[at] == '*' ? Op::Multiply : Op::Divide, at);
            left = Finish(Kind::Integer, left.begin);
        }
        return left;
    }
    Made ParseSigned(int depth) {
        SkipSpaces();
        const std::size_t begin = at_;
        if (at_ < text_.size() && text_[at_] == '-') {
            Deeper(depth);
            ++at_;
            NeedInteger(ParseSigned(depth + 1));
            Push(Op::Negate, begin);
            return Finish(Kind::Integer, begin);
        }
        return ParsePrimary(depth);
    }
    Made ParsePrimary(int depth) {
        SkipSpaces();
        const std::size_t begin = at_;
        if (at_ < text_.size() && text_[at_] == '(') {
            Deeper(depth);
            ++at_;
            const Made inner = ParseOr(depth + 1);
            if (!Take(")")) {
                // What stands where the ')' should be may be the comparison an integer lacks.
                if (inner.kind == Kind::Integer && at_ < text_.size() && text_[at_] == '=') NeedTruth(inner);
                Fail("a ')' missing");
            }
            return Finish(inner.kind, begin);
        }
        if (at_ < text_.size() && IsNameStart(text_[at_])) {
            while (at_ < text_.size() && (IsNameStart(text_[at_]) || IsDigit(text_[at_]))) ++at_;
            const std::string_view name = text_.substr(begin, at_ - begin);
            const auto known = std::find(kFactNames.begin(), kFactNames.end(), name);
            if (known == kFactNames.end()) {
                at_ = begin;
                Fail("unknown fact '" + std::string(name) + "'", UnknownFactHint(name));
            }
            program_.push_back({Op::Fact, static_cast<Fact>(known - kFactNames.begin()), 0, begin});
            return Finish(Kind::Integer, begin);
        }
        if (at_ >= text_.size() || !IsDigit(text_[at_])) Fail("a fact or an integer missing");
        std::uint64_t number = 0;
        for (; at_ < text_.size() && IsDigit(text_[at_]); ++at_) {
            const auto digit = static_cast<std::uint64_t>(text_[at_] - '0');
            if (number > (UINT64_MAX - digit) / 10) {
                at_ = begin;
                Fail("an integer beyond 18446744073709551615");
            }
            number = number * 10 + digit;
        }
        program_.push_back({Op::Number, Fact::Seed, number, begin});
        return Finish(Kind::Integer, begin);
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::vector<FactFilter::Step>& program_;
};

// The evaluation over ranges of facts. Every integer a step makes lies within ±kLimit; the sums,
// differences and quotients of two such fit a signed 128-bit integer, and products that do not are
// held at kLimit + 1 with their sign, beyond the range as they are.
__extension__ typedef __int128 Wide;
constexpr Wide kLimit = UINT64_MAX;

Wide Product(Wide a, Wide b) {
    Wide product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    return (a < 0) != (b < 0) ? -kLimit - 1 : kLimit + 1;
}

// The steps at which an evaluation may fail: none, one (its index), or several.
constexpr std::size_t kNoFailure = SIZE_MAX;
constexpr std::size_t kSeveralFailures = SIZE_MAX - 1;
std::size_t EitherFailure(std::size_t a, std::size_t b) {
    if (a == kNoFailure || a == b) return b;
    if (b == kNoFailure) return a;
    return kSeveralFailures;
}

// What a step's result may be, over every set of facts within the ranges: an integer from `least`
// to `most` (none when least > most), true, false, or a failure at the steps in `failure`. More may
// be listed than can happen (the sides of a step are taken as if independent), never less.
struct Outcome {
    Wide least = 1;
    Wide most = 0;
    bool canBeTrue = false;
    bool canBeFalse = false;
    std::size_t failure = kNoFailure;

    bool HasInteger() const { return least <= most; }
};

// `values` with what lies beyond ±kLimit cut off: a failure of step `step` if anything was.
Outcome Within(Wide least, Wide most, std::size_t failure, std::size_t step) {
    Outcome outcome;
    outcome.least = std::max(least, -kLimit);
    outcome.most = std::min(most, kLimit);
    outcome.failure = least < -kLimit || most > kLimit ? EitherFailure(failure, step) : failure;
    return outcome;
}

// The least and the greatest of a / b over the corners of a box, for b of one sign: a / b rises or
// falls with each of a and b alone, so the corners hold both.
std::pair<Wide, Wide> QuotientCorners(const Outcome& a, Wide bLeast, Wide bMost) {
    const Wide corners[] = {a.least / bLeast, a.least / bMost, a.most / bLeast, a.most / bMost};
    return {*std::min_element(std::begin(corners), std::end(corners)),
            *std::max_element(std::begin(corners), std::end(corners))};
}

Outcome Arithmetic(FactFilter::Op op, const Outcome& a, const Outcome& b, std::size_t step) {
    using Op = FactFilter::Op;
    // b is looked at only when a made an integer; the step itself only when both did.
    std::size_t failure = EitherFailure(a.failure, a.HasInteger() ? b.failure : kNoFailure);
    if (!a.HasInteger() || !b.HasInteger()) return Within(1, 0, failure, step);
    switch (op) {
        case Op::Add: return Within(a.least + b.least, a.most + b.most, failure, step);
        case Op::Subtract: return Within(a.least - b.most, a.most - b.least, failure, step);
        case Op::Multiply: {
            const Wide corners[] = {Product(a.least, b.least), Product(a.least, b.most), Product(a.most, b.least),
                                    Product(a.most, b.most)};
            return Within(*std::min_element(std::begin(corners), std::end(corners)),
                          *std::max_element(std::begin(corners), std::end(corners)), failure, step);
        }
        default: break;
    }
    // Division: by zero fails; the divisors below and above zero each give a range of quotients.
    if (b.least <= 0 && b.most >= 0) failure = EitherFailure(failure, step);
    Wide least = 1;
    Wide most = 0;
    const auto add = [&](std::pair<Wide, Wide> range) {
        const bool first = least > most;
        least = first ? range.first : std::min(least, range.first);
        most = first ? range.second : std::max(most, range.second);
    };
    if (b.least < 0) add(QuotientCorners(a, b.least, std::min<Wide>(b.most, -1)));
    if (b.most > 0) add(QuotientCorners(a, std::max<Wide>(b.least, 1), b.most));
    return Within(least, most, failure, step);
}

Outcome Comparison(FactFilter::Op op, const Outcome& a, const Outcome& b) {
    using Op = FactFilter::Op;
    Outcome outcome;
    outcome.failure = EitherFailure(a.failure, a.HasInteger() ? b.failure : kNoFailure);
    if (!a.HasInteger() || !b.HasInteger()) return outcome;
    const bool single = a.least == a.most && b.least == b.most;
    const bool apart = a.most < b.least || b.most < a.least;
    switch (op) {
        case Op::Less: outcome.canBeTrue = a.least < b.most, outcome.canBeFalse = a.most >= b.least; break;
        case Op::LessEqual: outcome.canBeTrue = a.least <= b.most, outcome.canBeFalse = a.most > b.least; break;
        case Op::Greater: outcome.canBeTrue = a.most > b.least, outcome.canBeFalse = a.least <= b.most; break;
        case Op::GreaterEqual: outcome.canBeTrue = a.most >= b.least, outcome.canBeFalse = a.least < b.most; break;
        case Op::Equal: outcome.canBeTrue = !apart, outcome.canBeFalse = !(single && a.least == b.least); break;
        default: outcome.canBeTrue = !(single && a.least == b.least), outcome.canBeFalse = !apart; break;
    }
    return outcome;
}

// && and || look at their right side only when the left does not settle them.
Outcome Junction(FactFilter::Op op, const Outcome& a, const Outcome& b) {
    Outcome outcome;
    if (op == FactFilter::Op::And) {
        outcome.canBeTrue = a.canBeTrue && b.canBeTrue;
        outcome.canBeFalse = a.canBeFalse || (a.canBeTrue && b.canBeFalse);
        outcome.failure = EitherFailure(a.failure, a.canBeTrue ? b.failure : kNoFailure);
    } else {
        outcome.canBeTrue = a.canBeTrue || (a.canBeFalse && b.canBeTrue);
        outcome.canBeFalse = a.canBeFalse && b.canBeFalse;
        outcome.failure = EitherFailure(a.failure, a.canBeFalse ? b.failure : kNoFailure);
    }
    return outcome;
}

}  // namespace

std::string_view FactName(Fact fact) { return kFactNames[static_cast<std::size_t>(fact)]; }

std::optional<Fact> FactNamed(std::string_view name) {
    const auto known = std::find(kFactNames.begin(), kFactNames.end(), name);
    if (known == kFactNames.end()) return std::nullopt;
    return static_cast<Fact>(known - kFactNames.begin());
}

std::string UnknownFactMessage(std::string_view name) { return "unknown fact " + Quoted(name) + UnknownFactHint(name); }

FactStage StageOf(Fact fact) {
    switch (fact) {
        case Fact::OpenRegions:
        case Fact::LargestRegion:
        case Fact::Loops:
        case Fact::UnreachableEnemies:
        case Fact::UnreachableBoxes: return FactStage::Regions;
        case Fact::Diameter: return FactStage::Diameter;
        default: return FactStage::Counts;
    }
}

FactValues FactValuesOf(const MazeReport& report, std::uint64_t seed, int maxNodes) {
    const auto n = [](int value) { return static_cast<std::uint64_t>(value); };
    return {seed,
            n(maxNodes),
            n(report.columns),
            n(report.rows),
            n(report.openRegions),
            n(report.largestRegion),
            n(report.deadEnds),
            n(report.loops),
            n(report.diameter),
            n(report.enemy),
            n(report.box),
            n(report.unreachableEnemies),
            n(report.unreachableBoxes)};
}

FactFilter FactFilter::Parse(std::string_view text) {
    FactFilter filter;
    Parser(text, filter.program_).ParseAll();
    filter.text_ = text;
    filter.Decide(FactRanges{});  // throws for a step that fails whatever the facts are
    return filter;
}

bool FactFilter::Accepts(const FactValues& values) const { return *Decide(values, FactStage::Diameter); }

FactRanges FactRangesOf(const FactValues& values, FactStage known) {
    FactRanges ranges;
    const auto at = [&](Fact fact) -> FactRange& { return ranges[static_cast<std::size_t>(fact)]; };
    const auto value = [&](Fact fact) { return values[static_cast<std::size_t>(fact)]; };
    // What the known facts say of the others: no region holds more cells than the maze, no path
    // is longer than its region's cells less one, a loop encloses at least one corner where four
    // cells meet, and the unreachable enemies and boxes are some of them. So a condition no maze
    // can meet (`diameter > 100000`) is settled by the counts, and arithmetic on a fact not yet
    // known (`diameter * 4`) need not fear an overflow.
    std::uint64_t area = UINT64_MAX;  // a maze's sizes are below 2^8, whatever a caller hands in
    if (__builtin_mul_overflow(value(Fact::Columns), value(Fact::Rows), &area)) area = UINT64_MAX;
    for (const Fact fact : {Fact::OpenRegions, Fact::LargestRegion, Fact::Loops}) at(fact).most = area;
    at(Fact::Diameter).most = area > 0 ? area - 1 : 0;
    at(Fact::UnreachableEnemies).most = value(Fact::Enemies);
    at(Fact::UnreachableBoxes).most = value(Fact::Boxes);
    if (known >= FactStage::Regions) {
        const std::uint64_t largest = value(Fact::LargestRegion);
        at(Fact::Diameter).most = largest > 0 ? largest - 1 : 0;
    }
    for (std::size_t fact = 0; fact < kFactCount; ++fact) {
        if (StageOf(static_cast<Fact>(fact)) <= known) ranges[fact] = {values[fact], values[fact]};
    }
    return ranges;
}

std::optional<bool> FactFilter::Decide(const FactRanges& ranges) const {
    if (program_.empty()) return true;  // no condition: every run
    // The program is postfix and well formed, so the stack never holds more than its length.
    std::vector<Outcome> stack;
    stack.reserve(program_.size());
    for (std::size_t index = 0; index < program_.size(); ++index) {
        const Step& step = program_[index];
        if (step.op == Op::Fact || step.op == Op::Number) {
            const FactRange range = step.op == Op::Number ? FactRange{step.number, step.number}
                                                          : ranges[static_cast<std::size_t>(step.fact)];
            stack.push_back(Within(range.least, range.most, kNoFailure, index));
            continue;
        }
        if (step.op == Op::Negate) {
            Outcome& top = stack.back();
            if (top.HasInteger()) top = Within(-top.most, -top.least, top.failure, index);
            continue;
        }
        if (step.op == Op::Not) {
            std::swap(stack.back().canBeTrue, stack.back().canBeFalse);
            continue;
        }
        const Outcome right = stack.back();
        stack.pop_back();
        Outcome& left = stack.back();
        switch (step.op) {
            case Op::Add:
            case Op::Subtract:
            case Op::Multiply:
            case Op::Divide: left = Arithmetic(step.op, left, right, index); break;
            case Op::And:
            case Op::Or: left = Junction(step.op, left, right); break;
            default: left = Comparison(step.op, left, right); break;
        }
    }
    const Outcome& result = stack.back();
    if (result.failure == kNoFailure) {
        if (result.canBeTrue != result.canBeFalse) return result.canBeTrue;
        return std::nullopt;
    }
    // Only a failure that every set of facts within the ranges comes to is told.
    if (result.canBeTrue || result.canBeFalse || result.failure == kSeveralFailures) return std::nullopt;
    const Step& failed = program_[result.failure];
    const FactRange seed = ranges[static_cast<std::size_t>(Fact::Seed)];
    throw MazeError(
        (failed.op == Op::Divide ? "a division by zero" : "a result beyond 18446744073709551615 either way") +
        std::string(" at character ") + std::to_string(failed.at + 1) + " of " + Quoted(text_) +
        (seed.least == seed.most ? " with seed " + std::to_string(seed.least) : ""));
}

bool FactFilter::NeedsDiameter() const {
    return std::any_of(program_.begin(), program_.end(),
                       [](const Step& step) { return step.op == Op::Fact && step.fact == Fact::Diameter; });
}

}  // namespace zxmaze
