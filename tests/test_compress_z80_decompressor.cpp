// The Z80 routines shipped for games (data/dzx0.asm, data/dzx0_fast.asm), assembled by pasmo and
// run in the z80ex emulator: after the call, memory at the destination holds exactly the bytes that
// were compressed, the routine has written nowhere else, and it returns with the stack as it was.
// Each keeps its size and its speed on the default maze. The sdcc routine (data/dzx0_sdcc.s) is
// linked into a C program built by sdcc and run as a whole.
#include <gtest/gtest.h>
#include <z80ex/z80ex.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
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
constexpr std::uint64_t kDefaultMazeSeed = 7;  // the maze the speed limits are measured on

struct Unpacker {
    const char* name;
    const char* file;  // in data/
    const char* entry;
    bool modifiesItself;
    std::size_t maxBytes;
    double maxTStatesPerByte;  // on the default maze
    // Unpacking into contended memory: the default maze at 16384, a 32 x 24 maze into the attributes.
    double maxContendedTStatesPerByte;
    double maxAttributeTStatesPerByte;
};

// Their bytes and T-states per byte of output are exact counts, so the limits are sharp: a change
// that makes a routine larger or slower than this must move the limit on purpose.
constexpr Unpacker kSmall{"dzx0", "dzx0.asm", "dzx0", false, 69, 69.0, 73.0, 77.0};
constexpr Unpacker kFast{"dzx0_fast", "dzx0_fast.asm", "dzx0_fast", true, 271, 55.0, 58.0, 60.5};

void PrintTo(const Unpacker& unpacker, std::ostream* out) { *out << unpacker.name; }

bool HaveTool(const char* name) { return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0; }

std::string DataFile(const char* name) { return std::string(ZXMAZE_DATA_DIR) + "/" + name; }

// Runs a shell command in `dir`, with its output in log; false (and the log reported) when it fails.
bool RunTool(const TempDir& dir, const std::string& command) {
    const std::string line = "cd '" + dir.Path().string() + "' && " + command + " >tool.log 2>&1";
    if (std::system(line.c_str()) == 0) return true;
    ADD_FAILURE() << command << ": " << ReadFile(dir.Path() / "tool.log");
    return false;
}

struct Routine {
    Bytes bytes;  // assembled at kRoutine
    std::uint16_t entry = 0;
};

// A routine, assembled once at kRoutine; its entry is found in pasmo's symbol list.
const Routine& Assembled(const Unpacker& unpacker) {
    static std::map<std::string, Routine> routines;
    const auto found = routines.find(unpacker.file);
    if (found != routines.end()) return found->second;
    Routine routine;
    TempDir dir;
    WriteFile(dir.Path() / "routine.asm",
              "org " + std::to_string(kRoutine) + "\ninclude \"" + DataFile(unpacker.file) + "\"\n");
    if (RunTool(dir, "pasmo routine.asm routine.bin routine.sym")) {
        const std::string image = ReadFile(dir.Path() / "routine.bin");
        routine.bytes.assign(image.begin(), image.end());
        std::smatch entry;
        const std::string symbols = ReadFile(dir.Path() / "routine.sym");
        if (std::regex_search(symbols, entry, std::regex("(^|\n)" + std::string(unpacker.entry) + "\\s+EQU\\s+0?([0-9A-F]+)H"))) {
            routine.entry = static_cast<std::uint16_t>(std::stoul(entry[2].str(), nullptr, 16));
        } else {
            ADD_FAILURE() << "no entry " << unpacker.entry << " in " << symbols;
        }
    }
    return routines.emplace(unpacker.file, routine).first->second;
}

// A 48K Spectrum's contended memory (16384-32767): while the ULA fetches the screen, an access
// there waits 6, 5, 4, 3, 2, 1, 0 or 0 T-states by where it falls in each 8 of the 128 T-states of a
// line of pixels (224 T-states a line); a frame takes 69,888 T-states, and the first such
// access waits at T-state 14,335 after the interrupt.
constexpr std::uint64_t kFrameTStates = 69888;
constexpr std::uint64_t kFirstContended = 14335;

bool Contended(std::uint16_t address) { return address >= 0x4000 && address < 0x8000; }

