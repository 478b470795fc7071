// The data files are for real toolchains, so the real tools read them: pasmo the asm format,
// Debian's z80asm its own, sdasz80 (linked by sdldz80) the sdas format, sdcc -mz80 and the host's
// C compiler the C header, libspectrum and tzxlist the tape. Whatever each tool makes of a file
// must hold the bytes --bin writes, the size constants, the object records and the pack's table.
// Compressed data must decode (with the tests' own ZX0 decoder) from what the tool made back to
// --bin's bytes, with both sizes as constants.
#include <gtest/gtest.h>
#include <libspectrum.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "compress/zx0_compressor.hpp"
#include "export/binary_image.hpp"
#include "export/data_file.hpp"
#include "export/data_label.hpp"
#include "export/tape_image.hpp"
#include "core/cell_code.hpp"
#include "generator/maze_generator.hpp"
#include "report/maze_report.hpp"
#include "run/maze_run.hpp"
#include "support/fake_host.hpp"
#include "support/temp_dir.hpp"
#include "support/zx0_decoder.hpp"

namespace zxmaze::testing {
namespace {

struct ToolCase {
    const char* name;
    int columns;
    int rows;
    bool halfByte;
    std::array<const char*, 6> codes;  // in CodeField order
    int runs;                          // more than one: the runs also go into a pack and one tape
    bool compressed;                   // the data (and the tape's files) as ZX0 streams
};

constexpr std::array<const char*, 6> kDigitCodes = {"0", "1", "2", "3", "4", "5"};

// Sizes from the smallest to the largest, odd and even widths (an odd width in the half-byte coding
// pairs its last column with the one right of the maze), codes of one and two hexadecimal digits.
// Compressed: a stream longer than its data (the smallest maze), packs of both codings, a wide maze.
const ToolCase kToolCases[] = {
    {"smallest_byte", 2, 2, false, {"0F", "1", "e2", "3", "4", "5"}, 1, false},
    {"smallest_half_byte", 2, 2, true, kDigitCodes, 1, false},
    {"odd_byte_two_digits", 37, 21, false, {"00", "FF", "0a", "7F", "e4", "B5"}, 1, false},
    {"odd_half_byte", 37, 21, true, {"a", "F", "0", "9", "c", "E"}, 1, false},
    {"three_columns_half_byte_pack", 3, 5, true, {"7", "1", "2", "3", "d", "b"}, 3, false},
    {"even_byte_pack", 20, 9, false, {"0", "1", "2", "3", "A4", "5B"}, 4, false},
    {"largest_byte", 128, 128, false, {"0", "81", "2", "3", "4", "5"}, 1, false},
    {"largest_half_byte", 128, 128, true, kDigitCodes, 1, false},
    {"compressed_smallest_half_byte", 2, 2, true, kDigitCodes, 1, true},
    {"compressed_odd_half_byte", 37, 21, true, {"a", "F", "0", "9", "c", "E"}, 1, true},
    {"compressed_byte_pack", 20, 9, false, {"0", "1", "2", "3", "A4", "5B"}, 4, true},
    {"compressed_half_byte_pack", 31, 17, true, kDigitCodes, 3, true},
    {"compressed_wide_byte", 128, 40, false, {"0", "81", "2", "3", "4", "5"}, 1, true},
};

// What a tool made of a data file, as text to compare: each constant's value, each array's
// bytes in hexadecimal, and for the pack's table the labels its addresses point at.
using Facts = std::map<std::string, std::string>;

std::string HexText(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (char c : bytes) {
        text += kDigits[static_cast<std::uint8_t>(c) >> 4];
        text += kDigits[static_cast<std::uint8_t>(c) & 15];
    }
    return text;
}

// One maze as the game must find it, worked out from the grid without the writers.
struct ExpectedMaze {
    std::string label;
    int columns = 0;
    int rows = 0;
    std::string cells;    // --bin's bytes
    std::string packed;   // their ZX0 stream when the case is compressed, else empty
    std::string objects;  // (x, y, kind) records, then 255
    std::size_t objectCount = 0;
    CellPlace start;  // the level's ends, as the report finds them
    CellPlace exit;
};

// The constants of a maze's own, by their suffix after its label in capitals.
const char* const kMazeConstants[] = {"_WIDTH", "_HEIGHT", "_SIZE", "_OBJECT_COUNT", "_START_X", "_START_Y", "_EXIT_X", "_EXIT_Y"};

// What every tool must give: the constants and arrays of each maze, the pack's count and table.
struct Expected {
    std::vector<ExpectedMaze> mazes;
    std::string table;  // empty for a single maze
    std::string count;
    std::string packLabel;
    std::array<unsigned, 6> codes{};  // each kind's byte, in CodeField order

    // The constants a game needs besides each maze's own: every kind's code, and a pack's shared size
    // (all the cases' packs are of one size). A single maze names them under its label, a pack under its own.
    std::map<std::string, std::string> Shared() const {
        std::map<std::string, std::string> shared;
        const std::string& label = table.empty() ? mazes.front().label : packLabel;
        const char* const kinds[] = {"_CODE_CORRIDOR", "_CODE_WALL1", "_CODE_PILLAR", "_CODE_WALL2", "_CODE_ENEMY", "_CODE_BOX"};
        for (std::size_t i = 0; i < codes.size(); ++i) shared[ConstantName(label, kinds[i])] = std::to_string(codes[i]);
        if (!table.empty()) {
            shared[ConstantName(label, "_WIDTH")] = std::to_string(mazes.front().columns);
            shared[ConstantName(label, "_HEIGHT")] = std::to_string(mazes.front().rows);
            shared[ConstantName(label, "_SIZE")] = std::to_string(mazes.front().cells.size());
        }
        return shared;
    }

