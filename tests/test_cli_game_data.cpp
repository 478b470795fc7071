// zxmaze-cli's game-data options: what they refuse before anything is written, and a whole call
// writing data, pack, tapes and report, checked with Debian's z80asm and a plain reading of the
// tape format.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <map>
#include <sstream>

#include "support/cli_call.hpp"
#include "support/temp_dir.hpp"

namespace zxmaze::testing {
namespace {

struct RefusedCase {
    std::vector<std::string> args;
    const char* message;  // the first line of stderr
};

TEST(CliGameData, RefusesBeforeWritingAnything) {
    const RefusedCase cases[] = {
        {{"--label", "2maze"}, "zxmaze-cli: --label: '2maze' is no identifier: a letter or '_', then letters, digits and '_'"},
        {{"--label="}, "zxmaze-cli: --label: '' is no identifier: a letter or '_', then letters, digits and '_'"},
        {{"--label", "hl"}, "zxmaze-cli: --label: 'hl' is a word Z80 assemblers reserve"},
        {{"--label", "__at", "--format", "c"}, "zxmaze-cli: --label: '__at' begins with two underscores, which C keeps for the compiler"},
        {{"--format", "c", "--label", "bool"}, "zxmaze-cli: --label: 'bool' is a keyword of C"},
        {{"--format", "sdas", "--label", "_int"},
         "zxmaze-cli: --label: '_int' is the C keyword int to C programs, which see it without its underscore"},
        {{"--format", "pasmo"}, "zxmaze-cli: --format takes asm, z80asm, sdas or c, not 'pasmo'"},
        {{"--format", "C"}, "zxmaze-cli: --format takes asm, z80asm, sdas or c, not 'C'"},
        // Addresses as assemblers write them, in RAM (16384-65535), with a loader above BASIC's room.
        {{"--org", "65536"}, "zxmaze-cli: --org: address 65536 lies past the end of memory (65535)"},
        {{"--org", "0x10000"}, "zxmaze-cli: --org: address 0x10000 lies past the end of memory (65535)"},
        {{"--org", "99999999999999999999999"},
         "zxmaze-cli: --org: address 99999999999999999999999 lies past the end of memory (65535)"},
        {{"--org", "16383"}, "zxmaze-cli: --org: address 16383 lies in ROM (0-16383)"},
        {{"--org", "$3FFF"}, "zxmaze-cli: --org: address 16383 lies in ROM (0-16383)"},
        {{"--org", "1000"}, "zxmaze-cli: --org: address 1000 lies in ROM (0-16383)"},
        {{"--org", "-1"}, "zxmaze-cli: --org takes an address written 32768, 0x8000, #8000, $8000 or 8000h, not '-1'"},
        {{"--org", "0x"}, "zxmaze-cli: --org takes an address written 32768, 0x8000, #8000, $8000 or 8000h, not '0x'"},
        {{"--org", "#"}, "zxmaze-cli: --org takes an address written 32768, 0x8000, #8000, $8000 or 8000h, not '#'"},
        {{"--org", "h"}, "zxmaze-cli: --org takes an address written 32768, 0x8000, #8000, $8000 or 8000h, not 'h'"},
        {{"--org", "8000g"}, "zxmaze-cli: --org takes an address written 32768, 0x8000, #8000, $8000 or 8000h, not '8000g'"},
        {{"--org", "0x+800"}, "zxmaze-cli: --org takes an address written 32768, 0x8000, #8000, $8000 or 8000h, not '0x+800'"},
        {{"--org", "32 768"}, "zxmaze-cli: --org takes an address written 32768, 0x8000, #8000, $8000 or 8000h, not '32 768'"},
        {{"--tap", "m.tap", "--loader", "--org", "24076"},
         "zxmaze-cli: --org: the loader cannot make room for data at 24076: BASIC needs the memory up to 24076"},
        {{"--loader"}, "zxmaze-cli: --loader needs --tap: it goes on the tape"},
        {{"--loader=1", "--tap", "m.tap"}, "zxmaze-cli: the flag --loader takes no value"},
        // Every file of game data holds bytes or their texts: the code texts must make bytes there too.
        {{"--label", "lvl", "--half-byte", "--code-wall1", "10"},
         "zxmaze-cli: --label: --code-wall1 '10' is not one hexadecimal digit"},
        {{"--pack", "p.asm", "--code-corridor", "100"}, "zxmaze-cli: --pack: --code-corridor '100' does not make a byte after #0"},
        {{"--objects", "--code-enemy", "e0x"}, "zxmaze-cli: --objects: --code-enemy 'e0x' does not make a byte after #0"},
        {{"--objects=yes"}, "zxmaze-cli: the flag --objects takes no value"},
        // Every format but asm holds bytes, so it needs the code texts --bin needs, and says so alike.
        {{"--format", "c", "--half-byte", "--code-box", "10"},
         "zxmaze-cli: --format c: --code-box '10' is not one hexadecimal digit"},
        {{"--format", "sdas", "--code-wall1", "x"}, "zxmaze-cli: --format sdas: --code-wall1 'x' does not make a byte after #0"},
        {{"--format", "z80asm", "--pack", "p.asm", "--code-enemy", "100"},
         "zxmaze-cli: --format z80asm: --code-enemy '100' does not make a byte after #0"},
        {{"--tap", "m.tap", "--half-byte", "--code-pillar", ""}, "zxmaze-cli: --tap: --code-pillar '' is not one hexadecimal digit"},
        {{"--bin", "m.bin", "--format", "c", "--code-box", "g"}, "zxmaze-cli: --bin: --code-box 'g' does not make a byte after #0"},
        // A tape file must end below 65536: 128 x 128 bytes fit from 49152 on, not from 49153.
        {{"--tap", "m.tap", "--columns", "128", "--rows", "128", "--org", "49153"},
         "zxmaze-cli: --org: 16384 bytes loaded at 49153 would pass the end of memory (65535)"},
        {{"--tap", "m{n}.tap", "--columns", "300", "--rows", "2", "--half-byte", "--org", "65514"},
         "zxmaze-cli: --org: 44 bytes loaded at 65514 would pass the end of memory (65535)"},  // 300 wraps to 44
    };
    for (const RefusedCase& refused : cases) {
        TempDir dir;
        const CliCall call = RunCliIn(dir.Path(), refused.args);
        EXPECT_EQ(call.status, 2) << refused.message;
        EXPECT_EQ(call.err, std::string(refused.message) + "\nRun with --help for the options.\n");
        EXPECT_EQ(call.out, "");
        EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{}) << refused.message;
    }
}

TEST(CliGameData, TapeLoadsWhereverItFits) {
    TempDir dir;
    const CliCall call = RunCliIn(dir.Path(), {"--seed", "1", "--tap", "m.tap", "--columns", "128", "--rows", "128",
                                               "--org", "49152"});
    EXPECT_EQ(call.status, 0) << call.err;
}

// Every way of writing an address gives the same tape; the ends of RAM are taken.
TEST(CliGameData, OrgTakesAddressesAsAssemblersWriteThem) {
    const auto tape = [](const Args& org) {
        TempDir dir;
        Args args = {"--seed", "3", "--columns", "2", "--rows", "2", "--half-byte", "--tap", "m.tap"};
        args.insert(args.end(), org.begin(), org.end());
        const CliCall call = RunCliIn(dir.Path(), args);
        EXPECT_EQ(call.status, 0) << call.err;
        return call.status == 0 ? ReadFile(dir.Path() / "m.tap") : "(refused)";
    };
    const std::string expected = tape({"--org", "32768"});
    for (const char* org : {"0x8000", "0X8000", "#8000", "$8000", "8000h", "8000H", "08000h", "032768"}) {
        EXPECT_EQ(tape({"--org", org}), expected) << org;
    }
    EXPECT_EQ(tape({}), expected) << "32768 is the default";
    // Two bytes at the last two addresses; the first byte of RAM; the loader's lowest address.
    for (const char* org : {"65534", "0xFFFE", "16384", "#4000"}) EXPECT_NE(tape({"--org", org}), "(refused)") << org;
    EXPECT_NE(tape({"--org", "24077", "--loader"}), "(refused)");
}

unsigned Word(const std::string& bytes, std::size_t at) {
    return unsigned{static_cast<std::uint8_t>(bytes.at(at))} | unsigned{static_cast<std::uint8_t>(bytes.at(at + 1))} << 8;
}

// The blocks of a .tap file, read plainly: each is a 16-bit length and that many bytes.
std::vector<std::string> TapBlocks(const std::string& tap) {
    std::vector<std::string> blocks;
    for (std::size_t at = 0; at + 2 <= tap.size();) {
        const std::size_t length = Word(tap, at);
        blocks.push_back(tap.substr(at + 2, length));
        at += 2 + length;
    }
    return blocks;
}

// "name<tab>equ $xxxx" lines of z80asm's label file.
std::map<std::string, unsigned> Z80asmLabels(const std::string& text) {
    std::map<std::string, unsigned> labels;
    std::istringstream lines(text);
    std::string name, equ, value;
    while (lines >> name >> equ >> value) labels[name.substr(0, name.size() - 1)] = static_cast<unsigned>(std::stoul(value.substr(1), nullptr, 16));
    return labels;
}

// The (x, y, kind) records of --report=json's objects, as the data's bytes: kinds by the codes.
std::string JsonObjects(const std::string& json, char enemy, char box) {
    std::string records;
    const auto list = json.find("\"objects\":[");
    if (list == std::string::npos) return "(no objects)";
    std::istringstream items(json.substr(list + 11));
    int x = 0, y = 0;
    std::string kind;
    for (char c; items >> c && c == '{';) {
        std::string item;
        std::getline(items, item, '}');
        if (std::sscanf(item.c_str(), "\"x\":%d,\"y\":%d", &x, &y) != 2) return "(bad object " + item + ")";
        records += {static_cast<char>(x), static_cast<char>(y), item.find("\"enemy\"") != std::string::npos ? enemy : box};
        if (!(items >> c) || c != ',') break;
    }
    return records;
}

TEST(CliGameData, ACallWritesEachRunsDataThePackTheTapesAndTheObjects) {
    TempDir dir;
    const CliCall call = RunCliIn(
        dir.Path(), {"--seed", "77", "--count", "3", "--columns", "23", "--rows", "11", "--enemies-left", "15",
                     "--boxes", "8", "--code-enemy", "E", "--code-box", "b0", "--format", "z80asm", "--label", "lvl",
                     "--objects", "--output", "lvl{n}.asm", "--bin", "lvl{n}.bin", "--pack", "levels.asm", "--tap",
                     "levels.tap", "--report=json"});
    ASSERT_EQ(call.status, 0) << call.err;
    std::vector<std::string> reports;
    std::istringstream lines(call.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("{")) reports.push_back(line);
    }
    ASSERT_EQ(reports.size(), 3u) << call.out;