unsigned ContentionDelay(std::uint64_t time) {
    static const unsigned pattern[8] = {6, 5, 4, 3, 2, 1, 0, 0};
    const std::uint64_t inFrame = time % kFrameTStates;
    if (inFrame < kFirstContended || inFrame >= kFirstContended + 192 * 224) return 0;
    const std::uint64_t inLine = (inFrame - kFirstContended) % 224;
    return inLine < 128 ? pattern[inLine % 8] : 0;
}

struct Machine {
    std::array<std::uint8_t, 65536> memory{};
    // With contention, the time (from a frame's start) at the start of the instruction being run,
    // and the end of its last write to contended memory.
    bool contended = false;
    std::uint64_t instructionStart = 0;
    std::optional<std::uint64_t> contendedWriteEnd;
};

// The wait of an access to contended memory at the current T-state of the instruction; the access's end.
std::uint64_t Contend(Z80EX_CONTEXT* cpu, const Machine& machine) {
    const std::uint64_t time = machine.instructionStart + static_cast<std::uint64_t>(z80ex_op_tstate(cpu));
    const unsigned delay = ContentionDelay(time);
    if (delay != 0) z80ex_w_states(cpu, delay);
    return time + delay + 3;
}

Z80EX_BYTE ReadMemory(Z80EX_CONTEXT* cpu, Z80EX_WORD address, int, void* data) {
    auto& machine = *static_cast<Machine*>(data);
    if (machine.contended && Contended(address)) Contend(cpu, machine);
    return machine.memory[address];
}
void WriteMemory(Z80EX_CONTEXT* cpu, Z80EX_WORD address, Z80EX_BYTE value, void* data) {
    auto& machine = *static_cast<Machine*>(data);
    if (machine.contended && Contended(address)) machine.contendedWriteEnd = Contend(cpu, machine);
    machine.memory[address] = value;
}

