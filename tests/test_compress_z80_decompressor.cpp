// The Z80 routine shipped for games (data/dzx0.asm), assembled by pasmo and run in the z80ex
// emulator: after the call, memory at the destination holds exactly the bytes that were
// compressed, the routine has written nowhere else, and it returns with the stack as it was.
#include <gtest/gtest.h>
#include <z80ex/z80ex.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numeric>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "compress/zx0_compressor.hpp"
#include "support/maze_bytes.hpp"
#include "support/temp_dir.hpp"

namespace zxmaze::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kRoutine = 0xF000;  // where the routine is assembled
constexpr std::uint16_t kReturn = 0xEFFF;   // the routine returns here, to a HALT
constexpr std::uint16_t kStackTop = 0xFFF0;
constexpr std::uint16_t kDestination = 0x0000;
constexpr std::uint8_t kUntouched = 0xA5;

bool HavePasmo() { return std::system("command -v pasmo >/dev/null 2>&1") == 0; }

// The routine, assembled once at kRoutine.
const Bytes& Routine() {
    static const Bytes routine = [] {
        TempDir dir;
        WriteFile(dir.Path() / "routine.asm", "org " + std::to_string(kRoutine) + "\ninclude \"" ZXMAZE_DZX0_ASM "\"\n");
        const std::string command = "cd '" + dir.Path().string() + "' && pasmo routine.asm routine.bin >pasmo.log 2>&1";
        if (std::system(command.c_str()) != 0) {
            ADD_FAILURE() << "pasmo: " << ReadFile(dir.Path() / "pasmo.log");
            return Bytes{};
        }
        const std::string image = ReadFile(dir.Path() / "routine.bin");
        return Bytes(image.begin(), image.end());
    }();
    return routine;
}

struct Machine {
    std::array<std::uint8_t, 65536> memory{};
};

Z80EX_BYTE ReadMemory(Z80EX_CONTEXT*, Z80EX_WORD address, int, void* machine) {
    return static_cast<Machine*>(machine)->memory[address];
}
void WriteMemory(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void* machine) {
    static_cast<Machine*>(machine)->memory[address] = value;
}
Z80EX_BYTE ReadPort(Z80EX_CONTEXT*, Z80EX_WORD, void*) { return 0xFF; }
void WritePort(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
Z80EX_BYTE ReadInterruptVector(Z80EX_CONTEXT*, void*) { return 0xFF; }

struct RunResult {
    Bytes written;                  // memory at the destination, as long as the data
    bool elsewhereUntouched = true; // nothing outside the destination, the stream and the routine changed
    std::uint16_t stackPointer = 0;
    long tStates = 0;
};

// Places the routine, the stream just below it and a return address on the stack, and runs until
// the routine returns (or gives up after far more T-states than any stream needs).
RunResult RunRoutine(const Bytes& stream, std::size_t size) {
    auto machine = std::make_unique<Machine>();
    machine->memory.fill(kUntouched);
    const Bytes& routine = Routine();
    std::copy(routine.begin(), routine.end(), machine->memory.begin() + kRoutine);
    const auto streamStart = static_cast<std::uint16_t>(kReturn - stream.size());
    std::copy(stream.begin(), stream.end(), machine->memory.begin() + streamStart);
    machine->memory[kReturn] = 0x76;  // HALT
    machine->memory[kStackTop - 2] = kReturn & 0xFF;
    machine->memory[kStackTop - 1] = kReturn >> 8;
    const auto before = machine->memory;

    Z80EX_CONTEXT* cpu = z80ex_create(ReadMemory, machine.get(), WriteMemory, machine.get(), ReadPort, nullptr,
                                      WritePort, nullptr, ReadInterruptVector, nullptr);
    z80ex_set_reg(cpu, regPC, kRoutine);
    z80ex_set_reg(cpu, regSP, kStackTop - 2);
    z80ex_set_reg(cpu, regHL, streamStart);
    z80ex_set_reg(cpu, regDE, kDestination);
    RunResult result;
    while (z80ex_get_reg(cpu, regPC) != kReturn && result.tStates < 2000L * 65536) {
        result.tStates += z80ex_step(cpu);
    }
    result.stackPointer = z80ex_get_reg(cpu, regSP);
    z80ex_destroy(cpu);

    result.written.assign(machine->memory.begin() + kDestination, machine->memory.begin() + kDestination + size);
    for (std::size_t address = kDestination + size; address < kStackTop - 8; ++address) {
        if (machine->memory[address] != before[address]) result.elsewhereUntouched = false;
    }
    return result;
}

// Data that fits beside its stream, the routine and the stack.
bool Fits(std::size_t size, std::size_t streamSize) { return kDestination + size + streamSize < kReturn; }

void ExpectRoutineDecodes(const Bytes& data, const std::string& name) {
    if (!HavePasmo()) GTEST_SKIP() << "pasmo is not installed (the test command installs it)";
    const Bytes stream = CompressZx0(data);
    ASSERT_TRUE(Fits(data.size(), stream.size())) << name;
    const RunResult result = RunRoutine(stream, data.size());
    EXPECT_EQ(result.written, data) << name;
    EXPECT_TRUE(result.elsewhereUntouched) << name;
    EXPECT_EQ(result.stackPointer, kStackTop) << name;
    ::testing::Test::RecordProperty("t_states_per_byte", static_cast<int>(result.tStates / static_cast<long>(data.size())));
}

Bytes Random(std::size_t size, std::uint32_t seed, unsigned values = 256) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random() % values);
    return bytes;
}

