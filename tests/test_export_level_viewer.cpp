// The level viewer (data/viewer.asm, kept in the engine as bytes, put on tapes by --viewer): the
// bytes are what pasmo makes of the source at any address, and on a 48K Spectrum running a real ROM
// (OpenSE BASIC) a --viewer tape loads through the ROM, its loader starts the viewer, which paints
// each level's cells in the attributes in the colours the docs name, steps through the levels with
// N and B, and scrolls a large maze with QAOP.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>

#include "export/level_viewer.hpp"
#include "export/level_viewer_code.hpp"
#include "preview/png_encoder.hpp"
#include "support/cli_call.hpp"
#include "support/spectrum_machine.hpp"
#include "support/temp_dir.hpp"

namespace zxmaze::testing {
namespace {

const char* const kRom = "/usr/share/spectrum-roms/opense.rom";
constexpr std::uint16_t kAttributes = 0x5800;
constexpr std::uint8_t kRandomizeToken = 0xF9;
constexpr std::uint8_t kUsrToken = 0xC0;
constexpr std::uint8_t kEnter = 0x0D;
constexpr std::uint8_t kLoadToken = 0xEF;

bool HaveTool(const char* name) { return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0; }

// What README promises for the default codes (corridor 0, type-1 wall 1, pillar 2, type-2 wall 3,
// enemy 4, box 5): bright white, blue, white (grey), black, bright red, bright yellow.
std::uint8_t ColourOfDefaultCode(std::uint8_t code) {
    static const std::uint8_t colours[] = {0x78, 0x08, 0x38, 0x00, 0x50, 0x70};
    return code < 6 ? colours[code] : kViewerUnknownColour;
}

std::array<std::uint8_t, kCodeCount> DefaultCodes() { return {0, 1, 2, 3, 4, 5}; }

// The 32 x 24 attributes the viewer should show of a level's raw bytes, from column x0 and row y0.
std::string ExpectedWindow(const std::string& bytes, int columns, int rows, bool halfByte, int x0 = 0, int y0 = 0) {
    const int rowBytes = halfByte ? (columns + 1) / 2 : columns;
    std::string window;
    for (int y = y0; y < y0 + 24; ++y) {
        for (int x = x0; x < x0 + 32; ++x) {
            if (x >= columns || y >= rows) {
                window += static_cast<char>(kViewerOutsideColour);
                continue;
            }
            auto byte = static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(y * rowBytes + (halfByte ? x / 2 : x))]);
            if (halfByte) byte = x % 2 ? byte & 0x0F : byte >> 4;
            window += static_cast<char>(ColourOfDefaultCode(byte));
        }
    }
    return window;
}

// Where two attribute screens first differ, for a failure's message.
std::string FirstDifference(const std::string& shown, const std::string& expected) {
    for (std::size_t i = 0; i < shown.size() && i < expected.size(); ++i) {
        if (shown[i] != expected[i]) {
            return "column " + std::to_string(i % 32) + ", row " + std::to_string(i / 32) + ": shown " +
                   std::to_string(static_cast<std::uint8_t>(shown[i])) + ", expected " +
                   std::to_string(static_cast<std::uint8_t>(expected[i]));
        }
    }
    return "sizes " + std::to_string(shown.size()) + " and " + std::to_string(expected.size());
}

#define EXPECT_SCREEN(machine, expected, what)                                                        \
    do {                                                                                              \
        const std::string shown_ = (machine).Bytes(kAttributes, 768);                                 \
        EXPECT_TRUE(shown_ == (expected)) << (what) << ": " << FirstDifference(shown_, (expected));   \
    } while (false)

