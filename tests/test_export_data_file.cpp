// The data writers' own rules: which labels every toolchain takes, the design's listing kept whole
// under a label, data given already packed, and the names and places of tape files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "export/data_file.hpp"
#include "export/data_label.hpp"
#include "export/tape_image.hpp"
#include "generator/maze_generator.hpp"
#include "run/maze_run.hpp"
#include "support/fake_host.hpp"
#include "support/temp_dir.hpp"

namespace zxmaze::testing {
namespace {

struct LabelCase {
    const char* name;
    DataFormat format;
    const char* problem;  // nullptr: taken
};

// What a label the C toolchains have already is told.
#define HAVE_TAIL "a name the C compilers or their libraries have"
#define HAVE HAVE_TAIL " (a macro, a function, a type or a built-in)"

constexpr const char* kNoIdentifier = "is no identifier: a letter or '_', then letters, digits and '_'";

// Each format takes the names all its toolchains take: the assemblers refuse their own words in any
// case, C refuses its keywords and the names it keeps for the compiler; sdas labels are C's names
// with an underscore before them.
TEST(DataLabel, TakesTheNamesEveryToolchainOfTheFormatTakes) {
    using enum DataFormat;
    const LabelCase cases[] = {
        {"maze", Asm, nullptr},
        {"Level_2", C, nullptr},
        {"abcdefghijklmnopqrstuvwxyz012345", Z80asm, nullptr},  // 32 characters
        {"ix1", Asm, nullptr},
        {"", Asm, kNoIdentifier},
        {"2maze", C, kNoIdentifier},
        {"my-maze", Sdas, kNoIdentifier},
        {"maze one", Z80asm, kNoIdentifier},
        {"caf\xC3\xA9", C, kNoIdentifier},
        {"abcdefghijklmnopqrstuvwxyz0123456", Asm, "is longer than 32 characters"},
        // Registers, conditions, instructions, directives and operators, in any case.
        {"HL", Asm, "is a word Z80 assemblers reserve"},
        {"a", Z80asm, "is a word Z80 assemblers reserve"},
        {"ld", Sdas, "is a word Z80 assemblers reserve"},
        {"Defb", Asm, "is a word Z80 assemblers reserve"},
        {"nz", Z80asm, "is a word Z80 assemblers reserve"},
        {"ifdef", Z80asm, "is a word Z80 assemblers reserve"},
        {"high", Asm, "is a word Z80 assemblers reserve"},
        {"MOD", Sdas, "is a word Z80 assemblers reserve"},
        // C names mean nothing to an assembler, and Z80 words nothing to C.
        {"int", Asm, nullptr},
        {"_maze", Asm, nullptr},
        {"hl", C, nullptr},
        {"ld", C, nullptr},
        {"_level", Sdas, nullptr},
        {"_int", Sdas, "is the C keyword int to C programs, which see it without its underscore"},
        {"_bool", Sdas, "is the C keyword bool to C programs, which see it without its underscore"},
        // C: every standard's keywords and gcc's and clang's own; names C keeps for the compiler,
        // sdcc's words among them; the entry point.
        {"int", C, "is a keyword of C"},
        {"const", C, "is a keyword of C"},
        {"restrict", C, "is a keyword of C"},
        {"_Bool", C, "is a keyword of C"},
        {"bool", C, "is a keyword of C"},
        {"nullptr", C, "is a keyword of C"},
        {"typeof", C, "is a keyword of C"},
        {"asm", C, "is a keyword of C"},
        {"__x", C, "begins with two underscores, which C keeps for the compiler"},
        {"__at", C, "begins with two underscores, which C keeps for the compiler"},
        {"__sfr", C, "begins with two underscores, which C keeps for the compiler"},
        {"__asm", C, "begins with two underscores, which C keeps for the compiler"},
        {"_X", C, "begins with an underscore, which C keeps for the compiler and its library"},
        {"_level", C, "begins with an underscore, which C keeps for the compiler and its library"},
        {"_", C, "begins with an underscore, which C keeps for the compiler and its library"},
        {"main", C, "names the program's entry point in C"},
        {"at", C, nullptr},  // sdcc -mz80 takes its words only with their underscores
        // C: names the compilers or their libraries have, as the label or as a name made of it: gcc's
        // built-ins (fail with no header), declarations of the standard headers, predefined macros,
        // the limits of C23's <limits.h> and <stdint.h>, sdcc's library; a pack's mazes are numbered.
        {"memcpy", C, "is " HAVE},
        {"putchar", C, "is " HAVE},
        {"exit", C, "is " HAVE},
        {"stdin", C, "is " HAVE},
        {"errno", C, "is " HAVE},
        {"FILE", C, "is " HAVE},
        {"size_t", C, "is " HAVE},
        {"linux", C, "is " HAVE},
        {"i386", C, "is " HAVE},
        {"index", C, "is " HAVE},  // gcc's built-in in its default mode
        {"INT", C, "would make the name INT_WIDTH, which is " HAVE},
        {"Int", C, "would make the name INT_WIDTH, which is " HAVE},
        {"LONG", C, "would make the name LONG_WIDTH, which is " HAVE},
        {"size", C, "would make the name SIZE_WIDTH, which is " HAVE},
        {"y", C, "would make the name y1 (in a pack), which is " HAVE},  // a pack's first maze: gcc's Bessel function
        {"RtcRead", C, "is " HAVE},                          // sdcc's library
        // C: names the standard keeps for its library's future, as the label or a constant's name.
        {"island", C, "<ctype.h> keeps names of is and a small letter"},
        {"memory", C, "<string.h> keeps names of mem and a small letter"},
        {"edge", C, "would make the name EDGE_WIDTH, and <errno.h> keeps names of E and a capital letter or a digit"},
        {"e2", C, "would make the name E2_WIDTH, and <errno.h> keeps names of E and a capital letter or a digit"},
        {"interior", C,
         "would make the name INTERIOR_WIDTH, and <stdint.h> keeps names of INT ending in _WIDTH, _MAX, _MIN or _C"},
        {"sight", C, "would make the name SIGHT_WIDTH, and <signal.h> keeps names of SIG and a capital letter"},
        {"flt_x", C, "would make the name FLT_X_WIDTH, and <float.h> keeps names of FLT_ and a capital letter"},
        {"level", C, nullptr},
        {"Level_2", C, nullptr},
        {"Is", C, nullptr},
        {"e_1", C, nullptr},
        // sdas: the symbols of sdcc's library, which a link meets; a C library name behind '_'.
        {"_memcpy", Sdas, "is a symbol of sdcc's library, which a program linked with it has already"},
        {"__divu16", Sdas, "is a symbol of sdcc's library, which a program linked with it has already"},
        {"_stdin", Sdas, "is stdin to C programs, which see it without its underscore: " HAVE_TAIL},
        {"memcpy", Sdas, nullptr},
        {"edge", Sdas, nullptr},
    };
    for (const LabelCase& label : cases) {
        const auto problem = LabelProblem(label.name, label.format);
        const std::string start = "'" + std::string(label.name) + "'";
        const std::string expected = !label.problem                ? "(taken)"
                                     : label.problem[0] == '<' ? start + ": " + label.problem
                                                               : start + " " + label.problem;
        EXPECT_EQ(problem.value_or("(taken)"), expected) << label.name << " in format " << static_cast<int>(label.format);
    }
    EXPECT_EQ(ConstantName("Level_2", "_SIZE"), "LEVEL_2_SIZE");
}

// A small finished maze of the window's defaults otherwise.
MazeData SmallMaze(const MazeDataParts& parts) {
    FakeHost host;
    host.settings[SettingField::Columns] = "9";
    host.settings[SettingField::Rows] = "5";
    MazeGenerator generator;
    GenerateMaze(generator, host, host, 3);
    CodeTexts codes = {"0", "1", "2", "3", "4", "5"};
    const auto& settings = generator.Settings();
    return MakeMazeData(generator.Grid(), settings.LastX, settings.LastY, host.coding, codes, parts);
}

// Every name a data file makes of its label (its arrays and constants, a pack's and its mazes', packed
// or not) is one the label's check knows of, so no new constant slips past the names C reserves.
TEST(DataLabel, KnowsEveryNameAFileMakesOfTheLabel) {
    MazeData maze = SmallMaze({.listing = true, .bytes = true, .objects = true});
    MazeData packed = maze;
    packed.packed = true;
    const std::regex word("[A-Za-z_][A-Za-z0-9_]*");
    for (const DataFormat format : {DataFormat::C, DataFormat::Sdas, DataFormat::Z80asm}) {
        const DataFileOptions options{.format = format, .label = "zq", .labelled = true, .objects = true};
        const std::string text = FormatPackFile(options, {maze, packed, maze}) + FormatMazeFile(options, packed) +
                                 FormatMazeFile(options, maze);
        int names = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it) {
            const std::string name = it->str();
            if (!name.starts_with("zq") && !name.starts_with("ZQ")) continue;
            EXPECT_TRUE(NameOfLabel(name, "zq")) << name;
            ++names;
        }
        EXPECT_GT(names, 20) << static_cast<int>(format);
    }
    EXPECT_FALSE(NameOfLabel("zq01", "zq"));
    EXPECT_FALSE(NameOfLabel("ZQ_OTHER", "zq"));
}

// Under a label the listing's rows are indented, as every directive of a labelled file is; nothing
// else of them changes.
TEST(DataFile, ALabelAddsLinesToTheListingAndIndentsItsRows) {
    const MazeData maze = SmallMaze({.listing = true, .bytes = false, .objects = false});
    const std::string labelled = FormatMazeFile({.format = DataFormat::Asm, .label = "lvl", .labelled = true}, maze);
    const std::string added = "LVL_WIDTH equ 9\r\nLVL_HEIGHT equ 5\r\nLVL_SIZE equ 45\r\nLVL_CODE_CORRIDOR equ 0\r\n"
                              "LVL_CODE_WALL1 equ 1\r\nLVL_CODE_PILLAR equ 2\r\nLVL_CODE_WALL2 equ 3\r\n"
                              "LVL_CODE_ENEMY equ 4\r\nLVL_CODE_BOX equ 5\r\nlvl:\r\n";
    const std::string& listing = *maze.listing;
    const std::size_t heading = listing.find("\r\n\r\n") + 4;
    std::string rows;
    for (std::size_t at = heading; at < listing.size(); at = listing.find("\r\n", at) + 2) {
        rows += "\t" + listing.substr(at, listing.find("\r\n", at) + 2 - at);
    }
    EXPECT_EQ(labelled, listing.substr(0, heading) + added + rows);
    EXPECT_EQ(FormatMazeFile({.format = DataFormat::Asm}, maze), listing) << "without a label it is the listing";
}

// sjasmplus reads a line's first word as a label when it starts in the first column, and as an
// instruction or directive only after white space (its --dirbol switch aside); labels may end in a
// colon. pasmo and z80asm read both ways. So in every assembler file with labels, a line is empty,
// a comment, a label (with its colon, or a constant's name before equ or ==) in the first column, or
// indented text that starts with a directive.
std::string LayoutProblem(const std::string& text) {
    static const std::vector<std::string> kDirectives = {"defb", "dw", "defw", ".db", ".dw", ".module", ".area"};
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        const std::string where = "line " + std::to_string(number) + " '" + line + "': ";
        if (line[0] == ' ' || line[0] == '\t') {
            std::istringstream words(line);
            std::string directive;
            words >> directive;
            if (std::find(kDirectives.begin(), kDirectives.end(), directive) == kDirectives.end()) {
                return where + "indented, but no directive";
            }
            continue;
        }
        const auto end = line.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
        const std::string label = line.substr(0, end);
        const std::string rest = end == std::string::npos ? "" : line.substr(end);
        if (label.empty() || std::find(kDirectives.begin(), kDirectives.end(), label) != kDirectives.end()) {
            return where + "a directive in the first column";
        }
        if (rest != ":" && rest != "::" && !rest.starts_with(" equ ") && !rest.starts_with(": equ ") &&
            !rest.starts_with(" == ")) {
            return where + "a label with more after it";
        }
    }
    return "";
}

