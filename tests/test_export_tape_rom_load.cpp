// A tape with --loader, loaded as a Spectrum user loads it: on a 48K machine running a real ROM
// (OpenSE BASIC, Debian's opense-basic), LOAD "" is typed, the ROM's own tape routine reads the
// tape's pulses from the EAR input, the loader runs by itself, makes room with CLEAR and loads the
// maze. Memory at --org must then hold --bin's bytes, RAMTOP lie just below them, and the ROM
// report that the program ended well.
#include <gtest/gtest.h>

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

struct LoadCase {
    const char* name;
    Args args;  // besides --seed, --bin, --tap and --loader
    std::uint16_t org;
};

// The default maze where the tape loads by default; the largest maze where it ends at the top of
// memory (without the loader's CLEAR it would load over the ROM's machine stack); two mazes on one
// tape at the lowest address the loader takes, of which the first loads and the second waits on
// the tape for the game.
const LoadCase kLoadCases[] = {
    {"default_maze_at_32768", {}, 32768},
    {"largest_maze_at_49152", {"--columns", "128", "--rows", "128", "--org", "#C000"}, 49152},
    {"two_mazes_at_the_lowest_address", {"--columns", "40", "--rows", "30", "--count", "2", "--org", "24077"}, 24077},
};

void PrintTo(const LoadCase& loadCase, std::ostream* out) { *out << loadCase.name; }

class TapeRomLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(TapeRomLoad, RomLoadsTheMazeWithTheLoader) {
    TempDir dir;
    Args args = {"--seed", "7", "--bin", "maze{n}.bin", "--tap", "maze.tap", "--loader"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const CliCall call = RunCliIn(dir.Path(), args);
    ASSERT_EQ(call.status, 0) << call.err;
    const std::string bytes = ReadFile(dir.Path() / "maze1.bin");

    const auto started = StartedMachine();
    SpectrumMachine& machine = *started;
    for (std::uint8_t key : {kLoadToken, std::uint8_t{'"'}, std::uint8_t{'"'}}) machine.Press(key);
    EXPECT_EQ(machine.ScreenRow(23).substr(0, 7), "LOAD \"\"");
    machine.Press(kEnter);
    PlayToTheEnd(machine, ReadFile(dir.Path() / "maze.tap"));

    const std::uint16_t org = GetParam().org;
    EXPECT_EQ(machine.Bytes(org, bytes.size()) == bytes, true) << "memory at " << org << " differs from --bin";
    EXPECT_EQ(machine.Peek(kRamTop) | machine.Peek(kRamTop + 1) << 8, org - 1);
    // The program's second statement ended it without an error: "0 OK, 10:2" in Sinclair's words,
    // "OK, 10:2" in OpenSE's.
    const std::string report = machine.ScreenRow(23);
    EXPECT_TRUE(report.size() >= 8 && report.substr(report.size() - 8) == "OK, 10:2") << "the ROM's report: " << report;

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
