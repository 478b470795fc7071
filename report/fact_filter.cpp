#include "report/fact_filter.hpp"

#include <algorithm>

#include "core/maze_error.hpp"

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

// A recursive descent over the text, one call per level of nesting, appending each comparison and
// operator in postfix order as it completes.
class Parser {
public:
    Parser(std::string_view text, std::vector<FactFilter::Step>& program) : text_(text), program_(program) {}

    void ParseAll() {
        ParseOr(0);
        SkipSpaces();
        if (at_ < text_.size()) {
            Fail("unexpected " + Quoted(text_.substr(at_, 1)), "; a comparison is followed by &&, || or the end");
        }
    }

private:
    using Op = FactFilter::Op;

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

    void ParseOr(int depth) {
        ParseAnd(depth);
        while (Take("||")) {
            ParseAnd(depth);
            program_.push_back({Op::Or, {}, {}});
        }
    }
    void ParseAnd(int depth) {
        ParseUnary(depth);
        while (Take("&&")) {
            ParseUnary(depth);
            program_.push_back({Op::And, {}, {}});
        }
    }
    void ParseUnary(int depth) {
        SkipSpaces();
        const bool negated = at_ < text_.size() && text_[at_] == '!' && text_.substr(at_, 2) != "!=";
        const bool grouped = at_ < text_.size() && text_[at_] == '(';
        if (negated || grouped) {
            if (depth >= FactFilter::kMaxNesting) {
                Fail("nesting deeper than " + std::to_string(FactFilter::kMaxNesting) + " levels");
            }
            ++at_;
            if (negated) {
                ParseUnary(depth + 1);
                program_.push_back({Op::Not, {}, {}});
            } else {
                ParseOr(depth + 1);
                if (!Take(")")) Fail("a ')' missing");
            }
            return;
        }
        FactFilter::Step step{Op::Less, ParseOperand(), {}};
        step.op = ParseComparison();
        step.right = ParseOperand();
        program_.push_back(step);
    }
    Op ParseComparison() {
        SkipSpaces();
        static constexpr std::pair<std::string_view, Op> kComparisons[] = {
            {"<=", Op::LessEqual}, {">=", Op::GreaterEqual}, {"==", Op::Equal},
            {"!=", Op::NotEqual},  {"<", Op::Less},          {">", Op::Greater},
        };
        for (const auto& [token, op] : kComparisons) {
            if (Take(token)) return op;
        }
        Fail("a comparison (<, <=, ==, !=, >=, >) missing");
    }
    FactFilter::Operand ParseOperand() {
        SkipSpaces();
        FactFilter::Operand operand;
        const std::size_t begin = at_;
        if (at_ < text_.size() && IsNameStart(text_[at_])) {
            while (at_ < text_.size() && (IsNameStart(text_[at_]) || IsDigit(text_[at_]))) ++at_;
            const std::string_view name = text_.substr(begin, at_ - begin);
            const auto known = std::find(kFactNames.begin(), kFactNames.end(), name);
            if (known == kFactNames.end()) {
                at_ = begin;
                Fail("unknown fact '" + std::string(name) + "'", "; the facts are " + FactList());
            }
            operand.isFact = true;
            operand.fact = static_cast<Fact>(known - kFactNames.begin());
            return operand;
        }
        if (at_ < text_.size() && text_[at_] == '-') {
            operand.negative = true;
            ++at_;
        }
        if (at_ >= text_.size() || !IsDigit(text_[at_])) {
            at_ = begin;
            Fail("a fact or an integer missing");
        }
        for (; at_ < text_.size() && IsDigit(text_[at_]); ++at_) {
            const auto digit = static_cast<std::uint64_t>(text_[at_] - '0');
            if (operand.magnitude > (UINT64_MAX - digit) / 10) {
                at_ = begin;
                Fail("an integer beyond 18446744073709551615");
            }
            operand.magnitude = operand.magnitude * 10 + digit;
        }
        operand.negative = operand.negative && operand.magnitude != 0;
        return operand;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::vector<FactFilter::Step>& program_;
};

// A value an operand may have: a fact's value or a literal, which may be below zero.
struct Point {
    bool negative = false;
    std::uint64_t magnitude = 0;
};

// -1, 0 or 1 as `a` is below, equal to or above `b`.
int Order(Point a, Point b) {
    if (a.negative != b.negative) return a.negative ? -1 : 1;
    const int order = a.magnitude < b.magnitude ? -1 : (a.magnitude > b.magnitude ? 1 : 0);
    return a.negative ? -order : order;
}

// The least and the greatest value an operand may have.
Point Least(const FactFilter::Operand& operand, const FactRanges& ranges) {
    if (!operand.isFact) return {operand.negative, operand.magnitude};
    return {false, ranges[static_cast<std::size_t>(operand.fact)].least};
}
Point Most(const FactFilter::Operand& operand, const FactRanges& ranges) {
    if (!operand.isFact) return {operand.negative, operand.magnitude};
    return {false, ranges[static_cast<std::size_t>(operand.fact)].most};
}

}  // namespace

