// The level viewer (data/viewer.asm, kept in the engine as bytes): the bytes are what pasmo makes
// of the source at any address, and on a 48K Spectrum running a real ROM (OpenSE BASIC) the viewer,
// started from BASIC by RANDOMIZE USR, paints each level's cells in the attributes in the colours
// README names, steps through the levels with N and B, and scrolls a large maze with QAOP.
#include <gtest/gtest.h>

#include <cstdlib>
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

// Puts the levels one after another from `start`, the viewer after them, and starts it.
void PokeAndStart(SpectrumMachine& machine, std::uint16_t start, const std::vector<std::string>& files, int columns,
                  int rows, bool halfByte, bool packed) {
    std::vector<ViewerLevel> levels;
    auto address = start;
    for (const std::string& file : files) {
        machine.Poke(address, file);
        const auto size = static_cast<std::size_t>(halfByte ? (columns + 1) / 2 * rows : columns * rows);
        levels.push_back({address, columns, rows, halfByte, packed, size});
        address = static_cast<std::uint16_t>(address + file.size());
    }
    ASSERT_FALSE(ViewerProblem(address, levels).has_value()) << *ViewerProblem(address, levels);
    machine.Poke(address, ViewerBlock(address, levels, DefaultCodes()));
    StartAt(machine, address);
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

struct PackCase {
    const char* name;
    Args args;  // besides --seed, --count 4, --columns 32 --rows 24 and --bin
    bool halfByte;
    bool packed;
};

const PackCase kPackCases[] = {
    {"bytes", {}, false, false},
    {"bytes_zx0", {"--compress", "zx0"}, false, true},
    {"half_bytes_zx0", {"--half-byte", "--compress", "zx0"}, true, true},
};

void PrintTo(const PackCase& packCase, std::ostream* out) { *out << packCase.name; }

class LevelViewerPack : public ::testing::TestWithParam<PackCase> {};

// Four 32 x 24 levels: each fills the screen in its colours, N and SPACE go on, B goes back, and
// after the last comes the first.
TEST_P(LevelViewerPack, ShowsEachLevelAndStepsThroughThem) {
    const PackCase& pack = GetParam();
    Args size = {"--columns", "32", "--rows", "24"};
    if (pack.halfByte) size.push_back("--half-byte");
    const std::vector<std::string> raw = LevelFiles(size, 4);
    Args args = size;
    args.insert(args.end(), pack.args.begin(), pack.args.end());
    const std::vector<std::string> files = pack.packed ? LevelFiles(args, 4) : raw;
    ASSERT_EQ(files.size(), 4U);

    const auto machine = StartedMachine();
    PokeAndStart(*machine, 32768, files, 32, 24, pack.halfByte, pack.packed);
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

INSTANTIATE_TEST_SUITE_P(Packs, LevelViewerPack, ::testing::ValuesIn(kPackCases),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// A 128 x 64 maze (odd-width half bytes too) scrolls a cell a key, and stops at its edges; a
// small maze shows the outside colour beyond its last column and row.
TEST(LevelViewerScroll, QaopMoveTheWindowOverALargeMaze) {
    const std::vector<std::string> large = LevelFiles({"--compress", "zx0"}, 1);
    const std::string raw = LevelFiles({}, 1).front();
    const auto machine = StartedMachine();
    PokeAndStart(*machine, 32768, large, 128, 64, false, true);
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