    std::string MaxSize() const { return ConstantName(packLabel, "_MAX_SIZE"); }
    std::string MaxPackedSize() const { return ConstantName(packLabel, "_MAX_PACKED_SIZE"); }
    bool Packed() const { return !mazes.empty() && !mazes.front().packed.empty(); }

    Facts Wanted() const {
        Facts facts = Shared();
        for (const ExpectedMaze& maze : mazes) {
            facts[ConstantName(maze.label, "_WIDTH")] = std::to_string(maze.columns);
            facts[ConstantName(maze.label, "_HEIGHT")] = std::to_string(maze.rows);
            facts[ConstantName(maze.label, "_SIZE")] = std::to_string(maze.cells.size());
            facts[ConstantName(maze.label, "_OBJECT_COUNT")] = std::to_string(maze.objectCount);
            facts[ConstantName(maze.label, "_START_X")] = std::to_string(maze.start.x);
            facts[ConstantName(maze.label, "_START_Y")] = std::to_string(maze.start.y);
            facts[ConstantName(maze.label, "_EXIT_X")] = std::to_string(maze.exit.x);
            facts[ConstantName(maze.label, "_EXIT_Y")] = std::to_string(maze.exit.y);
            if (!maze.packed.empty()) facts[ConstantName(maze.label, "_PACKED_SIZE")] = std::to_string(maze.packed.size());
            facts[maze.label] = HexText(maze.cells);
            facts[maze.label + "_objects"] = HexText(maze.objects);
        }
        if (!table.empty()) {
            facts[count] = std::to_string(mazes.size());
            std::size_t maxSize = 0;
            std::size_t maxPacked = 0;
            for (const ExpectedMaze& maze : mazes) {
                maxSize = std::max(maxSize, maze.cells.size());
                maxPacked = std::max(maxPacked, maze.packed.size());
            }
            facts[MaxSize()] = std::to_string(maxSize);
            if (maxPacked > 0) facts[MaxPackedSize()] = std::to_string(maxPacked);
            std::string labels;
            for (const ExpectedMaze& maze : mazes) labels += (labels.empty() ? "" : " ") + maze.label;
            facts[table] = labels;
        }
        return facts;
    }
};

// A Z80's memory after loading what a tool made, and the tool's symbols.
struct Image {
    std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(65536, 0);
    std::map<std::string, std::uint32_t> symbols;

    std::string Bytes(std::uint32_t at, std::size_t length) const {
        std::string bytes;
        for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>(memory.at((at + i) & 0xFFFF));
        return bytes;
    }
    unsigned Word(std::uint32_t at) const { return memory.at(at) | unsigned{memory.at((at + 1) & 0xFFFF)} << 8; }

