// A tape with --loader, loaded as a Spectrum user loads it: on a 48K machine running a real ROM
// (OpenSE BASIC, Debian's opense-basic), LOAD "" is typed, the ROM's own tape routine reads the
// tape's pulses from the EAR input, the loader runs by itself, makes room with CLEAR and loads the
// maze. Memory at --org must then hold --bin's bytes, RAMTOP lie just below them, and the ROM
// report that the program ended well.
#include <gtest/gtest.h>

#include "support/cli_call.hpp"
#include "support/spectrum_machine.hpp"
#include "support/temp_dir.hpp"

namespace zxmaze::testing {
namespace {

const char* const kRom = "/usr/share/spectrum-roms/opense.rom";
constexpr std::uint16_t kRamTop = 23730;
constexpr std::uint8_t kLoadToken = 0xEF;
constexpr std::uint8_t kEnter = 0x0D;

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

    SpectrumMachine machine(ReadFile(kRom));
    machine.RunFrames(100);  // the ROM starts and waits for a key
    for (std::uint8_t key : {kLoadToken, std::uint8_t{'"'}, std::uint8_t{'"'}}) machine.Press(key);
    EXPECT_EQ(machine.ScreenRow(23).substr(0, 7), "LOAD \"\"");
    machine.Press(kEnter);
    machine.PlayTape(ReadFile(dir.Path() / "maze.tap"));
    while (machine.TapePlaying()) machine.RunFrames(50);
    machine.RunFrames(50);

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

}  // namespace
}  // namespace zxmaze::testing
