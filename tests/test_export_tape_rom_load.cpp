// A tape with --loader, loaded as a Spectrum user loads it: on a 48K machine running a real ROM
// (OpenSE BASIC, Debian's opense-basic), LOAD "" is typed, the ROM's own tape routine reads the
// tape's pulses from the EAR input, the loader runs by itself, makes room with CLEAR and loads the
// maze. Memory at --org must then hold --bin's bytes, RAMTOP lie just below them, and the ROM
// report that the program ended well.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "support/cli_call.hpp"
#include "support/spectrum_machine.hpp"
#include "support/temp_dir.hpp"

namespace zxmaze::testing {
namespace {

const char* const kRom = "/usr/share/spectrum-roms/opense.rom";
constexpr std::uint16_t kRamTop = 23730;
constexpr std::uint8_t kLoadToken = 0xEF;
constexpr std::uint8_t kCodeToken = 0xAF;
constexpr std::uint8_t kClearToken = 0xFD;
constexpr std::uint8_t kEnter = 0x0D;

// A machine that has started and waits for a command.
std::unique_ptr<SpectrumMachine> StartedMachine() {
    auto machine = std::make_unique<SpectrumMachine>(ReadFile(kRom));
    machine->RunFrames(100);
    return machine;
}

// Plays the whole tape, and the machine on for a second after it.
void PlayToTheEnd(SpectrumMachine& machine, const std::string& tape) {
    machine.PlayTape(tape);
    while (machine.TapePlaying()) machine.RunFrames(50);
    machine.RunFrames(50);
}

// Whether the ROM's report on the last row says the command or program ended well: "0 OK, ..." in
// Sinclair's words, "OK, ..." in OpenSE's.
bool EndedWell(const std::string& report, const std::string& where) {
    return report.find("OK, " + where) != std::string::npos;
}

// The game's own code for the loader's tape, assembled by pasmo: the loader calls it with
// RANDOMIZE USR once every file is in. It copies the screen as the game would find it to a buffer,
// and leaves a marker where no file loads, so the test sees that it ran and what was on the screen.
const char* const kGameSource =
    "    org 0F000h\n"
    "    ld hl,16384\n"
    "    ld de,0C000h\n"
    "    ld bc,6912\n"
    "    ldir\n"
    "    ld a,05Ah\n"
    "    ld (0F100h),a\n"
    "    ret\n";
constexpr std::uint16_t kGameStart = 0xF000;
constexpr std::uint16_t kScreenCopy = 0xC000;
constexpr std::uint16_t kMarker = 0xF100;
constexpr std::uint8_t kMarkerValue = 0x5A;

struct LoadCase {
    const char* name;
    Args args;  // besides --seed, --bin, --tap and --loader
    std::uint16_t org;
    int runs;            // mazes on the tape, one after another from org
    bool game;           // with the test's game code (--code, --usr)
    bool screen;         // with --scr as the loading screen
    const char* report;  // where the program ended: "10:2" after its second statement
};

// The default maze where the tape loads by default; the largest maze where it ends at the top of
// memory (without the loader's CLEAR it would load over the ROM's machine stack); three mazes, each
// after the one before, and the game's code started by the loader; a loading screen with two mazes
// at the lowest address the loader takes, under the longest loader there is.
const LoadCase kLoadCases[] = {
    {"default_maze_at_32768", {}, 32768, 1, false, false, "10:2"},
    {"largest_maze_at_49152", {"--columns", "128", "--rows", "128", "--org", "#C000"}, 49152, 1, false, false, "10:2"},
    {"three_mazes_and_the_game", {"--columns", "40", "--rows", "30", "--count", "3"}, 32768, 3, true, false, "10:5"},
    {"loading_screen_at_the_lowest_address",
     {"--columns", "64", "--rows", "48", "--count", "2", "--org", "24164"},
     24164,
     2,
     true,
     true,
     "10:7"},
};

void PrintTo(const LoadCase& loadCase, std::ostream* out) { *out << loadCase.name; }

class TapeRomLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(TapeRomLoad, RomLoadsEveryFileWithTheLoader) {
    const LoadCase& load = GetParam();
    TempDir dir;
    Args args = {"--seed", "7", "--bin", "maze{n}.bin", "--tap", "maze.tap", "--loader"};
    args.insert(args.end(), load.args.begin(), load.args.end());
    if (load.game) {
        WriteFile(dir.Path() / "game.asm", kGameSource);
        const std::string pasmo = "cd '" + dir.Path().string() + "' && pasmo game.asm game.bin >pasmo.log 2>&1";
        ASSERT_EQ(std::system(pasmo.c_str()), 0) << ReadFile(dir.Path() / "pasmo.log");
        args.insert(args.end(), {"--code", "game.bin@0xF000", "--usr", "61440"});
    }
    if (load.screen) args.insert(args.end(), {"--scr", "maze{n}.scr"});
    const CliCall call = RunCliIn(dir.Path(), args);
    ASSERT_EQ(call.status, 0) << call.err;

