// zxmaze-cli's standard output and the names of its outputs: every write to stdout checked (a full
// device, a closed stdout, a reader that goes away), "-" as standard output, one file named twice,
// the run line printed as soon as its listing is written, and messages that name what they are
// about and show odd bytes escaped.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>

#include "support/cli_call.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace zxmaze::testing {
namespace {

namespace fs = std::filesystem;

const std::regex kRunLine("seed 1: Maximal volume of nodes: [0-9]+\n");

// zxmaze-cli as its own process.
ProcessRun RunProgram(const fs::path& dir, const Args& args, const ProcessSetup& setup = {}) {
    return testing::RunProgram(ZXMAZE_CLI, dir, args, setup);
}

std::string SmallListing() {
    TempDir clean;
    EXPECT_EQ(RunCliIn(clean.Path(), SmallRunWith()).status, 0);
    return ReadFile(clean.File("labirint.txt"));
}

// --- Standard output that fails -----------------------------------------------------------------

struct FailingStdoutCase {
    const char* name;
    Args args;
    bool closed;  // stdout closed rather than /dev/full
    const char* reason;
    bool listingWritten;
};

void PrintTo(const FailingStdoutCase& c, std::ostream* os) { *os << c.name; }

class FailingStdout : public ::testing::TestWithParam<FailingStdoutCase> {};

TEST_P(FailingStdout, IsAWriteErrorWithStatus1) {
    const FailingStdoutCase& c = GetParam();
    TempDir dir;
    // The value -2 stands for a closed stdout, and the open of /dev/full gives -1 only when it
    // fails. So only the /dev/full cases can skip, and a closed case always runs.
    const int full = c.closed ? -2 : ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full == -1) GTEST_SKIP() << "no /dev/full here";
    ProcessSetup setup;
    setup.stdoutFd = full;
    const ProcessRun run = RunProgram(dir.Path(), c.args, setup);
    // Closes only a descriptor this test opened. The -2 used for a closed stdout is not one.
    if (full >= 0) ::close(full);
    // A signal of 0 means the program exited by itself rather than being killed, so the failed
    // write was seen and reported.
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1);
    // The whole of stderr must be this one message. Where there is a run line it was meant for the
    // failing stdout, so it must not turn up on stderr as well.
    EXPECT_EQ(run.err, std::string("zxmaze-cli: write error: ") + c.reason + "\n");
    if (c.listingWritten) {
        // A closed stdout must not have become the listing's descriptor.
        EXPECT_EQ(ReadFile(dir.File("labirint.txt")), SmallListing());
        // Only the listing is left, so the failed stdout write leaves no other file behind in the
        // folder.
        EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"labirint.txt"});
    } else {
        // --help and --version make no files, so the folder stays empty.
        EXPECT_TRUE(ListFolder(dir.Path()).empty());
    }
}

