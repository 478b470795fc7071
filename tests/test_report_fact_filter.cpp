// --where's conditions on the report facts: what they accept over a table of expressions, and the
// messages of the ones that are refused, which say what is wrong and where.
#include <gtest/gtest.h>

#include <string>

#include "core/maze_error.hpp"
#include "report/fact_filter.hpp"

namespace zxmaze {
namespace {

// One run's facts: diameter 150 in a region of 4000 cells, loops 3, dead ends 250, 7 enemies (1
// unreachable) and 2 boxes (none unreachable), seed 2^64 - 1.
FactValues Facts() {
    // Only the fields set below feed the facts; unreachable boxes are left unset, and the cases
    // read them as 0, so 'unreachable_boxes == 0' is accepted.
    MazeReport report;
    // 128 x 64 makes 8192 cells: the bound the staged cases hold largest_region and open_regions
    // under before the regions are known.
    report.columns = 128;
    report.rows = 64;
    report.openRegions = 1;
    report.largestRegion = 4000;
    report.diameter = 150;
    report.loops = 3;
    report.deadEnds = 250;
    report.enemy = 7;
    report.box = 2;
    report.unreachableEnemies = 1;
    // The seed and max_nodes come from outside the report. The seed is the widest 64-bit value, so
    // adding 1 to it, or taking 1 from its negative, goes out of range, which
    // StopsAtAStepThatFails relies on.
    return FactValuesOf(report, 18446744073709551615ULL, 1300);
}

// Here every fact is known at once, so each case gets a plain yes or no with no stage left open.
TEST(FactFilter, AcceptsAsTheExpressionSays) {
    const struct {
        const char* text;
        // What Accepts must return on Facts(), not whether the text parses; every text in this
        // table must parse.
        bool accepted;
    } cases[] = {
        {"unreachable_boxes == 0 && diameter >= 150 && dead_ends <= 250", true},
        {"diameter > 150", false},
        {"diameter >= 150", true},
        {"diameter < 151 && diameter <= 150 && diameter != 149 && diameter == 150", true},
        {"150 == diameter", true},
        {"loops < dead_ends", true},
        {"!(loops == 3)", false},
        {"!!(loops == 3)", true},
        {"! loops != 3", true},  // ! takes the comparison after it
        {"loops == 0 || diameter > 100 && dead_ends < 10", false},  // && binds tighter than ||
        {"(loops == 0 || diameter > 100) && dead_ends > 10", true},
        {"loops == 3 || diameter > 1000 && dead_ends < 10", true},
        {"seed == 18446744073709551615 && max_nodes == 1300 && columns == 128 && rows == 64", true},
        {"loops > -1 && -5 < loops && -3 == -3 && -0 == 0", true},
        {"loops < -1", false},
        {"\tloops\t==3", true},
        {"((((loops == 3))))", true},
        {"diameter * 4 > largest_region", false},  // 600 > 4000
        {"diameter * 4 < largest_region", true},
        {"dead_ends - diameter == 100 && diameter - dead_ends == -100", true},
        {"2 + 3 * 4 == 14 && (2 + 3) * 4 == 20 && 20 - 6 - 4 == 10 && 100 / 10 / 5 == 2", true},  // precedence, left to right
        {"7 / 2 == 3 && -7 / 2 == -3 && 7 / -2 == -3 && -7 / -2 == 3", true},  // truncated towards zero
        {"- -3 == 3 && -(loops) == -3 && loops == - 3 * -1", true},
        {"enemies > unreachable_enemies + 0", true},
        {"(diameter) > 3", true},
        {"(((diameter + 1)) * 2 == 302)", true},
        {"!(diameter / 150 == 1) || seed - 18446744073709551615 != 0", false},
        {"seed == 18446744073709551615 && 0 - seed == -18446744073709551615", true},  // the widest integers
        {"unreachable_boxes == 0 || dead_ends / unreachable_boxes > 3", true},  // || looks no further
        {"unreachable_boxes > 0 && dead_ends / unreachable_boxes > 3", false},  // nor && here
    };
    // Each case is parsed afresh. A text that Parse refuses throws MazeError out of the loop, and
    // gtest then fails the whole test rather than that one case.
    for (const auto& expression : cases) {
        EXPECT_EQ(FactFilter::Parse(expression.text).Accepts(Facts()), expression.accepted) << expression.text;
    }
}

// Positions count characters from 1. In 'loops = 3' the lone '=' is character 7. When the text
// runs out first, the message says 'at the end' instead of a character.
TEST(FactFilter, RefusesWithWhatAndWhere) {
    const struct {
        const char* text;
        // The whole of what() this case must give, compared character for character.
        const char* message;
    } cases[] = {
        {"", "a fact or an integer missing at the end of ''"},
        {"diamter >= 150", "unknown fact 'diamter' at character 1 of 'diamter >= 150'; did you mean 'diameter'? The "
                           "facts are seed, max_nodes, columns, rows, open_regions, largest_region, dead_ends, loops, "
                           "diameter, enemies, boxes, unreachable_enemies, unreachable_boxes"},
        {"loops > 1 && DeadEnds < 3", "unknown fact 'DeadEnds' at character 14 of 'loops > 1 && DeadEnds < 3'; did "
                                      "you mean 'dead_ends'? The facts are seed, max_nodes, columns, rows, "
                                      "open_regions, largest_region, dead_ends, loops, diameter, enemies, boxes, "
                                      "unreachable_enemies, unreachable_boxes"},
        {"box < 3", "unknown fact 'box' at character 1 of 'box < 3'; did you mean 'boxes'? The facts are seed, "
                    "max_nodes, columns, rows, open_regions, largest_region, dead_ends, loops, diameter, enemies, "
                    "boxes, unreachable_enemies, unreachable_boxes"},
        {"width < 3", "unknown fact 'width' at character 1 of 'width < 3'; the facts are seed, max_nodes, columns, "
                      "rows, open_regions, largest_region, dead_ends, loops, diameter, enemies, boxes, "
                      "unreachable_enemies, unreachable_boxes"},
        {"loops", "a comparison (<, <=, ==, !=, >=, >) missing at the end of 'loops'"},
        {"loops = 3", "a comparison (<, <=, ==, !=, >=, >) missing at character 7 of 'loops = 3'; did you mean '=='?"},
        {"(loops + 1 = 3)", "a comparison (<, <=, ==, !=, >=, >) missing at character 12 of '(loops + 1 = 3)'; did you "
                            "mean '=='?"},
        {"loops > 1 && loops * 2 && 1 < 2", "a comparison (<, <=, ==, !=, >=, >) missing at character 24 of "
                                            "'loops > 1 && loops * 2 && 1 < 2'"},
        {"(loops > 1) + 2 > 3", "a comparison where an integer is needed at character 1 of '(loops > 1) + 2 > 3'"},
        {"1 < -(loops > 1)", "a comparison where an integer is needed at character 6 of '1 < -(loops > 1)'"},
        {"loops * ", "a fact or an integer missing at the end of 'loops * '"},
        {"loops * * 2 > 1", "a fact or an integer missing at character 9 of 'loops * * 2 > 1'"},
        {"loops / 0 > 1", "a division by zero at character 7 of 'loops / 0 > 1'"},
        {"18446744073709551615 * 2 > loops", "a result beyond 18446744073709551615 either way at character 22 of "
                                             "'18446744073709551615 * 2 > loops'"},
        {"loops < 18446744073709551615 + 1", "a result beyond 18446744073709551615 either way at character 30 of "
                                             "'loops < 18446744073709551615 + 1'"},
        {"loops < -18446744073709551615 - 1", "a result beyond 18446744073709551615 either way at character 31 of "
                                              "'loops < -18446744073709551615 - 1'"},
        {"loops == ", "a fact or an integer missing at the end of 'loops == '"},
        {"loops == 3 &", "unexpected '&' at character 12 of 'loops == 3 &'; a comparison is followed by &&, || or "
                         "the end"},
        {"loops == 3 && ", "a fact or an integer missing at the end of 'loops == 3 && '"},
        {"(loops == 3", "a ')' missing at the end of '(loops == 3'"},
        {"loops == 3)", "unexpected ')' at character 11 of 'loops == 3)'; a comparison is followed by &&, || or the "
                        "end"},
        {"loops == 18446744073709551616", "an integer beyond 18446744073709551615 at character 10 of "
                                          "'loops == 18446744073709551616'"},
    };
    // Every case must throw; a text that parses is reported with its text and the loop goes on.
    // Only MazeError is caught here.
    for (const auto& expression : cases) {
        try {
            FactFilter::Parse(expression.text);
            ADD_FAILURE() << "accepted: " << expression.text;
        } catch (const MazeError& error) {
            // Wording, position and the echoed text must all match exactly, so changing a message
            // means changing this table.
            EXPECT_EQ(std::string(error.what()), expression.message);
        }
    }
}

// A message ends at its first NUL byte, so a NUL in the condition is shown, not let cut it short
// (found by fuzzing).
TEST(FactFilter, ShowsANulByteInItsMessage) {
    // The length is passed because a plain literal would end at the NUL. That leaves 'loops > 1',
    // which parses. With 14 characters the NUL is character 10, and ' < 2' follows it.
    try {
        FactFilter::Parse(std::string("loops > 1\0 < 2", 14));
        ADD_FAILURE() << "accepted";
    } catch (const MazeError& error) {
        // In the source '\\x00' is four printable characters. The message shows the NUL that way
        // both where it names the unexpected character and in the echoed text.
        EXPECT_EQ(std::string(error.what()), "unexpected '\\x00' at character 10 of 'loops > 1\\x00 < 2'; a comparison "
                                             "is followed by &&, || or the end");
    }
}

// Input decides how deep the parser goes: nesting is refused past its limit, not followed until
// the stack runs out.
TEST(FactFilter, NestingHasALimit) {
    // Builds `levels` copies of `open` before 'loops == 3', then closes as many brackets when
    // `open` is '('. '!' needs no closing. For example, nested(2, "(") is '((loops == 3))'.
    const auto nested = [](int levels, const std::string& open) {
        std::string text;
        for (int i = 0; i < levels; ++i) text += open;
        text += "loops == 3";
        if (open == "(") text += std::string(static_cast<std::size_t>(levels), ')');
        return text;
    };
    // Exactly kMaxNesting levels still parse and evaluate; the next two cases must be refused.
    EXPECT_TRUE(FactFilter::Parse(nested(FactFilter::kMaxNesting, "(")).Accepts(Facts()));
    EXPECT_TRUE(FactFilter::Parse(nested(FactFilter::kMaxNesting, "!")).Accepts(Facts()));  // an even number
    // Each opener is one character, so refusal at character 101 means the parser stops at the
    // 101st opener instead of reading all 100000.
    for (const std::string open : {"(", "!"}) {
        try {
            FactFilter::Parse(nested(100000, open));
            ADD_FAILURE() << "accepted " << open;
        } catch (const MazeError& error) {
            // Only a part of the message is checked, since the echoed text is 100000 characters
            // and more.
            EXPECT_NE(std::string(error.what()).find("nesting deeper than 100 levels at character 101 of"),
                      std::string::npos)
                << error.what();
        }
    }
}

// A search works the facts out in stages and stops at the first that settles the condition.
TEST(FactFilter, DecidesOnTheStagesKnown) {
    // Stands for an empty optional, so the three outcomes compare as one int.
    constexpr int kUnknown = -1;
    const struct {
        const char* text;
        int counts;  // 1 accepted, 0 refused, kUnknown not yet settled, with only the counts known
        // The same three outcomes once the regions are known, and then once the diameter is also
        // known.
        int regions;
        int diameter;
    } cases[] = {
        {"dead_ends <= 250 && unreachable_enemies == 1", kUnknown, 1, 1},
        {"dead_ends > 250 && unreachable_boxes == 0", 0, 0, 0},
        {"unreachable_boxes == 0 && dead_ends > 250", 0, 0, 0},  // either side of && settles it
        {"dead_ends <= 250 || diameter > 1000", 1, 1, 1},
        {"diameter > 1000 || dead_ends <= 250", 1, 1, 1},
        {"diameter > 1000 || dead_ends > 250", kUnknown, kUnknown, 0},
        {"!(diameter > 100)", kUnknown, kUnknown, 0},
        {"loops == 3 && diameter > 100", kUnknown, kUnknown, 1},
        {"loops != 3 && diameter > 100", kUnknown, 0, 0},
        {"!(dead_ends == 250 && diameter < 100)", kUnknown, kUnknown, 1},
        {"!(dead_ends == 250 && diameter < 0)", 1, 1, 1},  // no fact is below 0, known or not
        {"!(dead_ends != 250 && diameter < 0)", 1, 1, 1},
        {"seed == 18446744073709551615 && max_nodes == 1300 && enemies == 7 && boxes == 2", 1, 1, 1},
        {"open_regions == 1 || largest_region == 0", kUnknown, 1, 1},
        {"open_regions == 0 || largest_region == 0", kUnknown, 0, 0},
        {"dead_ends > 250 && diameter * 4 > largest_region", 0, 0, 0},
        {"dead_ends + loops * 2 == 256", kUnknown, 1, 1},
        {"unreachable_enemies < loops", kUnknown, 1, 1},
        // What the known facts bound: no path is longer than the maze's cells less one (8191)
        // nor its region's (3999), and the unreachable enemies and boxes are some of them.
        {"diameter > 100000", 0, 0, 0},
        {"diameter <= 8191", 1, 1, 1},
        {"diameter >= 4000", kUnknown, 0, 0},
        {"diameter > 3999 || largest_region > 8192", kUnknown, 0, 0},
        {"unreachable_enemies > 7 || unreachable_boxes > 2", 0, 0, 0},
        {"unreachable_boxes <= 2 && open_regions <= 8192", 1, 1, 1},
    };
    // The stages in the order a search learns its facts. Every case is decided at all three,
    // always with the same full Facts(), so only what each stage reveals can settle it.
    const FactStage stages[] = {FactStage::Counts, FactStage::Regions, FactStage::Diameter};
    for (const auto& expression : cases) {
        const FactFilter filter = FactFilter::Parse(expression.text);
        const int expected[] = {expression.counts, expression.regions, expression.diameter};
        for (int stage = 0; stage < 3; ++stage) {
            // Empty while the facts the stage hides leave the condition open. For example, 'loops
            // == 3 && diameter > 100' is open at counts because loops is hidden, open at regions
            // because the diameter is, and accepted at diameter.
            const std::optional<bool> decided = filter.Decide(Facts(), stages[stage]);
            EXPECT_EQ(decided ? static_cast<int>(*decided) : kUnknown, expected[stage])
                << expression.text << " at stage " << stage;
        }
    }
}

// A step that overflows or divides by zero on a run's facts stops the evaluation where it stands,
// from the first stage at which every value the facts may still have makes it fail; && and || look
// at their right side only when the left does not settle them.
TEST(FactFilter, StopsAtAStepThatFails) {
    // A fourth outcome beside 1, 0 and kUnknown: this stage must throw rather than decide.
    constexpr int kUnknown = -1;
    constexpr int kFails = 2;
    const struct {
        const char* text;
        int counts;  // as in DecidesOnTheStagesKnown, or kFails
        int regions;
        int diameter;
        // Empty for cases that never fail, whose catch is never meant to be reached.
        const char* message;  // of kFails
    } cases[] = {
        {"seed + 1 - 1 == seed", kFails, kFails, kFails,
         "a result beyond 18446744073709551615 either way at character 6 of 'seed + 1 - 1 == seed' with seed "
         "18446744073709551615"},
        {"0 - seed - 1 < 0", kFails, kFails, kFails,
         "a result beyond 18446744073709551615 either way at character 10 of '0 - seed - 1 < 0' with seed "
         "18446744073709551615"},
        {"seed / 2 * 2 + 1 == seed", 1, 1, 1, ""},
        {"dead_ends / unreachable_boxes > 3 || loops == 3", kUnknown, kFails, kFails,
         "a division by zero at character 11 of 'dead_ends / unreachable_boxes > 3 || loops == 3' with seed "
         "18446744073709551615"},
        {"loops == 3 || dead_ends / unreachable_boxes > 3", kUnknown, 1, 1, ""},
        {"loops > 5 && dead_ends / loops > 3", kUnknown, 0, 0, ""},  // loops may be 0 until the regions
        {"dead_ends / loops > 3 && loops > 5", kUnknown, 0, 0, ""},
        // Bounded by the maze's cells, the diameter times 4 cannot overflow: && is settled by its right side.
        {"diameter * 4 > largest_region && dead_ends > 250", 0, 0, 0, ""},
        {"seed * diameter > 0 || dead_ends == 250", kUnknown, kUnknown, kFails,
         "a result beyond 18446744073709551615 either way at character 6 of 'seed * diameter > 0 || dead_ends == "
         "250' with seed 18446744073709551615"},
    };
    const FactStage stages[] = {FactStage::Counts, FactStage::Regions, FactStage::Diameter};
    for (const auto& expression : cases) {
        const FactFilter filter = FactFilter::Parse(expression.text);
        const int expected[] = {expression.counts, expression.regions, expression.diameter};
        for (int stage = 0; stage < 3; ++stage) {
            try {
                // A stage expected to decide that throws lands in the catch, where the first check
                // fails and names the stage.
                const std::optional<bool> decided = filter.Decide(Facts(), stages[stage]);
                EXPECT_EQ(decided ? static_cast<int>(*decided) : kUnknown, expected[stage])
                    << expression.text << " at stage " << stage;
            } catch (const MazeError& error) {
                EXPECT_EQ(expected[stage], kFails) << expression.text << " at stage " << stage << ": " << error.what();
                // A failure on a run's facts carries the parse-style message plus ' with seed' and
                // the seed, naming the run. In 'dead_ends / unreachable_boxes > 3 || loops == 3',
                // counts leave the divisor open. Regions fix it at 0, so the division fails before
                // || looks right.
                EXPECT_EQ(std::string(error.what()), expression.message);
            }
        }
    }
}

// The diameter's search stops once the bounds it has found settle the condition.
TEST(FactFilter, DecidesOnWhatTheBoundsOfAFactSay) {
    // least and most bound the diameter; every other fact stays as known at the regions stage.
    constexpr int kUnknown = -1;
    const struct {
        const char* text;
        std::uint64_t least;  // the diameter lies between these
        std::uint64_t most;
        // Read from the optional that Decide returns on the ranges, as in the staged cases.
        int expected;  // 1 accepted, 0 refused, kUnknown not yet settled
    } cases[] = {
        {"diameter >= 150", 150, 900, 1},
        {"diameter >= 150", 149, 900, kUnknown},
        {"diameter >= 150", 0, 149, 0},
        {"diameter > 150", 150, 151, kUnknown},
        {"diameter > 150", 151, 151, 1},
        {"diameter < 150", 0, 149, 1},
        {"diameter < 150", 150, 200, 0},
        {"diameter <= 150", 100, 150, 1},
        {"diameter <= 150", 100, 151, kUnknown},
        {"diameter == 150", 150, 150, 1},
        {"diameter == 150", 140, 160, kUnknown},
        {"diameter == 150", 151, 160, 0},
        {"diameter != 150", 140, 149, 1},
        {"diameter != 150", 150, 150, 0},
        {"diameter != 150", 150, 151, kUnknown},
        {"-1 < diameter", 0, 0, 1},
        {"diameter > dead_ends", 251, 400, 1},  // dead ends: 250
        {"diameter > dead_ends", 250, 400, kUnknown},
        {"dead_ends >= diameter", 100, 250, 1},
        {"loops == 3 && diameter >= 150", 100, 140, 0},
        {"loops != 3 || diameter >= 150", 100, 160, kUnknown},
        {"!(diameter >= 150) || loops == 3", 0, 10, 1},
        {"diameter * 2 >= 300", 150, 900, 1},
        {"diameter * 2 - 1 >= 300", 150, 900, kUnknown},
        {"dead_ends / diameter > 1", 126, 200, 0},  // 250 / 126 is 1
        {"dead_ends / diameter > 1", 100, 200, kUnknown},
        {"dead_ends / (diameter - 150) > 0", 100, 149, 0},  // every quotient below 0
        {"dead_ends / (diameter - 150) >= -250", 100, 149, 1},
        {"dead_ends / (diameter - 150) > 0", 100, 200, kUnknown},  // it may divide by zero
        {"diameter - 150 < 0 || dead_ends / (diameter - 150) > 0", 151, 200, 1},
        {"-diameter < -149", 150, 200, 1},
    };
    // Each case starts from fresh ranges, so one case's diameter bounds never carry into the next.
    for (const auto& expression : cases) {
        // Every fact as a range of values still possible at the regions stage. The diameter's
        // range is then overwritten to stand for a search partway through.
        FactRanges ranges = FactRangesOf(Facts(), FactStage::Regions);
        ranges[static_cast<std::size_t>(Fact::Diameter)] = {expression.least, expression.most};
        // Decide on ranges works each operation over the whole interval. For example, 'dead_ends /
        // diameter > 1' with 126 .. 200 gives 250 / 126 = 1 and 250 / 200 = 1, so it is refused,
        // while 100 gives 2 and leaves it open.
        const std::optional<bool> decided = FactFilter::Parse(expression.text).Decide(ranges);
        EXPECT_EQ(decided ? static_cast<int>(*decided) : kUnknown, expression.expected)
            << expression.text << " with the diameter in " << expression.least << " .. " << expression.most;
    }
}

TEST(FactFilter, SaysWhenTheDiameterIsNeeded) {
    // The diameter appears here only under || and !, yet it is still needed; the second condition
    // never names it.
    EXPECT_TRUE(FactFilter::Parse("loops > 1 || !(3 < diameter)").NeedsDiameter());
    EXPECT_FALSE(FactFilter::Parse("loops > 1 && dead_ends < 300").NeedsDiameter());
}

}  // namespace
}  // namespace zxmaze