    // The facts `expected` asks about, as found in this image.
    Facts Read(const Expected& expected) const {
        Facts facts;
        const auto symbol = [&](const std::string& name) -> std::string {
            const auto found = symbols.find(name);
            return found == symbols.end() ? "(no symbol)" : std::to_string(found->second);
        };
        for (const auto& [name, value] : expected.Shared()) facts[name] = symbol(name);
        const auto array = [&](const std::string& name, std::size_t length) {
            const auto found = symbols.find(name);
            return found == symbols.end() ? "(no symbol)" : HexText(Bytes(found->second, length));
        };
        for (const ExpectedMaze& maze : expected.mazes) {
            for (const char* suffix : kMazeConstants) {
                facts[ConstantName(maze.label, suffix)] = symbol(ConstantName(maze.label, suffix));
            }
            if (maze.packed.empty()) {
                facts[maze.label] = array(maze.label, maze.cells.size());
            } else {
                // As long as the tool's own constant says.
                const std::string size = ConstantName(maze.label, "_PACKED_SIZE");
                facts[size] = symbol(size);
                const auto length = symbols.find(size);
                facts[maze.label] = length == symbols.end() ? "(no size)" : array(maze.label, length->second);
            }
            facts[maze.label + "_objects"] = array(maze.label + "_objects", maze.objects.size());
        }
        if (!expected.table.empty()) {
            facts[expected.count] = symbol(expected.count);
            facts[expected.MaxSize()] = symbol(expected.MaxSize());
            if (expected.Packed()) facts[expected.MaxPackedSize()] = symbol(expected.MaxPackedSize());
            std::string labels;
            const auto table = symbols.find(expected.table);
            for (std::size_t k = 0; table != symbols.end() && k < expected.mazes.size(); ++k) {
                const unsigned address = Word(table->second + 2 * static_cast<std::uint32_t>(k));
                std::string pointsAt = "(" + std::to_string(address) + ")";
                for (const ExpectedMaze& maze : expected.mazes) {
                    if (symbols.count(maze.label) > 0 && symbols.at(maze.label) == address) pointsAt = maze.label;
                }
                labels += (labels.empty() ? "" : " ") + pointsAt;
            }
            facts[expected.table] = labels;
        }
        return facts;
    }
};

std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoul(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// `facts` with each compressed maze's stream decoded: what a game has after unpacking it.
Facts Unpacked(Facts facts, const Expected& expected) {
    for (const ExpectedMaze& maze : expected.mazes) {
        if (maze.packed.empty()) continue;
        std::string& cells = facts[maze.label];
        if (cells.find_first_not_of("0123456789abcdef") != std::string::npos) continue;
        const std::string stream = FromHex(cells);
        const auto decoded = test::DecodeZx0(std::vector<std::uint8_t>(stream.begin(), stream.end()));
        cells = decoded ? HexText(std::string(decoded->begin(), decoded->end())) : "(not a ZX0 stream) " + cells;
    }
    return facts;
}

// Runs `command` in `dir`; its output goes to `log`, which a failure shows.
::testing::AssertionResult RunTool(const TempDir& dir, const std::string& command, const std::string& log) {
    const std::string line = "cd '" + dir.Path().string() + "' && (" + command + ") >" + log + " 2>&1";
    if (std::system(line.c_str()) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << command << " failed:\n" << ReadFile(dir.Path() / log);
}

// pasmo's symbol file: "name<tabs>EQU 0xxxxH".
void ReadPasmoSymbols(const std::string& text, Image& image) {
    std::istringstream lines(text);
    std::string name, equ, value;
    while (lines >> name >> equ >> value) image.symbols[name] = static_cast<std::uint32_t>(std::stoul(value, nullptr, 16));
}

// z80asm's label file: "name:<tab>equ $xxxx".
void ReadZ80asmLabels(const std::string& text, Image& image) {
    std::istringstream lines(text);
    std::string name, equ, value;
    while (lines >> name >> equ >> value) {
        image.symbols[name.substr(0, name.size() - 1)] = static_cast<std::uint32_t>(std::stoul(value.substr(1), nullptr, 16));
    }
}

// sdldz80's NoICE file: "DEF name 0xaddress"; C names lose the '_' sdcc puts before them.
void ReadNoiceSymbols(const std::string& text, bool fromC, Image& image) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string def, name, value;
        if (!(words >> def >> name >> value) || def != "DEF") continue;
        if (fromC && name[0] == '_') name.erase(0, 1);
        image.symbols[name] = static_cast<std::uint32_t>(std::stoul(value, nullptr, 16));
    }
}

// Intel HEX as sdldz80 writes it: data records (type 00) and the end record (01).
void LoadIntelHex(const std::string& text, Image& image) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] != ':') continue;
        const auto byte = [&](std::size_t i) { return static_cast<unsigned>(std::stoul(line.substr(1 + 2 * i, 2), nullptr, 16)); };
        const unsigned length = byte(0);
        const unsigned address = byte(1) << 8 | byte(2);
        if (byte(3) != 0) continue;
        for (unsigned i = 0; i < length; ++i) image.memory.at((address + i) & 0xFFFF) = static_cast<std::uint8_t>(byte(4 + i));
    }
}

std::string Joined(const std::vector<std::string>& names, const char* separator) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : separator) + name;
    return text;
}

// The constants of `expected`, in the order a C program lists them to report them.
std::vector<std::string> ConstantNames(const Expected& expected) {
    std::vector<std::string> names;
    for (const auto& [name, value] : expected.Shared()) names.push_back(name);
    for (const ExpectedMaze& maze : expected.mazes) {
        for (const char* suffix : kMazeConstants) names.push_back(ConstantName(maze.label, suffix));
        if (!maze.packed.empty()) names.push_back(ConstantName(maze.label, "_PACKED_SIZE"));
    }
    if (!expected.table.empty()) {
        names.push_back(expected.count);
        names.push_back(expected.MaxSize());
        if (expected.Packed()) names.push_back(expected.MaxPackedSize());
    }
    return names;
}

// The file of a two-file C program that defines the arrays: the one that asks the header for them.
const char* const kDataFile = "#define LEVEL_IMPLEMENTATION\n#include \"data.h\"\n";

// The other file of a program for the host's C compiler: it includes the header (twice, for the
// guard), sees only its declarations, and prints the facts.
std::string HostProgram(const Expected& expected) {
    std::string program = "#include <stdio.h>\n#include \"data.h\"\n#include \"data.h\" /* the guard must hold */\n"
                          "static void dump(const char *name, const unsigned char *bytes, unsigned long n) {\n"
                          "  unsigned long i; printf(\"%s \", name);\n"
                          "  for (i = 0; i < n; ++i) printf(\"%02x\", bytes[i]);\n  printf(\"\\n\");\n}\n"
                          "int main(void) {\n";
    for (const std::string& name : ConstantNames(expected)) {
        program += "  printf(\"" + name + " %lu\\n\", (unsigned long)(" + name + "));\n";
    }
    for (const ExpectedMaze& maze : expected.mazes) {
        program += "  dump(\"" + maze.label + "\", " + maze.label + ", sizeof " + maze.label + ");\n";
        program += "  dump(\"" + maze.label + "_objects\", " + maze.label + "_objects, sizeof " + maze.label + "_objects);\n";
    }
    if (!expected.table.empty()) {
        program += "  printf(\"" + expected.table + " \");\n";
        for (std::size_t k = 0; k < expected.mazes.size(); ++k) {
            const std::string& label = expected.mazes[k].label;
            program += "  printf(\"" + std::string(k == 0 ? "" : " ") + "%s\", " + expected.table + "[" + std::to_string(k) +
                       "] == " + label + " ? \"" + label + "\" : \"(elsewhere)\");\n";
        }
        program += "  printf(\"\\n\");\n";
    }
    return program + "  return 0;\n}\n";
}