// The machine's picture, twice its size, as a PNG at the path in ZXMAZE_VIEWER_PNG when that is
// set (tools/viewer-screenshot sets it to make README's picture of the viewer).
void SaveScreenshot(const SpectrumMachine& machine) {
    const char* path = std::getenv("ZXMAZE_VIEWER_PNG");
    if (path == nullptr || *path == '\0') return;
    const std::vector<std::uint8_t> picture = machine.PictureRgb();
    const int width = SpectrumMachine::kPictureWidth;
    std::vector<std::uint8_t> doubled;
    for (int y = 0; y < 2 * SpectrumMachine::kPictureHeight; ++y) {
        for (int x = 0; x < 2 * width; ++x) {
            const auto at = picture.begin() + (y / 2 * width + x / 2) * 3;
            doubled.insert(doubled.end(), at, at + 3);
        }
    }
    WriteFile(path, EncodeRgbPng(2 * width, 2 * SpectrumMachine::kPictureHeight, doubled));
}

// A machine that has started and waits for a command.
std::unique_ptr<SpectrumMachine> StartedMachine() {
    auto machine = std::make_unique<SpectrumMachine>(ReadFile(kRom));
    machine->RunFrames(100);
    return machine;
}

// Each key pressed, and time for the viewer to draw (about two frames a screen; a level of
// 8,192 bytes unpacks in 8).
void Type(SpectrumMachine& machine, const std::string& keys) {
    for (const char key : keys) {
        machine.Press(static_cast<std::uint8_t>(key));
        machine.RunFrames(3);
    }
}

// RANDOMIZE USR `address`, typed and entered.
void StartAt(SpectrumMachine& machine, unsigned address) {
    machine.Press(kRandomizeToken);
    machine.Press(kUsrToken);
    Type(machine, std::to_string(address));
    machine.Press(kEnter);
    machine.RunFrames(15);
}

// The levels' files of one call of zxmaze-cli, in run order.
std::vector<std::string> LevelFiles(const Args& args, int count) {
    TempDir dir;
    Args all = {"--seed", "7", "--bin", "level{n}.bin", "--count", std::to_string(count)};
    all.insert(all.end(), args.begin(), args.end());
    const CliCall call = RunCliIn(dir.Path(), all);
    EXPECT_EQ(call.status, 0) << call.err;
    std::vector<std::string> files;
    for (int run = 1; run <= count; ++run) files.push_back(ReadFile(dir.Path() / ("level" + std::to_string(run) + ".bin")));
    return files;
}

// The bytes pasmo makes of data/viewer.asm at `org`, or empty (and a failure) when it cannot.
std::string Assembled(unsigned org) {
    TempDir dir;
    WriteFile(dir.Path() / "at.asm", " org " + std::to_string(org) + "\n include \"viewer.asm\"\n");
    const std::string command = "cd '" + std::string(ZXMAZE_DATA_DIR) + "' && pasmo '" + dir.File("at.asm") + "' '" +
                                dir.File("at.bin") + "' '" + dir.File("at.sym") + "' >'" + dir.File("log") + "' 2>&1";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << ReadFile(dir.Path() / "log");
        return {};
    }
    // The table starts right after the code: that is where the engine puts it.
    std::smatch table;
    const std::string symbols = ReadFile(dir.Path() / "at.sym");
    if (!std::regex_search(symbols, table, std::regex("(^|\n)viewer_table\\s+EQU\\s+0?([0-9A-F]+)H"))) {
        ADD_FAILURE() << "no viewer_table in " << symbols;
    } else {
        EXPECT_EQ(std::stoul(table[2].str(), nullptr, 16), org + kViewerCode.size()) << "at org " << org;
    }
    return ReadFile(dir.Path() / "at.bin");
}

// The engine's copy of the viewer, placed at several addresses (the table's own bytes after it
// left out), against pasmo's assembly of data/viewer.asm at each: tools/embed-viewer must be run
// after every change of the source.
TEST(LevelViewer, IsWhatPasmoMakesOfTheSourceAtAnyAddress) {
    if (!HaveTool("pasmo")) GTEST_SKIP() << "pasmo is not installed (the test command installs it)";
    const std::vector<ViewerLevel> one = {{32768, 32, 24, false, false, 768}};
    for (const unsigned org : {0U, 0x8000U, 0x9ABCU, 0xFDFFU}) {
        const std::string block = ViewerBlock(static_cast<std::uint16_t>(org), one, DefaultCodes());
        EXPECT_TRUE(block.substr(0, kViewerCode.size()) == Assembled(org))
            << "at org " << org << ": run tools/embed-viewer > export/level_viewer_code.cpp";
    }
}

