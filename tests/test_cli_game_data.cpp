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
        {{"--tap", "m.tap", "--loader", "--org", "24163"},
         "zxmaze-cli: --org: the loader cannot make room for data at 24163: BASIC needs the memory up to 24163"},
        {{"--tap", "m.tap", "--loader", "--org", "23295"},
         "zxmaze-cli: --org: address 23295 lies in the screen (16384-23295), which shows the loader's messages and a "
         "loading screen"},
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
    EXPECT_NE(tape({"--org", "24164", "--loader"}), "(refused)");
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

// The game's code on the tape: what --code and --usr refuse, before anything is written. The folder
// holds game.bin (16 bytes) and empty.bin; a 40 x 30 maze is 1200 bytes, so from 32768 the mazes of
// one tape with the loader take 1200 bytes each.
TEST(CliGameData, CodeBlocksAreRefusedWhereTheyCannotLoad) {
    struct CodeCase {
        Args args;
        int status;
        const char* message;  // the first line of stderr
    };
    const Args maze = {"--columns", "40", "--rows", "30", "--tap", "m.tap"};
    const CodeCase cases[] = {
        {{"--code", "game.bin"}, 2,
         "--code takes FILE@ADDR, the file and the address it loads at (game.bin@32768), not 'game.bin'"},
        // Each --code takes one value: an argument after it is no second file.
        {{"--code", "game.bin@40000", "stray.bin@50000"}, 2,
         "unexpected argument 'stray.bin@50000': a value follows its option (--name value or --name=value)"},
        {{"--code", "@40000"}, 2, "--code takes FILE@ADDR, the file and the address it loads at (game.bin@32768), not '@40000'"},
        {{"--code", "game.bin@4OOOO"}, 2,
         "--code 'game.bin@4OOOO': the address is written 32768, 0x8000, #8000, $8000 or 8000h, not '4OOOO'"},
        {{"--code", "game.bin@0x10000"}, 2, "--code 'game.bin@0x10000': address 0x10000 lies past the end of memory (65535)"},
        {{"--code", "game.bin@65530"}, 2,
         "--code 'game.bin@65530': 16 bytes loaded at 65530 would pass the end of memory (65535)"},
        {{"--code", "game.bin@1000"}, 2, "--code 'game.bin@1000': address 1000 lies in ROM (0-16383)"},
        {{"--loader", "--code", "game.bin@#4000"}, 2,
         "--code 'game.bin@#4000': address 16384 lies in the screen (16384-23295), which shows the loader's messages "
         "and a loading screen"},
        {{"--loader", "--code", "game.bin@23755"}, 2,
         "--code 'game.bin@23755': the loader cannot make room for data at 23755: BASIC needs the memory up to 24163"},
        {{"--code", "game.bin@40000", "--code", "game.bin@40015"}, 2,
         "--code 'game.bin@40015': 16 bytes at 40015-40030 overlap --code 'game.bin@40000' at 40000-40015"},
        // The first maze from --org, and with the loader the third after the first two.
        {{"--code", "game.bin@33960"}, 2, "--code 'game.bin@33960': 16 bytes at 33960-33975 overlap run 1's maze at 32768-33967"},
        {{"--loader", "--count", "3", "--code", "game.bin@35170"}, 2,
         "--code 'game.bin@35170': 16 bytes at 35170-35185 overlap run 3's maze at 35168-36367"},
        {{"--loader", "--count", "28"}, 2,
         "--org: run 28's maze of 1200 bytes loaded at 65168 would pass the end of memory (65535)"},
        {{"--loader", "--code", "game.bin@40000", "--usr", "40016"}, 2,
         "--usr 40016 lies in none of the --code blocks: the loader calls the game's code there once it is in"},
        {{"--loader", "--usr", "40000"}, 2,
         "--usr 40000 lies in none of the --code blocks: the loader calls the game's code there once it is in"},
        {{"--code", "game.bin@40000", "--usr", "40000"}, 2, "--usr needs --loader: the loader's last statement calls it"},
        {{"--loader", "--usr", "x"}, 2, "--usr takes an address written 32768, 0x8000, #8000, $8000 or 8000h, not 'x'"},
        {{"--loader", "--usr", "100"}, 2, "--usr: address 100 lies in ROM (0-16383)"},
        {{"--code", "game.bin@40000", "--bin", "game.bin"}, 2,
         "--code 'game.bin@40000' is also --bin 'game.bin': the call would replace it"},
        {{"--code", "none.bin@40000"}, 1,
         "--code 'none.bin@40000': the file cannot be read: No such file or directory."},
        {{"--code", "empty.bin@40000"}, 1, "--code 'empty.bin@40000': the file is empty."},
    };
    for (const CodeCase& refused : cases) {
        TempDir dir;
        WriteFile(dir.Path() / "game.bin", std::string(16, '\xC9'));
        WriteFile(dir.Path() / "empty.bin", "");
        Args args = maze;
        args.insert(args.end(), refused.args.begin(), refused.args.end());
        const CliCall call = RunCliIn(dir.Path(), args);
        EXPECT_EQ(call.status, refused.status) << refused.message;
        const std::string first = call.err.substr(0, call.err.find('\n'));
        EXPECT_EQ(first, "zxmaze-cli: " + std::string(refused.message));
        EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"empty.bin", "game.bin"})) << refused.message;
    }
    // Without --tap there is no tape to put the code on.
    TempDir dir;
    const CliCall call = RunCliIn(dir.Path(), {"--code", "game.bin@40000"});
    EXPECT_EQ(call.err, "zxmaze-cli: --code needs --tap: it goes on the tape\nRun with --help for the options.\n");
}