TEST(DataFile, AssemblerFilesPutLabelsInTheFirstColumnAndIndentDirectives) {
    MazeData maze = SmallMaze({.listing = true, .bytes = true, .objects = true});
    MazeData packed = maze;
    packed.bytes = std::string("\x01\x80\xFF", 3);
    packed.packed = true;
    for (DataFormat format : {DataFormat::Asm, DataFormat::Z80asm, DataFormat::Sdas}) {
        const DataFileOptions options = {.format = format, .label = "lvl", .labelled = true, .objects = true};
        for (const std::string& file : {FormatMazeFile(options, maze), FormatMazeFile(options, packed),
                                        FormatPackFile(options, {maze, packed, maze})}) {
            EXPECT_EQ(LayoutProblem(file), "") << file;
        }
    }
    // The rule catches what sjasmplus would misread.
    EXPECT_EQ(LayoutProblem("lvl:\r\ndefb #01\r\n"), "line 2 'defb #01': a directive in the first column");
    EXPECT_EQ(LayoutProblem("\tlvl:\r\n"), "line 1 '\tlvl:': indented, but no directive");
}

// Data a later step packed smaller: written as it is, sized by its own constant, checked by pasmo
// and the host's C compiler.
TEST(DataFile, PackedBytesAreWrittenAsGivenWithTheirOwnSize) {
    MazeData maze = SmallMaze({.listing = true, .bytes = true, .objects = false});
    maze.bytes = std::string("\x01\x80\xFF\x00\x2A", 5);
    maze.packed = true;
    TempDir dir;
    WriteFile(dir.Path() / "data.asm", FormatMazeFile({.format = DataFormat::Asm, .label = "lvl", .labelled = true}, maze) +
                                           "defb LVL_PACKED_SIZE, LVL_SIZE\r\n");
    const std::string pasmo = "cd '" + dir.Path().string() + "' && pasmo data.asm data.bin >pasmo.log 2>&1";
    ASSERT_EQ(std::system(pasmo.c_str()), 0) << ReadFile(dir.Path() / "pasmo.log");
    EXPECT_EQ(ReadFile(dir.Path() / "data.bin"), std::string("\x01\x80\xFF\x00\x2A\x05\x2D", 7));

    WriteFile(dir.Path() / "data.h", FormatMazeFile({.format = DataFormat::C, .label = "lvl"}, maze));
    WriteFile(dir.Path() / "main.c", "#include <stdio.h>\n#define LVL_IMPLEMENTATION\n#include \"data.h\"\nint main(void) {\n"
                                     "  fwrite(lvl, 1, sizeof lvl, stdout);\n"
                                     "  printf(\"%d %d\", LVL_PACKED_SIZE, LVL_SIZE);\n  return 0;\n}\n");
    const std::string cc = "cd '" + dir.Path().string() + "' && cc -Wall -Werror -o main main.c >cc.log 2>&1 && ./main >out";
    ASSERT_EQ(std::system(cc.c_str()), 0) << ReadFile(dir.Path() / "cc.log");
    EXPECT_EQ(ReadFile(dir.Path() / "out"), std::string("\x01\x80\xFF\x00\x2A", 5) + "5 45");
}