Facts ReadFactLines(const std::string& text) {
    Facts facts;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto space = line.find(' ');
        facts[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    return facts;
}

struct Made {
    std::vector<MazeData> mazes;
    std::vector<std::string> binaries;  // --bin's bytes of each run
};

// Runs the case's mazes in sequence on one generator, as --count does.
Made MakeMazes(const ToolCase& toolCase, Expected& expected, const std::string& label) {
    FakeHost host;
    host.settings[SettingField::Columns] = std::to_string(toolCase.columns);
    host.settings[SettingField::Rows] = std::to_string(toolCase.rows);
    host.settings[SettingField::HallCount] = toolCase.columns > 3 ? "6" : "0";
    host.settings[SettingField::EnemyLeftPercent] = "12";
    host.settings[SettingField::EnemyRightPercent] = "20";
    host.settings[SettingField::BoxPercent] = "10";
    host.coding = toolCase.halfByte ? FileCoding::HalfBytePerCell : FileCoding::BytePerCell;
    CodeTexts codes;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        codes[i] = toolCase.codes[i];
        host.codes[static_cast<CodeField>(i)] = codes[i];
        expected.codes[i] = static_cast<unsigned>(std::stoul(codes[i], nullptr, 16));
    }
    const auto codeByte = [&](CodeField field) {
        return static_cast<char>(std::stoul(codes[static_cast<std::size_t>(field)], nullptr, 16));
    };

    MazeGenerator generator;
    Made made;
    for (int run = 1; run <= toolCase.runs; ++run) {
        GenerateMaze(generator, host, host, static_cast<std::uint64_t>(run) * 7919);
        const auto& settings = generator.Settings();
        const MazeGrid& grid = generator.Grid();
        made.mazes.push_back(MakeMazeData(grid, settings.LastX, settings.LastY, host.coding, codes,
                                          {.listing = true, .bytes = true, .objects = true}));
        const MazeReport report =
            AnalyseMaze(grid, generator.GridAfterGrowth(), generator.Preview(), settings.LastX, settings.LastY);
        made.mazes.back().ends = {report.start, report.exit};
        made.binaries.push_back(AssembleBinaryImage(grid, settings.LastX, settings.LastY, host.coding, codes));
        std::string packed;
        if (toolCase.compressed) {
            const std::string& raw = made.binaries.back();
            const auto stream = CompressZx0(std::span(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size()));
            packed.assign(stream.begin(), stream.end());
            made.mazes.back().bytes = packed;
            made.mazes.back().packed = true;
        }

        ExpectedMaze maze;
        maze.label = toolCase.runs > 1 ? label + std::to_string(run) : label;
        maze.columns = toolCase.columns;
        maze.rows = toolCase.rows;
        maze.cells = made.binaries.back();
        maze.packed = packed;
        maze.start = report.start;
        maze.exit = report.exit;
        for (int y = 0; y < toolCase.rows; ++y) {
            for (int x = 0; x < toolCase.columns; ++x) {
                const std::uint8_t value = grid.At(x, y);
                if (value != CellCode::Enemy && value != CellCode::Box) continue;
                maze.objects += {static_cast<char>(x), static_cast<char>(y),
                                 codeByte(value == CellCode::Enemy ? CodeField::Enemy : CodeField::Box)};
                ++maze.objectCount;
            }
        }
        maze.objects += '\xFF';
        expected.mazes.push_back(maze);
    }
    if (toolCase.runs > 1) {
        expected.table = label + "_table";
        expected.count = ConstantName(label, "_COUNT");
        expected.packLabel = label;
    }
    return made;
}

void PrintTo(const ToolCase& toolCase, std::ostream* out) { *out << toolCase.name; }

// The file of the case in `format`: one maze, or the pack of all.
std::string FormatCase(const Made& made, const DataFileOptions& options) {
    return made.mazes.size() == 1 ? FormatMazeFile(options, made.mazes[0]) : FormatPackFile(options, made.mazes);
}

class Toolchains : public ::testing::TestWithParam<ToolCase> {
protected:
    void SetUp() override {
        made_ = MakeMazes(GetParam(), expected_, "level");
        wanted_ = expected_.Wanted();
    }
    DataFileOptions Options(DataFormat format) const {
        return {.format = format, .label = "level", .labelled = true, .objects = true};
    }

    TempDir dir_;
    Expected expected_;
    Made made_;
    Facts wanted_;
};

TEST_P(Toolchains, PasmoAssemblesTheListingAloneToBinsBytes) {
    for (std::size_t run = 0; run < made_.mazes.size(); ++run) {
        const std::string listing = FormatMazeFile({}, made_.mazes[run]);
        EXPECT_EQ(listing, *made_.mazes[run].listing) << "without a label the listing stays as it is";
        WriteFile(dir_.Path() / "maze.asm", listing);
        ASSERT_TRUE(RunTool(dir_, "pasmo maze.asm maze.bin", "pasmo.log"));
        EXPECT_EQ(ReadFile(dir_.Path() / "maze.bin"), made_.binaries[run]) << "run " << run + 1;
    }
}

TEST_P(Toolchains, PasmoAssemblesTheAsmFormat) {
    WriteFile(dir_.Path() / "data.asm", FormatCase(made_, Options(DataFormat::Asm)));
    ASSERT_TRUE(RunTool(dir_, "pasmo data.asm data.bin data.sym", "pasmo.log"));
    Image image;
    const std::string assembled = ReadFile(dir_.Path() / "data.bin");
    std::copy(assembled.begin(), assembled.end(), image.memory.begin());
    ReadPasmoSymbols(ReadFile(dir_.Path() / "data.sym"), image);
    EXPECT_EQ(Unpacked(image.Read(expected_), expected_), wanted_);
}

