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
    const int full = c.closed ? -2 : ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full == -1) GTEST_SKIP() << "no /dev/full here";
    ProcessSetup setup;
    setup.stdoutFd = full;
    const ProcessRun run = RunProgram(dir.Path(), c.args, setup);
    if (full >= 0) ::close(full);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string("zxmaze-cli: write error: ") + c.reason + "\n");
    if (c.listingWritten) {
        // A closed stdout must not have become the listing's descriptor.
        EXPECT_EQ(ReadFile(dir.File("labirint.txt")), SmallListing());
        EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"labirint.txt"});
    } else {
        EXPECT_TRUE(ListFolder(dir.Path()).empty());
    }
}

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

// `zxmaze-cli --count 100000000 ... | head -1`: once the reader has gone, the program ends at once
// by SIGPIPE, as a filter does, and says nothing.
TEST(ReaderGone, EndsTheCallBySigpipe) {
    TempDir dir;
    ProcessSetup setup;
    setup.readOneLine = true;
    const auto start = std::chrono::steady_clock::now();
    const ProcessRun run =
        RunProgram(dir.Path(), {"--seed", "1", "--columns", "4", "--rows", "4", "--count", "100000000"}, setup);
    EXPECT_EQ(run.signal, SIGPIPE) << "status " << run.status << ": " << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(std::regex_search(run.out, std::regex("^seed 1: Maximal volume of nodes: [0-9]+\n")));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// --- "-" as standard output ---------------------------------------------------------------------

TEST(StandardOutputAsAFile, ListingGoesToStdoutAndTheLineToStderr) {
    TempDir dir;
    const ProcessRun run = RunProgram(dir.Path(), SmallRunWith({"--output", "-"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out == SmallListing()) << run.out;
    EXPECT_TRUE(std::regex_match(run.err, kRunLine)) << run.err;
    EXPECT_TRUE(ListFolder(dir.Path()).empty());
}

TEST(StandardOutputAsAFile, PictureGoesToStdout) {
    TempDir dir;
    const ProcessRun run = RunProgram(dir.Path(), SmallRunWith({"--png", "-"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("\x89PNG\r\n\x1a\n"));
    EXPECT_TRUE(std::regex_match(run.err, kRunLine)) << run.err;
    EXPECT_EQ(ReadFile(dir.File("labirint.txt")), SmallListing());
}

// --- Outputs that name the same file, or none ------------------------------------------------------

struct NamingCase {
    const char* name;
    Args args;
    const char* message;
};

void PrintTo(const NamingCase& c, std::ostream* os) { *os << c.name; }

class OutputNaming : public ::testing::TestWithParam<NamingCase> {};

// A usage error before anything is written; the existing files "a.txt" and its hard link
// "b.txt" stay as they are.
TEST_P(OutputNaming, IsAUsageErrorBeforeAnythingIsWritten) {
    TempDir dir;
    WriteFile(dir.File("a.txt"), "kept\n");
    fs::create_hard_link(dir.Path() / "a.txt", dir.Path() / "b.txt");
    const CliCall call = RunCliIn(dir.Path(), GetParam().args);
    EXPECT_EQ(call.status, 2);
    EXPECT_EQ(call.out, "");
    EXPECT_EQ(call.err, std::string("zxmaze-cli: ") + GetParam().message + "\nRun with --help for the options.\n");
    EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(ReadFile(dir.File("a.txt")), "kept\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputNaming,
    ::testing::Values(
        NamingCase{"ListingPictureAndBinaryTheSame", SmallRunWith({"--output", "x", "--png", "x", "--bin", "x"}),
                   "--output and --png name the same file 'x'"},
        NamingCase{"DefaultListingAsPicture", SmallRunWith({"--png", "labirint.txt"}),
                   "--output and --png name the same file 'labirint.txt'"},
        NamingCase{"SameAfterTheRunNumber", SmallRunWith({"--count", "3", "--output", "m{n}.txt", "--bin", "m2.txt"}),
                   "--output and --bin name the same file 'm{n}.txt'"},
        NamingCase{"TwoNumberedThatMeet", SmallRunWith({"--count", "20", "--output", "{n}1", "--png", "1{n}"}),
                   "--output and --png name the same file '{n}1'"},
        NamingCase{"HardLinkedNames", SmallRunWith({"--output", "a.txt", "--png", "b.txt"}),
                   "--output 'a.txt' and --png 'b.txt' are the same file"},
        NamingCase{"PackAsTheListing", SmallRunWith({"--pack", "labirint.txt"}),
                   "--output and --pack name the same file 'labirint.txt'"},
        NamingCase{"OneTapeAsThePicture", SmallRunWith({"--png", "t.tap", "--tap", "t.tap"}),
                   "--png and --tap name the same file 't.tap'"},
        NamingCase{"NumberedTapeMeetsBinary", SmallRunWith({"--count", "3", "--bin", "m2", "--tap", "m{n}"}),
                   "--bin and --tap name the same file 'm2'"},
        NamingCase{"HardLinkedPack", SmallRunWith({"--bin", "a.txt", "--pack", "b.txt"}),
                   "--bin 'a.txt' and --pack 'b.txt' are the same file"},
        NamingCase{"StandardOutputTwice", SmallRunWith({"--output", "-", "--png", "-"}),
                   "only one output may be '-' (standard output)"},
        NamingCase{"EmptyListingName", SmallRunWith({"--output", ""}), "--output takes a file name, not an empty text"},
        NamingCase{"EmptyPictureName", SmallRunWith({"--png="}), "--png takes a file name, not an empty text"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(OutputNaming, NumberedNamesThatNeverMeetAreFine) {
    TempDir dir;
    const CliCall call = RunCliIn(dir.Path(), SmallRunWith({"--count", "2", "--output", "m{n}.txt", "--bin", "m3.txt"}));
    EXPECT_EQ(call.status, 0) << call.err;
    EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"m1.txt", "m2.txt", "m3.txt"}));
}

// A pack is written once, under its name as given: a "{n}" in it is no run number.
TEST(OutputNaming, PackNameIsTakenAsGiven) {
    TempDir dir;
    const CliCall call = RunCliIn(dir.Path(), SmallRunWith({"--count", "2", "--output", "m{n}.txt", "--pack", "m{n}.txt"}));
    EXPECT_EQ(call.status, 0) << call.err;
    EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"m1.txt", "m2.txt", "m{n}.txt"}));
}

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
    EXPECT_EQ(call.status, GetParam().status);
    EXPECT_EQ(call.err, GetParam().err);
}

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
        MessageCase{"UnexpectedArgumentsInTheOrderGiven", {"c", "--seed", "1", "b", "a\x7f"}, 2,
                    "zxmaze-cli: The following arguments were not expected: c b a\\x7F\nRun with --help for the options.\n"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// A binary that fails after its listing: the run's line is out, then the message; with a clock
// seed the line is the only way to make that maze again.
TEST(LineFirst, ARunsLineComesOutBeforeItsBinaryFails) {
    TempDir dir;
    const CliCall call = RunCliIn(dir.Path(), SmallRunWith({"--bin", "no-folder/m.bin"}));
    EXPECT_EQ(call.status, 1);
    EXPECT_TRUE(std::regex_match(call.out, kRunLine)) << call.out;
    EXPECT_EQ(ReadFile(dir.File("labirint.txt")), SmallListing());
}

}  // namespace
}  // namespace zxmaze::testing
