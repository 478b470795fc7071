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
// The values of the facts of `known` and the stages before it; nothing known of the others.
FactRanges FactRangesOf(const FactValues& values, FactStage known);

// A condition on the facts: comparisons (<, <=, ==, !=, >=, >) of a fact or an integer with a
// fact or an integer, joined by &&, || and !, with parentheses; ! binds tightest, then &&, then ||.
// Kept as a program for a stack machine, so evaluating it needs no recursion.
class FactFilter {
public:
    // Throws MazeError saying what is wrong and where in `text`. Nesting (parentheses and !) is
    // limited to kMaxNesting levels, as the parser descends one call per level.
    static FactFilter Parse(std::string_view text);
    static constexpr int kMaxNesting = 100;

    bool Accepts(const FactValues& values) const;
    // Whether it accepts every set of facts within `ranges`: true or false once what is not
    // known cannot change the answer (`a && b` with `a` false, `diameter > 100` with the diameter
    // known to be at least 101), else nothing. With every fact known, the answer of Accepts().
    std::optional<bool> Decide(const FactRanges& ranges) const;
    // The same when only the facts of `known` and the stages before it are worked out.
    std::optional<bool> Decide(const FactValues& values, FactStage known) const {
        return Decide(FactRangesOf(values, known));
    }
    // Whether the facts of the largest region's diameter are needed (the costly part of a report).
    bool NeedsDiameter() const;

    struct Operand {
        bool isFact = false;
        Fact fact = Fact::Seed;
        bool negative = false;  // a literal below zero; `magnitude` is its absolute value
        std::uint64_t magnitude = 0;
    };
    enum class Op : std::uint8_t { Less, LessEqual, Equal, NotEqual, GreaterEqual, Greater, Not, And, Or };
    struct Step {
        Op op;
        Operand left;
        Operand right;
    };

private:
    std::vector<Step> program_;  // in postfix order
};

}  // namespace zxmaze