TEST_P(Toolchains, Z80asmAssemblesItsFormat) {
    WriteFile(dir_.Path() / "data.asm", FormatCase(made_, Options(DataFormat::Z80asm)));
    ASSERT_TRUE(RunTool(dir_, "z80asm -o data.bin --label=data.lab data.asm", "z80asm.log"));
    Image image;
    const std::string assembled = ReadFile(dir_.Path() / "data.bin");
    std::copy(assembled.begin(), assembled.end(), image.memory.begin());
    ReadZ80asmLabels(ReadFile(dir_.Path() / "data.lab"), image);
    EXPECT_EQ(Unpacked(image.Read(expected_), expected_), wanted_);
}

TEST_P(Toolchains, SdasAssemblesItsFormatAndSdldLinksIt) {
    WriteFile(dir_.Path() / "data.s", FormatCase(made_, Options(DataFormat::Sdas)));
    ASSERT_TRUE(RunTool(dir_, "sdasz80 -o data.rel data.s && sdldz80 -i -j -b _CODE=0x8000 data.ihx data.rel", "sdas.log"));
    Image image;
    LoadIntelHex(ReadFile(dir_.Path() / "data.ihx"), image);
    ReadNoiceSymbols(ReadFile(dir_.Path() / "data.noi"), false, image);
    EXPECT_EQ(Unpacked(image.Read(expected_), expected_), wanted_);
}

// A two-file program: data.c defines the arrays, facts.c sees the header's declarations only. sdcc
// compiles both without a word, sdldz80 links them.
TEST_P(Toolchains, SdccBuildsATwoFileProgramFromTheHeader) {
    WriteFile(dir_.Path() / "data.h", FormatCase(made_, Options(DataFormat::C)));
    WriteFile(dir_.Path() / "data.c", kDataFile);
    // The constants are no symbols: an array holds them for the test to read, and one element per
    // maze takes its address, so the declarations must reach the arrays of the other file.
    const std::vector<std::string> constants = ConstantNames(expected_);
    std::string addresses;
    for (const ExpectedMaze& maze : expected_.mazes) addresses += (addresses.empty() ? "" : ", ") + maze.label;
    WriteFile(dir_.Path() / "facts.c", "#include \"data.h\"\n#include \"data.h\"\nconst unsigned int zxfacts[] = {" +
                                           Joined(constants, ", ") + "};\nconst unsigned char *const zxarrays[] = {" +
                                           addresses + "};\n");
    ASSERT_TRUE(RunTool(dir_, "sdcc -mz80 -c data.c && sdcc -mz80 -c facts.c", "sdcc.log"));
    EXPECT_EQ(ReadFile(dir_.Path() / "sdcc.log"), "") << "sdcc warns";
    ASSERT_TRUE(RunTool(dir_, "sdldz80 -i -j -b _CODE=0x8000 data.ihx facts.rel data.rel", "sdld.log"));
    Image image;
    LoadIntelHex(ReadFile(dir_.Path() / "data.ihx"), image);
    ReadNoiceSymbols(ReadFile(dir_.Path() / "data.noi"), true, image);
    ASSERT_EQ(image.symbols.count("zxfacts"), 1u);
    for (std::size_t i = 0; i < constants.size(); ++i) {
        image.symbols[constants[i]] = image.Word(image.symbols["zxfacts"] + 2 * static_cast<std::uint32_t>(i));
    }
    ASSERT_EQ(image.symbols.count("zxarrays"), 1u);
    for (std::size_t k = 0; k < expected_.mazes.size(); ++k) {
        EXPECT_EQ(image.Word(image.symbols["zxarrays"] + 2 * static_cast<std::uint32_t>(k)),
                  image.symbols[expected_.mazes[k].label])
            << "facts.c's " << expected_.mazes[k].label << " is data.c's";
    }
    EXPECT_EQ(Unpacked(image.Read(expected_), expected_), wanted_);
}

// The same two-file program for gcc and clang, held to their strictest warnings.
TEST_P(Toolchains, GccAndClangBuildATwoFileProgramFromTheHeader) {
    WriteFile(dir_.Path() / "data.h", FormatCase(made_, Options(DataFormat::C)));
    WriteFile(dir_.Path() / "data.c", kDataFile);
    WriteFile(dir_.Path() / "main.c", HostProgram(expected_));
    const std::string strict = " -std=c99 -Wall -Wextra -Wpedantic -Werror";
    for (const std::string& compiler : {"gcc" + strict, "clang" + strict + " -Wmissing-variable-declarations"}) {
        ASSERT_TRUE(RunTool(dir_, compiler + " -o facts main.c data.c && ./facts >facts.txt", "cc.log"));
        EXPECT_EQ(Unpacked(ReadFactLines(ReadFile(dir_.Path() / "facts.txt")), expected_), wanted_) << compiler;
    }
}

struct LibspectrumTapeDeleter {
    void operator()(libspectrum_tape* tape) const { libspectrum_tape_free(tape); }
};