Bytes RepeatAt(std::size_t offset, std::size_t repeated, std::uint32_t seed) {
    Bytes bytes = Random(offset, seed);
    bytes.insert(bytes.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(repeated));
    return bytes;
}

struct StringCase {
    const char* name;
    Bytes data;
};

class Z80Strings : public ::testing::TestWithParam<StringCase> {};

TEST_P(Z80Strings, DecodeInTheEmulator) { ExpectRoutineDecodes(GetParam().data, GetParam().name); }

Bytes Iota(std::size_t size) {
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
}

// Long lengths and far offsets exercise the routine's 16-bit numbers and the offset's high part.
INSTANTIATE_TEST_SUITE_P(
    Strings, Z80Strings,
    ::testing::Values(StringCase{"one_byte", {0x42}}, StringCase{"two_equal", {7, 7}},
                      StringCase{"all_equal_30000", Bytes(30000, 0x55)}, StringCase{"all_different_256", Iota(256)},
                      StringCase{"pairs_at_offset_1", {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8}},
                      StringCase{"last_offset_reused", {1, 2, 3, 4, 1, 2, 3, 4, 9, 1, 2, 3, 4, 8, 1, 2, 3}},
                      StringCase{"repeat_at_128", RepeatAt(128, 20, 1)}, StringCase{"repeat_at_129", RepeatAt(129, 20, 2)},
                      StringCase{"repeat_at_16384", RepeatAt(16384, 600, 3)},
                      StringCase{"random_two_values", Random(3000, 5, 2)}, StringCase{"random_4000", Random(4000, 6)}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

class Z80Mazes : public ::testing::TestWithParam<MazeCase> {};

TEST_P(Z80Mazes, DecodeInTheEmulator) { ExpectRoutineDecodes(MazeBytes(GetParam(), 104729), GetParam().name); }

INSTANTIATE_TEST_SUITE_P(Generated, Z80Mazes,
                         ::testing::Values(MazeCase{"default_128x64", 128, 64, false, false, {}},
                                           MazeCase{"half_byte_128x64", 128, 64, true, false, {}},
                                           MazeCase{"random_node_64x48", 64, 48, false, true, {}},
                                           MazeCase{"open_100x80", 100, 80, false, false, OpenMaze()},
                                           MazeCase{"plain_128x128", 128, 128, false, false, PlainMaze()},
                                           MazeCase{"busy_90x70", 90, 70, false, true, BusyMaze()}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(Z80Routine, IsAsLongAsItsHeaderSays) {
    if (!HavePasmo()) GTEST_SKIP() << "pasmo is not installed (the test command installs it)";
    std::ifstream file(ZXMAZE_DZX0_ASM);
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    std::smatch size;
    ASSERT_TRUE(std::regex_search(text, size, std::regex("; ([0-9]+) bytes"))) << "no size in the header";
    EXPECT_EQ(std::stoul(size[1].str()), Routine().size());
}

}  // namespace
}  // namespace zxmaze::testing