TEST(LevelViewer, RefusesWhatItCannotShow) {
    const ViewerLevel packed{32768, 128, 128, false, true, 16384};
    EXPECT_FALSE(ViewerProblem(40000, {packed}).has_value());
    const std::optional<std::string> tooHigh = ViewerProblem(50000, {packed});
    ASSERT_TRUE(tooHigh.has_value());
    EXPECT_NE(tooHigh->find("room to unpack a level"), std::string::npos) << *tooHigh;
    EXPECT_NE(tooHigh->find("65535"), std::string::npos) << *tooHigh;
    EXPECT_TRUE(ViewerProblem(40000, {}).has_value());
    EXPECT_TRUE(ViewerProblem(40000, std::vector<ViewerLevel>(256, packed)).has_value());
}

// Loads a tape as a user does (LOAD "" typed), to its end; its loader starts the viewer.
void LoadTape(SpectrumMachine& machine, const std::string& tape) {
    machine.Press(kLoadToken);
    Type(machine, "\"\"");
    machine.Press(kEnter);
    machine.PlayTape(tape);
    while (machine.TapePlaying()) machine.RunFrames(25);
    machine.RunFrames(25);
}

// The tape and each level's raw bytes of one call: --seed 7, `args`, --viewer.
struct ViewerTape {
    std::string tape;
    std::vector<std::string> raw;
};

ViewerTape MakeViewerTape(const Args& args, int count, bool packed) {
    TempDir dir;
    Args all = {"--seed", "7", "--count", std::to_string(count), "--tap", "levels.tap", "--viewer"};
    all.insert(all.end(), args.begin(), args.end());
    if (packed) all.insert(all.end(), {"--compress", "zx0"});
    const CliCall call = RunCliIn(dir.Path(), all);
    EXPECT_EQ(call.status, 0) << call.err;
    return {ReadFile(dir.Path() / "levels.tap"), LevelFiles(args, count)};
}

// The blocks of a .tap image, each without its length.
std::vector<std::string> TapBlocks(const std::string& tap) {
    std::vector<std::string> blocks;
    for (std::size_t at = 0; at + 2 <= tap.size();) {
        const std::size_t length = static_cast<std::uint8_t>(tap[at]) | static_cast<std::size_t>(static_cast<std::uint8_t>(tap[at + 1])) << 8;
        blocks.push_back(tap.substr(at + 2, length));
        at += 2 + length;
    }
    return blocks;
}

unsigned Word(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<unsigned>(static_cast<std::uint8_t>(bytes[at + 1])) << 8;
}

// What --viewer refuses: before anything is written (status 2) when the options or the raw sizes
// tell, after the runs (status 1) when only the compressed sizes do.
TEST(LevelViewerCli, RefusesWhatItCannotPutOnATape) {
    struct Refused {
        Args args;
        int status;
        const char* message;
    };
    const Refused cases[] = {
        {{"--viewer"}, 2, "--viewer needs --tap: it goes on the tape"},
        {{"--viewer", "--tap", "m.tap", "--usr", "40000"}, 2, "--usr cannot be given with --viewer: the loader starts the viewer"},
        {{"--viewer", "--tap", "m.tap", "--code", "game.bin@50000"}, 2,
         "--code cannot be given with --viewer: a viewer's tape holds the levels and the viewer"},
        {{"--viewer", "--tap", "m.tap", "--count", "256", "--columns", "8", "--rows", "4"}, 2,
         "--viewer: the viewer shows 1 to 255 levels, not 256 (--count; --tap with {n} makes a tape a run)"},
        // Four default mazes from 32768 fill memory to its end.
        {{"--viewer", "--tap", "m.tap", "--count", "4"}, 2,
         "--viewer: the viewer needs 751 bytes from 65536, after the levels (its code and table, its colour table), past "
         "the end of memory (65535)"},
        // A compressed 64 x 48 maze takes 765 bytes, but unpacks into 3,072.
        {{"--seed", "7", "--viewer", "--tap", "m.tap", "--columns", "64", "--rows", "48", "--org", "62000", "--compress",
          "zx0"},
         1,
         "--viewer: the viewer needs 3808 bytes from 62765, after the levels (its code and table, its colour table "
         "and room to unpack a level), past the end of memory (65535)"},
    };
    for (const Refused& refused : cases) {
        TempDir dir;
        const CliCall call = RunCliIn(dir.Path(), refused.args);
        EXPECT_EQ(call.status, refused.status) << refused.message;
        EXPECT_EQ(call.err.substr(0, call.err.find('\n')), "zxmaze-cli: " + std::string(refused.message));
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "m.tap")) << refused.message;
    }
}

