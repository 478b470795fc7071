// The recipe of docs/game-data.md for a C program on the Spectrum, built and run: zxmaze-cli writes a compressed pack
// as a C header, sdcc builds a program (data/crt0_spectrum.s first, the code at 32768,
// data/dzx0.h's unpacker), makebin turns it into the bytes to load, and on a 48K Spectrum running a
// real ROM (OpenSE BASIC), started by RANDOMIZE USR 32768, it unpacks a level and paints its cells
// in the attributes, then returns to BASIC. Built with --sdcccall 0 too, where only dzx0.h's
// declaration keeps the call right.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "support/cli_call.hpp"
#include "support/spectrum_machine.hpp"
#include "support/temp_dir.hpp"

namespace zxmaze::testing {
namespace {

const char* const kRom = "/usr/share/spectrum-roms/opense.rom";
constexpr std::uint16_t kAttributes = 0x5800;
constexpr std::uint16_t kCodeStart = 32768;
constexpr std::uint8_t kRandomizeToken = 0xF9;
constexpr std::uint8_t kUsrToken = 0xC0;
constexpr std::uint8_t kEnter = 0x0D;

bool HaveTool(const char* name) { return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0; }

std::string DataFile(const char* name) { return std::string(ZXMAZE_DATA_DIR) + "/" + name; }

bool RunTool(const TempDir& dir, const std::string& command) {
    const std::string line = "cd '" + dir.Path().string() + "' && " + command + " >tool.log 2>&1";
    if (std::system(line.c_str()) == 0) return true;
    ADD_FAILURE() << command << ": " << ReadFile(dir.Path() / "tool.log");
    return false;
}

// The program of the recipe: the C block of docs/game-data.md that starts with `name`'s comment.
std::string DocumentedProgram(const std::string& name) {
    const std::string page = ReadFile(std::filesystem::path(ZXMAZE_SOURCE_DIR) / "docs" / "game-data.md");
    const std::size_t start = page.find("```c\n/* " + name + ":");
    if (start == std::string::npos) {
        ADD_FAILURE() << "no C block of " << name << " in docs/game-data.md";
        return {};
    }
    const std::size_t code = start + 5;
    return page.substr(code, page.find("```", code) - code);
}

class SpectrumCProgram : public ::testing::TestWithParam<const char*> {};

TEST_P(SpectrumCProgram, UnpacksALevelIntoTheAttributes) {
    if (!HaveTool("sdcc") || !HaveTool("makebin")) GTEST_SKIP() << "sdcc is not installed (the test command installs it)";
    TempDir dir;
    const CliCall call = RunCliIn(dir.Path(), {"--seed", "7", "--columns", "32", "--rows", "24", "--count", "4", "--format",
                                               "c", "--label", "level", "--pack", "levels.h", "--compress", "zx0",
                                               "--bin", "level{n}.bin", "--output", "level{n}.txt"});
    ASSERT_EQ(call.status, 0) << call.err;
    const CliCall raw = RunCliIn(dir.Path(), {"--seed", "7", "--columns", "32", "--rows", "24", "--count", "4", "--bin",
                                              "raw{n}.bin", "--output", "level{n}.txt"});
    ASSERT_EQ(raw.status, 0) << raw.err;
    WriteFile(dir.Path() / "show_level.c", DocumentedProgram("show_level.c"));
    const std::string sdcc = std::string("sdcc -mz80 ") + GetParam();
    ASSERT_TRUE(RunTool(dir, "sdasz80 -o crt0_spectrum.rel '" + DataFile("crt0_spectrum.s") +
                                 "' && sdasz80 -o dzx0_sdcc.rel '" + DataFile("dzx0_sdcc.s") + "' && " + sdcc +
                                 " -I '" + ZXMAZE_DATA_DIR + "' -c show_level.c && " + sdcc +
                                 " --no-std-crt0 --code-loc 32768 --data-loc 0 crt0_spectrum.rel show_level.rel "
                                 "dzx0_sdcc.rel -o show_level.ihx && makebin -p -s 65536 -o 32768 show_level.ihx show_level.bin"));
    const std::string program = ReadFile(dir.Path() / "show_level.bin");
    ASSERT_GT(program.size(), 768U);  // the four packed levels are in it

    auto machine = std::make_unique<SpectrumMachine>(ReadFile(kRom));
    machine->RunFrames(100);
    machine->Poke(kCodeStart, program);
    machine->Poke(kAttributes, std::string(768, '\x38'));  // BASIC's own colours, to be painted over
    for (const std::uint8_t key : {kRandomizeToken, kUsrToken}) machine->Press(key);
    for (const char digit : std::to_string(kCodeStart)) machine->Press(static_cast<std::uint8_t>(digit));
    machine->Press(kEnter);
    machine->RunFrames(50);

    const std::string level = ReadFile(dir.Path() / "raw2.bin");
    static const std::uint8_t colours[] = {0x78, 0x08, 0x38, 0x00, 0x50, 0x70};
    std::string expected;
    for (const char cell : level) expected += static_cast<char>(colours[static_cast<std::uint8_t>(cell)]);
    // The ROM's report takes the bottom two rows back for BASIC when the program returns.
    EXPECT_TRUE(machine->Bytes(kAttributes, 704) == expected.substr(0, 704)) << "the attributes differ from level 2";
    const std::string report = machine->ScreenRow(23);
    EXPECT_NE(report.find("OK, 0:1"), std::string::npos) << "the ROM's report: " << report;
}

INSTANTIATE_TEST_SUITE_P(CallingConventions, SpectrumCProgram, ::testing::Values("", "--sdcccall 0"),
                         [](const auto& paramInfo) {
                             return std::string(*paramInfo.param ? "sdcccall_0" : "default");
                         });

}  // namespace
}  // namespace zxmaze::testing
