// The ZX0 compressor: every stream decodes back (by a decoder written from the format's rules), and
// its size equals that of the plain full search, which tries every block at every state.
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "compress/zx0_compressor.hpp"
#include "support/maze_bytes.hpp"
#include "support/zx0_decoder.hpp"
#include "support/zx0_textbook.hpp"

namespace zxmaze::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The plain search is cubic: it checks inputs up to this length.
constexpr std::size_t kTextbookLimit = 160;

// Runs the compressor and then the decoder; the decoder must accept the stream and give back the
// input. For inputs of up to kTextbookLimit bytes, the stream's length must also equal the plain
// search's size. Longer inputs are checked only for the round trip.
void ExpectRoundTripAndOptimal(const Bytes& data, const std::string& name) {
    const Bytes stream = CompressZx0(data);
    const auto decoded = test::DecodeZx0(stream);
    // ASSERT returns from the helper here when decoding fails, so the line below never reads an
    // empty optional.
    ASSERT_TRUE(decoded.has_value()) << name << ": the stream breaks the format";
    EXPECT_EQ(*decoded, data) << name;
    if (data.size() <= kTextbookLimit) {
        EXPECT_EQ(static_cast<int>(stream.size()), test::TextbookZx0Size(data)) << name;
    }
}

// A fixed seed makes every case the same on every run. `values` limits each byte to 0..values-1,
// so values 2 gives only zeros and ones.
Bytes Random(std::size_t size, std::uint32_t seed, int values = 256) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(random() % static_cast<unsigned>(values));
    }
    return bytes;
}

// `size` random bytes, then the first `repeated` of them again, `offset` bytes after they were.
Bytes RepeatAt(int offset, int repeated, std::uint32_t seed) {
    // `repeated` must not be more than `offset`. For offset 128 and repeated 20, the result is 148
    // bytes, and bytes 128..147 equal bytes 0..19.
    Bytes bytes = Random(static_cast<std::size_t>(offset), seed);
    bytes.insert(bytes.end(), bytes.begin(), bytes.begin() + repeated);
    return bytes;
}

// One named input for the parameterized suite; its name also becomes the test's name.
struct HandMadeCase {
    const char* name;
    Bytes data;
};

class Zx0HandMade : public ::testing::TestWithParam<HandMadeCase> {};

TEST_P(Zx0HandMade, DecodesBackAndIsOptimal) { ExpectRoundTripAndOptimal(GetParam().data, GetParam().name); }

// Gives 0, 1, 2 and so on, so Iota(256) holds each byte value once and no two bytes are equal.
Bytes Iota(std::size_t size) {
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
}