    const std::string assemble = "cd '" + dir.Path().string() +
                                 "' && for f in levels lvl1 lvl2 lvl3; do z80asm -o $f.out --label=$f.lab $f.asm || exit 1;"
                                 " done >z80asm.log 2>&1";
    ASSERT_EQ(std::system(assemble.c_str()), 0) << ReadFile(dir.Path() / "z80asm.log");
    const std::string pack = ReadFile(dir.Path() / "levels.out");
    const auto packLabels = Z80asmLabels(ReadFile(dir.Path() / "levels.lab"));
    ASSERT_EQ(packLabels.count("level_table"), 0u);
    ASSERT_EQ(packLabels.count("lvl_table"), 1u);
    EXPECT_EQ(packLabels.at("LVL_COUNT"), 3u);

    const std::vector<std::string> tape = TapBlocks(ReadFile(dir.Path() / "levels.tap"));
    ASSERT_EQ(tape.size(), 6u);
    for (int run = 1; run <= 3; ++run) {
        const std::string name = "lvl" + std::to_string(run);
        const std::string bin = ReadFile(dir.Path() / (name + ".bin"));
        ASSERT_EQ(bin.size(), 23u * 11u);
        const std::string objects = JsonObjects(reports[static_cast<std::size_t>(run - 1)], '\x0E', '\xB0') + '\xFF';
        EXPECT_GT(objects.size(), 1u) << "the settings give every run objects";

        // The run's own file, assembled alone: its data, then its objects.
        EXPECT_EQ(ReadFile(dir.Path() / (name + ".out")), bin + objects) << name;
        // The pack: the table points at each run's data, its objects follow it.
        const unsigned table = packLabels.at("lvl_table") + 2 * static_cast<unsigned>(run - 1);
        const unsigned address = Word(pack, table);
        EXPECT_EQ(address, packLabels.at(name));
        EXPECT_EQ(pack.substr(address, bin.size()), bin) << name;
        EXPECT_EQ(pack.substr(packLabels.at(name + "_objects"), objects.size()), objects) << name;
        // The level's start and exit, as the report names them, in the run's file and under its name in the pack.
        const auto report = nlohmann::json::parse(reports[static_cast<std::size_t>(run - 1)]);
        const auto ownLabels = Z80asmLabels(ReadFile(dir.Path() / (name + ".lab")));
        const std::pair<const char*, unsigned> ends[] = {{"_START_X", report["start"][0].get<unsigned>()},
                                                         {"_START_Y", report["start"][1].get<unsigned>()},
                                                         {"_EXIT_X", report["exit"][0].get<unsigned>()},
                                                         {"_EXIT_Y", report["exit"][1].get<unsigned>()}};
        for (const auto& [suffix, value] : ends) {
            EXPECT_EQ(ownLabels.at("LVL" + std::string(suffix)), value) << name << suffix;
            EXPECT_EQ(packLabels.at("LVL" + std::to_string(run) + suffix), value) << name << suffix;
        }
        // The tape: a CODE header named after the label and run, loading at 32768, then the bytes.
        const std::string& header = tape[static_cast<std::size_t>(2 * (run - 1))];
        EXPECT_EQ(header.substr(0, 18), std::string("\0\3", 2) + name + std::string(10 - name.size(), ' ') +
                                            std::string("\xFD\0\0\x80\0\x80", 6));
        EXPECT_EQ(tape[static_cast<std::size_t>(2 * run - 1)].substr(1, bin.size()), bin) << name;
    }
}