std::string_view FactName(Fact fact) { return kFactNames[static_cast<std::size_t>(fact)]; }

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
    return filter;
}

bool FactFilter::Accepts(const FactValues& values) const { return *Decide(values, FactStage::Diameter); }

FactRanges FactRangesOf(const FactValues& values, FactStage known) {
    FactRanges ranges;
    const auto at = [&](Fact fact) -> FactRange& { return ranges[static_cast<std::size_t>(fact)]; };
    const auto value = [&](Fact fact) { return values[static_cast<std::size_t>(fact)]; };
    // What the known facts say of the others: no region holds more cells than the maze, no path
    // is longer than its region's cells less one, and the unreachable enemies and boxes are some
    // of them. So a condition no maze can meet (`diameter > 100000`) is settled by the counts.
    const std::uint64_t area = value(Fact::Columns) * value(Fact::Rows);
    for (const Fact fact : {Fact::OpenRegions, Fact::LargestRegion}) at(fact).most = area;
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
    // Three values, as in Kleene's logic: a comparison that the ranges do not settle is unknown,
    // and so is whatever it decides; `false && unknown` is false and `true || unknown` true.
    enum Truth : std::uint8_t { False, True, Unknown };
    const auto truth = [](bool holds) { return holds ? True : False; };
    // The program is postfix and well formed, so the stack never holds more than its length.
    std::vector<Truth> stack;
    stack.reserve(program_.size());
    for (const Step& step : program_) {
        if (step.op == Op::Not) {
            if (stack.back() != Unknown) stack.back() = stack.back() == True ? False : True;
            continue;
        }
        if (step.op == Op::And || step.op == Op::Or) {
            const Truth right = stack.back();
            stack.pop_back();
            const Truth left = stack.back();
            const Truth settles = step.op == Op::And ? False : True;  // either side alone settles it
            stack.back() = left == settles || right == settles   ? settles
                           : left == Unknown || right == Unknown ? Unknown
                                                                 : left;
            continue;
        }
        // a OP b holds for every value in the ranges, or for none, or it depends: compared are
        // the least of one side with the greatest of the other.
        const Point aLeast = Least(step.left, ranges);
        const Point aMost = Most(step.left, ranges);
        const Point bLeast = Least(step.right, ranges);
        const Point bMost = Most(step.right, ranges);
        const int highLow = Order(aMost, bLeast);  // below 0: a is below b whatever they are
        const int lowHigh = Order(aLeast, bMost);  // above 0: a is above b whatever they are
        const bool single = Order(aLeast, aMost) == 0 && Order(bLeast, bMost) == 0;
        Truth result = Unknown;
        switch (step.op) {
            case Op::Less: result = highLow < 0 ? True : (lowHigh >= 0 ? False : Unknown); break;
            case Op::LessEqual: result = highLow <= 0 ? True : (lowHigh > 0 ? False : Unknown); break;
            case Op::Greater: result = lowHigh > 0 ? True : (highLow <= 0 ? False : Unknown); break;
            case Op::GreaterEqual: result = lowHigh >= 0 ? True : (highLow < 0 ? False : Unknown); break;
            case Op::Equal:
            case Op::NotEqual: {
                const Truth equal = highLow < 0 || lowHigh > 0 ? False : (single ? truth(highLow == 0) : Unknown);
                result = step.op == Op::Equal || equal == Unknown ? equal : (equal == True ? False : True);
                break;
            }
            default: break;
        }
        stack.push_back(result);
    }
    if (stack.empty()) return true;
    if (stack.back() == Unknown) return std::nullopt;
    return stack.back() == True;
}

bool FactFilter::NeedsDiameter() const {
    return std::any_of(program_.begin(), program_.end(), [](const Step& step) {
        return (step.left.isFact && step.left.fact == Fact::Diameter) ||
               (step.right.isFact && step.right.fact == Fact::Diameter);
    });
}

}  // namespace zxmaze