// The name lambda turns each case's name into the test's name, so names must be valid test
// identifiers. The reason texts are the system's error texts for ENOSPC and EBADF.
INSTANTIATE_TEST_SUITE_P(
    Table, FailingStdout,
    ::testing::Values(FailingStdoutCase{"RunLineOnAFullDevice", SmallRunWith(), false, "No space left on device", true},
                      FailingStdoutCase{"JsonReportOnAFullDevice", SmallRunWith({"--report=json"}), false,
                                        "No space left on device", true},
                      FailingStdoutCase{"HelpOnAFullDevice", {"--help"}, false, "No space left on device", false},
                      FailingStdoutCase{"VersionOnAFullDevice", {"--version"}, false, "No space left on device", false},
                      FailingStdoutCase{"RunLineOnAClosedStdout", SmallRunWith(), true, "Bad file descriptor", true},
                      FailingStdoutCase{"HelpOnAClosedStdout", {"--help"}, true, "Bad file descriptor", false}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// `zxmaze-cli --count 100000000 ... | head -1`, `--pack - | head -1`: once the reader has gone, the
// program ends at once by SIGPIPE, as a filter does, and says nothing. Each file is larger than a
// pipe holds, so its write meets the reader's going.
struct ReaderGoneCase {
    const char* name;
    Args args;
    // Each pattern starts with ^, so regex_search only matches at the very start of the output.
    const char* firstLine;  // a pattern
};

class ReaderGone : public ::testing::TestWithParam<ReaderGoneCase> {};

TEST_P(ReaderGone, EndsTheCallBySigpipe) {
    const ReaderGoneCase& test = GetParam();
    TempDir dir;
    ProcessSetup setup;
    // Stands for the `head -1` reader in the comment above: one line is taken, then the reading
    // end goes away.
    setup.readOneLine = true;
    // A count of 100000000 would run far past the 30 second bound checked below if the program
    // kept going after the reader had gone.
    const auto start = std::chrono::steady_clock::now();
    const ProcessRun run = RunProgram(dir.Path(), test.args, setup);
    // If the program exited instead of being killed by the signal, its status and stderr are
    // shown.
    EXPECT_EQ(run.signal, SIGPIPE) << "status " << run.status << ": " << run.err;
    // The program says nothing: no message with the program's prefix may appear on stderr.
    EXPECT_EQ(run.err.find("zxmaze-cli:"), std::string::npos) << run.err;
    // Only the first 100 bytes are shown on failure, since the binary cases fill stdout with far
    // more than that.
    EXPECT_TRUE(std::regex_search(run.out, std::regex(test.firstLine))) << run.out.substr(0, 100);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    // No file whose name starts with ".zxmaze-" may remain in the folder after the program is
    // killed.
    for (const std::string& name : ListFolder(dir.Path())) EXPECT_FALSE(name.starts_with(".zxmaze-")) << name;
}

// In the Tape pattern the C++ string holds a backslash, x, 1 and 3. std::regex reads that as an
// escape for that one byte, which must begin the output. The listing's first line ends in "\r\n",
// the listing's line ending.
INSTANTIATE_TEST_SUITE_P(
    Table, ReaderGone,
    ::testing::Values(
        ReaderGoneCase{"RunLines",
                       {"--seed", "1", "--columns", "4", "--rows", "4", "--count", "100000000"},
                       "^seed 1: Maximal volume of nodes: [0-9]+\n"},
        ReaderGoneCase{"Listing",
                       {"--seed", "4", "--columns", "128", "--rows", "128", "--code-wall1",
                        "0123456789ABCDEFGHIJKLMNOPQRST", "-o", "-"},
                       "^; maze 128x128\r\n"},
        ReaderGoneCase{"Pack", {"--seed", "1", "--columns", "32", "--rows", "24", "--count", "40", "--pack", "-"}, "^; "},
        ReaderGoneCase{"Tape", {"--seed", "1", "--columns", "32", "--rows", "24", "--count", "100", "--tap", "-"},
                       "^\\x13"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// --- "-" as standard output ---------------------------------------------------------------------

TEST(StandardOutputAsAFile, ListingGoesToStdoutAndTheLineToStderr) {
    TempDir dir;
    // "--output -" takes the listing to stdout, so the run line moves to stderr.
    const ProcessRun run = RunProgram(dir.Path(), SmallRunWith({"--output", "-"}));
    EXPECT_EQ(run.status, 0) << run.err;
    // The listing on stdout must match byte for byte what a plain call writes to labirint.txt.
    EXPECT_TRUE(run.out == SmallListing()) << run.out;
    EXPECT_TRUE(std::regex_match(run.err, kRunLine)) << run.err;
    // An empty folder proves that no labirint.txt was written beside the stdout copy.
    EXPECT_TRUE(ListFolder(dir.Path()).empty());
}

TEST(StandardOutputAsAFile, PictureGoesToStdout) {
    TempDir dir;
    const ProcessRun run = RunProgram(dir.Path(), SmallRunWith({"--png", "-"}));
    EXPECT_EQ(run.status, 0) << run.err;
    // These eight bytes are the standard PNG file signature.
    EXPECT_TRUE(run.out.starts_with("\x89PNG\r\n\x1a\n"));
    // A picture on stdout is enough to move the run line to stderr.
    EXPECT_TRUE(std::regex_match(run.err, kRunLine)) << run.err;
    // Only the picture took stdout, so the listing still goes to its default file.
    EXPECT_EQ(ReadFile(dir.File("labirint.txt")), SmallListing());
}

// --- Outputs that name the same file, or none ------------------------------------------------------

struct NamingCase {
    const char* name;
    Args args;
    // The text between "zxmaze-cli: " and the help hint, as the test builds it.
    const char* message;
};

void PrintTo(const NamingCase& c, std::ostream* os) { *os << c.name; }

class OutputNaming : public ::testing::TestWithParam<NamingCase> {};

// A usage error before anything is written. The folder holds "a.txt", its hard link "b.txt", a
// folder "d", the link "link.txt" to a.txt, "m2.txt" linked to a.txt, and the dangling link
// "dangling.txt" to the file "made.txt" that writing through it would make; all stay as they are.
const std::vector<std::string> kNamingFolder = {"a.txt", "b.txt", "d", "dangling.txt", "link.txt", "m2.txt"};

TEST_P(OutputNaming, IsAUsageErrorBeforeAnythingIsWritten) {
    TempDir dir;
    WriteFile(dir.File("a.txt"), "kept\n");
    // The hard link shares a.txt's file, so a comparison by name alone would miss it.
    fs::create_hard_link(dir.Path() / "a.txt", dir.Path() / "b.txt");
    fs::create_directory(dir.Path() / "d");
    fs::create_symlink("a.txt", dir.Path() / "link.txt");
    fs::create_symlink("a.txt", dir.Path() / "m2.txt");
    // "made.txt" does not exist. Writing through "dangling.txt" would create it, which the
    // DanglingSymlinkToAnother case relies on.
    fs::create_symlink("made.txt", dir.Path() / "dangling.txt");
    const CliCall call = RunCliIn(dir.Path(), GetParam().args);
    // Status 2 marks a usage error. The empty stdout shows that not even a run line came out.
    EXPECT_EQ(call.status, 2);
    EXPECT_EQ(call.out, "");
    EXPECT_EQ(call.err, std::string("zxmaze-cli: ") + GetParam().message + "\nRun with --help for the options.\n");
    EXPECT_EQ(ListFolder(dir.Path()), kNamingFolder);
    // The folder "d", reached through names like "d/../x" and "d//x", must stay empty too.
    EXPECT_TRUE(ListFolder(dir.Path() / "d").empty());
    EXPECT_EQ(ReadFile(dir.File("a.txt")), "kept\n");
}

// The same spelling gives "name the same file 'x'", while two spellings give both names and "are
// the same file". The first case has three outputs on 'x' but only the first pair is reported.
// Worked examples: "{n}1" and "1{n}" both give "11" in run 1. "m{n}" in run 11 and "m1{n}" in run
// 1 both give "m11". "m{n}" in run 1000001 meets "m100000{n}" in run 1, so every run's name must
// be checked. NumberedThroughALinkToAnother meets in run 2 because m2.txt is a link to a.txt,
// whose hard link is b.txt.
INSTANTIATE_TEST_SUITE_P(
    Table, OutputNaming,
    ::testing::Values(
        NamingCase{"ListingPictureAndBinaryTheSame", SmallRunWith({"--output", "x", "--png", "x", "--bin", "x"}),
                   "--output and --png name the same file 'x'"},
        NamingCase{"DefaultListingAsPicture", SmallRunWith({"--png", "labirint.txt"}),
                   "--output and --png name the same file 'labirint.txt'"},
        NamingCase{"DotSlashAndPlain", SmallRunWith({"--output", "./x", "--png", "x"}),
                   "--output './x' and --png 'x' are the same file"},
        NamingCase{"ThroughAParentFolder", SmallRunWith({"--bin", "x", "--tap", "d/../x"}),
                   "--bin 'x' and --tap 'd/../x' are the same file"},
        NamingCase{"DoubledSlashes", SmallRunWith({"--output", "d//x", "--png", "d/x"}),
                   "--output 'd//x' and --png 'd/x' are the same file"},
        NamingCase{"SymlinkToAnother", SmallRunWith({"--output", "link.txt", "--png", "a.txt"}),
                   "--output 'link.txt' and --png 'a.txt' are the same file"},
        NamingCase{"DanglingSymlinkToAnother", SmallRunWith({"--output", "dangling.txt", "--bin", "made.txt"}),
                   "--output 'dangling.txt' and --bin 'made.txt' are the same file"},
        NamingCase{"HardLinkedNames", SmallRunWith({"--output", "a.txt", "--png", "b.txt"}),
                   "--output 'a.txt' and --png 'b.txt' are the same file"},
        NamingCase{"HardLinkedPack", SmallRunWith({"--bin", "a.txt", "--pack", "b.txt"}),
                   "--bin 'a.txt' and --pack 'b.txt' are the same file"},
        NamingCase{"PackAsTheListing", SmallRunWith({"--pack", "labirint.txt"}),
                   "--output and --pack name the same file 'labirint.txt'"},
        NamingCase{"OneTapeAsThePicture", SmallRunWith({"--png", "t.tap", "--tap", "t.tap"}),
                   "--png and --tap name the same file 't.tap'"},
        NamingCase{"RawBytesAsTheBytes", SmallRunWith({"--bin", "m.bin", "--raw-bin", "m.bin"}),
                   "--bin and --raw-bin name the same file 'm.bin'"},
        // Only a device that keeps nothing may take several outputs: /dev/full refuses every write,
        // a terminal shows what it gets, so two outputs there would be a mix.
        NamingCase{"TwoOutputsOnAnotherDevice", SmallRunWith({"--png", "/dev/full", "--bin", "/dev/full"}),
                   "--png and --bin name the same file '/dev/full'"},
        NamingCase{"TilesetPictureBesideTheMap", SmallRunWith({"--png", "zxmaze-tiles.png", "--tmx", "m.tmx"}),
                   "--png and --tmx (its tileset picture) name the same file 'zxmaze-tiles.png'"},
        NamingCase{"TilesetPictureByAnotherName", SmallRunWith({"--png", "d/./zxmaze-tiles.png", "--tmx", "d/m.tmx"}),
                   "--png 'd/./zxmaze-tiles.png' and --tmx (its tileset picture) 'd/zxmaze-tiles.png' are the same "
                   "file"},
        // Every run of a counted call, checked before run 1.
        NamingCase{"SameAfterTheRunNumber", SmallRunWith({"--count", "3", "--output", "m{n}.txt", "--bin", "m3.txt"}),
                   "--output in run 3 and --bin name the same file 'm3.txt'"},
        NamingCase{"NumberedTapeMeetsBinary", SmallRunWith({"--count", "3", "--bin", "m2", "--tap", "m{n}"}),
                   "--bin and --tap in run 2 name the same file 'm2'"},
        NamingCase{"TwoNumberedThatMeetInOneRun", SmallRunWith({"--count", "20", "--output", "{n}1", "--png", "1{n}"}),
                   "--output in run 1 and --png in run 1 name the same file '11'"},
        NamingCase{"TwoNumberedThatMeetInRuns11And1",
                   SmallRunWith({"--count", "11", "--output", "m{n}", "--png", "m1{n}"}),
                   "--output in run 11 and --png in run 1 name the same file 'm11'"},
        NamingCase{"MeetingOnlyAfterAMillionRuns",
                   SmallRunWith({"--count", "1000001", "--output", "m{n}", "--png", "m100000{n}"}),
                   "--output in run 1000001 and --png in run 1 name the same file 'm1000001'"},
        NamingCase{"NumberedThroughALinkToAnother",
                   SmallRunWith({"--count", "3", "--output", "m{n}.txt", "--png", "b.txt"}),
                   "--output in run 2 'm2.txt' and --png 'b.txt' are the same file"},
        NamingCase{"NumberedThroughAParentFolder", SmallRunWith({"--count", "3", "--output", "d/../m{n}.txt", "--png", "m3.txt"}),
                   "--output in run 3 'd/../m3.txt' and --png 'm3.txt' are the same file"},
        // Standard output is one thing, by any name.
        NamingCase{"StandardOutputTwice", SmallRunWith({"--output", "-", "--png", "-"}),
                   "only one output may be standard output ('-')"},
        NamingCase{"StandardOutputByItsDeviceName", SmallRunWith({"--output", "-", "--png", "/dev/stdout"}),
                   "only one output may be standard output ('-')"},
        NamingCase{"StandardOutputByItsDescriptor", SmallRunWith({"--bin", "/dev/fd/1", "--tmx", "/proc/self/fd/1"}),
                   "only one output may be standard output ('-')"},
        NamingCase{"PackWithARunNumber", SmallRunWith({"--count", "2", "--pack", "m{n}.txt"}),
                   "--pack holds every run in one file: its name cannot hold {n}"},
        NamingCase{"EmptyListingName", SmallRunWith({"--output", ""}), "--output takes a file name, not an empty text"},
        NamingCase{"EmptyPictureName", SmallRunWith({"--png="}), "--png takes a file name, not an empty text"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(OutputNaming, NumberedNamesThatNeverMeetAreFine) {
    TempDir dir;
    const CliCall call =
        RunCliIn(dir.Path(), SmallRunWith({"--count", "9", "--output", "m{n}.txt", "--bin", "m1{n}.txt", "--png", "m10.txt"}));
    EXPECT_EQ(call.status, 0) << call.err;
    // 19 files: m1.txt to m9.txt, m11.txt to m19.txt, and one m10.txt replaced each run.
    // "m{n}.txt" would need run 10 to reach m10.txt, and "m1{n}.txt" would need run 0. No
    // labirint.txt is made, because --output is given.
    EXPECT_EQ(ListFolder(dir.Path()).size(), 19u);
}

// /dev/null keeps nothing, so any outputs may go there, by its name, a link or a node of its own.
TEST(OutputNaming, EveryOutputMayGoToDevNull) {
    TempDir devices;
    // The node is made in its own folder so it does not show in dir's listing. An empty result
    // means no usable null device, and the test is skipped.
    const std::string null = DeviceNode(devices, "null", 3, "/dev/null");
    if (null.empty()) GTEST_SKIP() << "no null device can be made or used here";
    TempDir dir;
    fs::create_symlink("/dev/null", dir.Path() / "link");
    // Two runs send every output to a null device, by its path, by the made node, or by the link.
    // The same file is named six times and is never reported.
    const CliCall call = RunCliIn(dir.Path(), SmallRunWith({"--count", "2", "-o", "/dev/null", "--png", null, "--bin",
                                                            "link", "--raw-bin", "/dev/null", "--tap", "/dev/null",
                                                            "--pack", "/dev/null", "--compress", "zx0"}));
    EXPECT_EQ(call.status, 0) << call.err;
    // No output takes stdout, so the run lines stay on stdout and stderr stays empty.
    EXPECT_EQ(call.err, "");
    // Only the link is left. With -o given there is no labirint.txt.
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"link"});
}

// The same output of successive runs is replaced run after run, as the window replaces its listing.
TEST(OutputNaming, OneOutputMayBeReplacedRunAfterRun) {
    TempDir dir;
    const CliCall call = RunCliIn(dir.Path(), SmallRunWith({"--count", "3", "--png", "p.png"}));
    EXPECT_EQ(call.status, 0) << call.err;
    // The listing, like p.png, is one file replaced in each of the three runs, so only two names
    // remain.
    EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"labirint.txt", "p.png"}));
}

// --- What a call reads it never writes ------------------------------------------------------------

// A 2 x 2 map whose tileset is the file "t.tsx" beside it.
const std::string kMapWithTilesetFile =
    R"(<?xml version="1.0" encoding="UTF-8"?><map version="1.8" orientation="orthogonal" width="2" height="2" )"
    R"(tilewidth="8" tileheight="8"><tileset firstgid="1" source="t.tsx"/>)"
    R"(<layer id="1" name="maze" width="2" height="2"><data encoding="csv">2,2,2,1</data></layer></map>)";
// The map above names this tileset as "t.tsx". The tileset names "zxmaze-tiles.png", the picture a
// map written by --tmx gets beside it.
const std::string kTilesetFile =
    R"(<?xml version="1.0" encoding="UTF-8"?><tileset name="zxmaze" tilewidth="8" tileheight="8" tilecount="11" )"
    R"(columns="11"><image source="zxmaze-tiles.png" width="88" height="8"/></tileset>)";

struct InputCase {
    const char* name;
    Args outputs;
    const char* message;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class InputOfTheCall : public ::testing::TestWithParam<InputCase> {};

// The map "m.tmx" (also linked as "hard.tmx"), its tileset "t.tsx": a usage error, nothing written.
TEST_P(InputOfTheCall, IsNeverAnOutputOfIt) {
    TempDir dir;
    WriteFile(dir.File("m.tmx"), kMapWithTilesetFile);
    WriteFile(dir.File("t.tsx"), kTilesetFile);
    fs::create_hard_link(dir.Path() / "m.tmx", dir.Path() / "hard.tmx");
    Args args = {"--from-tmx", "m.tmx"};
    // The outputs under test follow "--from-tmx m.tmx", so the map is always the call's input.
    args.insert(args.end(), GetParam().outputs.begin(), GetParam().outputs.end());
    const CliCall call = RunCliIn(dir.Path(), args);
    EXPECT_EQ(call.status, 2);
    EXPECT_EQ(call.out, "");
    EXPECT_EQ(call.err, std::string("zxmaze-cli: ") + GetParam().message + "\nRun with --help for the options.\n");
    // Exactly the three files made here remain: no output file was created.
    EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"hard.tmx", "m.tmx", "t.tsx"}));
    EXPECT_EQ(ReadFile(dir.File("m.tmx")), kMapWithTilesetFile);
    EXPECT_EQ(ReadFile(dir.File("t.tsx")), kTilesetFile);
}

// Both the map and its tileset count as inputs. A clash names the map by the spelling given on the
// command line, and the tileset by its source 't.tsx'. The folder holds no "d", yet 'd/../t.tsx'
// is still matched to the tileset.
INSTANTIATE_TEST_SUITE_P(
    Table, InputOfTheCall,
    ::testing::Values(
        InputCase{"MapAsTheListing", {"--output", "m.tmx"},
                  "--from-tmx 'm.tmx' is also --output 'm.tmx': the call would replace it"},
        InputCase{"MapAsTheMapByAnotherName", {"--tmx", "./m.tmx"},
                  "--from-tmx 'm.tmx' is also --tmx './m.tmx': the call would replace it"},
        InputCase{"MapAsAHardLinkedBinary", {"--bin", "hard.tmx"},
                  "--from-tmx 'm.tmx' is also --bin 'hard.tmx': the call would replace it"},
        InputCase{"MapAsThePack", {"--pack", "m.tmx"},
                  "--from-tmx 'm.tmx' is also --pack 'm.tmx': the call would replace it"},
        InputCase{"TilesetFileAsThePicture", {"--png", "t.tsx"},
                  "its tileset 't.tsx' is also --png 't.tsx': the call would replace it"},
        InputCase{"TilesetFileAsTheTape", {"--tap", "d/../t.tsx"},
                  "its tileset 't.tsx' is also --tap 'd/../t.tsx': the call would replace it"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// `--from-tmx -` reads the map from standard input; the tileset file it names lies in the working
// folder. A map piped in from the file it would write is still the same file.
TEST(InputOfTheCall, MapFromStandardInput) {
    TempDir dir;
    WriteFile(dir.File("m.tmx"), kMapWithTilesetFile);
    WriteFile(dir.File("t.tsx"), kTilesetFile);
    const int map = ::open(dir.File("m.tmx").c_str(), O_RDONLY | O_CLOEXEC);
    // The map is opened read-only and becomes the child's standard input.
    ASSERT_GE(map, 0);
    ProcessSetup setup;
    setup.stdinFd = map;
    // The first call reads the map from stdin and writes the listing to l.txt. The map reports
    // itself as '-'.
    const ProcessRun read = RunProgram(dir.Path(), {"--from-tmx", "-", "--output", "l.txt"}, setup);
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, "map '-': 2 x 2 cells\n");
    // The 2 x 2 listing made from the map's data "2,2,2,1", with "\r\n" line endings.
    EXPECT_EQ(ReadFile(dir.File("l.txt")), "; maze 2x2\r\n\r\ndefb #01,#01\r\ndefb #01,#00\r\n");
    ::lseek(map, 0, SEEK_SET);
    // Stdin is now m.tmx itself, so --tmx m.tmx is the input file even though the call names it
    // only as '-'.
    const ProcessRun same = RunProgram(dir.Path(), {"--from-tmx", "-", "--tmx", "m.tmx"}, setup);
    ::close(map);
    EXPECT_EQ(same.status, 2);
    // The message names the input as '-', the name it was given.
    EXPECT_EQ(same.err, "zxmaze-cli: --from-tmx '-' is also --tmx 'm.tmx': the call would replace it\n"
                        "Run with --help for the options.\n");
    // The map is unchanged, so the check came before any write.
    EXPECT_EQ(ReadFile(dir.File("m.tmx")), kMapWithTilesetFile);
}

// --- Names that resolve to standard output -------------------------------------------------------

struct StdoutNameCase {
    const char* name;
    Args args;
    const char* starts;  // what standard output starts with
};

void PrintTo(const StdoutNameCase& c, std::ostream* os) { *os << c.name; }

class StandardOutputByName : public ::testing::TestWithParam<StdoutNameCase> {};

// The data on standard output, the run's line on stderr, and no tileset picture beside a map there.
TEST_P(StandardOutputByName, TakesTheDataAndSendsTheLineToStderr) {
    TempDir dir;
    // "d" takes the listing in the cases that move it out of the way of stdout.
    fs::create_directory(dir.Path() / "d");
    const ProcessRun run = RunProgram(dir.Path(), GetParam().args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with(GetParam().starts)) << run.out.substr(0, 40);
    EXPECT_TRUE(std::regex_match(run.err, kRunLine)) << run.err;
    // A map written to /dev/stdout would have its tileset picture beside it in /dev. The working
    // folder and "d" are checked too.
    for (const fs::path& folder : {dir.Path(), dir.Path() / "d", fs::path("/dev")}) {
        EXPECT_FALSE(fs::exists(folder / "zxmaze-tiles.png")) << folder;
    }
}

// The listing output starts with "; ". The cases that put the picture or map on stdout send the
// listing to "d/l.txt" so it stays out of stdout.
INSTANTIATE_TEST_SUITE_P(
    Table, StandardOutputByName,
    ::testing::Values(StdoutNameCase{"DevStdout", SmallRunWith({"--output", "d/l.txt", "--png", "/dev/stdout"}),
                                     "\x89PNG"},
                      StdoutNameCase{"DevFd1", SmallRunWith({"--output", "/dev/fd/1"}), "; "},
                      StdoutNameCase{"ProcSelfFd1", SmallRunWith({"--output", "/proc/self/fd/1"}), "; "},
                      StdoutNameCase{"MapOnDevStdout", SmallRunWith({"--output", "d/l.txt", "--tmx", "/dev/stdout"}),
                                     "<?xml"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// A file the shell opened as standard output is standard output under its own name too: the run's
// line goes to stderr, and a map written there gets no tileset picture (it would land beside it).
TEST(StandardOutputByName, TheFileStdoutGoesToIsStdout) {
    TempDir dir;
    // The file is created empty here and becomes the child's stdout, as a shell redirect would.
    const int file = ::open(dir.File("out.tmx").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    ProcessSetup setup;
    setup.stdoutFd = file;
    // --tmx names the very file that stdout already goes to.
    const ProcessRun run = RunProgram(dir.Path(), SmallRunWith({"--tmx", "out.tmx"}), setup);
    ::close(file);
    EXPECT_EQ(run.status, 0) << run.err;
    // The map took stdout under its own name, so the run line went to stderr.
    EXPECT_TRUE(std::regex_match(run.err, kRunLine)) << run.err;
    EXPECT_TRUE(ReadFile(dir.File("out.tmx")).starts_with("<?xml")) << ReadFile(dir.File("out.tmx"));
    // No zxmaze-tiles.png was written beside out.tmx. Only the default listing and the map are in
    // the folder.
    EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"labirint.txt", "out.tmx"}));
}

struct ClosedStdoutCase {
    const char* name;
    Args args;
    const char* err;
};

void PrintTo(const ClosedStdoutCase& c, std::ostream* os) { *os << c.name; }

class DataOnAClosedStdout : public ::testing::TestWithParam<ClosedStdoutCase> {};

TEST_P(DataOnAClosedStdout, IsAWriteErrorWithStatus1) {
    TempDir dir;
    ProcessSetup setup;
    // -2 starts the child with stdout closed.
    setup.stdoutFd = -2;
    const ProcessRun run = RunProgram(dir.Path(), GetParam().args, setup);
    EXPECT_EQ(run.status, 1);
    // Only the end of stderr is checked, so whatever came before the failure does not matter.
    EXPECT_TRUE(run.err.ends_with(GetParam().err)) << run.err;
}

// Each message gives the kind of output and the name exactly as given: '-', '/dev/stdout' or
// '/dev/fd/1'.
INSTANTIATE_TEST_SUITE_P(
    Table, DataOnAClosedStdout,
    ::testing::Values(ClosedStdoutCase{"Listing", SmallRunWith({"--output", "-"}),
                                       "zxmaze-cli: cannot write listing '-': Bad file descriptor.\n"},
                      ClosedStdoutCase{"PictureByItsDeviceName", SmallRunWith({"--png", "/dev/stdout"}),
                                       "zxmaze-cli: cannot write picture '/dev/stdout': Bad file descriptor.\n"},
                      ClosedStdoutCase{"Pack", SmallRunWith({"--count", "2", "--pack", "/dev/fd/1"}),
                                       "zxmaze-cli: cannot write pack '/dev/fd/1': Bad file descriptor.\n"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// --- Messages ----------------------------------------------------------------------------------

struct MessageCase {
    const char* name;
    Args args;
    int status;
    const char* err;
};

void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class Message : public ::testing::TestWithParam<MessageCase> {};

TEST_P(Message, SaysWhatItIsAboutAndShowsOddBytesEscaped) {
    TempDir dir;
    const CliCall call = RunCliIn(dir.Path(), GetParam().args);
    // Status 1 is used for a bad value or a file that fails. Status 2 is used for a usage error,
    // which also carries the help hint.
    EXPECT_EQ(call.status, GetParam().status);
    EXPECT_EQ(call.err, GetParam().err);
}

// Tab and newline appear as \t and \n, and other odd bytes as \x with two upper-case hex digits.
// Valid UTF-8 text such as 'пять' is kept. Some literals are split ("...\x9b" "2J") because a C++
// \x escape would otherwise swallow the hex digits that follow it. In the last case "--seed 1" is
// taken as an option with its value, leaving c, b and a\x7F as strays in the order given.
INSTANTIATE_TEST_SUITE_P(
    Table, Message,
    ::testing::Values(
        MessageCase{"SettingNamesItsOption", SmallRunWith({"--columns", "abc"}), 1,
                    "zxmaze-cli: --columns: 'abc' is not a valid integer value.\n"},
        MessageCase{"ControlCharactersAndBadBytesEscaped", SmallRunWith({"--rows", "1\n2\t\x01\xff"}), 1,
                    "zxmaze-cli: --rows: '1\\n2\\t\\x01\\xFF' is not a valid integer value.\n"},
        MessageCase{"Utf8KeptAsItIs", SmallRunWith({"--halls", "пять"}), 1,
                    "zxmaze-cli: --halls: 'пять' is not a valid integer value.\n"},
        MessageCase{"FileNamesItsKindAndPath", SmallRunWith({"--output", "no\tfolder/l.txt"}), 1,
                    "zxmaze-cli: cannot write listing 'no\\tfolder/l.txt': Invalid filename.\n"},
        MessageCase{"BinaryNamesItsKind", SmallRunWith({"--bin", "no-folder/m.bin"}), 1,
                    "zxmaze-cli: cannot write binary 'no-folder/m.bin': Invalid filename.\n"},
        MessageCase{"ValueOfAnyOptionEscaped", SmallRunWith({"--report=\x1b[31mred"}), 2,
                    "zxmaze-cli: --report takes text or json, not '\\x1B[31mred'\nRun with --help for the options.\n"},
        MessageCase{"C1ControlEscaped", SmallRunWith({"--format", "c\xc2\x9b" "2J"}), 2,
                    "zxmaze-cli: --format takes asm, z80asm, sdas or c, not 'c\\xC2\\x9B2J'\nRun with --help for the "
                    "options.\n"},
        MessageCase{"BidirectionalOverrideEscaped", SmallRunWith({"--compress", "zx\xe2\x80\xae" "0"}), 2,
                    "zxmaze-cli: --compress takes zx0, not 'zx\\xE2\\x80\\xAE0'\nRun with --help for the options.\n"},
        MessageCase{"MapPathEscaped", {"--from-tmx", "m\x1b]0;x\x07.tmx"}, 1,
                    "zxmaze-cli: map 'm\\x1B]0;x\\x07.tmx': the file cannot be read: No such file or directory.\n"},
        MessageCase{"UnexpectedArgumentsInTheOrderGiven", {"c", "--seed", "1", "b", "a\x7f"}, 2,
                    "zxmaze-cli: unexpected arguments 'c', 'b', 'a\\x7F': a value follows its option (--name value or "
                    "--name=value)\nRun with --help for the options.\n"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// What a map holds reaches the terminal escaped, like every text from outside.
TEST(Message, MapContentsAreShownEscaped) {
    TempDir dir;
    // Replaces the 7 characters "2,2,2,1" with a CSV row whose second field is an escape sequence
    // instead of a number.
    const std::string map = std::string(kMapWithTilesetFile).replace(kMapWithTilesetFile.find("2,2,2,1"), 7,
                                                                      "2,\x1b[2J,2,1");
    WriteFile(dir.File("m.tmx"), map);
    WriteFile(dir.File("t.tsx"), kTilesetFile);
    const CliCall call = RunCliIn(dir.Path(), {"--from-tmx", "m.tmx"});
    EXPECT_EQ(call.status, 1);
    // Status 1: the map is read and rejected, and the bad field is quoted with its ESC byte shown
    // as \x1B.
    EXPECT_EQ(call.err, "zxmaze-cli: map 'm.tmx': the tile layer's CSV data holds '\\x1B[2J', not a tile number.\n");
}

// A binary that fails after its listing: the run's line is out, then the message; with a clock
// seed the line is the only way to make that maze again.
TEST(LineFirst, ARunsLineComesOutBeforeItsBinaryFails) {
    TempDir dir;
    // "no-folder" does not exist, so writing the binary fails after the listing is done.
    const CliCall call = RunCliIn(dir.Path(), SmallRunWith({"--bin", "no-folder/m.bin"}));
    EXPECT_EQ(call.status, 1);
    // Stdout holds exactly the run line, so it was printed before the failure ended the call.
    EXPECT_TRUE(std::regex_match(call.out, kRunLine)) << call.out;
    // The listing was written in full before the binary failed.
    EXPECT_EQ(ReadFile(dir.File("labirint.txt")), SmallListing());
}

}  // namespace
}  // namespace zxmaze::testing
