// zxmaze-cli --search: the same output for any number of threads, each match the run its seed
// makes alone, --find a prefix of the whole search, files for matches only, --stats and --best
// against plain computations over the whole search's reports, Ctrl-C, and the usage errors.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "search/best_seeds.hpp"
#include "search/fact_distribution.hpp"
#include "support/cli_call.hpp"
#include "support/temp_dir.hpp"

namespace zxmaze::testing {
namespace {

// Small mazes with big halls, so a search is quick and its facts vary; the condition takes about
// one run in five.
const Args kSearch = {"--seed",      "1000", "--columns",  "40",  "--rows", "24", "--halls", "12", "--max-hall", "7",
                      "--search",    "240",  "--where",    "diameter >= 130 && loops <= 105 && unreachable_boxes == 0",
                      "--report=json"};

// Tests zxmaze-cli's seed search by running the program in a temporary folder through RunCliIn and
// holding its stdout, stderr, status and files against plain computations. Those computations are
// single-seed runs of each match, a hand filter over an unconditioned search's JSON reports, a
// stable sort of the reports for --best, and nearest-rank percentiles for --stats. Small text
// helpers split output into lines and pull the seed or an integer out of a JSON line by searching
// its text. FactDistribution and BestSeeds are also checked directly. The Ctrl-C cases fork the
// program, send SIGINT at a chosen moment, and compare what it left behind with a finished search
// of exactly the seeds it says it looked at.
Args With(Args args, const Args& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// getline drops each '\n', so a text ending in a newline gives no empty last line, and an empty
// text gives no lines at all.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Skips the 7 characters of "seed": and takes the text up to the next comma, so the line must hold
// the key with another field after it: from {"seed":1003,"columns":40} it returns "1003".
std::string SeedOf(const std::string& jsonLine) {
    const auto from = jsonLine.find("\"seed\":") + 7;
    return jsonLine.substr(from, jsonLine.find(',', from) - from);
}

TEST(CliSearch, SameOutputForAnyNumberOfThreadsAndEachMatchIsItsSeedsRun) {
    TempDir dir;
    // The one-thread run is the reference that the runs with 2 and 7 threads must match byte for
    // byte.
    const CliCall one = RunCliIn(dir.Path(), With(kSearch, {"--jobs", "1"}));
    ASSERT_EQ(one.status, 0) << one.err;
    // One closing line on stderr: the seeds looked at, the matches, the time.
    EXPECT_TRUE(std::regex_match(one.err, std::regex(R"(searched 240 seeds \(1000 to 1239\), [0-9]+ matches, [0-9]+\.[0-9] s\n)")))
        << one.err;
    const std::vector<std::string> matches = Lines(one.out);
    // Between 10 and 120 matches out of 240 seeds, so the condition neither rejects nor accepts
    // nearly every seed and the comparisons below test something.
    ASSERT_GE(matches.size(), 10U) << one.out;
    ASSERT_LE(matches.size(), 120U) << one.out;
    for (const char* jobs : {"2", "7"}) {
        const CliCall more = RunCliIn(dir.Path(), With(kSearch, {"--jobs", jobs}));
        EXPECT_EQ(more.status, 0) << more.err;
        EXPECT_EQ(more.out, one.out) << "--jobs " << jobs;
    }
    // In seed order, and each the run of its seed alone, facts and all.
    std::uint64_t previous = 0;
    // The seeds start at 1000, so starting previous at 0 lets the first match pass the strictly
    // increasing check.
    for (const std::string& match : matches) {
        const std::uint64_t seed = std::stoull(SeedOf(match));
        EXPECT_GT(seed, previous);
        previous = seed;
        // The same maze settings without --search or --where: the single run's JSON line must
        // equal the search's line for that seed.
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
    // Adds the two quotes and the colon to the name's length to reach the value; stoi stops at the
    // first non-digit, so from "loops":97, it returns 97.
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
    // Builds the expected output by hand from an unconditioned search, reading && as binding
    // tighter than ||, the way the --where text below is written.
    std::string expected;
    // Counts the seeds that the first operand alone accepts, whatever their other facts.
    int settledByCounts = 0;
    for (const std::string& line : Lines(every.out)) {
        const bool fewDeadEnds = JsonInt(line, "dead_ends") <= 20;
        settledByCounts += fewDeadEnds ? 1 : 0;
        if (fewDeadEnds || (JsonInt(line, "diameter") >= 130 && JsonInt(line, "loops") < 110)) expected += line + "\n";
    }
    // Both sides of the || must take seeds, at least 5 by dead ends alone and 5 more by diameter
    // and loops, so each branch of the condition is exercised.
    ASSERT_GE(settledByCounts, 5);
    ASSERT_GE(Lines(expected).size(), static_cast<std::size_t>(settledByCounts) + 5);
    const CliCall chosen =
        RunCliIn(dir.Path(), With(maze, {"--where", "dead_ends <= 20 || diameter >= 130 && loops < 110"}));
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(chosen.out, expected);
}

TEST(CliSearch, FindStopsAfterTheFirstMatchesInSeedOrder) {
    TempDir dir;
    // The full list of matches in seed order, made with 2 threads.
    const CliCall all = RunCliIn(dir.Path(), With(kSearch, {"--jobs", "2"}));
    ASSERT_EQ(all.status, 0) << all.err;
    const std::vector<std::string> matches = Lines(all.out);
    ASSERT_GE(matches.size(), 4U);
    // With 7 threads, matches may be found out of seed order, yet --find 3 must print exactly the
    // first three of the full list.
    const CliCall three = RunCliIn(dir.Path(), With(kSearch, {"--jobs", "7", "--find", "3"}));
    ASSERT_EQ(three.status, 0) << three.err;
    EXPECT_EQ(three.out, matches[0] + "\n" + matches[1] + "\n" + matches[2] + "\n");
}

TEST(CliSearch, WritesFilesForMatchesOnlyNumberedByMatch) {
    TempDir dir;
    // --find 2 stops after two matches, so exactly two numbered listings, two pictures and one
    // pack are expected.
    const CliCall found = RunCliIn(dir.Path(), With(kSearch, {"--find", "2", "-o", "level{n}.txt", "--png",
                                                             "level{n}.png", "--pack", "levels.asm", "--label", "lv"}));
    ASSERT_EQ(found.status, 0) << found.err;
    const std::vector<std::string> matches = Lines(found.out);
    ASSERT_EQ(matches.size(), 2U);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no set order, so the names are sorted before the comparison.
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
    // Without --where every seed is a match: seeds 5, 6 and 7, each line opening with "seed N: "
    // in the text report.
    const CliCall every = RunCliIn(dir.Path(), {"--seed", "5", "--columns", "10", "--rows", "8", "--search", "3"});
    ASSERT_EQ(every.status, 0) << every.err;
    ASSERT_EQ(Lines(every.out).size(), 3U);
    EXPECT_EQ(every.out.rfind("seed 5: ", 0), 0U);
    EXPECT_NE(every.out.find("\nseed 7: "), std::string::npos);
    // No --seed is given here, and since no seed matches and no output option is set, the folder
    // must stay empty.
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
        {{"--stats"}, "--stats needs --search"},
        {{"--best", "2", "--by", "loops"}, "--best needs --search"},
        {{"--search", "5", "--stats", "--best", "2", "--by", "loops"}, "--stats and --best cannot be given together"},
        {{"--search", "5", "--stats", "--find", "2"}, "--find cannot be given with --stats"},
        {{"--search", "5", "--best", "2", "--by", "loops", "--find", "1"}, "--find cannot be given with --best"},
        {{"--search", "5", "--stats", "--pack", "p.asm"}, "--pack cannot be given with --stats: it writes no runs"},
        {{"--search", "5", "--stats=loops,diamter"},
         "--stats: unknown fact 'diamter'; did you mean 'diameter'? The facts are seed, max_nodes"},
        {{"--search", "5", "--stats=seed"}, "--stats: seed is the run's name, not a fact of its maze"},
        {{"--search", "5", "--best", "2"}, "--best needs --by FACT (or --by -FACT for the smallest first)"},
        {{"--search", "5", "--by", "loops"}, "--by needs --best"},
        {{"--search", "5", "--best", "0", "--by", "loops"}, "--best takes a number of matches, 1 or more"},
        {{"--search", "5", "--best", "2", "--by", "-lops"}, "--by: unknown fact 'lops'; did you mean 'loops'?"},
    };
    // Each case must fail as a usage error with status 2 and no stdout; the message is checked
    // only as a prefix, so longer messages such as the list of facts need only begin as given.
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
        // Seed 0 gives 0 / -1, which is 0 and matches; seed 1 gives 1 / 0. The error names
        // character 6, the slash, counting from 1.
        const CliCall failed = RunCliIn(dir.Path(), {"--columns", "10", "--rows", "8", "--seed", "0", "--search", "200",
                                                     "--jobs", jobs, "--where", "seed / (seed - 1) == 0"});
        EXPECT_EQ(failed.status, 1);
        EXPECT_EQ(failed.out.rfind("seed 0: ", 0), 0U) << failed.out;
        // Even with 2 threads, nothing after the failing seed may reach stdout.
        EXPECT_EQ(failed.out.find("seed 2"), std::string::npos) << failed.out;
        EXPECT_EQ(failed.err, "zxmaze-cli: --where: a division by zero at character 6 of 'seed / (seed - 1) == 0' "
                              "with seed 1\n");
    }
    // A setting that makes no maze stops the search as it stops a run.
    const CliCall bad = RunCliIn(dir.Path(), {"--search", "5", "--columns", "1"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err.rfind("zxmaze-cli: --columns: ", 0), 0U) << bad.err;
}

// --- What a search keeps: --stats and --best ------------------------------------------------------

// The facts --stats gives by default: every integer at the top of a report but the seed.
const char* const kStatsFacts[] = {"max_nodes",      "columns",   "rows",  "open_regions",
                                   "largest_region", "dead_ends", "loops", "diameter",
                                   "enemies",        "boxes",     "unreachable_enemies", "unreachable_boxes"};

// The nearest-rank percentile, written plainly: the value at rank ceil(p * n / 100), at least 1.
std::uint64_t NearestRank(std::vector<std::uint64_t> values, unsigned p) {
    // values is a copy taken by value, so sorting it leaves the caller's vector as it was.
    std::sort(values.begin(), values.end());
    // (p * n + 99) / 100 is ceil(p * n / 100) in integers: for n = 11 and p = 10 it gives 209 /
    // 100 = 2, the second smallest value.
    std::size_t rank = (p * values.size() + 99) / 100;
    // p = 0 gives rank 0, raised to 1 so the result is the minimum; p = 100 gives rank n, the
    // maximum.
    if (rank == 0) rank = 1;
    return values[rank - 1];
}

TEST(FactDistribution, PercentilesAreNearestRanks) {
    const struct {
        std::vector<std::uint64_t> values;
        std::uint64_t p10, p50, p90;
    } cases[] = {
        {{7}, 7, 7, 7},
        {{4, 1, 3, 2}, 1, 2, 4},  // ranks 1, 2, 4: the lower median of an even count
        {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 10, 50, 90},
        {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110}, 20, 60, 100},  // ranks 2, 6, 10
        {{5, 5, 5, 1, 9, 9}, 1, 5, 9},
        {{0, UINT64_MAX}, 0, 0, UINT64_MAX},
    };
    for (const auto& c : cases) {
        FactDistribution distribution;
        for (const std::uint64_t value : c.values) distribution.Add(value);
        const FactSummary summary = distribution.Summary();
        EXPECT_EQ(summary.min, *std::min_element(c.values.begin(), c.values.end()));
        EXPECT_EQ(summary.p10, c.p10);
        EXPECT_EQ(summary.p50, c.p50);
        EXPECT_EQ(summary.p90, c.p90);
        EXPECT_EQ(summary.max, *std::max_element(c.values.begin(), c.values.end()));
        // Beyond the three fixed percentiles, every p from 0 to 100 must agree with the plain
        // nearest rank.
        for (unsigned p = 0; p <= 100; ++p) EXPECT_EQ(distribution.Percentile(p), NearestRank(c.values, p)) << p;
    }
}

TEST(BestSeeds, KeepsTheBestKWithTiesInSeedOrderInAnyOrderOfOffering) {
    // Entries are {seed, value} pairs listed in seed order, with the values 5, 7 and 9 each shared
    // by two seeds.
    const std::vector<BestSeeds::Entry> offered = {{10, 5}, {11, 7}, {12, 5}, {13, 9}, {14, 7}, {15, 1}, {16, 9}};
    for (const bool smallest : {false, true}) {
        for (const std::uint64_t keep : {0U, 1U, 3U, 4U, 7U, 9U}) {
            std::vector<BestSeeds::Entry> expected = offered;
            // A stable sort of the seed-ordered list keeps tied values in seed order, which is the
            // ranking BestSeeds must give.
            std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
                return smallest ? a.value < b.value : a.value > b.value;
            });
            // keep 0 expects nothing kept, and keep 9 is more than the 7 entries offered, so all
            // of them are expected.
            expected.resize(std::min<std::size_t>(keep, expected.size()));
            for (const bool reversed : {false, true}) {
                BestSeeds best(keep, smallest);
                std::vector<BestSeeds::Entry> order = offered;
                // Offering the entries forwards and backwards checks that the ranking does not
                // depend on the order of Offer calls.
                if (reversed) std::reverse(order.begin(), order.end());
                for (const auto& entry : order) best.Offer(entry.seed, entry.value);
                const auto ranked = best.Ranked();
                ASSERT_EQ(ranked.size(), expected.size());
                for (std::size_t i = 0; i < ranked.size(); ++i) {
                    EXPECT_EQ(ranked[i].seed, expected[i].seed) << keep << (smallest ? " smallest" : " largest");
                }
            }
        }
    }
}