// A pack of one size names that size as a single maze does; of several sizes only their largest
// (the real tools read the one-size packs in test_export_toolchains). The codes come once either way.
TEST(DataFile, APackNamesItsSizeOnlyWhenItsMazesShareIt) {
    const MazeData maze = SmallMaze({.listing = false, .bytes = true, .objects = false});
    MazeData wider = maze;
    wider.columns = 10;
    wider.size = 50;
    wider.bytes = std::string(50, '\x01');
    const DataFileOptions options = {.format = DataFormat::C, .label = "lvl"};
    const auto has = [](const std::string& file, const std::string& line) { return file.find(line) != std::string::npos; };
    const std::string same = FormatPackFile(options, {maze, maze});
    EXPECT_TRUE(has(same, "#define LVL_WIDTH 9\n#define LVL_HEIGHT 5\n#define LVL_SIZE 45\n")) << same;
    const std::string mixed = FormatPackFile(options, {maze, wider});
    EXPECT_FALSE(has(mixed, "LVL_WIDTH ")) << mixed;
    EXPECT_TRUE(has(mixed, "#define LVL_MAX_SIZE 50\n")) << mixed;
    for (const std::string& pack : {same, mixed}) {
        std::size_t count = 0;
        for (std::size_t at = pack.find("_CODE_WALL2 "); at != std::string::npos; at = pack.find("_CODE_WALL2 ", at + 1)) ++count;
        EXPECT_EQ(count, 1u) << pack;
        EXPECT_TRUE(has(pack, "#define LVL_CODE_WALL2 3\n")) << pack;
    }
}

