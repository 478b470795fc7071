// Whether two output patterns meet in some two runs, worked out from the digits their places tie
// together, held to the plain way: making every run's path of both and comparing them.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "cli/run_outputs.hpp"

namespace zxmaze::testing {
namespace {

std::optional<RunPair> PlainMeet(const std::string& a, bool aNumbered, const std::string& b, bool bNumbered,
                                 std::uint64_t count) {
    const std::uint64_t lastA = aNumbered ? count : 1;
    const std::uint64_t lastB = bNumbered ? count : 1;
    for (std::uint64_t runA = 1; runA <= lastA; ++runA) {
        const std::string pathA = aNumbered ? ForRun(a, runA) : a;
        for (std::uint64_t runB = 1; runB <= lastB; ++runB) {
            if (pathA == (bNumbered ? ForRun(b, runB) : b)) return RunPair{runA, runB};
        }
    }
    return std::nullopt;
}

TEST(PatternsMeet, AgreesWithMakingEveryRunsPath) {
    // Short patterns of digits, a letter and "{n}", so that many pairs meet and many just miss.
    std::mt19937_64 random(19);
    const std::vector<std::string> pieces = {"{n}", "{n}", "1", "0", "2", "9", "a"};
    const auto pattern = [&] {
        std::string text;
        const auto length = 1 + random() % 4;
        for (std::uint64_t i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
        return text;
    };
    int met = 0;
    for (int i = 0; i < 1500; ++i) {
        const std::string a = pattern();
        const std::string b = pattern();
        const bool aNumbered = a.find("{n}") != std::string::npos;
        const bool bNumbered = b.find("{n}") != std::string::npos;
        const std::uint64_t count = std::vector<std::uint64_t>{1, 9, 10, 11, 99, 100, 120}[random() % 7];
        SCOPED_TRACE("'" + a + "' and '" + b + "' in " + std::to_string(count) + " runs");
        const auto fast = PatternsMeet(a, aNumbered, b, bNumbered, count);
        const auto plain = PlainMeet(a, aNumbered, b, bNumbered, count);
        ASSERT_EQ(fast.has_value(), plain.has_value());
        if (!fast) continue;
        ++met;
        // Any pair of runs will do, as long as they are runs of the call and really meet.
        EXPECT_LE(fast->a, count);
        EXPECT_LE(fast->b, count);
        EXPECT_EQ(aNumbered ? ForRun(a, fast->a) : a, bNumbered ? ForRun(b, fast->b) : b);
    }
    EXPECT_GT(met, 80);
}

TEST(PatternsMeet, FindsAMeetingPastAMillionRunsAtOnce) {
    const auto runs = PatternsMeet("m{n}.txt", true, "m10000{n}.txt", true, 1000000);
    ASSERT_TRUE(runs);
    EXPECT_EQ(ForRun("m{n}.txt", runs->a), ForRun("m10000{n}.txt", runs->b));
    EXPECT_FALSE(PatternsMeet("m{n}.txt", true, "m10000{n}.txt", true, 100000));
    EXPECT_FALSE(PatternsMeet("m{n}", true, "m0{n}", true, 1000000));  // no run number starts with 0
}

}  // namespace
}  // namespace zxmaze::testing