// The report lines of the search kSearch makes, every match.
std::vector<nlohmann::json> MatchReports(const TempDir& dir) {
    const CliCall all = RunCliIn(dir.Path(), kSearch);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return from the function and so can
    // only be used in functions returning void.
    EXPECT_EQ(all.status, 0) << all.err;
    std::vector<nlohmann::json> reports;
    for (const std::string& line : Lines(all.out)) reports.push_back(nlohmann::json::parse(line));
    return reports;
}

TEST(CliSearch, StatsAreTheNearestRankPercentilesOfTheMatchesReports) {
    TempDir dir;
    const std::vector<nlohmann::json> reports = MatchReports(dir);
    ASSERT_GE(reports.size(), 10U);
    const auto plain = [&](const std::string& fact) {
        std::vector<std::uint64_t> values;
        for (const auto& report : reports) values.push_back(report.at(fact).get<std::uint64_t>());
        // Ranks 0 and 100 give the minimum and maximum, so one helper fills all five columns.
        return nlohmann::json{{"min", NearestRank(values, 0)},
                              {"p10", NearestRank(values, 10)},
                              {"p50", NearestRank(values, 50)},
                              {"p90", NearestRank(values, 90)},
                              {"max", NearestRank(values, 100)}};
    };
    nlohmann::json facts = nlohmann::json::object();
    for (const char* fact : kStatsFacts) facts[fact] = plain(fact);
    const nlohmann::json expected = {
        {"first_seed", 1000}, {"seeds", 240}, {"matches", reports.size()}, {"facts", facts}};
    std::string first;
    for (const char* jobs : {"1", "2", "7"}) {
        const CliCall stats = RunCliIn(dir.Path(), With(kSearch, {"--stats", "--jobs", jobs}));
        ASSERT_EQ(stats.status, 0) << stats.err;
        ASSERT_EQ(Lines(stats.out).size(), 1U) << stats.out;
        // The parsed JSON is compared as a value; the raw text check on the next lines fixes the
        // bytes, including the order of facts, across thread counts.
        EXPECT_EQ(nlohmann::json::parse(stats.out), expected) << "--jobs " << jobs;
        if (first.empty()) first = stats.out;
        EXPECT_EQ(stats.out, first) << "--jobs " << jobs;  // the same bytes, the facts in one order
    }
    // A list of facts: those only, the stages they need worked out for every match.
    const CliCall two = RunCliIn(dir.Path(), With(kSearch, {"--stats=dead_ends,diameter", "--jobs", "2"}));
    ASSERT_EQ(two.status, 0) << two.err;
    EXPECT_EQ(nlohmann::json::parse(two.out).at("facts"),
              (nlohmann::json{{"dead_ends", plain("dead_ends")}, {"diameter", plain("diameter")}}));
    // The table on a terminal: the same figures, a line per fact.
    Args table = kSearch;
    // kSearch ends with --report=json, so dropping the last argument leaves the text report and
    // the --stats table.
    table.pop_back();  // --report=json
    const CliCall text = RunCliIn(dir.Path(), With(table, {"--stats"}));
    ASSERT_EQ(text.status, 0) << text.err;
    const std::vector<std::string> lines = Lines(text.out);
    // One summary line, one heading line, then one row per default fact.
    ASSERT_EQ(lines.size(), 2 + std::size(kStatsFacts)) << text.out;
    EXPECT_EQ(lines[0], std::to_string(reports.size()) + " matches in 240 seeds (1000 to 1239)");
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("fact +min +p10 +p50 +p90 +max"))) << lines[1];
    for (std::size_t i = 0; i < std::size(kStatsFacts); ++i) {
        const nlohmann::json& row = facts[kStatsFacts[i]];
        std::istringstream cells(lines[2 + i]);
        std::string name;
        std::uint64_t min = 0, p10 = 0, p50 = 0, p90 = 0, max = 0;
        // The table's columns are read as whitespace-separated fields, whatever width they are
        // padded to.
        cells >> name >> min >> p10 >> p50 >> p90 >> max;
        EXPECT_EQ(name, kStatsFacts[i]);
        EXPECT_EQ((nlohmann::json{{"min", min}, {"p10", p10}, {"p50", p50}, {"p90", p90}, {"max", max}}), row) << name;
    }
    // No match: the seeds and nothing more.
    const CliCall none = RunCliIn(dir.Path(), {"--seed", "3", "--columns", "10", "--rows", "8", "--search", "70",
                                               "--where", "diameter > 1000", "--stats", "--report=json"});
    ASSERT_EQ(none.status, 0) << none.err;
    // With no match, facts is an empty object while first_seed and seeds are still given.
    EXPECT_EQ(none.out, "{\"first_seed\":3,\"seeds\":70,\"matches\":0,\"facts\":{}}\n");
}