TEST(CliGameData, ATapeNamedWithRunNumbersForEachRun) {
    TempDir dir;
    const CliCall call = RunCliIn(dir.Path(), {"--seed", "5", "--count", "2", "--columns", "8", "--rows", "4",
                                               "--half-byte", "--tap", "t{n}.tap", "--org", "40000", "--bin", "b{n}"});
    ASSERT_EQ(call.status, 0) << call.err;
    for (const char* run : {"1", "2"}) {
        const std::vector<std::string> blocks = TapBlocks(ReadFile(dir.Path() / ("t" + std::string(run) + ".tap")));
        ASSERT_EQ(blocks.size(), 2u);
        EXPECT_EQ(blocks[0].substr(1, 15), "\3maze" + std::string(run) + "     " + std::string("\x10\0\x40\x9C", 4));
        EXPECT_EQ(blocks[1].substr(1, 16), ReadFile(dir.Path() / ("b" + std::string(run))));
    }
}

// With --loader each tape starts with the BASIC program that loads its first file (a ROM runs it in
// test_export_tape_rom_load): named after the label, starting itself at line 10. The 128K's Tape
// Loader reads the same header.
TEST(CliGameData, EachTapeWithALoaderStartsWithTheProgram) {
    TempDir dir;
    const CliCall call = RunCliIn(dir.Path(), {"--seed", "5", "--count", "2", "--columns", "8", "--rows", "4",
                                               "--tap", "t{n}.tap", "--org", "40000", "--loader", "--label", "lvl"});
    ASSERT_EQ(call.status, 0) << call.err;
    const std::string program = std::string("\0\x0A\x12\0\xFD", 5) + "39999" + std::string("\x0E\0\0\x3F\x9C\0", 6) +
                                ":\xEF\"\"\xAF\x0D";
    for (const char* run : {"1", "2"}) {
        const std::vector<std::string> blocks = TapBlocks(ReadFile(dir.Path() / ("t" + std::string(run) + ".tap")));
        ASSERT_EQ(blocks.size(), 4u);
        EXPECT_EQ(blocks[0].substr(0, 18), std::string("\0\0lvl       \x16\0\x0A\0\x16\0", 18));
        EXPECT_EQ(blocks[1].substr(0, 23), "\xFF" + program);
        EXPECT_EQ(blocks[2].substr(0, 7), std::string("\0\3lvl", 5) + run + " ");
    }
}

TEST(CliGameData, TheReportListsObjectsOnlyWhenAsked) {
    TempDir dir;
    const CliCall plain = RunCliIn(dir.Path(), {"--seed", "5", "--columns", "20", "--rows", "10", "--report=json"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out.find("objects"), std::string::npos);
    const CliCall listed =
        RunCliIn(dir.Path(), {"--seed", "5", "--columns", "20", "--rows", "10", "--report=json", "--objects"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // The same report with the list added at its end.
    const std::string before = plain.out.substr(0, plain.out.size() - 2);
    EXPECT_EQ(listed.out.substr(0, before.size() + 12), before + ",\"objects\":[");
    EXPECT_EQ(listed.out.substr(listed.out.size() - 3), "]}\n");
}

}  // namespace
}  // namespace zxmaze::testing