// Each block as libspectrum reads it back from the image: flag, body, checksum.
std::vector<std::string> ReadTapeBlocks(const std::string& image) {
    std::unique_ptr<libspectrum_tape, LibspectrumTapeDeleter> tape(libspectrum_tape_alloc());
    const auto* bytes = reinterpret_cast<const libspectrum_byte*>(image.data());
    if (libspectrum_tape_read(tape.get(), bytes, image.size(), LIBSPECTRUM_ID_TAPE_TAP, "data.tap") !=
        LIBSPECTRUM_ERROR_NONE) {
        return {"(unreadable)"};
    }
    std::vector<std::string> blocks;
    libspectrum_tape_iterator it;
    for (libspectrum_tape_block* block = libspectrum_tape_iterator_init(&it, tape.get()); block != nullptr;
         block = libspectrum_tape_iterator_next(&it)) {
        if (libspectrum_tape_block_type(block) != LIBSPECTRUM_TAPE_BLOCK_ROM) {
            blocks.emplace_back("(not a standard block)");
            continue;
        }
        const auto* data = libspectrum_tape_block_data(block);
        blocks.emplace_back(reinterpret_cast<const char*>(data), libspectrum_tape_block_data_length(block));
    }
    return blocks;
}

std::string Word(unsigned value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }

TEST_P(Toolchains, TapeHoldsEachRunAsACodeFile) {
    std::vector<TapeFile> files;
    std::string listed;  // what tzxlist must say of each file's two blocks
    for (std::size_t run = 0; run < made_.mazes.size(); ++run) {
        const auto start = static_cast<std::uint16_t>(run == 0 ? kDefaultTapeStart : 24576 + 1000 * run);
        const std::string& bytes = made_.mazes[run].bytes.value();  // the stream when compressed
        const std::string length = std::to_string(bytes.size());
        files.push_back({TapeName("level", run + 1), start, bytes});
        std::string name = files.back().name;
        name.resize(10, ' ');
        listed += "Bytes: \"" + name + "\" CODE  " + std::to_string(start) + ", " + length + "\nChecksum: PASS\n" +
                  "Datablock length: " + length + "\nChecksum: PASS\n";
    }
    const std::string image = MakeTapeImage(files);
    WriteFile(dir_.Path() / "data.tap", image);

    const std::vector<std::string> blocks = ReadTapeBlocks(image);
    ASSERT_EQ(blocks.size(), 2 * files.size());
    for (std::size_t k = 0; k < files.size(); ++k) {
        const std::string& header = blocks[2 * k];
        const std::string& data = blocks[2 * k + 1];
        std::string name = files[k].name;
        name.resize(10, ' ');
        const std::string body = std::string(1, '\x03') + name + Word(static_cast<unsigned>(files[k].bytes.size())) +
                                 Word(files[k].start) + Word(32768);
        ASSERT_EQ(header.size(), 19u);
        EXPECT_EQ(header.substr(0, 18), std::string(1, '\0') + body) << "header of run " << k + 1;
        ASSERT_EQ(data.size(), files[k].bytes.size() + 2);
        EXPECT_EQ(data.substr(0, data.size() - 1), "\xFF" + files[k].bytes) << "data of run " << k + 1;
        if (GetParam().compressed) {
            const auto decoded = test::DecodeZx0(std::vector<std::uint8_t>(data.begin() + 1, data.end() - 1));
            ASSERT_TRUE(decoded.has_value()) << "run " << k + 1;
            EXPECT_EQ(std::string(decoded->begin(), decoded->end()), made_.binaries[k]) << "run " << k + 1;
        }
        for (const std::string* block : {&header, &data}) {
            std::uint8_t sum = 0;
            for (char c : *block) sum ^= static_cast<std::uint8_t>(c);
            EXPECT_EQ(sum, 0) << "the checksum makes every block's bytes XOR to zero; run " << k + 1;
        }
    }

    ASSERT_TRUE(RunTool(dir_, "tzxlist data.tap", "tzxlist.txt"));
    std::string titles;
    std::istringstream lines(ReadFile(dir_.Path() / "tzxlist.txt"));
    for (std::string line; std::getline(lines, line);) {
        const auto text = line.find_first_not_of(' ');
        if (text == std::string::npos) continue;
        line.erase(0, text);
        if (line.rfind("Checksum:", 0) == 0) {
            titles += line.find("(PASS)") != std::string::npos ? "Checksum: PASS\n" : line + "\n";
        } else if (line.rfind("Bytes:", 0) == 0 || line.rfind("Datablock length:", 0) == 0) {
            titles += line + "\n";
        }
    }
    EXPECT_EQ(titles, listed);
}

struct TakenLabel {
    const char* name;
    DataFormat format;
};

// Every standard header of C99 to C23 that the compiler has: sdcc's own, and for gcc and clang
// whatever __has_include finds (sdcc's preprocessor knows no __has_include).
std::string StandardHeaders() {
    static const char* const kEvery[] = {
        "assert.h", "complex.h", "ctype.h",  "errno.h",    "fenv.h",   "float.h",     "inttypes.h",
        "iso646.h", "limits.h",  "locale.h", "math.h",     "setjmp.h", "signal.h",    "stdalign.h",
        "stdarg.h", "stdatomic.h", "stdbit.h", "stdbool.h", "stdckdint.h", "stddef.h", "stdint.h",
        "stdio.h",  "stdlib.h",  "stdnoreturn.h", "string.h", "tgmath.h", "threads.h", "time.h",
        "uchar.h",  "wchar.h",   "wctype.h"};
    static const char* const kSdcc[] = {
        "assert.h", "ctype.h",  "errno.h",  "float.h",    "iso646.h", "limits.h",      "math.h",   "setjmp.h",
        "signal.h", "stdalign.h", "stdarg.h", "stdatomic.h", "stdbool.h", "stddef.h", "stdint.h",
        "stdio.h",  "stdlib.h", "stdnoreturn.h", "string.h", "time.h",   "uchar.h",       "wchar.h"};
    std::string text = "#ifdef __SDCC\n";
    for (const char* header : kSdcc) text += "#include <" + std::string(header) + ">\n";
    text += "#if __STDC_VERSION__ > 201710L\n#include <stdckdint.h>\n#endif\n";
    text += "#else\n";
    for (const char* header : kEvery) {
        text += "#if __has_include(<" + std::string(header) + ">)\n#include <" + header + ">\n#endif\n";
    }
    return text + "#endif\n";
}

