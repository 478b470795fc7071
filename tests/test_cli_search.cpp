// zxmaze-cli --search: the same output for any number of threads, each match the run its seed
// makes alone, --find a prefix of the whole search, files for matches only, and the usage errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/cli_call.hpp"
#include "support/temp_dir.hpp"

namespace zxmaze::testing {
namespace {

// Small mazes with big halls, so a search is quick and its facts vary; the condition takes about
// one run in five.
const Args kSearch = {"--seed",      "1000", "--columns",  "40",  "--rows", "24", "--halls", "12", "--max-hall", "7",
                      "--search",    "240",  "--where",    "diameter >= 130 && loops <= 105 && unreachable_boxes == 0",
                      "--report=json"};

Args With(Args args, const Args& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string SeedOf(const std::string& jsonLine) {
    const auto from = jsonLine.find("\"seed\":") + 7;
    return jsonLine.substr(from, jsonLine.find(',', from) - from);
}

TEST(CliSearch, SameOutputForAnyNumberOfThreadsAndEachMatchIsItsSeedsRun) {
    TempDir dir;
    const CliCall one = RunCliIn(dir.Path(), With(kSearch, {"--jobs", "1"}));
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.err, "");
    const std::vector<std::string> matches = Lines(one.out);
    ASSERT_GE(matches.size(), 10U) << one.out;
    ASSERT_LE(matches.size(), 120U) << one.out;
    for (const char* jobs : {"2", "7"}) {
        const CliCall more = RunCliIn(dir.Path(), With(kSearch, {"--jobs", jobs}));
        EXPECT_EQ(more.status, 0) << more.err;
        EXPECT_EQ(more.out, one.out) << "--jobs " << jobs;
    }
    // In seed order, and each the run of its seed alone, facts and all.
    std::uint64_t previous = 0;
    for (const std::string& match : matches) {
        const std::uint64_t seed = std::stoull(SeedOf(match));
        EXPECT_GT(seed, previous);
        previous = seed;
        const CliCall alone = RunCliIn(dir.Path(), {"--seed", SeedOf(match), "--columns", "40", "--rows", "24",
                                                    "--halls", "12", "--max-hall", "7", "--report=json", "-o",
                                                    "alone.txt"});
        EXPECT_EQ(alone.out, match + "\n");
    }
    // No output option: no file.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "labirint.txt"));
}

// A number in a JSON line: "name":value.
int JsonInt(const std::string& jsonLine, const std::string& name) {
    const auto from = jsonLine.find("\"" + name + "\":") + name.size() + 3;
    return std::stoi(jsonLine.substr(from));
}

// The facts are worked out stage by stage, and a stage only when the condition needs it: the
// seeds chosen are those whose whole facts the condition accepts, whichever stage settled it.
TEST(CliSearch, ChoosesTheSeedsWhoseFactsTheConditionAccepts) {
    TempDir dir;
    const Args maze = {"--seed", "1000", "--columns", "40", "--rows", "24", "--halls", "12", "--max-hall", "7",
                       "--search", "240", "--report=json"};
    const CliCall every = RunCliIn(dir.Path(), maze);
    ASSERT_EQ(every.status, 0) << every.err;
    std::string expected;
    int settledByCounts = 0;
    for (const std::string& line : Lines(every.out)) {
        const bool fewDeadEnds = JsonInt(line, "dead_ends") <= 20;
        settledByCounts += fewDeadEnds ? 1 : 0;
        if (fewDeadEnds || (JsonInt(line, "diameter") >= 130 && JsonInt(line, "loops") < 110)) expected += line + "\n";
    }
    ASSERT_GE(settledByCounts, 5);
    ASSERT_GE(Lines(expected).size(), static_cast<std::size_t>(settledByCounts) + 5);
    const CliCall chosen =
        RunCliIn(dir.Path(), With(maze, {"--where", "dead_ends <= 20 || diameter >= 130 && loops < 110"}));
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(chosen.out, expected);
}

TEST(CliSearch, FindStopsAfterTheFirstMatchesInSeedOrder) {
    TempDir dir;
    const CliCall all = RunCliIn(dir.Path(), With(kSearch, {"--jobs", "2"}));
    ASSERT_EQ(all.status, 0) << all.err;
    const std::vector<std::string> matches = Lines(all.out);
    ASSERT_GE(matches.size(), 4U);
    const CliCall three = RunCliIn(dir.Path(), With(kSearch, {"--jobs", "7", "--find", "3"}));
    ASSERT_EQ(three.status, 0) << three.err;
    EXPECT_EQ(three.out, matches[0] + "\n" + matches[1] + "\n" + matches[2] + "\n");
}

TEST(CliSearch, WritesFilesForMatchesOnlyNumberedByMatch) {
    TempDir dir;
    const CliCall found = RunCliIn(dir.Path(), With(kSearch, {"--find", "2", "-o", "level{n}.txt", "--png",
                                                             "level{n}.png", "--pack", "levels.asm", "--label", "lv"}));
    ASSERT_EQ(found.status, 0) << found.err;
    const std::vector<std::string> matches = Lines(found.out);
    ASSERT_EQ(matches.size(), 2U);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"level1.png", "level1.txt", "level2.png", "level2.txt", "levels.asm"}));
    // The second file is the second match's listing, as its seed alone writes it.
    const CliCall alone = RunCliIn(dir.Path(), {"--seed", SeedOf(matches[1]), "--columns", "40", "--rows", "24",
                                                "--halls", "12", "--max-hall", "7", "--label", "lv", "-o",
                                                "alone.txt"});
    ASSERT_EQ(alone.status, 0) << alone.err;
    const auto read = [&](const char* name) {
        std::ifstream in(dir.Path() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read("level2.txt"), read("alone.txt"));
}

