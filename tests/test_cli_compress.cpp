// zxmaze-cli --compress zx0: every output of the bytes (--bin, --tap, --pack, the labelled and
// non-asm --output) holds a ZX0 stream that decodes back to exactly what --bin writes without it,
// read by the real tools (pasmo, z80asm, the C compiler) where the output is source; --report gives
// the stream's size; the asm listing without a label stays the window's; the option is refused
// where nothing would be compressed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "export/data_label.hpp"
#include "support/cli_call.hpp"
#include "support/temp_dir.hpp"
#include "support/zx0_decoder.hpp"

namespace zxmaze::testing {
namespace {

// The files' bytes are held in strings while the decoder works on unsigned bytes, so both sides
// are converted before comparing.
std::vector<std::uint8_t> AsBytes(const std::string& text) { return {text.begin(), text.end()}; }

struct CompressCase {
    const char* name;
    std::vector<std::string> args;
};

class CliCompress : public ::testing::TestWithParam<CompressCase> {};

// Runs the same seed and count twice, once plain and once with --compress, so both calls make the
// same mazes and each packed file can be checked against its plain twin.
TEST_P(CliCompress, BinDecodesToThePlainBinAndReportGivesItsSize) {
    TempDir dir;
    std::vector<std::string> plain = GetParam().args;
    // "{n}" in a file name gives one file per run, read below as plain1.bin and plain2.bin.
    plain.insert(plain.end(), {"--seed", "31337", "--count", "2", "--bin", "plain{n}.bin"});
    ASSERT_EQ(RunCliIn(dir.Path(), plain).status, 0);
    std::vector<std::string> packed = GetParam().args;
    packed.insert(packed.end(), {"--seed", "31337", "--count", "2", "--bin", "packed{n}.bin", "--compress", "zx0",
                                 "--report=json", "--raw-bin", "raw{n}.bin"});
    const CliCall call = RunCliIn(dir.Path(), packed);
    ASSERT_EQ(call.status, 0) << call.err;

    // The JSON report lists the runs in order, so each search starts where the last match ended:
    // the first "zx0" size found belongs to run 1, the next to run 2.
    std::string::const_iterator from = call.out.begin();
    for (const char* run : {"1", "2"}) {
        const std::string stream = ReadFile(dir.Path() / ("packed" + std::string(run) + ".bin"));
        const auto decoded = test::DecodeZx0(AsBytes(stream));
        ASSERT_TRUE(decoded.has_value()) << "run " << run;
        EXPECT_EQ(*decoded, AsBytes(ReadFile(dir.Path() / ("plain" + std::string(run) + ".bin")))) << "run " << run;
        // Compression must actually shrink these mazes, not merely round-trip them.
        EXPECT_LT(stream.size(), decoded->size()) << "run " << run;
        // --raw-bin gives the same call's bytes as they are.
        EXPECT_EQ(ReadFile(dir.Path() / ("raw" + std::string(run) + ".bin")),
                  ReadFile(dir.Path() / ("plain" + std::string(run) + ".bin")))
            << "run " << run;
        std::smatch size;
        ASSERT_TRUE(std::regex_search(from, call.out.cend(), size, std::regex("\"zx0\":([0-9]+)\\}")));
        EXPECT_EQ(std::stoul(size[1].str()), stream.size()) << "run " << run;
        from = size[0].second;
    }
}

// The cases cover byte and half-byte coding, an odd width, the largest random-node maze and
// user-chosen codes; each case's name field becomes the instance's name.
INSTANTIATE_TEST_SUITE_P(
    Outputs, CliCompress,
    ::testing::Values(CompressCase{"byte_defaults", {}},
                      CompressCase{"half_byte_odd_width", {"--half-byte", "--columns", "37", "--rows", "21"}},
                      CompressCase{"random_node_large", {"--random-node", "--columns", "128", "--rows", "128"}},
                      CompressCase{"own_codes", {"--code-wall1", "FF", "--code-corridor", "80", "--code-box", "7"}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(CliCompressReport, TextReportNamesTheCompressedSizeOnlyWhenAsked) {
    TempDir dir;
    const CliCall plain = RunCliIn(dir.Path(), {"--seed", "5", "--columns", "20", "--rows", "10", "--report"});
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out.find("compressed"), std::string::npos);
    // Without --compress the report must not mention compression; with it, the report must be the
    // plain one plus exactly one line giving m.bin's size.
    const CliCall packed = RunCliIn(dir.Path(), {"--seed", "5", "--columns", "20", "--rows", "10", "--report",
                                                 "--compress", "zx0", "--bin", "m.bin"});
    ASSERT_EQ(packed.status, 0) << packed.err;
    const std::size_t size = ReadFile(dir.Path() / "m.bin").size();
    EXPECT_EQ(packed.out, plain.out + "  compressed: " + std::to_string(size) + " bytes with zx0\n");
}

struct RefusedCase {
    std::vector<std::string> args;
    const char* message;
};

class CliCompressRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(CliCompressRefused, IsAUsageErrorNamingTheOptions) {
    TempDir dir;
    const CliCall call = RunCliIn(dir.Path(), GetParam().args);
    // Status 2 marks a usage error, and the empty folder shows that nothing is written when the
    // options are refused.
    EXPECT_EQ(call.status, 2);
    EXPECT_NE(call.err.find(GetParam().message), std::string::npos) << call.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "nothing is written";
}

// Each message is matched as a substring of the error output, so other text may surround it.
INSTANTIATE_TEST_SUITE_P(
    Usage, CliCompressRefused,
    ::testing::Values(
        RefusedCase{{"--compress", "zx0"}, "--compress needs an output to compress"},
        RefusedCase{{"--compress", "zx0", "--format", "asm", "--png", "m.png", "--objects"},
                    "--compress needs an output to compress"},
        // --raw-bin takes the bytes uncompressed: nothing there to compress.
        RefusedCase{{"--compress", "zx0", "--raw-bin", "r.bin"}, "--compress needs an output to compress"},
        RefusedCase{{"--raw-bin", "r.bin", "--code-box", "x"}, "--raw-bin: --code-box 'x'"},
        RefusedCase{{"--compress", "zip", "--bin", "m.bin"}, "--compress takes zx0, not 'zip'"},
        RefusedCase{{"--compress=", "--bin", "m.bin"}, "--compress takes zx0, not ''"},
        RefusedCase{{"--compress", "zx0", "--report", "--code-box", "x"}, "--compress: --code-box 'x'"},
        RefusedCase{{"--compress", "zx0", "--tap", "t.tap", "--half-byte", "--code-wall1", "10"}, "--code-wall1 '10'"}));

// What a reader found of one run's data in a file: the stream, its size constant and the raw
// size constant (0 where the file has none, as on tape).
struct Found {
    std::string stream;
    std::size_t packedSize = 0;
    std::size_t size = 0;
};

// Runs `command` in `dir`, its output into `log`; the log when it fails.
std::string RunTool(const TempDir& dir, const std::string& command) {
    // The command runs in a subshell inside the folder, with both output streams sent to tool.log.
    // Any nonzero status from std::system counts as failure, and the log is returned.
    const std::string line = "cd '" + dir.Path().string() + "' && (" + command + ") >tool.log 2>&1";
    if (std::system(line.c_str()) == 0) return "";
    return command + " failed:\n" + ReadFile(dir.Path() / "tool.log");
}

std::uint32_t Symbol(const std::map<std::string, std::uint32_t>& symbols, const std::string& name) {
    const auto found = symbols.find(name);
    // A missing symbol records a failure but yields 0, so the test goes on and reports every
    // missing name in one run.
    if (found == symbols.end()) ADD_FAILURE() << "no symbol " << name;
    return found == symbols.end() ? 0 : found->second;
}

// Each label's stream in an assembled binary, sized by the assembler's own constants.
std::vector<Found> FromAssembled(const std::string& binary, const std::map<std::string, std::uint32_t>& symbols,
                                 const std::vector<std::string>& labels) {
    std::vector<Found> found;
    for (const std::string& label : labels) {
        Found run;
        run.packedSize = Symbol(symbols, ConstantName(label, "_PACKED_SIZE"));
        run.size = Symbol(symbols, ConstantName(label, "_SIZE"));
        const std::size_t at = Symbol(symbols, label);
        // The label's value is used as the index into out.bin; a label past its end gives an empty
        // stream, which the later size checks reject.
        run.stream = at <= binary.size() ? binary.substr(at, run.packedSize) : "";
        found.push_back(run);
    }
    return found;
}

// pasmo's symbol file: "name EQU 0xxxxH".
std::vector<Found> ReadWithPasmo(const TempDir& dir, const std::string& file, const std::vector<std::string>& labels) {
    // pasmo writes the binary and its symbol file to fixed names in the folder, and both are read
    // back below.
    if (const std::string failed = RunTool(dir, "pasmo " + file + " out.bin out.sym"); !failed.empty()) {
        ADD_FAILURE() << failed;
        return {};
    }
    std::map<std::string, std::uint32_t> symbols;
    std::istringstream lines(ReadFile(dir.Path() / "out.sym"));
    std::string name, equ, value;
    while (lines >> name >> equ >> value) symbols[name] = static_cast<std::uint32_t>(std::stoul(value, nullptr, 16));
    return FromAssembled(ReadFile(dir.Path() / "out.bin"), symbols, labels);
}

// z80asm's label file: "name: equ $xxxx".
std::vector<Found> ReadWithZ80asm(const TempDir& dir, const std::string& file, const std::vector<std::string>& labels) {
    if (const std::string failed = RunTool(dir, "z80asm -o out.bin --label=out.lab " + file); !failed.empty()) {
        ADD_FAILURE() << failed;
        return {};
    }
    std::map<std::string, std::uint32_t> symbols;
    std::istringstream lines(ReadFile(dir.Path() / "out.lab"));
    std::string name, equ, value;
    while (lines >> name >> equ >> value) {
        // The name's trailing colon and the value's leading '$' are dropped, so "lvl: equ $0010"
        // gives lvl = 16.
        symbols[name.substr(0, name.size() - 1)] = static_cast<std::uint32_t>(std::stoul(value.substr(1), nullptr, 16));
    }
    return FromAssembled(ReadFile(dir.Path() / "out.bin"), symbols, labels);
}

// A C program that includes the header, asking it for the arrays of the file labelled `fileLabel`,
// and prints, for each label, its two size constants and its array's bytes.
std::vector<Found> ReadWithCompiler(const TempDir& dir, const std::string& file, const std::string& fileLabel,
                                    const std::vector<std::string>& labels) {
    // The implementation macro is defined before the include, asking the header for the arrays
    // themselves.
    std::string program = "#include <stdio.h>\n#define " + ConstantName(fileLabel, "_IMPLEMENTATION") +
                          "\n#include \"" + file + "\"\nint main(void) {\n  unsigned long i;\n";
    for (const std::string& label : labels) {
        // For each label the program prints one text line with its raw and packed sizes, then its
        // array's bytes unformatted; sizeof counts the array's bytes.
        program += "  printf(\"%lu %lu\\n\", (unsigned long)" + ConstantName(label, "_SIZE") + ", (unsigned long)" +
                   ConstantName(label, "_PACKED_SIZE") + ");\n  for (i = 0; i < sizeof " + label +
                   "; ++i) putchar(" + label + "[i]);\n";
    }
    WriteFile(dir.Path() / "main.c", program + "  return 0;\n}\n");
    // With -Werror, any compiler warning raised by the header fails the test.
    if (const std::string failed = RunTool(dir, "cc -std=c99 -Wall -Werror -o main main.c && ./main >out.bin");
        !failed.empty()) {
        ADD_FAILURE() << failed;
        return {};
    }
    std::istringstream out(ReadFile(dir.Path() / "out.bin"));
    std::vector<Found> found;
    for (std::size_t k = 0; k < labels.size(); ++k) {
        Found run;
        // The values are read in the order they were printed: raw size, packed size, the newline,
        // then exactly packedSize bytes of stream.
        out >> run.size >> run.packedSize;
        out.get();
        run.stream.resize(run.packedSize);
        out.read(run.stream.data(), static_cast<std::streamsize>(run.stream.size()));
        found.push_back(run);
    }
    return found;
}

// A .tap image's CODE files: each header (type 3) gives the length of the data block after it.
void ReadTape(const std::string& image, std::vector<Found>& found) {
    std::vector<std::string> blocks;
    // The loop stops when no full two-byte length prefix remains.
    for (std::size_t at = 0; at + 2 <= image.size();) {
        // Each block starts with its length, low byte first: 0x13 0x00 gives 19, the length of a
        // header block.
        const std::size_t length = static_cast<std::uint8_t>(image[at]) | static_cast<std::size_t>(static_cast<std::uint8_t>(image[at + 1])) << 8;
        blocks.push_back(image.substr(at + 2, length));
        at += 2 + length;
    }
    // Blocks come in header and data pairs, one pair per CODE file.
    ASSERT_EQ(blocks.size() % 2, 0u);
    for (std::size_t k = 0; k < blocks.size(); k += 2) {
        const std::string& header = blocks[k];
        const std::string& data = blocks[k + 1];
        ASSERT_EQ(header.size(), 19u);
        // A header's first two bytes are the flag 0 and the type 3.
        ASSERT_EQ(header.substr(0, 2), std::string("\x00\x03", 2));
        ASSERT_GE(data.size(), 2u);
        Found run;
        // After the flag, the type and the ten-character name, bytes 12 and 13 hold the data
        // length, low byte first; here that is the stream's size.
        run.packedSize = static_cast<std::uint8_t>(header[12]) | static_cast<std::size_t>(static_cast<std::uint8_t>(header[13])) << 8;
        // The data block's first byte is its flag and its last byte the checksum; what lies
        // between is the stream.
        run.stream = data.substr(1, data.size() - 2);
        found.push_back(run);
    }
}

// Which tool reads a case's output back into Found entries.
enum class Reader { Tape, Pasmo, Z80asm, Compiler };

struct StreamCase {
    const char* name;
    std::vector<std::string> args;
    int runs;
    Reader reader;
    const char* file;          // what the reader reads; with {n} one file per run
    const char* label;         // the data's label; a pack's mazes are label1 .. labeln
};

class CliCompressedOutputs : public ::testing::TestWithParam<StreamCase> {};

TEST_P(CliCompressedOutputs, HoldStreamsThatDecodeToThePlainBin) {
    const StreamCase& param = GetParam();
    TempDir dir;
    std::vector<std::string> args = {"--seed", "2024", "--columns", "30", "--rows", "20", "--count",
                                     std::to_string(param.runs)};
    args.insert(args.end(), param.args.begin(), param.args.end());
    std::vector<std::string> plain = args;
    plain.insert(plain.end(), {"--bin", "plain{n}.bin"});
    ASSERT_EQ(RunCliIn(dir.Path(), plain).status, 0);
    args.insert(args.end(), {"--compress", "zx0"});
    const CliCall call = RunCliIn(dir.Path(), args);
    ASSERT_EQ(call.status, 0) << call.err;

    const std::string file = param.file;
    // A file name with {n} means one file per run; a single file holding several runs is a pack
    // whose mazes carry numbered labels.
    const bool perRun = file.find("{n}") != std::string::npos;
    const bool pack = !perRun && param.runs > 1;
    std::vector<Found> found;
    for (int run = 1; run <= (perRun ? param.runs : 1); ++run) {
        const std::string name = perRun ? std::regex_replace(file, std::regex("\\{n\\}"), std::to_string(run)) : file;
        std::vector<std::string> labels;
        // A pack of 3 with label lvl reads lvl1, lvl2 and lvl3; a per-run file has one unnumbered
        // label.
        for (int k = 1; k <= (pack ? param.runs : 1); ++k) labels.push_back(param.label + (pack ? std::to_string(k) : ""));
        std::vector<Found> more;
        switch (param.reader) {
            case Reader::Tape: ReadTape(ReadFile(dir.Path() / name), more); break;
            case Reader::Pasmo: more = ReadWithPasmo(dir, name, labels); break;
            case Reader::Z80asm: more = ReadWithZ80asm(dir, name, labels); break;
            case Reader::Compiler: more = ReadWithCompiler(dir, name, param.label, labels); break;
        }
        found.insert(found.end(), more.begin(), more.end());
    }
    // All files together must yield exactly one stream per run, in run order.
    ASSERT_EQ(found.size(), static_cast<std::size_t>(param.runs));
    for (int run = 1; run <= param.runs; ++run) {
        const Found& data = found[static_cast<std::size_t>(run - 1)];
        const std::string raw = ReadFile(dir.Path() / ("plain" + std::to_string(run) + ".bin"));
        EXPECT_EQ(data.packedSize, data.stream.size()) << "run " << run;
        // A tape carries no raw size, so size stays 0 there and is not checked.
        if (param.reader != Reader::Tape) {
            EXPECT_EQ(data.size, raw.size()) << "run " << run;
        }
        const auto decoded = test::DecodeZx0(AsBytes(data.stream));
        ASSERT_TRUE(decoded.has_value()) << "run " << run;
        EXPECT_EQ(*decoded, AsBytes(raw)) << "run " << run;
        EXPECT_LT(data.stream.size(), raw.size()) << "run " << run;
    }
}

// The cases cover tapes per run and of every run, labelled and packed pasmo sources, z80asm
// sources and C headers, in both codings.
INSTANTIATE_TEST_SUITE_P(
    Outputs, CliCompressedOutputs,
    ::testing::Values(
        StreamCase{"tape_per_run", {"--tap", "t{n}.tap"}, 2, Reader::Tape, "t{n}.tap", "maze"},
        StreamCase{"tape_of_every_run", {"--tap", "all.tap", "--half-byte", "--label", "lvl"}, 3, Reader::Tape,
                   "all.tap", "lvl"},
        StreamCase{"asm_labelled", {"--label", "lvl", "--output", "lvl.asm"}, 1, Reader::Pasmo, "lvl.asm", "lvl"},
        StreamCase{"asm_pack_with_objects", {"--pack", "all.asm", "--label", "lvl", "--objects"}, 3, Reader::Pasmo,
                   "all.asm", "lvl"},
        StreamCase{"z80asm_largest", {"--format", "z80asm", "--output", "lvl.asm", "--label", "lvl", "--columns",
                   "128", "--rows", "128"}, 1, Reader::Z80asm, "lvl.asm", "lvl"},
        StreamCase{"z80asm_pack_half_byte", {"--format", "z80asm", "--pack", "all.asm", "--half-byte"}, 2,
                   Reader::Z80asm, "all.asm", "maze"},
        StreamCase{"c_each_run", {"--format", "c", "--output", "lvl{n}.h", "--half-byte", "--random-node"}, 2,
                   Reader::Compiler, "lvl{n}.h", "maze"},
        StreamCase{"c_pack", {"--format", "c", "--pack", "all.h", "--output", "x{n}.h", "--label", "lvl"}, 3,
                   Reader::Compiler, "all.h", "lvl"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// The asm listing without a label is the one file --compress leaves as it is: the window's.
TEST(CliCompressListing, PlainListingStaysTheWindows) {
    TempDir dir;
    const std::vector<std::string> args = {"--seed", "99", "--count", "2", "--output", "l{n}.txt", "--tap", "t.tap",
                                           "--pack", "p.asm", "--bin", "b{n}.bin"};
    // This first call, without --compress, gives the reference listings.
    ASSERT_EQ(RunCliIn(dir.Path(), args).status, 0);
    const std::string first = ReadFile(dir.Path() / "l1.txt");
    const std::string second = ReadFile(dir.Path() / "l2.txt");
    std::vector<std::string> packed = args;
    packed.insert(packed.end(), {"--compress", "zx0"});
    const CliCall call = RunCliIn(dir.Path(), packed);
    ASSERT_EQ(call.status, 0) << call.err;
    // Both calls use the same seed, so identical listings show that --compress leaves the
    // unlabelled listing unchanged, while the pack from the same call gains its packed-size
    // constant.
    EXPECT_EQ(ReadFile(dir.Path() / "l1.txt"), first);
    EXPECT_EQ(ReadFile(dir.Path() / "l2.txt"), second);
    EXPECT_NE(ReadFile(dir.Path() / "p.asm").find("MAZE1_PACKED_SIZE equ "), std::string::npos);
}

// A tape file's room from --org is checked at the size it has: a stream may fit where the raw bytes
// would not, and a tiny maze's stream is longer than its bytes.
struct TapeRoomCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* message;
};

class CliCompressTapeRoom : public ::testing::TestWithParam<TapeRoomCase> {};

TEST_P(CliCompressTapeRoom, IsCheckedAtTheStreamsSize) {
    TempDir dir;
    // Seed 8 fixes the mazes, so the stream sizes in the messages below are exact.
    std::vector<std::string> args = {"--seed", "8", "--tap", "t.tap", "--compress", "zx0"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const CliCall call = RunCliIn(dir.Path(), args);
    EXPECT_EQ(call.status, GetParam().status) << call.err;
    // The error output must match exactly, so a successful call must print nothing there.
    EXPECT_EQ(call.err, GetParam().message);
    // t.tap exists only when the call succeeds: a call that fails the room check leaves no tape
    // behind.
    EXPECT_EQ(std::filesystem::exists(dir.Path() / "t.tap"), GetParam().status == 0);
}

// Each run is loaded at the same --org and must end by 65535: 65000 + 1971 passes it, while at
// 65522 streams of 13 and 11 bytes end by 65534 but 16 bytes would reach 65537.
INSTANTIATE_TEST_SUITE_P(
    Org, CliCompressTapeRoom,
    ::testing::Values(
        TapeRoomCase{"stream_fits_where_raw_would_not", {"--org", "60000"}, 0, ""},
        TapeRoomCase{"stream_passes_the_end", {"--org", "65000"}, 1,
                     "zxmaze-cli: --org: run 1's ZX0 stream of 1971 bytes loaded at 65000 would pass the end of memory "
                     "(65535)\n"},
        // Two bytes would fit; their stream is four.
        TapeRoomCase{"tiny_maze_stream_longer_than_its_bytes",
                     {"--columns", "2", "--rows", "2", "--half-byte", "--org", "65534"}, 1,
                     "zxmaze-cli: --org: run 1's ZX0 stream of 4 bytes loaded at 65534 would pass the end of memory "
                     "(65535)\n"},
        // Which run it is: the streams of the first two (13 and 11 bytes) fit, the third's does not.
        TapeRoomCase{"third_run_passes_the_end",
                     {"--count", "3", "--columns", "6", "--rows", "6", "--half-byte", "--org", "65522"}, 1,
                     "zxmaze-cli: --org: run 3's ZX0 stream of 16 bytes loaded at 65522 would pass the end of memory "
                     "(65535)\n"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
}  // namespace zxmaze::testing
