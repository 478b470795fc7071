// zxmaze-cli's options, called in-process: usage errors, the two forms of a value, repeated options,
// help and version, run numbers in paths, seeds, the stdout line, and that every option feeds the
// same intake as the window's field.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <ostream>
#include <regex>
#include <sstream>

#include "generator/maze_generator.hpp"
#include "run/maze_run.hpp"
#include "preview/picture_pixels.hpp"
#include "support/cli_call.hpp"
#include "support/fake_host.hpp"
#include "support/png_digest.hpp"
#include "support/temp_dir.hpp"

namespace zxmaze::testing {
namespace {

using Args = std::vector<std::string>;

// --- Usage errors ---------------------------------------------------------------------------

struct UsageCase {
    // Name gtest shows for the case, through PrintTo and the instantiation's name generator.
    const char* name;
    // The whole command line of the case, run in an empty folder.
    Args args;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class UsageError : public ::testing::TestWithParam<UsageCase> {};

// Every usage error exits with 2, prints nothing on stdout and creates no file. Its stderr message
// starts with 'zxmaze-cli: ' and ends in a newline.
TEST_P(UsageError, ExitsWith2WritingNothing) {
    TempDir dir;
    const CliCall call = RunCliIn(dir.Path(), GetParam().args);
    EXPECT_EQ(call.status, 2);
    EXPECT_EQ(call.out, "");
    // rfind from position 0 can only match at the start, so this is a starts-with check.
    EXPECT_EQ(call.err.rfind("zxmaze-cli: ", 0), 0U) << call.err;
    EXPECT_EQ(call.err.back(), '\n');
    EXPECT_TRUE(ListFolder(dir.Path()).empty());
}

// The cases cover malformed options, values given to flags, and seeds that are not plain unsigned
// decimal or do not fit 64 bits (18446744073709551616 is 2^64). They also cover counts below 1 or
// not numbers. The last case shows that a bad option after valid ones still leaves the folder
// empty.
INSTANTIATE_TEST_SUITE_P(
    Table, UsageError,
    ::testing::Values(UsageCase{"UnknownOption", {"--seed", "1", "--colums", "10"}},
                      UsageCase{"SingleDashOption", {"-columns", "10"}},
                      UsageCase{"BareArgument", {"--seed", "1", "labirint.txt"}},
                      UsageCase{"MissingValueAtTheEnd", {"--seed", "1", "--columns"}},
                      UsageCase{"MissingSeedValue", {"--seed"}},
                      UsageCase{"FlagWithValue", {"--seed", "1", "--half-byte=1"}},
                      UsageCase{"FlagWithEmptyValue", {"--seed", "1", "--random-node="}},
                      UsageCase{"NegativeSeed", {"--seed", "-1"}},
                      UsageCase{"SeedWithSign", {"--seed", "+1"}},
                      UsageCase{"SeedWithSpace", {"--seed", " 1"}},
                      UsageCase{"SeedWithTrailingSpace", {"--seed", "1 "}},
                      UsageCase{"HexSeed", {"--seed", "0x10"}},
                      UsageCase{"EmptySeed", {"--seed="}},
                      UsageCase{"SeedOverflow", {"--seed", "18446744073709551616"}},
                      UsageCase{"CountZero", {"--seed", "1", "--count", "0"}},
                      UsageCase{"CountNegative", {"--seed", "1", "--count", "-2"}},
                      UsageCase{"CountOverflow", {"--seed", "1", "--count", "99999999999999999999"}},
                      UsageCase{"CountNotANumber", {"--seed", "1", "--count", "two"}},
                      UsageCase{"EmptyCount", {"--seed", "1", "--count", ""}},
                      UsageCase{"BadOptionAfterGoodOnes", {"--seed", "1", "--count", "3", "--output", "x", "--nope"}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(HelpAndVersion, PrintOnStdoutAndExit0) {
    TempDir dir;
    const CliCall help = RunCliIn(dir.Path(), {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // Only presence is checked: each name must appear somewhere in the help text.
    for (const char* option : {"--columns", "--rows", "--keep-corridor", "--same-direction", "--attempts", "--halls",
                               "--max-hall", "--pillars", "--wall2", "--enemies-left", "--enemies-right", "--boxes",
                               "--code-corridor", "--code-wall1", "--code-pillar", "--code-wall2", "--code-enemy",
                               "--code-box", "--random-node", "--half-byte", "--seed", "--count", "--output", "--png"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const CliCall version = RunCliIn(dir.Path(), {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    // The version line is the program name, three dot-separated numbers and a newline, with
    // nothing else.
    EXPECT_TRUE(std::regex_match(version.out, std::regex("zxmaze-cli [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.out;
    EXPECT_TRUE(ListFolder(dir.Path()).empty());
}

// --- The same run as the engine's --------------------------------------------------------------

// The listing and largest node count of `runs` consecutive engine runs from `seed`, with the
// window's defaults changed as given; the listing is the last run's.
struct EngineResult {
    // Text the last run left in the host's listing file; each run writes the same path, so earlier
    // listings are overwritten.
    std::string listing;
    // One line per run, in the CLI's stdout form 'seed S: Maximal volume of nodes: N',
    // concatenated in run order.
    std::string stdoutLines;
};

// Drives the engine directly, with one generator kept across all runs and the host's setting and
// code fields filled as text. Run k is reseeded with seed + k, so the result can be compared with
// a CLI call of --count runs.
EngineResult EngineRuns(const std::vector<std::pair<SettingField, std::string>>& settings,
                        const std::vector<std::pair<CodeField, std::string>>& codes, bool randomNodes, bool halfByte,
                        std::uint64_t seed, int runs = 1) {
    TempDir dir;
    FakeHost host;
    host.listingPath = dir.File("labirint.txt");
    // --half-byte corresponds to the half-byte-per-cell coding; without it, a byte per cell.
    host.coding = halfByte ? FileCoding::HalfBytePerCell : FileCoding::BytePerCell;
    for (const auto& [field, text] : settings) host.settings[field] = text;
    for (const auto& [field, text] : codes) host.codes[field] = text;
    // Created once, outside the loop, so state left by one run carries into the next.
    MazeGenerator generator;
    generator.SetRandomNodeMode(randomNodes);
    EngineResult result;
    for (int run = 0; run < runs; ++run) {
        // Unsigned addition wraps, so seed 2^64−1 followed by run 1 gives seed 0.
        const std::uint64_t runSeed = seed + static_cast<std::uint64_t>(run);
        RunMaze(generator, host, host, runSeed);
        result.stdoutLines += "seed " + std::to_string(runSeed) + ": Maximal volume of nodes: " +
                              std::to_string(generator.State().MaxNodeCount) + "\n";
    }
    result.listing = ReadFile(host.listingPath);
    return result;
}

struct OptionCase {
    // The CLI option under test, appended last to the command line with its value.
    const char* option;
    std::string value;
    SettingField field;
    std::optional<CodeField> code;  // set for the code texts, which then ignore `field`
    Args extra;                     // given to both runs, to make the option matter
};

// Prints "option value" so a failing case names its option.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.option << " " << c.value; }

class EachOption : public ::testing::TestWithParam<OptionCase> {};

TEST_P(EachOption, FeedsItsWindowField) {
    const OptionCase& c = GetParam();
    // The engine side must run in the same node mode as the CLI, so --random-node among the extras
    // switches it on there too.
    const bool randomNodes = std::find(c.extra.begin(), c.extra.end(), "--random-node") != c.extra.end();
    std::vector<std::pair<SettingField, std::string>> settings = {{SettingField::Columns, "40"},
                                                                  {SettingField::Rows, "30"}};
    std::vector<std::pair<CodeField, std::string>> codes;
    // Extras that carry a value are mirrored as window fields. The i + 1 bound keeps the paired
    // value in range, and --boxes is the only such extra the table uses.
    for (std::size_t i = 0; i + 1 < c.extra.size(); ++i) {
        if (c.extra[i] == "--boxes") settings.push_back({SettingField::BoxPercent, c.extra[i + 1]});
    }
    // base is the maze without the option under test, used only to prove that the option has an
    // effect.
    const EngineResult base = EngineRuns(settings, codes, randomNodes, false, 5);
    // The option's pair is pushed after columns and rows, and later pairs overwrite earlier ones
    // in EngineRuns. So for "--columns 33", Columns "40" is replaced by "33", just as the CLI's
    // last value wins.
    if (c.code) {
        codes.push_back({*c.code, c.value});
    } else {
        settings.push_back({c.field, c.value});
    }
    const EngineResult engine = EngineRuns(settings, codes, randomNodes, false, 5);

    TempDir dir;
    // The CLI gets the same 40 by 30 grid and seed 5, with the extras before the option as on the
    // engine side.
    Args args = {"--seed", "5", "--columns", "40", "--rows", "30"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    args.insert(args.end(), {c.option, c.value});
    const CliCall call = RunCliIn(dir.Path(), args);
    ASSERT_EQ(call.status, 0) << call.err;
    EXPECT_EQ(call.err, "");
    // stdout and the listing must match the engine byte for byte.
    EXPECT_EQ(call.out, engine.stdoutLines);
    EXPECT_EQ(ReadFile(dir.File("labirint.txt")), engine.listing);
    // Guards against a case passing only because its option changes nothing.
    EXPECT_NE(engine.listing, base.listing) << "the option should change this maze";
}

// Each value differs from the window's default enough to change a 40 by 30 maze at seed 5.
// --code-box also gets --boxes 30 so that boxes exist for its code to appear.
INSTANTIATE_TEST_SUITE_P(
    Table, EachOption,
    ::testing::Values(OptionCase{"--columns", "33", SettingField::Columns, {}, {}},
                      OptionCase{"--rows", "21", SettingField::Rows, {}, {}},
                      OptionCase{"--keep-corridor", "0", SettingField::KeepCorridorPercent, {}, {"--random-node"}},
                      OptionCase{"--same-direction", "0", SettingField::SameDirectionPercent, {}, {}},
                      OptionCase{"--attempts", "2", SettingField::AttemptsPerNode, {}, {}},
                      OptionCase{"--halls", "3", SettingField::HallCount, {}, {}},
                      OptionCase{"--max-hall", "9", SettingField::MaxHallSize, {}, {}},
                      OptionCase{"--pillars", "0", SettingField::PillarPercent, {}, {}},
                      OptionCase{"--wall2", "90", SettingField::Wall2Percent, {}, {}},
                      OptionCase{"--enemies-left", "60", SettingField::EnemyLeftPercent, {}, {}},
                      OptionCase{"--enemies-right", "60", SettingField::EnemyRightPercent, {}, {}},
                      OptionCase{"--boxes", "60", SettingField::BoxPercent, {}, {}},
                      OptionCase{"--code-corridor", "c", {}, CodeField::Corridor, {}},
                      OptionCase{"--code-wall1", "w1", {}, CodeField::Wall1, {}},
                      OptionCase{"--code-pillar", "p", {}, CodeField::Pillar, {}},
                      OptionCase{"--code-wall2", "w2", {}, CodeField::Wall2, {}},
                      OptionCase{"--code-enemy", "e", {}, CodeField::Enemy, {}},
                      OptionCase{"--code-box", "b", {}, CodeField::Box, {"--boxes", "30"}}));

TEST(Flags, RandomNodeAndHalfByteSwitchTheEngine) {
    // All four combinations of the two flags, each compared with an engine run given the same
    // switches.
    for (const bool randomNodes : {false, true}) {
        for (const bool halfByte : {false, true}) {
            TempDir dir;
            Args args = {"--seed", "12", "--columns", "37", "--rows", "20"};
            if (randomNodes) args.push_back("--random-node");
            if (halfByte) args.push_back("--half-byte");
            const CliCall call = RunCliIn(dir.Path(), args);
            ASSERT_EQ(call.status, 0) << call.err;
            const EngineResult engine =
                EngineRuns({{SettingField::Columns, "37"}, {SettingField::Rows, "20"}}, {}, randomNodes, halfByte, 12);
            // The two bools are streamed into the failure message to identify the combination.
            EXPECT_EQ(call.out, engine.stdoutLines) << randomNodes << halfByte;
            EXPECT_EQ(ReadFile(dir.File("labirint.txt")), engine.listing) << randomNodes << halfByte;
        }
    }
}

// --- Values -----------------------------------------------------------------------------------

// The listing a call writes, or its error output when it writes none.
std::string ListingOf(const Args& args) {
    // A fresh folder for each call, so listings from different calls cannot mix.
    TempDir dir;
    const CliCall call = RunCliIn(dir.Path(), args);
    // A failed call returns its status and error text instead, so comparing against a listing
    // shows the error when a call fails.
    if (call.status != 0) return "status " + std::to_string(call.status) + ": " + call.err;
    return ReadFile(dir.File("labirint.txt"));
}

TEST(Values, BothFormsAndValuesStartingWithADash) {
    const Args base = {"--seed", "3", "--columns", "30", "--rows", "20"};
    const auto with = [&](Args more) {
        Args args = base;
        args.insert(args.end(), more.begin(), more.end());
        return ListingOf(args);
    };
    // 255 halls is the reference: -1 and $FFFF, in both the spaced and '=' forms, must land on the
    // same maze.
    const std::string halls255 = with({"--halls", "255"});
    // Asserts that the reference is a listing and not an error text, so the comparisons below are
    // meaningful.
    ASSERT_EQ(halls255.rfind("; maze 30x20", 0), 0U) << halls255;
    EXPECT_EQ(with({"--halls", "-1"}), halls255);
    EXPECT_EQ(with({"--halls=-1"}), halls255);
    EXPECT_EQ(with({"--halls=$FFFF"}), halls255);

    const std::string hint = "\nRun with --help for the options.\n";
    // An empty integer fails with status 1 and no help hint, unlike the usage errors with status
    // 2.
    const std::string empty = "status 1: zxmaze-cli: --halls: '' is not a valid integer value.\n";
    EXPECT_EQ(with({"--halls", ""}), empty);
    EXPECT_EQ(with({"--halls="}), empty);
    // The next argument is the value, even when it starts with a dash; one of the options there means
    // the value is missing, and "--name=value" gives that text.
    EXPECT_EQ(with({"--columns", "--rows"}),
              "status 2: zxmaze-cli: --columns is missing its value: '--rows' after it is an option (for that text, "
              "write --columns=--rows)" +
                  hint);
    // After '=' the rest is taken whole as the value, even '--help', which then fails as an
    // integer with status 1.
    EXPECT_EQ(with({"--columns=--help"}), "status 1: zxmaze-cli: --columns: '--help' is not a valid integer value.\n");
    // Only the first '=' splits name from value, so 'a=b' is the whole value.
    EXPECT_EQ(with({"--max-hall=a=b"}), "status 1: zxmaze-cli: --max-hall: 'a=b' is not a valid integer value.\n");
    // Code texts go into the listing as given; here '--version' appears after each '#0' of the
    // wall1 entries.
    EXPECT_NE(with({"--code-wall1=--version"}).find("defb #0--version,#0--version,"), std::string::npos);

    // '-x' is taken as the value of --code-wall1 although it starts with a dash. The empty
    // corridor code leaves a bare #0 in the data.
    const std::string dashed = with({"--code-wall1", "-x", "--code-corridor="});
    EXPECT_NE(dashed.find("defb #0-x,#0-x,"), std::string::npos);
    EXPECT_NE(dashed.find(",#0,"), std::string::npos) << "an empty corridor text leaves #0 alone";
}

TEST(Values, OutputStartingWithADash) {
    TempDir dir;
    // '-o.txt' after --output is a file name, not an option, and is the only file written.
    const CliCall call = RunCliIn(dir.Path(), {"--seed", "1", "--columns", "8", "--rows", "8", "--output", "-o.txt"});
    ASSERT_EQ(call.status, 0) << call.err;
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"-o.txt"});
}

TEST(Values, RepeatedOptionLastWins) {
    const Args once = {"--seed", "4", "--columns", "12", "--rows", "9", "--halls", "2"};
    const std::string expected = ListingOf(once);
    // Only the last of a repeated option counts. An invalid earlier value such as 'x' causes no
    // error once a later one replaces it.
    EXPECT_EQ(ListingOf({"--seed", "4", "--columns", "50", "--columns", "12", "--rows", "9", "--halls", "x",
                         "--halls", "2"}),
              expected);
    EXPECT_EQ(ListingOf({"--seed", "99", "--seed", "4", "--columns", "12", "--rows", "9", "--halls=7", "--halls=2"}),
              expected);
    // A repeated flag gives the same listing as the flag given once.
    EXPECT_EQ(ListingOf({"--half-byte", "--half-byte", "--seed", "4", "--columns", "12", "--rows", "9", "--halls", "2"}),
              ListingOf({"--half-byte", "--seed", "4", "--columns", "12", "--rows", "9", "--halls", "2"}));

    TempDir dir;
    // Repeated output paths: only the last of each is written, so the folder holds b.png and y.txt
    // and nothing else.
    const CliCall call = RunCliIn(dir.Path(), {"--seed", "1", "--columns", "8", "--rows", "8", "--png", "a.png",
                                                "--png", "b.png", "--output", "x.txt", "--output", "y.txt"});
    ASSERT_EQ(call.status, 0) << call.err;
    EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"b.png", "y.txt"}));
}

TEST(Values, SeedAndCountTakeLeadingZeros) {
    TempDir dir;
    // Leading zeros are read as decimal: 0018 is seed 18, and 002 gives two runs, seeds 18 and 19.
    const CliCall call = RunCliIn(dir.Path(), {"--seed", "0018", "--count", "002", "--columns", "8", "--rows", "8"});
    ASSERT_EQ(call.status, 0) << call.err;
    EXPECT_TRUE(std::regex_match(call.out, std::regex("seed 18: Maximal volume of nodes: [0-9]+\n"
                                                      "seed 19: Maximal volume of nodes: [0-9]+\n")))
        << call.out;
}

// --- Runs and their paths ------------------------------------------------------------------

TEST(Runs, DefaultsWriteLabirintTxtAndOneLine) {
    TempDir dir;
    // With no arguments the seed is not fixed, so only the line's form is checked, with a node
    // count of at least 1.
    const CliCall call = RunCliIn(dir.Path(), {});
    ASSERT_EQ(call.status, 0) << call.err;
    EXPECT_EQ(call.err, "");
    EXPECT_TRUE(std::regex_match(call.out, std::regex("seed [0-9]+: Maximal volume of nodes: [1-9][0-9]*\n")))
        << call.out;
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"labirint.txt"});
    const std::string listing = ReadFile(dir.File("labirint.txt"));
    // The count covers every line feed, including the two that end the header line and the blank
    // line after it.
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 66);
    EXPECT_EQ(listing.rfind("; maze 128x64\r\n\r\ndefb ", 0), 0U);
}

TEST(Runs, RunNumberReplacesEveryBraceN) {
    TempDir dir;
    const Args settings = {"--columns", "20", "--rows", "14", "--attempts", "0", "--same-direction", "99"};
    // Every {n} is replaced, not only the first, so l-{n}-{n}.txt becomes l-1-1.txt for run 1.
    Args args = {"--seed", "40", "--count", "3", "--output", "l-{n}-{n}.txt", "--png", "p{n}.png"};
    args.insert(args.end(), settings.begin(), settings.end());
    const CliCall call = RunCliIn(dir.Path(), args);
    ASSERT_EQ(call.status, 0) << call.err;
    EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"l-1-1.txt", "l-2-2.txt", "l-3-3.txt", "p1.png",
                                                                 "p2.png", "p3.png"}));

    // One generator for the three runs: state carries over, as in the window.
    const std::vector<std::pair<SettingField, std::string>> fields = {{SettingField::Columns, "20"},
                                                                      {SettingField::Rows, "14"},
                                                                      {SettingField::AttemptsPerNode, "0"},
                                                                      {SettingField::SameDirectionPercent, "99"}};
    // Three engine runs on one generator give the last listing. A separate call with two runs
    // gives the second run's listing, since each EngineRuns starts a new generator.
    const EngineResult engine = EngineRuns(fields, {}, false, false, 40, 3);
    EXPECT_EQ(call.out, engine.stdoutLines);
    EXPECT_EQ(ReadFile(dir.File("l-3-3.txt")), engine.listing);
    EXPECT_EQ(ReadFile(dir.File("l-2-2.txt")), EngineRuns(fields, {}, false, false, 40, 2).listing);
}

TEST(Runs, WithoutBraceNEveryRunReplacesTheFile) {
    TempDir dir;
    // Without {n} every run writes labirint.txt, so the file holds the third run's listing.
    const CliCall call = RunCliIn(dir.Path(), {"--seed", "7", "--count", "3", "--columns", "15", "--rows", "11"});
    ASSERT_EQ(call.status, 0) << call.err;
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"labirint.txt"});
    const EngineResult engine = EngineRuns({{SettingField::Columns, "15"}, {SettingField::Rows, "11"}}, {}, false, false, 7, 3);
    EXPECT_EQ(call.out, engine.stdoutLines);
    EXPECT_EQ(ReadFile(dir.File("labirint.txt")), engine.listing);
}

TEST(Runs, SeedWrapsAfterTheLargestValue) {
    TempDir dir;
    const CliCall call =
        RunCliIn(dir.Path(), {"--seed", "18446744073709551615", "--count", "2", "--columns", "16", "--rows", "12"});
    ASSERT_EQ(call.status, 0) << call.err;
    TempDir engineDir;
    FakeHost host;
    host.listingPath = engineDir.File("labirint.txt");
    host.settings[SettingField::Columns] = "16";
    host.settings[SettingField::Rows] = "12";
    MazeGenerator generator;
    // ~0ULL is the same largest value. The generator is kept for the second run so it inherits
    // state, as the CLI's runs do.
    RunMaze(generator, host, host, ~0ULL);
    const int first = generator.State().MaxNodeCount;
    RunMaze(generator, host, host, 0);
    const int second = generator.State().MaxNodeCount;
    EXPECT_EQ(call.out, "seed 18446744073709551615: Maximal volume of nodes: " + std::to_string(first) +
                            "\nseed 0: Maximal volume of nodes: " + std::to_string(second) + "\n");
    EXPECT_EQ(ReadFile(dir.File("labirint.txt")), ReadFile(host.listingPath));
}

// --fresh starts every run as the call's first run does, so each run is its seed's maze alone.
// Without it the runs carry state from one to the next (as the window's button does), and some
// make another maze than their seed alone (of runs 2 to 20 of --seed 1, nine).
// The JSON report's seed, read back by a reader that keeps 64-bit integers, makes the same maze, up to
// the largest seed; a seed from the clock is below 2^53, so a reader that makes every number a double
// (JavaScript, jq, spreadsheets) reads it exactly too.
TEST(Runs, SeedsSurviveAJsonReader) {
    TempDir dir;
    const auto report = [&](Args args) {
        // Each call sends its listing to /dev/null, so stdout holds only the JSON report, which
        // must parse as one value.
        for (const char* arg : {"--columns", "9", "--rows", "7", "--report=json", "-o", "/dev/null"}) args.push_back(arg);
        const CliCall call = RunCliIn(dir.Path(), args);
        EXPECT_EQ(call.status, 0) << call.err;
        return std::pair{call.out, nlohmann::json::parse(call.out)};
    };
    // 0, the largest 64-bit value, and the two seeds on either side of 2^53, the edge of the
    // integers a double holds exactly.
    for (const std::uint64_t seed : {std::uint64_t{0}, (std::uint64_t{1} << 53) - 1, std::uint64_t{1} << 53,
                                     std::uint64_t{18446744073709551615ULL}}) {
        const auto [line, json] = report({"--seed", std::to_string(seed)});
        // Parsed as an unsigned integer and not a double, so the largest seeds keep every digit.
        ASSERT_TRUE(json["seed"].is_number_unsigned()) << line;
        const std::uint64_t read = json["seed"].get<std::uint64_t>();
        EXPECT_EQ(read, seed);
        // The seed read back reproduces the same report line exactly.
        EXPECT_EQ(report({"--seed", std::to_string(read)}).first, line);
    }
    const auto [line, json] = report({});
    const std::uint64_t clock = json["seed"].get<std::uint64_t>();
    EXPECT_LT(clock, std::uint64_t{1} << 53) << line;
    // Going through a double and back gives the same value, which holds for integers below 2^53.
    EXPECT_EQ(static_cast<std::uint64_t>(json["seed"].get<double>()), clock);
}

TEST(Runs, FreshRunsEachMakeTheMazeOfTheirSeedAlone) {
    TempDir dir;
    const CliCall fresh =
        RunCliIn(dir.Path(), {"--seed", "1", "--count", "20", "--fresh", "--bin", "f{n}.bin", "-o", "/dev/null"});
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    const CliCall carried = RunCliIn(dir.Path(), {"--seed", "1", "--count", "20", "--bin", "c{n}.bin", "-o", "/dev/null"});
    ASSERT_EQ(carried.status, 0) << carried.err;
    std::string lines;
    int differing = 0;
    for (int k = 1; k <= 20; ++k) {
        const std::string seed = std::to_string(k);
        // Each single-seed call overwrites a.bin, which is read before the next iteration.
        const CliCall alone = RunCliIn(dir.Path(), {"--seed", seed, "--bin", "a.bin", "-o", "/dev/null"});
        ASSERT_EQ(alone.status, 0) << alone.err;
        lines += alone.out;
        const std::string single = ReadFile(dir.Path() / "a.bin");
        EXPECT_EQ(ReadFile(dir.Path() / ("f" + seed + ".bin")), single) << seed;
        differing += ReadFile(dir.Path() / ("c" + seed + ".bin")) != single ? 1 : 0;
    }
    // The fresh call's stdout equals the twenty single calls' lines joined in order.
    EXPECT_EQ(fresh.out, lines);
    // Only the first line of the carried call is compared, since its first run starts with no
    // carried state.
    EXPECT_EQ(carried.out.substr(0, carried.out.find('\n')), lines.substr(0, lines.find('\n')));
    // The count is pinned exactly, so any change to what carries between runs shows up here.
    EXPECT_EQ(differing, 9);
}

// What a run records makes it again in one call: the comment above its data in a labelled file and
// in the pack names the call and every setting, the report names its run, as do the JSON report
// and the Tiled map's properties. A run after the first is made again by the call's first seed
// and its place; the run's line keeps the seed it reseeds with.
TEST(Runs, WhatEachRunRecordsMakesItAgain) {
    TempDir dir;
    // Four runs from seed 5 with C output under a label, a pack, Tiled maps and JSON reports.
    // Non-default settings are included, so the recorded call has to carry them for the remake to
    // match.
    Args args = {"--seed", "5", "--count", "4", "--format", "c", "--label", "lvl", "-o", "l{n}.h", "--pack", "p.h",
                 "--tmx", "m{n}.tmx", "--report=json", "--columns", "24", "--rows", "16", "--halls", "12",
                 "--max-hall", "6", "--boxes", "7", "--random-node", "--close-unreached-halls"};
    const CliCall call = RunCliIn(dir.Path(), args);
    ASSERT_EQ(call.status, 0) << call.err;
    // A separate two-run call with the text report checks the readable form: its second run names
    // the call and place that make it again.
    const CliCall text = RunCliIn(dir.Path(), {"--seed", "5", "--count", "2", "--report", "-o", "/dev/null"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("\nseed 6: Maximal volume of nodes: "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\n  run 2 of --seed 5: made again by --seed 5 --count 2, as its last run\n  size: "),
              std::string::npos)
        << text.out;
    EXPECT_EQ(text.out.find("  run 1 "), std::string::npos) << "a first run is made by its seed alone";
    const std::string pack = ReadFile(dir.Path() / "p.h");
    std::istringstream reports(call.out);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const std::string run = std::to_string(k);
        const std::string file = ReadFile(dir.Path() / ("l" + run + ".h"));
        std::smatch made;
        // The groups capture the seed, whether the run is a first one ('made by') or 'run K of',
        // the K, and the arguments of the call to repeat.
        ASSERT_TRUE(std::regex_search(
            file, made, std::regex("/\\* seed ([0-9]+), (made by|run ([0-9]+) of) zxmaze-cli ([^*]*) \\*/\n")))
            << file;
        // Run k of --seed 5 uses seed 4 + k, so the comments name seeds 5, 6, 7 and 8.
        EXPECT_EQ(made[1].str(), std::to_string(4 + k));
        // For run 1 the 'run K of' group does not take part, so its text is empty.
        EXPECT_EQ(made[3].str(), k == 1 ? "" : run);
        EXPECT_NE(pack.find(made[0].str()), std::string::npos) << "the pack's maze has the same comment";
        // The call the comment names, its last run written as this run was.
        Args again = {"--format", "c", "--label", "lvl", "-o", "again{n}.h"};
        std::istringstream words(made[4].str());
        for (std::string word; words >> word;) again.push_back(word);
        const CliCall remade = RunCliIn(dir.Path(), again);
        ASSERT_EQ(remade.status, 0) << remade.err;
        EXPECT_EQ(ReadFile(dir.Path() / ("again" + run + ".h")), file);
        std::string json;
        // stdout holds one JSON line per run, read here in run order.
        std::getline(reports, json);
        // Runs after the first carry a call object with the first seed and the run number, placed
        // right after the seed and before max_nodes.
        const std::string field = k == 1 ? "" : ",\"call\":{\"first_seed\":5,\"run\":" + run + "}";
        EXPECT_EQ(json.rfind("{\"seed\":" + std::to_string(4 + k) + field + ",\"max_nodes\":", 0), 0U) << json;
        const std::string map = ReadFile(dir.Path() / ("m" + run + ".tmx"));
        // The Tiled map's Run and FirstSeed properties appear only for runs after the first.
        EXPECT_EQ(map.find("name=\"Run\" value=\"" + run + "\"") != std::string::npos, k > 1) << map;
        EXPECT_EQ(map.find("name=\"FirstSeed\" value=\"5\"") != std::string::npos, k > 1);
    }
}

// The PNG holds the picture the run leaves, pixel for pixel.
TEST(Runs, PngIsThePictureOfTheRun) {
    TempDir dir;
    const CliCall call = RunCliIn(dir.Path(), {"--seed", "21", "--columns", "50", "--rows", "40", "--png", "p.png"});
    ASSERT_EQ(call.status, 0) << call.err;
    int width = 0;
    int height = 0;
    const auto pixels = DecodePngRgb(dir.File("p.png"), width, height);
    // The --png picture is 600 by 600 for this 50 by 40 maze too.
    EXPECT_EQ(width, 600);
    EXPECT_EQ(height, 600);

    TempDir engineDir;
    FakeHost host;
    host.listingPath = engineDir.File("labirint.txt");
    host.settings[SettingField::Columns] = "50";
    host.settings[SettingField::Rows] = "40";
    MazeGenerator generator;
    RunMaze(generator, host, host, 21);
    // The expected pixels come from the engine's own preview of the same run, for comparison with
    // the decoded PNG.
    const auto expected = PicturePixels(generator.Preview());
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), expected.begin(), expected.end()));
}

}  // namespace
}  // namespace zxmaze::testing
