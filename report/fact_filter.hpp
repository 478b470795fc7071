#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/maze_report.hpp"

namespace zxmaze {

// The integer facts at the top level of a run's JSON report, by which a search chooses runs.
enum class Fact : std::uint8_t {
    Seed,
    MaxNodes,
    Columns,
    Rows,
    OpenRegions,
    LargestRegion,
    DeadEnds,
    Loops,
    Diameter,
    Enemies,
    Boxes,
    UnreachableEnemies,
    UnreachableBoxes,
};
inline constexpr std::size_t kFactCount = 13;

// Its JSON name ("dead_ends").
std::string_view FactName(Fact fact);
// The fact of a JSON name, or nothing.
std::optional<Fact> FactNamed(std::string_view name);
// Why `name` is no fact, as --where says it: "unknown fact 'diamter'; did you mean 'diameter'? The
// facts are seed, ..."
std::string UnknownFactMessage(std::string_view name);

// The stages in which MazeAnalyser works facts out, cheapest first: the counts (and what the
// settings and the run say), then the regions, then the diameter.
enum class FactStage : std::uint8_t { Counts, Regions, Diameter };
FactStage StageOf(Fact fact);

using FactValues = std::array<std::uint64_t, kFactCount>;
FactValues FactValuesOf(const MazeReport& report, std::uint64_t seed, int maxNodes);

// What is known of a fact: the least and the greatest value it may have.
struct FactRange {
    std::uint64_t least = 0;
    std::uint64_t most = UINT64_MAX;
};
using FactRanges = std::array<FactRange, kFactCount>;
// The values of the facts of `known` and the stages before it; of the others, what a maze of that
// size allows: the regions' facts at most its cells (a loop encloses at least one corner where four
// cells meet), the unreachable enemies and boxes at most the enemies and boxes, the diameter at
// most the cells less one, or the largest region's less one once that is known.
FactRanges FactRangesOf(const FactValues& values, FactStage known);

// A condition on the facts: comparisons (<, <=, ==, !=, >=, >) of integer expressions (facts and
// integers with + - * /, unary -, and parentheses; * and / bind tighter than + and -, / truncates
// towards zero), joined by &&, || and !, with parentheses; ! binds tightest, then &&, then ||.
// && and || look at their right side only when the left does not settle them, so
// `loops > 0 && largest_region / loops > 50` never divides by zero.
// The integers are those from -(2^64 - 1) to 2^64 - 1: a step whose result lies beyond, or a
// division by zero, stops the evaluation with an error that names the operator's place.
// Kept as a program for a stack machine, so evaluating it needs no recursion.
class FactFilter {
public:
    // Throws MazeError saying what is wrong and where in `text`. Nesting (parentheses, ! and unary -)
    // is limited to kMaxNesting levels, as the parser descends one call per level. A step that fails
    // whatever the facts are (`diameter / 0`) is refused here too.
    static FactFilter Parse(std::string_view text);
    static constexpr int kMaxNesting = 100;

    // Throws MazeError when a step overflows or divides by zero on these facts.
    bool Accepts(const FactValues& values) const;
    // Whether it accepts every set of facts within `ranges`: true or false once what is not
    // known cannot change the answer (`a && b` with `a` false, `diameter > 100` with the diameter
    // known to be at least 101), else nothing. A step that may fail on some of the facts within
    // the ranges leaves the answer open, unless it fails on all of them, the first step to do so:
    // then it throws as Accepts() would. With every fact known, the answer of Accepts().
    std::optional<bool> Decide(const FactRanges& ranges) const;
    // The same when only the facts of `known` and the stages before it are worked out.
    std::optional<bool> Decide(const FactValues& values, FactStage known) const {
        return Decide(FactRangesOf(values, known));
    }
    // Whether the facts of the largest region's diameter are needed (the costly part of a report).
    bool NeedsDiameter() const;

    enum class Op : std::uint8_t {
        Fact,
        Number,
        Negate,
        Add,
        Subtract,
        Multiply,
        Divide,
        Less,
        LessEqual,
        Equal,
        NotEqual,
        GreaterEqual,
        Greater,
        Not,
        And,
        Or,
    };
    struct Step {
        Op op = Op::Number;
        Fact fact = Fact::Seed;    // of Op::Fact
        std::uint64_t number = 0;  // of Op::Number
        std::size_t at = 0;        // where its operator stands in the text, from 0
    };

private:
    std::string text_;           // for the messages of steps that fail
    std::vector<Step> program_;  // in postfix order
};

}  // namespace zxmaze