    const auto started = StartedMachine();
    SpectrumMachine& machine = *started;
    for (std::uint8_t key : {kLoadToken, std::uint8_t{'"'}, std::uint8_t{'"'}}) machine.Press(key);
    EXPECT_EQ(machine.ScreenRow(23).substr(0, 7), "LOAD \"\"");
    machine.Press(kEnter);
    PlayToTheEnd(machine, ReadFile(dir.Path() / "maze.tap"));

    std::uint16_t address = load.org;
    for (int run = 1; run <= load.runs; ++run) {
        const std::string bytes = ReadFile(dir.Path() / ("maze" + std::to_string(run) + ".bin"));
        EXPECT_EQ(machine.Bytes(address, bytes.size()) == bytes, true)
            << "memory at " << address << " differs from run " << run << "'s --bin";
        address = static_cast<std::uint16_t>(address + bytes.size());
    }
    EXPECT_EQ(machine.Peek(kRamTop) | machine.Peek(kRamTop + 1) << 8, load.org - 1);
    if (load.game) {
        const std::string game = ReadFile(dir.Path() / "game.bin");
        EXPECT_EQ(machine.Bytes(kGameStart, game.size()) == game, true) << "the game's code is not at 61440";
        EXPECT_EQ(machine.Peek(kMarker), kMarkerValue) << "the loader did not start the game";
    }
    if (load.screen) {
        // The screen as the game found it: the first run's picture, nothing the ROM printed over it.
        const std::string screen = ReadFile(dir.Path() / "maze1.scr");
        const std::string seen = machine.Bytes(kScreenCopy, screen.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < screen.size(); ++i) differ += seen[i] != screen[i];
        EXPECT_EQ(differ, 0u) << "bytes of the screen the game started on differ from --scr's";
    }
    // The program's last statement ended it without an error: "0 OK, 10:2" in Sinclair's words,
    // "OK, 10:2" in OpenSE's.
    const std::string report = machine.ScreenRow(23);
    const std::string ended = std::string("OK, ") + load.report;
    EXPECT_TRUE(report.size() >= ended.size() && report.substr(report.size() - ended.size()) == ended)
        << "the ROM's report: " << report;
}

INSTANTIATE_TEST_SUITE_P(Mazes, TapeRomLoad, ::testing::ValuesIn(kLoadCases),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// What docs/game-data.md tells a user without --loader, held to the ROM: the largest maze at 49152 loaded by
// LOAD "" CODE alone runs over the machine stack below RAMTOP (65367 at power on) and the machine
// crashes; CLEAR 49151 first, and it loads.
TEST(TapeRomLoad, WithoutTheLoaderTheTopOfMemoryNeedsClearFirst) {
    TempDir dir;
    const CliCall call = RunCliIn(dir.Path(), {"--seed", "7", "--bin", "maze.bin", "--tap", "maze.tap", "--columns",
                                               "128", "--rows", "128", "--org", "49152"});
    ASSERT_EQ(call.status, 0) << call.err;
    const std::string bytes = ReadFile(dir.Path() / "maze.bin");
    const std::string tape = ReadFile(dir.Path() / "maze.tap");
    const std::vector<std::uint8_t> load = {kLoadToken, '"', '"', kCodeToken, kEnter};

    const auto crashed = StartedMachine();
    for (std::uint8_t key : load) crashed->Press(key);
    PlayToTheEnd(*crashed, tape);
    EXPECT_FALSE(EndedWell(crashed->ScreenRow(23), "0:1")) << "the ROM's report: " << crashed->ScreenRow(23);
    EXPECT_NE(crashed->Bytes(49152, bytes.size()), bytes);

    const auto cleared = StartedMachine();
    for (std::uint8_t key : {kClearToken, std::uint8_t{'4'}, std::uint8_t{'9'}, std::uint8_t{'1'}, std::uint8_t{'5'},
                             std::uint8_t{'1'}, std::uint8_t{':'}}) {
        cleared->Press(key);
    }
    for (std::uint8_t key : load) cleared->Press(key);
    PlayToTheEnd(*cleared, tape);
    EXPECT_TRUE(EndedWell(cleared->ScreenRow(23), "0:2")) << "the ROM's report: " << cleared->ScreenRow(23);
    EXPECT_EQ(cleared->Bytes(49152, bytes.size()) == bytes, true) << "memory at 49152 differs from --bin";
}

}  // namespace
}  // namespace zxmaze::testing