// A --viewer tape: the loader, the levels one after another from --org, the viewer right after
// them (its table naming each level's place, size and coding, and the code texts' bytes), and the
// loader ending with RANDOMIZE USR at the viewer's first byte. With {n} each run's tape is so.
TEST(LevelViewerCli, TheTapeHoldsTheLevelsThenTheViewerWhichTheLoaderStarts) {
    TempDir dir;
    const CliCall call = RunCliIn(dir.Path(), {"--seed", "5", "--count", "2", "--columns", "9", "--rows", "4", "--half-byte",
                                               "--code-box", "A", "--tap", "t.tap", "--viewer", "--org", "40000",
                                               "--bin", "m{n}.bin", "--tap", "t.tap"});
    ASSERT_EQ(call.status, 0) << call.err;
    const std::vector<std::string> blocks = TapBlocks(ReadFile(dir.Path() / "t.tap"));
    ASSERT_EQ(blocks.size(), 8U);
    const std::string program = blocks[1];
    EXPECT_NE(program.find(std::string("\xF9\xC0") + "40040"), std::string::npos) << "RANDOMIZE USR 40040";
    for (unsigned run = 0; run < 2; ++run) {
        EXPECT_EQ(Word(blocks[2 + 2 * run], 14), 40000 + 20 * run);
        EXPECT_EQ(blocks[3 + 2 * run].substr(1, 20), ReadFile(dir.Path() / ("m" + std::to_string(run + 1) + ".bin")));
    }
    EXPECT_EQ(blocks[6].substr(2, 10), "viewer    ");
    EXPECT_EQ(Word(blocks[6], 14), 40040U);
    const std::vector<ViewerLevel> levels = {{40000, 9, 4, true, false, 20}, {40020, 9, 4, true, false, 20}};
    const std::string viewer = ViewerBlock(40040, levels, {0, 1, 2, 3, 4, 10});
    EXPECT_EQ(Word(blocks[6], 12), viewer.size());
    EXPECT_TRUE(blocks[7].substr(1, viewer.size()) == viewer) << "the viewer and its table";
}

struct PackCase {
    const char* name;
    Args args;  // besides --seed, --count 4, --columns 32 --rows 24 and --bin
    bool halfByte;
    bool packed;
};

const PackCase kPackCases[] = {
    {"bytes", {}, false, false},
    {"bytes_zx0", {}, false, true},
    {"half_bytes", {"--half-byte"}, true, false},
    {"half_bytes_zx0", {"--half-byte"}, true, true},
};

void PrintTo(const PackCase& packCase, std::ostream* out) { *out << packCase.name; }

class LevelViewerTape : public ::testing::TestWithParam<PackCase> {};