// What z80ex cannot see: LDI and LDIR keep the address they wrote on the bus for 2 more T-states
// (and LDIR, when it repeats, for 5 more), and the ULA holds each of them up as it does an access.
// The extra wait after an instruction that wrote to contended memory at `writeEnd`.
std::uint64_t BlockCopyWait(std::uint64_t writeEnd, bool repeats) {
    std::uint64_t time = writeEnd;
    std::uint64_t wait = 0;
    for (int cycle = 0; cycle < (repeats ? 7 : 2); ++cycle) {
        const unsigned delay = ContentionDelay(time);
        wait += delay;
        time += delay + 1;
    }
    return wait;
}
Z80EX_BYTE ReadPort(Z80EX_CONTEXT*, Z80EX_WORD, void*) { return 0xFF; }
void WritePort(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
Z80EX_BYTE ReadInterruptVector(Z80EX_CONTEXT*, void*) { return 0xFF; }

Z80EX_CONTEXT* NewCpu(Machine& machine) {
    return z80ex_create(ReadMemory, &machine, WriteMemory, &machine, ReadPort, nullptr, WritePort, nullptr,
                        ReadInterruptVector, nullptr);
}

struct RunResult {
    Bytes written;                  // memory at the destination, as long as the data
    bool elsewhereUntouched = true; // nothing outside the destination, the stream, the stack and
                                    // (for a routine that modifies itself) the routine changed
    std::uint16_t stackPointer = 0;
    long tStates = 0;
};

// Runs one step of z80ex (an instruction, or the prefix before one) from `time`; its T-states, with
// the waits of contended memory when the machine has them.
long Step(Z80EX_CONTEXT* cpu, Machine& machine, std::uint64_t time) {
    const auto pc = static_cast<std::uint16_t>(z80ex_get_reg(cpu, regPC));
    // LDI or LDIR: ED A0 or ED B0, of which z80ex runs the prefix as a step of its own.
    const bool blockCopy = z80ex_last_op_type(cpu) == 0xED && (machine.memory[pc] | 0x10) == 0xB0;
    machine.instructionStart = time;
    machine.contendedWriteEnd.reset();
    long tStates = z80ex_step(cpu);
    if (blockCopy && machine.contendedWriteEnd) {
        const bool repeats = z80ex_get_reg(cpu, regPC) == static_cast<std::uint16_t>(pc - 1);
        tStates += static_cast<long>(BlockCopyWait(*machine.contendedWriteEnd, repeats));
    }
    return tStates;
}

// Places the routine, the stream just below it and a return address on the stack, and runs until
// the routine returns (or gives up after far more T-states than any stream needs).
RunResult RunRoutine(const Unpacker& unpacker, const Bytes& stream, std::size_t size, std::uint16_t destination = kDestination,
                     bool contended = false) {
    auto machine = std::make_unique<Machine>();
    machine->contended = contended;
    machine->memory.fill(kUntouched);
    const Routine& routine = Assembled(unpacker);
    std::copy(routine.bytes.begin(), routine.bytes.end(), machine->memory.begin() + kRoutine);
    const auto streamStart = static_cast<std::uint16_t>(kReturn - stream.size());
    std::copy(stream.begin(), stream.end(), machine->memory.begin() + streamStart);
    machine->memory[kReturn] = 0x76;  // HALT
    machine->memory[kStackTop - 2] = kReturn & 0xFF;
    machine->memory[kStackTop - 1] = kReturn >> 8;
    const auto before = machine->memory;

    Z80EX_CONTEXT* cpu = NewCpu(*machine);
    z80ex_set_reg(cpu, regPC, routine.entry);
    z80ex_set_reg(cpu, regSP, kStackTop - 2);
    z80ex_set_reg(cpu, regHL, streamStart);
    z80ex_set_reg(cpu, regDE, destination);
    RunResult result;
    while (z80ex_get_reg(cpu, regPC) != kReturn && result.tStates < 2000L * 65536) {
        result.tStates += Step(cpu, *machine, static_cast<std::uint64_t>(result.tStates));
    }
    result.stackPointer = z80ex_get_reg(cpu, regSP);
    z80ex_destroy(cpu);

    result.written.assign(machine->memory.begin() + destination, machine->memory.begin() + destination + size);
    const std::size_t routineEnd = kRoutine + routine.bytes.size();
    for (std::size_t address = destination + size; address < kStackTop - 8; ++address) {
        const bool ownCode = address >= kRoutine && address < routineEnd;
        if (ownCode && unpacker.modifiesItself) continue;
        if (machine->memory[address] != before[address]) result.elsewhereUntouched = false;
    }
    return result;
}

// Data that fits beside its stream, the routine and the stack.
bool Fits(std::size_t size, std::size_t streamSize) { return kDestination + size + streamSize < kReturn; }

RunResult ExpectRoutineDecodes(const Unpacker& unpacker, const Bytes& data, const std::string& name) {
    const Bytes stream = CompressZx0(data);
    EXPECT_TRUE(Fits(data.size(), stream.size())) << name;
    const RunResult result = RunRoutine(unpacker, stream, data.size());
    EXPECT_EQ(result.written, data) << name;
    EXPECT_TRUE(result.elsewhereUntouched) << name;
    EXPECT_EQ(result.stackPointer, kStackTop) << name;
    ::testing::Test::RecordProperty("t_states_per_byte", static_cast<int>(result.tStates / static_cast<long>(data.size())));
    return result;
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

Bytes Iota(std::size_t size) {
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
}

struct StringCase {
    const char* name;
    Bytes data;
};

// Long lengths and far offsets exercise the routines' 16-bit numbers and the offset's high part;
// the lengths of a new offset around 2, 3, 8, 9 and 32 meet every copy of the fast routine.
const std::vector<StringCase>& Strings() {
    static const std::vector<StringCase> strings = {
        {"one_byte", {0x42}},
        {"two_equal", {7, 7}},
        {"all_equal_30000", Bytes(30000, 0x55)},
        {"all_different_256", Iota(256)},
        {"pairs_at_offset_1", {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8}},
        {"last_offset_reused", {1, 2, 3, 4, 1, 2, 3, 4, 9, 1, 2, 3, 4, 8, 1, 2, 3}},
        {"repeat_at_128", RepeatAt(128, 20, 1)},
        {"repeat_at_129", RepeatAt(129, 20, 2)},
        {"repeat_at_16384", RepeatAt(16384, 600, 3)},
        {"repeat_2_at_300", RepeatAt(300, 2, 7)},
        {"repeat_3_at_300", RepeatAt(300, 3, 8)},
        {"repeat_8_at_300", RepeatAt(300, 8, 9)},
        {"repeat_9_at_300", RepeatAt(300, 9, 10)},
        {"repeat_32_at_300", RepeatAt(300, 32, 11)},
        {"repeat_33_at_300", RepeatAt(300, 33, 12)},
        {"random_two_values", Random(3000, 5, 2)},
        {"random_4000", Random(4000, 6)},
    };
    return strings;
}

const std::vector<MazeCase>& Mazes() {
    static const std::vector<MazeCase> mazes = {
        {"default_128x64", 128, 64, false, false, {}},
        {"half_byte_128x64", 128, 64, true, false, {}},
        {"random_node_64x48", 64, 48, false, true, {}},
        {"open_100x80", 100, 80, false, false, OpenMaze()},
        {"plain_128x128", 128, 128, false, false, PlainMaze()},
        {"busy_90x70", 90, 70, false, true, BusyMaze()},
    };
    return mazes;
}

class Z80Strings : public ::testing::TestWithParam<std::tuple<Unpacker, StringCase>> {};

TEST_P(Z80Strings, DecodeInTheEmulator) {
    if (!HaveTool("pasmo")) GTEST_SKIP() << "pasmo is not installed (the test command installs it)";
    const auto& [unpacker, string] = GetParam();
    ExpectRoutineDecodes(unpacker, string.data, string.name);
}

INSTANTIATE_TEST_SUITE_P(Strings, Z80Strings, ::testing::Combine(::testing::Values(kSmall, kFast), ::testing::ValuesIn(Strings())),
                         [](const auto& paramInfo) {
                             return std::string(std::get<0>(paramInfo.param).name) + "_" + std::get<1>(paramInfo.param).name;
                         });

class Z80Mazes : public ::testing::TestWithParam<std::tuple<Unpacker, MazeCase>> {};

TEST_P(Z80Mazes, DecodeInTheEmulator) {
    if (!HaveTool("pasmo")) GTEST_SKIP() << "pasmo is not installed (the test command installs it)";
    const auto& [unpacker, maze] = GetParam();
    ExpectRoutineDecodes(unpacker, MazeBytes(maze, 104729), maze.name);
}

INSTANTIATE_TEST_SUITE_P(Generated, Z80Mazes, ::testing::Combine(::testing::Values(kSmall, kFast), ::testing::ValuesIn(Mazes())),
                         [](const auto& paramInfo) {
                             return std::string(std::get<0>(paramInfo.param).name) + "_" + std::get<1>(paramInfo.param).name;
                         });

class Z80Limits : public ::testing::TestWithParam<Unpacker> {};

// What docs/game-data.md promises: the size, and the T-states per byte written on the default maze
// (the total of the call over the bytes it writes).
TEST_P(Z80Limits, SizeAndSpeedOnTheDefaultMaze) {
    if (!HaveTool("pasmo")) GTEST_SKIP() << "pasmo is not installed (the test command installs it)";
    const Unpacker& unpacker = GetParam();
    EXPECT_LE(Assembled(unpacker).bytes.size(), unpacker.maxBytes);
    const Bytes maze = MazeBytes(Mazes().front(), kDefaultMazeSeed);
    const RunResult result = ExpectRoutineDecodes(unpacker, maze, "default maze");
    const double perByte = static_cast<double>(result.tStates) / static_cast<double>(maze.size());
    EXPECT_LE(perByte, unpacker.maxTStatesPerByte);
    RecordProperty("bytes", static_cast<int>(Assembled(unpacker).bytes.size()));
    RecordProperty("t_states_per_byte_x100", static_cast<int>(perByte * 100));
}

INSTANTIATE_TEST_SUITE_P(Routines, Z80Limits, ::testing::Values(kSmall, kFast),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// The contention model against the 48K's timing: LD A,(HL) takes 7 T-states (4 to fetch, 3 to
// read), 6 more when the read falls on the first contended T-state of a frame, none 6 T-states
// later; LDIR repeating into the screen waits on its write and on each of its 7 T-states after.
TEST(Z80Contention, WaitsAsTheUlaHoldsTheProcessor) {
    struct Timing {
        std::uint64_t start;
        std::vector<std::uint8_t> code;
        long tStates;
    };
    const Timing timings[] = {
        {kFirstContended - 4, {0x7E}, 13},
        {kFirstContended + 2, {0x7E}, 7},
        {kFirstContended - 100, {0x7E}, 7},
        {kFirstContended + 192 * 224, {0x7E}, 7},
        // LDIR from 0x8000 to 0x4000 that repeats: fetches 8, the read 3, the write at 14,335
        // waits 6 and ends at 14,344, then 7 cycles of 1 T-state from there wait 5, 0, 6, 0, 6,
        // 0, 6 (at 9, 15, 16, 23, 24, 31, 32 T-states into the line).
        {kFirstContended - 11, {0xED, 0xB0}, 21 + 6 + 23},
    };
    for (const Timing& step : timings) {
        auto machine = std::make_unique<Machine>();
        machine->contended = true;
        std::copy(step.code.begin(), step.code.end(), machine->memory.begin() + 0x9000);
        Z80EX_CONTEXT* cpu = NewCpu(*machine);
        z80ex_set_reg(cpu, regPC, 0x9000);
        z80ex_set_reg(cpu, regHL, step.code.size() == 1 ? 0x4000 : 0x8000);
        z80ex_set_reg(cpu, regDE, 0x4000);
        z80ex_set_reg(cpu, regBC, 2);
        long tStates = 0;
        do {
            tStates += Step(cpu, *machine, step.start + static_cast<std::uint64_t>(tStates));
        } while (z80ex_last_op_type(cpu) != 0);
        z80ex_destroy(cpu);
        EXPECT_EQ(tStates, step.tStates) << "from T-state " << step.start;
    }
}

// What the unpackers' table gives beside the speed in plain memory: unpacking into contended
// memory, the default maze from 16384 (its 8,192 bytes cover the screen and 1,280 bytes after it)
// and a 32 x 24 maze straight into the attributes, started just after an interrupt (as after a
// HALT), against the same into 32768.
TEST_P(Z80Limits, SpeedIntoContendedMemory) {
    if (!HaveTool("pasmo")) GTEST_SKIP() << "pasmo is not installed (the test command installs it)";
    const Unpacker& unpacker = GetParam();
    struct Target {
        const char* name;
        Bytes data;
        std::uint16_t destination;
        double maxTStatesPerByte;
    };
    const Target targets[] = {
        {"default_maze_at_16384", MazeBytes(Mazes().front(), kDefaultMazeSeed), 0x4000, unpacker.maxContendedTStatesPerByte},
        {"32x24_into_the_attributes", MazeBytes({"32x24", 32, 24, false, false, {}}, kDefaultMazeSeed), 0x5800,
         unpacker.maxAttributeTStatesPerByte}};
    for (const Target& target : targets) {
        const Bytes stream = CompressZx0(target.data);
        const RunResult plain = RunRoutine(unpacker, stream, target.data.size(), 0x8000);
        const RunResult contended = RunRoutine(unpacker, stream, target.data.size(), target.destination, true);
        EXPECT_EQ(contended.written, target.data) << target.name;
        const double size = static_cast<double>(target.data.size());
        const double perByte = static_cast<double>(contended.tStates) / size;
        EXPECT_GT(contended.tStates, plain.tStates) << target.name;
        EXPECT_LE(perByte, target.maxTStatesPerByte) << target.name;
        RecordProperty(std::string(target.name) + "_t_states_per_byte_x100", static_cast<int>(perByte * 100));
        RecordProperty(std::string(target.name) + "_plain_t_states_per_byte_x100",
                       static_cast<int>(static_cast<double>(plain.tStates) / size * 100));
    }
}

std::size_t HeaderSize(const char* file) {
    std::ifstream in(DataFile(file));
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::smatch size;
    if (!std::regex_search(text, size, std::regex("; ([0-9]+) bytes"))) {
        ADD_FAILURE() << "no size in the header of " << file;
        return 0;
    }
    return std::stoul(size[1].str());
}

TEST(Z80Routines, AreAsLongAsTheirHeadersSay) {
    if (!HaveTool("pasmo")) GTEST_SKIP() << "pasmo is not installed (the test command installs it)";
    for (const Unpacker& unpacker : {kSmall, kFast}) {
        EXPECT_EQ(HeaderSize(unpacker.file), Assembled(unpacker).bytes.size()) << unpacker.file;
    }
}

// The bytes of an Intel hex file from its lowest address to its highest, 0 in the gaps.
Bytes IntelHexBytes(const std::string& hex, std::uint16_t* lowest) {
    std::map<std::size_t, std::uint8_t> memory;
    std::istringstream lines(hex);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.size() < 11 || line[0] != ':' || line.substr(7, 2) != "00") continue;
        const auto count = std::stoul(line.substr(1, 2), nullptr, 16);
        const auto address = std::stoul(line.substr(3, 4), nullptr, 16);
        for (std::size_t index = 0; index < count; ++index) {
            memory[address + index] = static_cast<std::uint8_t>(std::stoul(line.substr(9 + 2 * index, 2), nullptr, 16));
        }
    }
    Bytes bytes;
    if (memory.empty()) return bytes;
    *lowest = static_cast<std::uint16_t>(memory.begin()->first);
    bytes.resize(memory.rbegin()->first - *lowest + 1);
    for (const auto& [address, byte] : memory) bytes[address - *lowest] = byte;
    return bytes;
}

// The sdcc routine is data/dzx0.asm in another syntax: linked at the same address, the same bytes,
// and so the same size and speed.
TEST(Z80SdccRoutine, IsTheSmallRoutineByteForByte) {
    if (!HaveTool("pasmo") || !HaveTool("sdasz80")) GTEST_SKIP() << "pasmo or sdcc is not installed (the test command installs them)";
    TempDir dir;
    ASSERT_TRUE(RunTool(dir, "sdasz80 -o dzx0.rel '" + DataFile("dzx0_sdcc.s") + "' && sdldz80 -n -i dzx0.ihx -b _CODE=" +
                             std::to_string(kRoutine) + " dzx0.rel"));
    std::uint16_t address = 0;
    const Bytes bytes = IntelHexBytes(ReadFile(dir.Path() / "dzx0.ihx"), &address);
    EXPECT_EQ(address, kRoutine);
    EXPECT_EQ(bytes, Assembled(kSmall).bytes);
    EXPECT_EQ(HeaderSize("dzx0_sdcc.s"), bytes.size());
}

// A C program built by sdcc -mz80 (its own start-up code, its calling convention) calls
// dzx0(packed, out) and stops; memory at `out` then holds the data.
TEST(Z80SdccRoutine, UnpacksInACProgramBuiltBySdcc) {
    if (!HaveTool("sdcc")) GTEST_SKIP() << "sdcc is not installed (the test command installs it)";
    constexpr std::uint16_t kOut = 0x8000;
    const std::vector<StringCase> cases = {{"default maze", MazeBytes(Mazes().front(), kDefaultMazeSeed)},
                                           {"far offset, long copy", RepeatAt(16384, 600, 3)}};
    for (const StringCase& data : cases) {
        const Bytes stream = CompressZx0(data.data);
        std::string program = "void dzx0(const void *src, void *dst);\nstatic const unsigned char packed[] = {";
        for (const std::uint8_t byte : stream) program += std::to_string(byte) + ",";
        program += "};\n__at(" + std::to_string(kOut) + ") unsigned char out[" + std::to_string(data.data.size()) +
                   "];\nvoid main(void) { dzx0(packed, out); }\n";
        TempDir dir;
        WriteFile(dir.Path() / "program.c", program);
        ASSERT_TRUE(RunTool(dir, "sdasz80 -o dzx0.rel '" + DataFile("dzx0_sdcc.s") +
                                 "' && sdcc -mz80 program.c dzx0.rel -o program.ihx"))
            << data.name;
        std::uint16_t lowest = 0;
        const Bytes image = IntelHexBytes(ReadFile(dir.Path() / "program.ihx"), &lowest);
        ASSERT_EQ(lowest, 0) << data.name;

        auto machine = std::make_unique<Machine>();
        std::copy(image.begin(), image.end(), machine->memory.begin());
        Z80EX_CONTEXT* cpu = NewCpu(*machine);
        long tStates = 0;
        while (!z80ex_doing_halt(cpu) && tStates < 2000L * 65536) tStates += z80ex_step(cpu);
        z80ex_destroy(cpu);
        const Bytes out(machine->memory.begin() + kOut, machine->memory.begin() + kOut + data.data.size());
        EXPECT_EQ(out, data.data) << data.name;
    }
}

}  // namespace
}  // namespace zxmaze::testing
