// The files that hold every run of a call: a tape named without {n} and the pack. They are kept on
// disk while the runs are made, so the memory a call needs does not grow with its runs, and their
// bytes are those the in-memory writer makes of the same runs. Written after the last run, they
// change together: a failure leaves all of them from the call before.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "export/tape_image.hpp"
#include "support/cli_call.hpp"
#include "support/program_run.hpp"
#include "support/temp_dir.hpp"

namespace zxmaze::testing {
namespace {

namespace fs = std::filesystem;

// --- The tape's bytes ---------------------------------------------------------------------------

// A call with --tap all.tap and each run's bytes as b{n}.bin (the ZX0 stream with --compress): the
// tape is what MakeTapeImage makes in memory of those files in tape order: with the loader, the
// first run's loading screen (s1.scr) and the mazes one after another from --org; then the game's code.
struct TapeCase {
    const char* name;
    Args args;
    std::uint64_t runs;
    std::string label = "maze";
    unsigned start = kDefaultTapeStart;
    bool loader = false;
    std::optional<std::uint16_t> usr = std::nullopt;
    bool screen = false;  // the call writes s{n}.scr, and with the loader the tape starts with it
    bool code = false;    // the call puts game.bin (4 bytes) at 60000
};

void PrintTo(const TapeCase& c, std::ostream* os) { *os << c.name; }

class TapeOfEveryRun : public ::testing::TestWithParam<TapeCase> {};

TEST_P(TapeOfEveryRun, IsTheInMemoryImageOfTheRunsBytes) {
    const TapeCase& c = GetParam();
    TempDir dir;
    WriteFile(dir.Path() / "game.bin", "\x01\x02\x03\xC9");
    Args args = {"--seed", "5", "--columns", "12", "--rows", "10", "--bin", "b{n}.bin", "--tap", "all.tap"};
    if (c.screen) args.insert(args.end(), {"--scr", "s{n}.scr"});
    if (c.code) args.insert(args.end(), {"--code", "game.bin@60000"});
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliCall call = RunCliIn(dir.Path(), args);
    ASSERT_EQ(call.status, 0) << call.err;
    std::vector<TapeFile> files;
    if (c.loader && c.screen) {
        files.push_back({c.label.substr(0, 7) + "scr", static_cast<std::uint16_t>(kScreenStart),
                         ReadFile(dir.Path() / "s1.scr"), true});
    }
    unsigned start = c.start;
    for (std::uint64_t run = 1; run <= c.runs; ++run) {
        const fs::path bin = dir.Path() / ("b" + std::to_string(run) + ".bin");
        ASSERT_TRUE(fs::exists(bin)) << bin;
        files.push_back({TapeName(c.label, run), static_cast<std::uint16_t>(start), ReadFile(bin)});
        if (c.loader) start += static_cast<unsigned>(files.back().bytes.size());
    }
    EXPECT_FALSE(fs::exists(dir.Path() / ("b" + std::to_string(c.runs + 1) + ".bin")));
    if (c.code) files.push_back({"game", 60000, ReadFile(dir.Path() / "game.bin")});
    const std::optional<TapeLoader> loader = c.loader ? std::optional(TapeLoader{c.label, c.usr}) : std::nullopt;
    const std::string tape = ReadFile(dir.Path() / "all.tap");
    const std::string expected = MakeTapeImage(files, loader);
    // Compared whole, without printing a tape of screen and mazes.
    EXPECT_TRUE(tape == expected) << "a tape of " << tape.size() << " bytes, " << expected.size() << " expected";
}

INSTANTIATE_TEST_SUITE_P(
    Calls, TapeOfEveryRun,
    ::testing::Values(TapeCase{"Plain", {"--count", "3"}, 3},
                      TapeCase{"WithLoader", {"--count", "3", "--loader", "--label", "lvl"}, 3, "lvl", 32768, true},
                      TapeCase{"Compressed", {"--count", "3", "--compress", "zx0", "--loader"}, 3, "maze", 32768, true},
                      TapeCase{"ElsewhereHalfByte", {"--count", "2", "--org", "0xC000", "--half-byte"}, 2, "maze", 49152},
                      // Names cut so that runs 10 to 12 fit in the header's ten characters.
                      TapeCase{"LongLabelManyRuns", {"--count", "12", "--label", "abcdefghijk"}, 12, "abcdefghijk"},
                      TapeCase{"WithThePack", {"--count", "2", "--pack", "all.asm", "--loader"}, 2, "maze", 32768, true},
                      TapeCase{"ScreenCodeAndUsr", {"--count", "3", "--loader", "--usr", "60000", "--label", "lvl"}, 3,
                               "lvl", 32768, true, 60000, true, true},
                      TapeCase{"CodeWithoutLoader", {"--count", "2"}, 2, "maze", 32768, false, {}, true, true},
                      // A search's matches, numbered 1 to 4 in seed order.
                      TapeCase{"SearchMatches",
                               {"--search", "40", "--jobs", "2", "--find", "4", "--where", "dead_ends >= 3", "--loader",
                                "--compress", "zx0"},
                               4, "maze", 32768, true, {}, true, true}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// --- Peak memory ------------------------------------------------------------------------------

struct Peak {
    long kib = -1;
    std::uint64_t tapeBytes = 0;
    std::string err;
};

// zxmaze-cli run by the peak-memory helper, which reports the most memory it held.
Peak MeasureCall(const Args& args) {
    TempDir dir;
    Args call = {ZXMAZE_CLI, "-o", "/dev/null", "--tap", "all.tap", "--columns", "128", "--rows", "128",
                 "--halls",  "0",  "--attempts", "0"};
    call.insert(call.end(), args.begin(), args.end());
    const ProcessRun run = RunProgram(ZXMAZE_PEAK_MEMORY, dir.Path(), call);
    Peak peak;
    peak.err = run.err;
    const auto at = run.err.rfind("peak_kb ");
    if (run.status != 0 || at == std::string::npos) return peak;
    peak.kib = std::stol(run.err.substr(at + 8));
    peak.tapeBytes = fs::file_size(dir.Path() / "all.tap");
    return peak;
}

// The same call with few runs and with many (each run 16 KiB of data): the many may take more
// memory only by a small part of their tape, where holding the tape would take some times its size.
struct MemoryCase {
    const char* name;
    Args args;          // before the runs' count
    const char* runs;   // "--count" or "--search"
    const char* many;
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

class FlatMemory : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(FlatMemory, DoesNotGrowWithTheRuns) {
    const MemoryCase& c = GetParam();
    Args few = c.args;
    few.insert(few.end(), {c.runs, "8"});
    Args many = c.args;
    many.insert(many.end(), {c.runs, c.many});
    const Peak small = MeasureCall(few);
    const Peak large = MeasureCall(many);
    ASSERT_GT(small.kib, 0) << small.err;
    ASSERT_GT(large.kib, 0) << large.err;
    ASSERT_GT(large.tapeBytes, 1000000u);
    const long grown = large.kib - small.kib;
    EXPECT_LT(grown * 1024 * 2, static_cast<long>(large.tapeBytes))
        << "peak " << small.kib << " KiB with 8 runs, " << large.kib << " KiB with " << c.many << " runs, whose tape holds "
        << large.tapeBytes << " bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Calls, FlatMemory,
    ::testing::Values(MemoryCase{"Tape", {}, "--count", "80"},
                      MemoryCase{"TapeAndPack", {"--pack", "all.asm"}, "--count", "80"},
                      MemoryCase{"SearchMatchesOnOneTape", {"--seed", "1", "--jobs", "1"}, "--search", "80"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });


// --- All new or all old -------------------------------------------------------------------------

// The tape and the pack of an earlier call, then a call of more runs (a 16 KB tape, a 71 KB pack)
// that fails on the way: both files keep the earlier call's bytes, nothing else is left in their
// folders, and the message names what failed.
const Args kEarlier = {"--seed", "1", "--columns", "8", "--rows", "8", "-o", "/dev/null"};
const Args kLater = {"--seed", "2", "--count", "20", "--columns", "32", "--rows", "24", "-o", "/dev/null"};

struct Earlier {
    std::string tape;
    std::string pack;
};

// Writes the earlier call's files at `tape` and `pack` (the pack only where it can be written).
Earlier WriteEarlier(const fs::path& dir, const std::string& tape, const std::string& pack) {
    Args args = kEarlier;
    args.insert(args.end(), {"--tap", tape, "--pack", "earlier.asm"});
    EXPECT_EQ(RunCliIn(dir, args).status, 0);
    Earlier earlier{ReadFile(dir / tape), ReadFile(dir / "earlier.asm")};
    std::error_code noFolder;
    fs::copy_file(dir / "earlier.asm", dir / pack, noFolder);
    fs::remove(dir / "earlier.asm");
    return earlier;
}

Args Later(const std::string& tape, const std::string& pack) {
    Args args = kLater;
    args.insert(args.end(), {"--tap", tape, "--pack", pack});
    return args;
}

TEST(AllNewOrAllOld, PackThatCannotBeMadeKeepsTheTape) {
    TempDir dir;
    const Earlier earlier = WriteEarlier(dir.Path(), "all.tap", "missing/all.asm");
    const CliCall call = RunCliIn(dir.Path(), Later("all.tap", "missing/all.asm"));
    EXPECT_EQ(call.status, 1);
    EXPECT_EQ(call.err, "zxmaze-cli: cannot write pack 'missing/all.asm': Invalid filename.\n");
    EXPECT_EQ(ReadFile(dir.Path() / "all.tap"), earlier.tape);
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"all.tap"});
}

// The tape's new bytes fit on the disk beside the old ones; the pack's do not.
TEST(AllNewOrAllOld, DiskFullForThePackKeepsBoth) {
    TempDir dir;
    const SmallDisk disk(dir);
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a 64 KiB tmpfs here (needs root): " << disk.WhyNot();
    const Earlier earlier = WriteEarlier(disk.Path(), "all.tap", "all.asm");
    const CliCall call = RunCliIn(disk.Path(), Later("all.tap", "all.asm"));
    EXPECT_EQ(call.status, 1);
    EXPECT_EQ(call.err, "zxmaze-cli: cannot write pack 'all.asm': Disk full.\n");
    EXPECT_EQ(ReadFile(disk.Path() + "/all.tap"), earlier.tape);
    EXPECT_EQ(ReadFile(disk.Path() + "/all.asm"), earlier.pack);
    EXPECT_EQ(ListFolder(disk.Path()), (std::vector<std::string>{"all.asm", "all.tap"}));
}

// A device tells only by the writing whether it takes the bytes: it is written before any file is
// replaced.
TEST(AllNewOrAllOld, FullDeviceAsThePackKeepsTheTape) {
    TempDir devices;
    const std::string full = DeviceNode(devices, "full", 7, "/dev/full");
    if (full.empty()) GTEST_SKIP() << "no full device can be made or used here";
    TempDir dir;
    const Earlier earlier = WriteEarlier(dir.Path(), "all.tap", "unused.asm");
    fs::create_symlink(full, dir.Path() / "all.asm");
    const CliCall call = RunCliIn(dir.Path(), Later("all.tap", "all.asm"));
    EXPECT_EQ(call.status, 1);
    EXPECT_EQ(call.err, "zxmaze-cli: cannot write pack 'all.asm': Disk full.\n");
    EXPECT_EQ(ReadFile(dir.Path() / "all.tap"), earlier.tape);
    EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"all.asm", "all.tap", "unused.asm"}));
}

// Past a file-size limit the pack's own temporary file fails while the runs are made: nothing that
// holds every run has been touched yet.
TEST(AllNewOrAllOld, PackPastAFileSizeLimitKeepsBoth) {
    TempDir dir;
    const Earlier earlier = WriteEarlier(dir.Path(), "all.tap", "all.asm");
    ProcessSetup setup;
    setup.fileSizeLimit = 32768;  // the tape's 16 KB fit, the pack's 71 KB do not
    const ProcessRun run = RunProgram(ZXMAZE_CLI, dir.Path(), Later("all.tap", "all.asm"), setup);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zxmaze-cli: the pack's temporary file: Disk full.\n");
    EXPECT_EQ(ReadFile(dir.Path() / "all.tap"), earlier.tape);
    EXPECT_EQ(ReadFile(dir.Path() / "all.asm"), earlier.pack);
    EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"all.asm", "all.tap"}));
}

// And the call that works replaces both.
TEST(AllNewOrAllOld, CallThatWorksReplacesBoth) {
    TempDir dir;
    const Earlier earlier = WriteEarlier(dir.Path(), "all.tap", "all.asm");
    ASSERT_EQ(RunCliIn(dir.Path(), Later("all.tap", "all.asm")).status, 0);
    EXPECT_NE(ReadFile(dir.Path() / "all.tap"), earlier.tape);
    EXPECT_GT(ReadFile(dir.Path() / "all.asm").size(), 65536u);
    EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"all.asm", "all.tap"}));
}

}  // namespace
}  // namespace zxmaze::testing