// The tape of four 32 x 24 levels with --viewer, loaded through the ROM: the loader loads the
// levels and the viewer and starts it; each level fills the screen in its colours, N and SPACE
// go on, B goes back, and after the last comes the first.
TEST_P(LevelViewerTape, ShowsEachLevelAndStepsThroughThem) {
    const PackCase& pack = GetParam();
    Args args = {"--columns", "32", "--rows", "24"};
    args.insert(args.end(), pack.args.begin(), pack.args.end());
    const ViewerTape made = MakeViewerTape(args, 4, pack.packed);
    const std::vector<std::string>& raw = made.raw;
    ASSERT_EQ(raw.size(), 4U);

    const auto machine = StartedMachine();
    LoadTape(*machine, made.tape);
    EXPECT_SCREEN(*machine, ExpectedWindow(raw[0], 32, 24, pack.halfByte), "level 1");
    Type(*machine, "n");
    EXPECT_SCREEN(*machine, ExpectedWindow(raw[1], 32, 24, pack.halfByte), "level 2 after N");
    Type(*machine, " ");
    EXPECT_SCREEN(*machine, ExpectedWindow(raw[2], 32, 24, pack.halfByte), "level 3 after SPACE");
    Type(*machine, "N");
    EXPECT_SCREEN(*machine, ExpectedWindow(raw[3], 32, 24, pack.halfByte), "level 4 after N with CAPS");
    Type(*machine, "n");
    EXPECT_SCREEN(*machine, ExpectedWindow(raw[0], 32, 24, pack.halfByte), "level 1 again after the last");
    Type(*machine, "b");
    EXPECT_SCREEN(*machine, ExpectedWindow(raw[3], 32, 24, pack.halfByte), "level 4 before the first");
    // A 32 x 24 level fills the screen: nothing to scroll.
    Type(*machine, "paoq");
    EXPECT_SCREEN(*machine, ExpectedWindow(raw[3], 32, 24, pack.halfByte), "level 4 after QAOP");
}

INSTANTIATE_TEST_SUITE_P(Packs, LevelViewerTape, ::testing::ValuesIn(kPackCases),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// A 128 x 64 maze (odd-width half bytes too) scrolls a cell a key, and stops at its edges; a
// small maze shows the outside colour beyond its last column and row.
TEST(LevelViewerScroll, QaopMoveTheWindowOverALargeMaze) {
    const ViewerTape made = MakeViewerTape({}, 1, true);
    const std::string& raw = made.raw.front();
    const auto machine = StartedMachine();
    LoadTape(*machine, made.tape);
    EXPECT_SCREEN(*machine, ExpectedWindow(raw, 128, 64, false), "top left");
    Type(*machine, "ppp");
    EXPECT_SCREEN(*machine, ExpectedWindow(raw, 128, 64, false, 3, 0), "three right");
    Type(*machine, "aa");
    EXPECT_SCREEN(*machine, ExpectedWindow(raw, 128, 64, false, 3, 2), "two down");
    Type(*machine, "oq");
    EXPECT_SCREEN(*machine, ExpectedWindow(raw, 128, 64, false, 2, 1), "one left, one up");
    Type(*machine, "qqoooo");
    EXPECT_SCREEN(*machine, ExpectedWindow(raw, 128, 64, false, 0, 0), "no further than the top left");
    SaveScreenshot(*machine);
}

TEST(LevelViewerScroll, StopsAtTheBottomRightAndPaintsBeyondSmallMazes) {
    const std::string raw = LevelFiles({"--columns", "35", "--rows", "26", "--half-byte"}, 1).front();
    const std::string small = LevelFiles({"--columns", "20", "--rows", "10"}, 1).front();
    const auto machine = StartedMachine();
    std::vector<ViewerLevel> levels = {{32768, 35, 26, true, false, raw.size()},
                                       {static_cast<std::uint16_t>(32768 + raw.size()), 20, 10, false, false, small.size()}};
    machine->Poke(32768, raw);
    machine->Poke(levels[1].address, small);
    machine->Poke(36000, ViewerBlock(36000, levels, DefaultCodes()));
    StartAt(*machine, 36000);
    Type(*machine, "ppppppaaaa");
    EXPECT_SCREEN(*machine, ExpectedWindow(raw, 35, 26, true, 3, 2), "the bottom right of 35 x 26");
    Type(*machine, "n");
    EXPECT_SCREEN(*machine, ExpectedWindow(small, 20, 10, false), "20 x 10");
    Type(*machine, "pa");
    EXPECT_SCREEN(*machine, ExpectedWindow(small, 20, 10, false), "20 x 10 does not scroll");
    Type(*machine, "b");
    EXPECT_SCREEN(*machine, ExpectedWindow(raw, 35, 26, true), "35 x 26 again, from its top left");
}

}  // namespace
}  // namespace zxmaze::testing