// The lambda turns each case's name into its test name, so names must stay distinct and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Strings, Zx0HandMade,
    ::testing::Values(HandMadeCase{"one_byte", {0x42}}, HandMadeCase{"two_equal", {7, 7}},
                      HandMadeCase{"three_equal", {7, 7, 7}}, HandMadeCase{"all_equal_150", Bytes(150, 0x55)},
                      HandMadeCase{"all_equal_5000", Bytes(5000, 0)}, HandMadeCase{"all_different_150", Iota(150)},
                      HandMadeCase{"all_different_256", Iota(256)},
                      HandMadeCase{"pairs_at_offset_1", {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8}},
                      HandMadeCase{"offset_1_then_literal", {9, 9, 9, 9, 1, 9, 9, 9, 9, 2, 9, 9}},
                      HandMadeCase{"last_offset_reused", {1, 2, 3, 4, 1, 2, 3, 4, 9, 1, 2, 3, 4, 8, 1, 2, 3}},
                      HandMadeCase{"repeat_at_128", RepeatAt(128, 20, 1)},
                      HandMadeCase{"repeat_at_129", RepeatAt(129, 20, 2)},
                      HandMadeCase{"random_two_values", Random(150, 5, 2)},
                      HandMadeCase{"random_4000", Random(4000, 6)}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(Zx0Offsets, CopiesFromTheFarthestOffsetTheFormatHoldsButNoFarther) {
    // 300 bytes seen 32,640 back fit in a few bytes; 32,641 back they must be literals again.
    const Bytes farthest = RepeatAt(32640, 300, 3);
    // Each input is the offset's random bytes plus 300 repeated ones, for example 32,640 + 300 =
    // 32,940 bytes.
    const Bytes tooFar = RepeatAt(32641, 300, 4);
    const Bytes farthestStream = CompressZx0(farthest);
    const Bytes tooFarStream = CompressZx0(tooFar);
    EXPECT_EQ(test::DecodeZx0(farthestStream), farthest);
    EXPECT_EQ(test::DecodeZx0(tooFarStream), tooFar);
    // The random bytes can only be literals, which cost at least a byte each. A stream under
    // offset + 20 bytes therefore shows that the 300 repeated bytes were copied.
    EXPECT_LT(farthestStream.size(), 32640u + 20);
    // A stream over offset + 300 bytes shows that the repeated bytes were sent as literals too.
    EXPECT_GT(tooFarStream.size(), 32641u + 300);
}

TEST(Zx0Random, SmallInputsMatchThePlainSearch) {
    // Short inputs of few byte values, some built from echoes of themselves, where the choice of
    // last offset, literals and short copies matters most.
    std::mt19937 random(2024);
    // There are 60 rounds with sizes of 1..90 bytes and 1..4 byte values, all drawn from the seed
    // 2024.
    for (int round = 0; round < 60; ++round) {
        const auto size = 1 + random() % 90;
        const auto values = 1 + random() % 4;
        Bytes data(size);
        for (std::size_t index = 0; index < size; ++index) {
            // From index 2 on, about two bytes in three copy an earlier byte. The copy reaches
            // back 1..min(index, 9) bytes, so at index 2 it reaches back 1 or 2.
            const bool echo = index >= 2 && random() % 3 != 0;
            data[index] = echo ? data[index - 1 - random() % std::min<std::size_t>(index, 9)]
                               : static_cast<std::uint8_t>(random() % values);
        }
        ExpectRoundTripAndOptimal(data, "round " + std::to_string(round));
        // ASSERT inside the helper only leaves the helper, so this check ends the test at the
        // first stream that fails to decode.
        if (HasFatalFailure()) return;
    }
}

// Checks the block list's shape: it starts with literals and never has two literal blocks in a
// row. A last-offset copy comes only after literals, new-offset copies span at least two bytes,
// and the lengths add up to the input's size.
TEST(Zx0Blocks, CoverTheDataAndFollowTheFormat) {
    const Bytes data = {1, 2, 3, 1, 2, 3, 1, 2, 3, 4, 4, 4, 4, 1, 2, 3, 5};
    const auto blocks = OptimalZx0Blocks(data);
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.front().kind, Zx0BlockKind::Literals);
    int covered = 0;
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        covered += blocks[index].length;
        if (index > 0) {
            const Zx0BlockKind before = blocks[index - 1].kind;
            EXPECT_FALSE(before == Zx0BlockKind::Literals && blocks[index].kind == Zx0BlockKind::Literals);
            if (blocks[index].kind == Zx0BlockKind::LastOffset) {
                EXPECT_EQ(before, Zx0BlockKind::Literals);
            }
        }
        if (blocks[index].kind == Zx0BlockKind::NewOffset) {
            EXPECT_GE(blocks[index].length, 2);
        }
    }
    EXPECT_EQ(covered, static_cast<int>(data.size()));
}

// Both the empty input and one of 65,536 bytes must throw invalid_argument.
TEST(Zx0Limits, RefusesEmptyAndOverlongData) {
    EXPECT_THROW(CompressZx0(Bytes{}), std::invalid_argument);
    EXPECT_THROW(CompressZx0(Bytes(65536, 0)), std::invalid_argument);
}

class Zx0Mazes : public ::testing::TestWithParam<MazeCase> {};

TEST_P(Zx0Mazes, DecodeBackToTheBinBytes) {
    // Each maze is built with the same fixed second argument, 104729, so its bytes repeat between
    // runs. Mazes over 160 bytes are checked only for the round trip.
    ExpectRoundTripAndOptimal(MazeBytes(GetParam(), 104729), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Generated, Zx0Mazes,
    ::testing::Values(MazeCase{"small_12x12", 12, 12, false, false, {{SettingField::HallCount, "2"}}},
                      MazeCase{"small_plain_11x9", 11, 9, false, false, PlainMaze()},
                      MazeCase{"small_half_byte_16x10", 16, 10, true, false, {{SettingField::HallCount, "3"}}},
                      MazeCase{"small_random_node_10x12", 10, 12, false, true, {{SettingField::HallCount, "1"}}},
                      MazeCase{"default_128x64", 128, 64, false, false, {}},
                      MazeCase{"half_byte_128x64", 128, 64, true, false, {}},
                      MazeCase{"random_node_64x48", 64, 48, false, true, {}},
                      MazeCase{"open_100x80", 100, 80, false, false, OpenMaze()},
                      MazeCase{"plain_128x128", 128, 128, false, false, PlainMaze()},
                      MazeCase{"busy_90x70", 90, 70, false, true, BusyMaze()}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
}  // namespace zxmaze::testing