TEST(CliSearch, BestAreTheTopOfTheSortedReportsInRankOrder) {
    TempDir dir;
    const std::vector<nlohmann::json> reports = MatchReports(dir);
    ASSERT_GE(reports.size(), 10U);
    const struct {
        const char* by;
        std::size_t keep;
    } cases[] = {
        {"diameter", 5},
        {"-dead_ends", 7},  // few values: ties, in seed order
        {"columns", 3},     // one value: the first seeds
        {"-loops", 1},
        {"enemies", 1000},  // more than match: every match, sorted
    };
    for (const auto& c : cases) {
        // A leading '-' asks for the smallest values first; the fact name is the rest of the text.
        const std::string fact = c.by[0] == '-' ? c.by + 1 : c.by;
        const bool smallest = c.by[0] == '-';
        // The reports are in seed order, so the stable sort leaves ties in seed order, as the
        // -dead_ends and columns cases rely on.
        std::vector<nlohmann::json> sorted = reports;  // in seed order
        std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
            return smallest ? a.at(fact) < b.at(fact) : a.at(fact) > b.at(fact);
        });
        // keep 1000 is more than the matches, so the whole sorted list is expected.
        sorted.resize(std::min(c.keep, sorted.size()));
        for (const char* jobs : {"1", "3"}) {
            const CliCall best =
                RunCliIn(dir.Path(), With(kSearch, {"--best", std::to_string(c.keep), "--by", c.by, "--jobs", jobs}));
            ASSERT_EQ(best.status, 0) << best.err;
            const std::vector<std::string> lines = Lines(best.out);
            ASSERT_EQ(lines.size(), sorted.size()) << c.by;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                EXPECT_EQ(nlohmann::json::parse(lines[i]), sorted[i]) << c.by << " rank " << i + 1 << " --jobs " << jobs;
            }
        }
    }
}