TEST(CliSearch, WithoutWhereEverySeedIsPrintedAndNoMatchPrintsNothing) {
    TempDir dir;
    const CliCall every = RunCliIn(dir.Path(), {"--seed", "5", "--columns", "10", "--rows", "8", "--search", "3"});
    ASSERT_EQ(every.status, 0) << every.err;
    ASSERT_EQ(Lines(every.out).size(), 3U);
    EXPECT_EQ(every.out.rfind("seed 5: ", 0), 0U);
    EXPECT_NE(every.out.find("\nseed 7: "), std::string::npos);
    const CliCall none =
        RunCliIn(dir.Path(), {"--columns", "10", "--rows", "8", "--search", "3", "--where", "diameter > 1000"});
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(CliSearch, UsageErrors) {
    TempDir dir;
    const struct {
        Args args;
        const char* message;
    } cases[] = {
        {{"--where", "loops > 1"}, "--where needs --search"},
        {{"--find", "2"}, "--find needs --search"},
        {{"--jobs", "2"}, "--jobs needs --search"},
        {{"--search", "0"}, "--search takes a number of seeds, 1 or more"},
        {{"--search", "x"}, "--search takes a number of seeds, 1 or more"},
        {{"--search", "18446744073709551616"},
         "--search takes a number of seeds up to 18446744073709551615; 18446744073709551616 is too large"},
        {{"--search", "5", "--find", "99999999999999999999"},
         "--find takes a number of matches up to 18446744073709551615; 99999999999999999999 is too large"},
        {{"--seed", "18446744073709551610", "--search", "7"},
         "--search 7 from seed 18446744073709551610 passes the largest seed, 18446744073709551615: at most 6 seeds "
         "from there"},
        {{"--search", "5", "--count", "2"}, "--count cannot be given with --search"},
        {{"--search", "5", "--find", "0"}, "--find takes a number of matches, 1 or more"},
        {{"--search", "5", "--jobs", "0"}, "--jobs takes a number of threads from 1 to 1024"},
        {{"--search", "5", "--jobs", "1025"}, "--jobs takes a number of threads from 1 to 1024"},
        {{"--search", "5", "--where", "loops >"}, "--where: a fact or an integer missing at the end of 'loops >'"},
        {{"--search", "5", "--where", "hall\n== 1"},
         "--where: unknown fact 'hall' at character 1 of 'hall\\n== 1'; the facts are"},
        {{"--search", "5", "--where", "loops > 1", "--where=dead_ends < 3"},
         "--where is given more than once; join the conditions with && or ||"},
        {{"--search", "5", "--where", "loops = 1"},
         "--where: a comparison (<, <=, ==, !=, >=, >) missing at character 7 of 'loops = 1'; did you mean '=='?"},
        {{"--search", "5", "--where", "loops / (2 - 2) > 1"},
         "--where: a division by zero at character 7 of 'loops / (2 - 2) > 1'"},
    };
    for (const auto& call : cases) {
        const CliCall result = RunCliIn(dir.Path(), call.args);
        EXPECT_EQ(result.status, 2) << call.message;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("zxmaze-cli: " + std::string(call.message), 0), 0U) << result.err;
    }
    // Up to the largest seed itself, in a block of its own.
    const CliCall last = RunCliIn(dir.Path(), {"--seed", "18446744073709551550", "--columns", "10", "--rows", "8", "--search", "66"});
    EXPECT_EQ(last.status, 0) << last.err;
    const auto lines = Lines(last.out);
    ASSERT_EQ(lines.size(), 66U);
    EXPECT_EQ(lines.back().rfind("seed 18446744073709551615: ", 0), 0U) << lines.back();
    // A step of --where that fails on one seed's facts stops the search there, after the matches
    // before it, the same for any number of threads: seed 0 matches (0 / -1 is 0), seed 1 divides by zero.
    for (const char* jobs : {"1", "2"}) {
        const CliCall failed = RunCliIn(dir.Path(), {"--columns", "10", "--rows", "8", "--seed", "0", "--search", "200",
                                                     "--jobs", jobs, "--where", "seed / (seed - 1) == 0"});
        EXPECT_EQ(failed.status, 1);
        EXPECT_EQ(failed.out.rfind("seed 0: ", 0), 0U) << failed.out;
        EXPECT_EQ(failed.out.find("seed 2"), std::string::npos) << failed.out;
        EXPECT_EQ(failed.err, "zxmaze-cli: --where: a division by zero at character 6 of 'seed / (seed - 1) == 0' "
                              "with seed 1\n");
    }
    // A setting that makes no maze stops the search as it stops a run.
    const CliCall bad = RunCliIn(dir.Path(), {"--search", "5", "--columns", "1"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err.rfind("zxmaze-cli: --columns: ", 0), 0U) << bad.err;
}

}  // namespace
}  // namespace zxmaze::testing