// gcc and clang in the strict modes of C99 and C23 and in the default GNU mode, each with all its
// warnings as errors; sdcc in its default mode and C23's. Each builds main.c and data.c and links them.
const char* const kEveryCompilerMode =
    "gcc -std=c99 -Wall -Wextra -Wpedantic -Werror main.c data.c && gcc -Wall -Wextra -Werror main.c data.c && "
    "gcc -std=c2x -Wall -Wextra -Werror main.c data.c && "
    "clang -std=c99 -Wall -Wextra -Wpedantic -Wmissing-variable-declarations -Werror main.c data.c && "
    "clang -Wall -Wextra -Wmissing-variable-declarations -Werror main.c data.c && "
    "clang -std=c2x -Wall -Wextra -Wmissing-variable-declarations -Werror main.c data.c && "
    "sdcc -mz80 -c data.c && sdcc -mz80 -c main.c && sdcc -mz80 --std-c2x -c data.c && sdcc -mz80 --std-c2x -c main.c";

// A two-file C program around a header for each of `names` (each a pack of two mazes when `pack`),
// with every standard header included before them in main.c and after them in data.c, using each
// one's arrays and constants.
void WriteCProgram(const TempDir& dir, const std::vector<std::string>& names, const MazeData& maze, bool pack) {
    std::string data, main, sum;
    for (const std::string& name : names) {
        const DataFileOptions options{.format = DataFormat::C, .label = name, .labelled = true, .objects = true};
        const std::string header = name + ".h";
        const std::string entry = pack ? name + "1" : name;
        WriteFile(dir.Path() / header, pack ? FormatPackFile(options, {maze, maze}) : FormatMazeFile(options, maze));
        data += "#define " + ConstantName(name, "_IMPLEMENTATION") + "\n#include \"" + header + "\"\n";
        main += "#include \"" + header + "\"\n";
        sum += " + " + entry + "[" + ConstantName(entry, "_SIZE") + " - 1] + " + entry + "_objects[0] + " +
               ConstantName(entry, "_START_X") + " + " + ConstantName(entry, "_EXIT_Y") + " + " +
               ConstantName(name, "_CODE_WALL1") + (pack ? " + " + name + "_table[1][0]" : "");
    }
    WriteFile(dir.Path() / "data.c", data + StandardHeaders());
    WriteFile(dir.Path() / "main.c", StandardHeaders() + main + "int main(void) { return 0" + sum + "; }\n");
}

MazeData SmallMaze() {
    FakeHost host;
    host.settings[SettingField::Columns] = "6";
    host.settings[SettingField::Rows] = "4";
    MazeGenerator generator;
    GenerateMaze(generator, host, host, 5);
    const CodeTexts codes = {"0", "1", "2", "3", "4", "5"};
    return MakeMazeData(generator.Grid(), 5, 3, host.coding, codes, {.listing = true, .bytes = true, .objects = true});
}

// Names a format takes that look like trouble (another format's words, sdcc's words without their
// underscores, names near those the C library keeps): each format's tools build a file labelled so,
// with code that uses the label; C also as a pack, in two files with every standard header.
TEST(LabelsTaken, BuildInEveryToolOfTheirFormat) {
    using enum DataFormat;
    const TakenLabel labels[] = {
        {"int", Asm}, {"_maze", Asm}, {"Int", Z80asm}, {"sizeof", Z80asm}, {"_level", Sdas}, {"memcpy", Sdas},
        {"hl", C},    {"ld", C},      {"at", C},       {"sfr", C},         {"Main", C},      {"level", C},
        {"x", C},     {"Is", C},      {"e_1", C},      {"Timer", C},       {"Linux", C},
    };
    const MazeData maze = SmallMaze();
    std::vector<std::string> cLabels;
    for (const TakenLabel& label : labels) {
        ASSERT_EQ(LabelProblem(label.name, label.format), std::nullopt) << label.name;
        TempDir dir;
        const std::string name = label.name;
        const std::string file = FormatMazeFile({.format = label.format, .label = name, .labelled = true}, maze);
        switch (label.format) {
            case Asm:
                WriteFile(dir.Path() / "use.asm", "\tld hl," + name + "\r\n" + file);
                EXPECT_TRUE(RunTool(dir, "pasmo use.asm use.bin", "log")) << name;
                break;
            case Z80asm:
                WriteFile(dir.Path() / "use.asm", "\tld hl," + name + "\n" + file);
                EXPECT_TRUE(RunTool(dir, "z80asm -o use.bin use.asm", "log")) << name;
                break;
            case Sdas:
                WriteFile(dir.Path() / "use.s", file + "\tld hl,#" + name + "\n");
                EXPECT_TRUE(RunTool(dir, "sdasz80 -o use.rel use.s", "log")) << name;
                break;
            case C:
                cLabels.push_back(name);
                break;
        }
    }
    for (const bool pack : {false, true}) {
        TempDir dir;
        WriteCProgram(dir, cLabels, maze, pack);
        EXPECT_TRUE(RunTool(dir, kEveryCompilerMode, "log")) << (pack ? "packs" : "single mazes");
    }
}