TEST(TapeImage, NamesFitTenCharactersWithTheRunNumberWhole) {
    EXPECT_EQ(TapeName("maze", 3), "maze3");
    EXPECT_EQ(TapeName("dungeon_level", 12), "dungeon_12");
    EXPECT_EQ(TapeName("abcdefghij", 1), "abcdefghi1");
    EXPECT_EQ(TapeName("maze", 12345678901), "2345678901");
}

TEST(TapeImage, DataMustLieInRam) {
    EXPECT_EQ(TapeStartProblem(49152, 16384), std::nullopt);
    EXPECT_EQ(TapeStartProblem(65535, 1), std::nullopt);
    EXPECT_EQ(TapeStartProblem(16384, 1), std::nullopt);
    EXPECT_EQ(TapeStartProblem(16383, 1).value_or(""), "address 16383 lies in ROM (0-16383)");
    EXPECT_EQ(TapeStartProblem(16384, 65536).value_or(""), "a tape file holds at most 65535 bytes, not 65536");
    EXPECT_EQ(TapeStartProblem(LowestLoaderStart(), 1, true), std::nullopt);
    EXPECT_EQ(TapeStartProblem(LowestLoaderStart() - 1, 1, true).value_or(""),
              "the loader cannot make room for data at 24163: BASIC needs the memory up to 24163");
    EXPECT_EQ(TapeStartProblem(23295, 1, true).value_or(""),
              "address 23295 lies in the screen (16384-23295), which shows the loader's messages and a loading screen");
    EXPECT_EQ(TapeStartProblem(16384, 1, true).value_or(""),
              "address 16384 lies in the screen (16384-23295), which shows the loader's messages and a loading screen");
    EXPECT_EQ(TapeStartProblem(49153, 16384).value_or(""),
              "16384 bytes loaded at 49153 would pass the end of memory (65535)");
    EXPECT_EQ(TapeStartProblem(65535, 2).value_or(""), "2 bytes loaded at 65535 would pass the end of memory (65535)");
}

}  // namespace
}  // namespace zxmaze::testing