// A tape of three runs with the loader, a loading screen and the game's code in two blocks: the
// program, the screen, the mazes one after another from --org, then the code in the order given.
// (A ROM loads such a tape in test_export_tape_rom_load.)
TEST(CliGameData, ALoaderTapeHoldsTheScreenTheMazesAndTheCodeInOrder) {
    TempDir dir;
    WriteFile(dir.Path() / "game.bin", std::string(300, '\xC9'));
    WriteFile(dir.Path() / "music.bin", std::string(20, '\x00'));
    const CliCall call = RunCliIn(dir.Path(), {"--seed", "5", "--count", "3", "--columns", "8", "--rows", "4",
                                               "--bin", "m{n}.bin", "--scr", "m{n}.scr", "--tap", "t.tap", "--loader",
                                               "--label", "lvl", "--org", "0x9C40", "--code", "game.bin@50000",
                                               "--code", "music.bin@$FF00", "--usr", "50000"});
    ASSERT_EQ(call.status, 0) << call.err;
    const auto number = [](const std::string& digits, unsigned value) {
        return digits + std::string("\x0E\0\0", 3) + static_cast<char>(value & 0xFF) + static_cast<char>(value >> 8) +
               '\0';
    };
    // 10 CLEAR 39999: LOAD "" SCREEN$: POKE 23739,111: FOR i=1 TO 5: LOAD "" CODE: NEXT i: RANDOMIZE USR 50000
    const std::string body = "\xFD" + number("39999", 39999) + ":\xEF\"\"\xAA:\xF4" + number("23739", 23739) + "," +
                             number("111", 111) + ":\xEBi=" + number("1", 1) + "\xCC" + number("5", 5) +
                             ":\xEF\"\"\xAF:\xF3i:\xF9\xC0" + number("50000", 50000) + "\x0D";
    const std::string program = std::string("\0\x0A", 2) + static_cast<char>(body.size()) + '\0' + body;
    const std::vector<std::string> blocks = TapBlocks(ReadFile(dir.Path() / "t.tap"));
    ASSERT_EQ(blocks.size(), 14u);
    EXPECT_EQ(blocks[1].substr(1, program.size()), program);
    // Each CODE header: name, length, start; then its bytes.
    const auto expectFile = [&](std::size_t block, const std::string& name, const std::string& bytes, unsigned start) {
        const std::string& header = blocks[block];
        EXPECT_EQ(header.substr(0, 2), std::string("\0\3", 2)) << name;
        EXPECT_EQ(header.substr(2, 10), name + std::string(10 - name.size(), ' '));
        EXPECT_EQ(Word(header, 12), bytes.size()) << name;
        EXPECT_EQ(Word(header, 14), start) << name;
        EXPECT_EQ(blocks[block + 1].substr(1, bytes.size()) == bytes, true) << name;
    };
    expectFile(2, "lvlscr", ReadFile(dir.Path() / "m1.scr"), 16384);
    for (unsigned run = 1; run <= 3; ++run) {
        expectFile(2 + 2 * run, "lvl" + std::to_string(run),
                   ReadFile(dir.Path() / ("m" + std::to_string(run) + ".bin")), 40000 + 32 * (run - 1));
    }
    expectFile(10, "game", ReadFile(dir.Path() / "game.bin"), 50000);
    expectFile(12, "music", ReadFile(dir.Path() / "music.bin"), 0xFF00);

    // tzxlist (fuse-emulator-utils) reads the same files, with every checksum right.
    const std::string list = "cd '" + dir.Path().string() + "' && tzxlist t.tap >tzxlist.txt 2>&1";
    ASSERT_EQ(std::system(list.c_str()), 0) << ReadFile(dir.Path() / "tzxlist.txt");
    std::istringstream lines(ReadFile(dir.Path() / "tzxlist.txt"));
    std::vector<std::string> files;
    int passed = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Program: ") != std::string::npos || line.find("Bytes: ") != std::string::npos) {
            files.push_back(line.substr(line.find_first_not_of(' ')));
        }
        passed += line.find("(PASS)") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(files, (std::vector<std::string>{
                         "Program: \"lvl       \" LINE 10",
                         "Bytes: \"lvlscr    \" SCREEN$  16384, 6912",
                         "Bytes: \"lvl1      \" CODE  40000, 32",
                         "Bytes: \"lvl2      \" CODE  40032, 32",
                         "Bytes: \"lvl3      \" CODE  40064, 32",
                         "Bytes: \"game      \" CODE  50000, 300",
                         "Bytes: \"music     \" CODE  65280, 20",
                     }));
    EXPECT_EQ(passed, 14);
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