TEST(CliSearch, BestWritesEveryFileInRankOrder) {
    TempDir dir;
    const CliCall best = RunCliIn(dir.Path(), With(kSearch, {"--best", "3", "--by", "-diameter", "-o", "lv{n}.txt",
                                                            "--pack", "levels.asm", "--label", "lv", "--tap",
                                                            "levels.tap"}));
    ASSERT_EQ(best.status, 0) << best.err;
    const std::vector<std::string> lines = Lines(best.out);
    ASSERT_EQ(lines.size(), 3U);
    const auto read = [&](const std::string& name) {
        std::ifstream in(dir.Path() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The pack names the runs' seeds in rank order; each numbered file is its rank's run.
    std::string seedsInPack;
    const std::string pack = read("levels.asm");
    // The pack holds one "; seed N, made by" comment per level; gathering them in file order gives
    // the pack's seed order.
    const std::regex seedComment("; seed ([0-9]+), made by");
    for (auto it = std::sregex_iterator(pack.begin(), pack.end(), seedComment); it != std::sregex_iterator(); ++it) {
        seedsInPack += (*it)[1].str() + " ";
    }
    std::string seedsRanked;
    for (std::size_t rank = 1; rank <= 3; ++rank) {
        // The JSON lines are in rank order, so line rank - 1 holds the seed of that rank.
        const std::string seed = SeedOf(lines[rank - 1]);
        seedsRanked += seed + " ";
        const Args alone = {"--seed", seed, "--columns", "40", "--rows", "24", "--halls", "12", "--max-hall", "7",
                            "--label", "lv", "-o", "alone.txt"};
        // The seed alone with the same label makes the listing that the numbered file of that rank
        // must equal.
        ASSERT_EQ(RunCliIn(dir.Path(), alone).status, 0);
        EXPECT_EQ(read("lv" + std::to_string(rank) + ".txt"), read("alone.txt")) << "rank " << rank;
    }
    EXPECT_EQ(seedsInPack, seedsRanked);
    // The tape: each rank's bytes as a data block (after its flag byte), in rank order.
    const std::string levels = read("levels.tap");
    for (std::size_t rank = 1, at = 0; rank <= 3; ++rank) {
        const Args alone = {"--seed", SeedOf(lines[rank - 1]), "--columns", "40", "--rows", "24", "--halls", "12",
                            "--max-hall", "7", "--label", "lv", "-o", "alone.txt", "--bin", "alone.bin"};
        ASSERT_EQ(RunCliIn(dir.Path(), alone).status, 0);
        const std::string bytes = read("alone.bin");
        // Searching from at, just past the previous rank's block, makes each rank's bytes have to
        // come after the one before.
        const auto found = levels.find("\xFF" + bytes, at);
        ASSERT_NE(found, std::string::npos) << "rank " << rank << " not after rank " << rank - 1;
        at = found + bytes.size();
    }
}
// --- Ctrl-C ----------------------------------------------------------------------------------------

struct Interrupted {
    int status = -1;  // the exit status, or -1 when a signal ended it
    std::string out;
    std::string err;
};

// Whether the process has a handler for SIGINT: its search has started (the file writer's handler,
// installed a moment before, would end it instead).
bool CatchesInterrupt(pid_t pid) {
    // SigCgt is a hexadecimal mask of caught signals in which signal n is bit n - 1; if the file
    // or the line is gone, the answer is false.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1) & 1) != 0;
    }
    return false;
}

// zxmaze-cli in `dir`, sent SIGINT once its stdout holds `lines` lines, or with 0 a moment after
// its search started.
Interrupted RunAndInterrupt(const std::filesystem::path& dir, const Args& args, std::size_t lines) {
    int out[2];
    int err[2];
    // O_CLOEXEC keeps the pipe ends out of the executed program; only the dup2 copies on 1 and 2
    // stay open, which dup2 leaves without that flag. A failure here returns status -1.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
    // ZXMAZE_CLI is both the path execv runs and argv[0].
    std::vector<std::string> texts = {ZXMAZE_CLI};
    texts.insert(texts.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers point into texts, which lives until the function returns, past the execv that
    // reads them.
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // _exit in the child skips exit handlers and stdio flushing, so copies of the parent's
        // buffers and test state are not run a second time.
        if (::chdir(dir.c_str()) != 0 || ::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0) ::_exit(127);
        // A SIGINT ignored by whoever started the tests (a background job) would stay ignored.
        ::signal(SIGINT, SIG_DFL);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // A program that does not stop is killed after two minutes, so the test fails instead of waiting.
    std::atomic<bool> ended{false};
    // Checks every 100 ms for up to 1200 ticks, two minutes in all, and kills the child if it has
    // not ended; a killed child reports status -1.
    std::thread watchdog([&] {
        for (int tenths = 0; tenths < 1200 && !ended; ++tenths) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!ended) ::kill(child, SIGKILL);
    });
    Interrupted run;
    bool sent = false;
    const auto send = [&] {
        ::kill(child, SIGINT);
        sent = true;
    };
    // With 0 lines, the signal waits until the program catches SIGINT, then 300 ms more so the
    // search is under way.
    if (lines == 0) {
        while (!CatchesInterrupt(child)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        send();
    }
    char buffer[4096];
    // Reads stdout until the child closes it, sending SIGINT once the newline count reaches lines;
    // sent makes it go out only once.
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        run.out.append(buffer, static_cast<std::size_t>(got));
        if (!sent && static_cast<std::size_t>(std::count(run.out.begin(), run.out.end(), '\n')) >= lines) send();
    }
    // stderr is read only after stdout has ended, since the closing line comes when the program
    // stops.
    for (ssize_t got; (got = ::read(err[0], buffer, sizeof buffer)) > 0;) run.err.append(buffer, static_cast<std::size_t>(got));
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // ended lets the watchdog leave its loop within 100 ms, so join does not wait out the two
    // minutes.
    ended = true;
    watchdog.join();
    // A status of 130 must come from the program's own exit; death by a signal becomes -1 and
    // fails the test.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::map<std::string, std::string> FilesIn(const std::filesystem::path& dir) {
    // Keyed by file name and holding every byte, so two folders compare equal only with the same
    // names and contents, in any listing order.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

struct InterruptCase {
    const char* name;
    Args outputs;
    std::size_t lines;  // SIGINT once stdout has this many; 0: a moment after the search starts
};

// gtest prints a parameter through PrintTo, so failures name the case instead of dumping its
// bytes.
void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }

class CtrlC : public ::testing::TestWithParam<InterruptCase> {};

// Ctrl-C stops the search with one line naming where to go on from: every seed below it was looked
// at and its match written, and the files (pack, tape, listings) are whole: the very files a search
// of exactly those seeds writes. Going on from there gives the rest of the matches.
TEST_P(CtrlC, LeavesWholeFilesOfTheSeedsLookedAtAndSaysWhereToGoOn) {
    const InterruptCase& c = GetParam();
    const Args maze = {"--columns", "16", "--rows", "12", "--where", "dead_ends <= 2"};
    // Ten million seeds from 500 cannot finish within the watchdog's time, so the search always
    // ends by the interrupt.
    const Args search = With(With(maze, {"--seed", "500", "--search", "10000000"}), c.outputs);
    TempDir stopped;
    const Interrupted run = RunAndInterrupt(stopped.Path(), search, c.lines);
    // 130 is 128 plus SIGINT's number, 2.
    ASSERT_EQ(run.status, 130) << run.err;
    std::smatch said;
    ASSERT_TRUE(std::regex_match(run.err, said,
                                 std::regex("zxmaze-cli: stopped by Ctrl-C: searched ([0-9]+) seeds \\(500 to [0-9]+\\), "
                                            "[0-9]+ match(es)?, [0-9]+\\.[0-9] s; the rest: --seed ([0-9]+) "
                                            "--search ([0-9]+)\n")))
        << run.err;
    // Group 2 is the optional "es", so the seed to go on from is group 3 and the seeds left are
    // group 4: after 1234 seeds they must be 1734 and 9998766.
    const std::uint64_t looked = std::stoull(said[1]);
    ASSERT_GT(looked, 0U);
    EXPECT_EQ(std::stoull(said[3]), 500 + looked);
    EXPECT_EQ(std::stoull(said[4]), 10000000 - looked);

    TempDir finished;
    // A fresh folder and exactly the seeds looked at, with the same outputs: stdout and every file
    // must be the same as the interrupted run's.
    const CliCall same =
        RunCliIn(finished.Path(), With(With(maze, {"--seed", "500", "--search", std::to_string(looked)}), c.outputs));
    ASSERT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(run.out, same.out);
    EXPECT_EQ(FilesIn(stopped.Path()), FilesIn(finished.Path()));
    // The two cases with 0 use --best or --stats, whose output sums up the seeds looked at rather
    // than listing matches that the rest could extend.
    if (c.lines == 0) return;
    // The matches so far and those of the rest are the whole search's.
    TempDir rest;
    // 300 seeds from the next seed, and a whole search of looked + 300 seeds from 500: the
    // interrupted matches followed by the rest's must equal the whole.
    const CliCall after = RunCliIn(rest.Path(), With(maze, {"--seed", said[3], "--search", "300"}));
    const CliCall whole = RunCliIn(rest.Path(), With(maze, {"--seed", "500", "--search", std::to_string(looked + 300)}));
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(run.out + after.out, whole.out);
}

// The name generator uses each case's name as the test name; the line counts 3, 40 and 5 interrupt
// at different points of the stream, and 0 interrupts by time.
INSTANTIATE_TEST_SUITE_P(
    Table, CtrlC,
    ::testing::Values(
        InterruptCase{"PackAndTapeOneThread", {"--pack", "levels.asm", "--label", "lv", "--tap", "levels.tap", "--jobs", "1"}, 3},
        InterruptCase{"CPackTapeWithLoaderTwoThreads",
                      {"--format", "c", "--pack", "levels.h", "--tap", "levels.tap", "--loader", "--jobs", "2"}, 40},
        InterruptCase{"ListingsAndTapesByNumber", {"-o", "lv{n}.txt", "--tap", "lv{n}.tap", "--jobs", "2"}, 5},
        InterruptCase{"BestIntoPackTapeAndListings",
                      {"--best", "4", "--by", "diameter", "--pack", "best.asm", "--label", "lv", "--tap", "best.tap",
                       "-o", "best{n}.txt", "--jobs", "2"},
                      0},
        InterruptCase{"Stats", {"--stats", "--report=json", "--jobs", "2"}, 0}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });
}  // namespace
}  // namespace zxmaze::testing