struct RefusedLabel {
    const char* name;
    bool pack;
    const char* compiler;
};

// The names the C check refuses are no caution: written anyway, each fails to build in the mode
// named (the labels' table in test_export_data_file.cpp holds the check's messages).
TEST(LabelsRefused, WouldFailToBuild) {
    const RefusedLabel labels[] = {
        {"memcpy", false, "gcc -std=c99 -Wall -Wextra -Werror"},  // a built-in: no header needed
        {"putchar", false, "gcc -std=c99 -Wall -Wextra -Werror"},
        {"abs", false, "clang -std=c99 -Wall -Wextra -Werror"},
        {"stdin", false, "clang -std=c99 -Wall -Wextra -Werror"},
        {"size_t", false, "gcc -std=c99 -Wall -Wextra -Werror"},
        {"linux", false, "gcc -Wall -Wextra -Werror"},     // predefined in the GNU mode
        {"INT", false, "gcc -std=c2x -Wall -Wextra -Werror"},  // INT_WIDTH of C23's <limits.h>
        {"y", true, "gcc -Wall -Wextra -Werror"},          // a pack's y1, gcc's Bessel function
    };
    const MazeData maze = SmallMaze();
    for (const RefusedLabel& label : labels) {
        EXPECT_NE(LabelProblem(label.name, DataFormat::C), std::nullopt) << label.name;
        TempDir dir;
        WriteCProgram(dir, {label.name}, maze, label.pack);
        EXPECT_FALSE(RunTool(dir, std::string(label.compiler) + " main.c data.c", "log")) << label.name;
    }
}

// An sdas label that is a symbol of sdcc's library fails without a word: sdldz80 takes the data's
// _strlen for the program's strlen and never pulls the library's, so the game would call its maze.
TEST(LabelsRefused, SdccLibrarySymbolWouldBeTakenForTheFunction) {
    EXPECT_NE(LabelProblem("_strlen", DataFormat::Sdas), std::nullopt);
    TempDir dir;
    WriteFile(dir.Path() / "maze.s", FormatMazeFile({.format = DataFormat::Sdas, .label = "_strlen"}, SmallMaze()));
    WriteFile(dir.Path() / "main.c", "#include <string.h>\nint main(void) { return (int)strlen(\"abc\"); }\n");
    ASSERT_TRUE(RunTool(dir, "sdasz80 -o maze.rel maze.s && sdcc -mz80 -c main.c && sdcc -mz80 main.rel maze.rel", "log"));
    std::istringstream map(ReadFile(dir.Path() / "main.map"));
    std::string owner;
    for (std::string line; std::getline(map, line);) {
        std::istringstream words(line);
        std::string address, name, module;
        if (words >> address >> name >> module && name == "_strlen") owner = module;
    }
    EXPECT_EQ(owner, "_strlen") << "the module that defines _strlen";
}

// The C examples of docs/game-data.md, each block split into its files at the comments that name them
// ("/* game.c: ..."), built with the headers they name: level.h of one maze, levels.h of a compressed
// pack, both labelled level. gcc and clang as strict as for the headers, and sdcc -mz80.
TEST(DocumentedExamples, EveryCExampleBuilds) {
    const std::string page = ReadFile(std::filesystem::path(ZXMAZE_SOURCE_DIR) / "docs" / "game-data.md");
    const MazeData maze = SmallMaze();
    MazeData packed = maze;
    const std::string raw = maze.bytes.value();
    const auto stream = CompressZx0(std::span(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size()));
    packed.bytes = std::string(stream.begin(), stream.end());
    packed.packed = true;
    const DataFileOptions options{.format = DataFormat::C, .label = "level", .labelled = true};
    int blocks = 0;
    for (std::size_t at = page.find("```c\n"); at != std::string::npos; at = page.find("```c\n", at)) {
        at += 5;
        const std::string block = page.substr(at, page.find("```", at) - at);
        TempDir dir;
        WriteFile(dir.Path() / "level.h", FormatMazeFile(options, maze));
        WriteFile(dir.Path() / "levels.h", FormatPackFile(options, {packed, packed}));
        std::map<std::string, std::string> files;
        std::string file = "example.c";
        std::istringstream lines(block);
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("/* ") && line.find(".c") != std::string::npos) {
                file = line.substr(3, line.find(".c") - 1);
            }
            files[file] += line + "\n";
        }
        std::string sources;
        for (const auto& [name, text] : files) {
            WriteFile(dir.Path() / name, text);
            sources += " " + name;
        }
        // dzx0.h from where it is installed from.
        const std::string include = " -I '" + (std::filesystem::path(ZXMAZE_SOURCE_DIR) / "data").string() + "'";
        std::string sdcc;
        for (const auto& [name, text] : files) sdcc += " && sdcc -mz80" + include + " -c " + name;
        EXPECT_TRUE(RunTool(dir,
                            "gcc -std=c99 -Wall -Wextra -Wpedantic -Werror" + include + " -c" + sources +
                                " && clang -std=c99 -Wall -Wextra -Wpedantic -Wmissing-variable-declarations -Werror" +
                                include + " -c" + sources + sdcc,
                            "log"))
            << block;
        ++blocks;
    }
    EXPECT_GE(blocks, 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Toolchains, ::testing::ValuesIn(kToolCases),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
}  // namespace zxmaze::testing
