// zxmaze-cli --compress zx0: --bin's bytes stored as a ZX0 stream that decodes back to exactly what
// --bin writes without it, --report giving that stream's size, and the option refused where
// nothing would be compressed.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/cli_call.hpp"
#include "support/temp_dir.hpp"
#include "support/zx0_decoder.hpp"

namespace zxmaze::testing {
namespace {

std::vector<std::uint8_t> AsBytes(const std::string& text) { return {text.begin(), text.end()}; }

struct CompressCase {
    const char* name;
    std::vector<std::string> args;
};

class CliCompress : public ::testing::TestWithParam<CompressCase> {};

TEST_P(CliCompress, BinDecodesToThePlainBinAndReportGivesItsSize) {
    TempDir dir;
    std::vector<std::string> plain = GetParam().args;
    plain.insert(plain.end(), {"--seed", "31337", "--count", "2", "--bin", "plain{n}.bin"});
    ASSERT_EQ(RunCliIn(dir.Path(), plain).status, 0);
    std::vector<std::string> packed = GetParam().args;
    packed.insert(packed.end(), {"--seed", "31337", "--count", "2", "--bin", "packed{n}.bin", "--compress", "zx0",
                                 "--report=json"});
    const CliCall call = RunCliIn(dir.Path(), packed);
    ASSERT_EQ(call.status, 0) << call.err;

    std::string::const_iterator from = call.out.begin();
    for (const char* run : {"1", "2"}) {
        const std::string stream = ReadFile(dir.Path() / ("packed" + std::string(run) + ".bin"));
        const auto decoded = test::DecodeZx0(AsBytes(stream));
        ASSERT_TRUE(decoded.has_value()) << "run " << run;
        EXPECT_EQ(*decoded, AsBytes(ReadFile(dir.Path() / ("plain" + std::string(run) + ".bin")))) << "run " << run;
        EXPECT_LT(stream.size(), decoded->size()) << "run " << run;
        std::smatch size;
        ASSERT_TRUE(std::regex_search(from, call.out.cend(), size, std::regex("\"zx0\":([0-9]+)\\}")));
        EXPECT_EQ(std::stoul(size[1].str()), stream.size()) << "run " << run;
        from = size[0].second;
    }
}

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
    EXPECT_EQ(call.status, 2);
    EXPECT_NE(call.err.find(GetParam().message), std::string::npos) << call.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "nothing is written";
}

INSTANTIATE_TEST_SUITE_P(
    Usage, CliCompressRefused,
    ::testing::Values(
        RefusedCase{{"--compress", "zx0"}, "--compress needs --bin or --report: the listing (--output) is not compressed"},
        RefusedCase{{"--compress", "zip", "--bin", "m.bin"}, "--compress takes zx0, not 'zip'"},
        RefusedCase{{"--compress=", "--bin", "m.bin"}, "--compress takes zx0, not ''"},
        RefusedCase{{"--compress", "zx0", "--report", "--code-box", "x"}, "--compress: --code-box 'x'"}));

}  // namespace
}  // namespace zxmaze::testing
