// The assembler listing, byte for byte: worked examples, odd widths, code texts, line ends, sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

#include "export/code_field_by_cell.hpp"
#include "export/listing.hpp"
#include "generator/maze_generator.hpp"
#include "run/maze_run.hpp"
#include "run/settings_intake.hpp"
#include "support/fake_host.hpp"
#include "support/grid_text.hpp"

namespace zxmaze::testing {
namespace {

// The window's: "0" corridor, "1" type-1 wall, "2" pillar, "3" type-2 wall, "4" enemy, "5" box.
const CodeTexts kDefaultTexts = [] {
    CodeTexts texts;
    // Each table entry's default text is stored at the slot its field indexes, so the array
    // follows IndexOf's order rather than the table's row order.
    for (const CodeEntry& entry : kCodeTable) texts[IndexOf(entry.field)] = entry.defaultText;
    return texts;
}();

// Every line gets its own CR LF, the last one included, so expected texts always end in "\r\n" and
// an empty list gives an empty string.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

// One row of the listing table: a painted grid, the inclusive last column and row, the coding, the
// six code texts and the exact lines expected.
struct ListingCase {
    const char* name;
    std::vector<std::string> grid;  // drawn from cell (0, 0); may reach past the maze
    // Inclusive indices, so the header counts one more: lastX 3 and lastY 2 give "; maze 4x3".
    int lastX;
    int lastY;
    FileCoding coding;
    CodeTexts texts;
    std::vector<std::string> expected;  // without the line ends
};

// Lets gtest show a failing case by its name alone instead of dumping the whole struct.
void PrintTo(const ListingCase& c, std::ostream* os) { *os << c.name; }

class Listing : public ::testing::TestWithParam<ListingCase> {};

TEST_P(Listing, IsWrittenExactly) {
    const ListingCase& c = GetParam();
    auto grid = std::make_unique<MazeGrid>();
    PaintCells(*grid, c.grid);
    // The whole text is compared at once, header, blank line and CR LF ends included.
    EXPECT_EQ(FormatListing(*grid, c.lastX, c.lastY, c.coding, c.texts), Lines(c.expected));
}

const std::vector<std::string> kFourByThree = {
    "####",
    "#..#",
    "####",
};

// A 3 x 3 maze with (1, 1) open; the fourth column lies outside the maze.
std::vector<std::string> ThreeByThreeWithColumn3(char top, char middle, char bottom) {
    // In half-byte coding a width of 3 is written as the pairs (0,1) and (2,3), so column 3 is
    // read: the top row "###." gives "#11" and "#1"+"0", that is "defb #11,#10".
    return {std::string("###") + top, std::string("#.#") + middle, std::string("###") + bottom};
}

// Distinct texts show which field each value is written with.
const CodeTexts kDistinctTexts = {"c", "w", "p", "v", "e", "b"};

// Byte coding writes "#0" plus one text per cell; half-byte coding writes "#" plus the texts of
// two neighbouring cells. Both put commas between entries, so "#..#" becomes "#01,#00,#00,#01" or
// "#10,#01". Texts go in verbatim, with no escaping of commas or semicolons, and an empty text
// leaves only the prefix, so "#0" stands alone. In the grids, 'E' and 'B' give the enemy and box
// codes, and '7' gives the type-1 wall code.
INSTANTIATE_TEST_SUITE_P(
    Table, Listing,
    ::testing::Values(
        ListingCase{"FourByThreeByte", kFourByThree, 3, 2, FileCoding::BytePerCell, kDefaultTexts,
                    {"; maze 4x3", "", "defb #01,#01,#01,#01", "defb #01,#00,#00,#01", "defb #01,#01,#01,#01"}},
        ListingCase{"FourByThreeHalfByte", kFourByThree, 3, 2, FileCoding::HalfBytePerCell, kDefaultTexts,
                    {"; maze 4x3", "", "defb #11,#11", "defb #10,#01", "defb #11,#11"}},
        ListingCase{"OddWidthReadsTheCorridorRightOfTheMaze", ThreeByThreeWithColumn3('.', '.', '.'), 2, 2,
                    FileCoding::HalfBytePerCell, kDefaultTexts,
                    {"; maze 3x3", "", "defb #11,#10", "defb #10,#10", "defb #11,#10"}},
        // What an earlier, wider maze left in column 3 is written through the table too.
        ListingCase{"OddWidthReadsWhateverIsRightOfTheMaze", ThreeByThreeWithColumn3('E', 'B', '7'), 2, 2,
                    FileCoding::HalfBytePerCell, kDefaultTexts,
                    {"; maze 3x3", "", "defb #11,#14", "defb #10,#15", "defb #11,#11"}},
        ListingCase{"OddWidthByteCodingStopsAtTheMaze", ThreeByThreeWithColumn3('E', 'B', '7'), 2, 2,
                    FileCoding::BytePerCell, kDefaultTexts,
                    {"; maze 3x3", "", "defb #01,#01,#01", "defb #01,#00,#01", "defb #01,#01,#01"}},
        ListingCase{"TwoColumnsByte", {"##", "#."}, 1, 1, FileCoding::BytePerCell, kDefaultTexts,
                    {"; maze 2x2", "", "defb #01,#01", "defb #01,#00"}},
        ListingCase{"TwoColumnsHalfByteHasNoComma", {"##", "#."}, 1, 1, FileCoding::HalfBytePerCell,
                    kDefaultTexts, {"; maze 2x2", "", "defb #11", "defb #10"}},
        ListingCase{"LongAndEmptyTextsByte", {"##", "#."}, 1, 1, FileCoding::BytePerCell,
                    CodeTexts{"", "FF", "2", "3", "4", "5"}, {"; maze 2x2", "", "defb #0FF,#0FF", "defb #0FF,#0"}},
        ListingCase{"LongAndEmptyTextsHalfByte", {"##", "#."}, 1, 1, FileCoding::HalfBytePerCell,
                    CodeTexts{"", "FF", "2", "3", "4", "5"}, {"; maze 2x2", "", "defb #FFFF", "defb #FF"}},
        ListingCase{"TextsAreWrittenByteForByte", {"#.W", "PEB"}, 2, 1, FileCoding::BytePerCell,
                    CodeTexts{" 0 ", "\xd0\xa1", "$2", ",", "", "box; x"},
                    {"; maze 3x2", "", "defb #0\xd0\xa1,#0 0 ,#0,", "defb #0$2,#0,#0box; x"}},
        // Hall numbers nobody opened: 2 box, 3 type-2 wall, 4 pillar, 6 enemy, any other type-1 wall.
        ListingCase{"HallNumbersByte", {".#2345679"}, 8, 0, FileCoding::BytePerCell, kDistinctTexts,
                    {"; maze 9x1", "", "defb #0c,#0w,#0b,#0v,#0p,#0w,#0e,#0w,#0w"}},
        ListingCase{"HallNumbersHalfByte", {".#2345679."}, 8, 0, FileCoding::HalfBytePerCell, kDistinctTexts,
                    {"; maze 9x1", "", "defb #cw,#bv,#pw,#ew,#wc"}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// The top value, which only a hall number can be.
TEST(ListingValues, HallNumber255IsWrittenAsAType1Wall) {
    auto grid = std::make_unique<MazeGrid>();
    // A cell value of 255 goes through the same table as 7 and comes out as the type-1 wall text
    // "w".
    grid->At(0, 0) = 255;
    grid->At(1, 0) = 7;
    EXPECT_EQ(FormatListing(*grid, 1, 0, FileCoding::BytePerCell, kDistinctTexts),
              Lines({"; maze 2x1", "", "defb #0w,#0w"}));
}

// A default maze as a run makes it, in both codings.
class DefaultSizeListing : public ::testing::TestWithParam<FileCoding> {};

TEST_P(DefaultSizeListing, Has66LinesOfTheRightLengthAllEndingInCrLf) {
    MazeGenerator generator;
    FakeHost host;
    // Seed 2024 makes the maze repeatable; the one fake host fills both host roles the run asks
    // for.
    GenerateMaze(generator, host, host, 2024);
    // Last indices 127 and 63 give the default 128 by 64 maze.
    const std::string text = FormatListing(generator.Grid(), 127, 63, GetParam(), kDefaultTexts);

    // Guards the substr below, which would underflow on a text shorter than two bytes.
    ASSERT_GE(text.size(), 2U);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', from)) {
        // end > from means the line feed does not open the line, so end - 1 still lies inside the
        // current line.
        ASSERT_GT(end, from) << "a bare line feed at byte " << end;
        ASSERT_EQ(text[end - 1], '\r') << "a line feed without carriage return at byte " << end;
        lines.push_back(text.substr(from, end - 1 - from));
        from = end + 1;
    }
    // from reaches the size only when the text's last byte is a line feed.
    EXPECT_EQ(from, text.size()) << "nothing may follow the last line end";
    // One header line, one blank line and 64 rows make 66.
    ASSERT_EQ(lines.size(), 66U);
    EXPECT_EQ(lines[0], "; maze 128x64");
    EXPECT_EQ(lines[1], "");
    // All default texts are one character long. Byte coding: 5 for "defb ", plus 128 entries of 3
    // characters, plus 127 commas, gives 516. Half-byte coding: 5, plus 64 entries of 3, plus 63
    // commas, gives 260.
    const std::size_t length = GetParam() == FileCoding::BytePerCell ? 516 : 260;
    const std::size_t entries = GetParam() == FileCoding::BytePerCell ? 128 : 64;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), length) << "line " << i + 1;
        EXPECT_EQ(lines[i].rfind("defb #", 0), 0U) << "line " << i + 1;
        // std::count returns a signed difference type, so the expected count is cast to match.
        EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '#'), static_cast<long>(entries)) << "line " << i + 1;
        EXPECT_EQ(lines[i].find('\r'), std::string::npos) << "line " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(BothCodings, DefaultSizeListing,
                         ::testing::Values(FileCoding::BytePerCell, FileCoding::HalfBytePerCell),
                         [](const auto& paramInfo) {
                             // Gives the two instances readable names in test output.
                             return paramInfo.param == FileCoding::BytePerCell ? "Byte" : "HalfByte";
                         });

// The listing written plainly, entry by entry, for the fast one-character layout to be held to.
std::string PlainListing(const MazeGrid& grid, int lastX, int lastY, FileCoding coding, const CodeTexts& texts) {
    // Maps the raw cell byte to its code field through kCodeFieldByCell, then takes that field's
    // text.
    const auto text = [&](int x, int y) { return texts[IndexOf(kCodeFieldByCell[grid.At(x, y)])]; };
    std::string out = "; maze " + std::to_string(lastX + 1) + "x" + std::to_string(lastY + 1) + "\r\n\r\n";
    for (int y = 0; y <= lastY; ++y) {
        out += "defb ";
        if (coding == FileCoding::BytePerCell) {
            for (int x = 0; x <= lastX; ++x) out += (x > 0 ? ",#0" : "#0") + text(x, y);
        } else {
            // For an odd width the last pair reads x + 1, one column past lastX, which matches
            // what the odd-width table cases expect.
            for (int x = 0; x <= lastX; x += 2) out += (x > 0 ? ",#" : "#") + text(x, y) + text(x + 1, y);
        }
        out += "\r\n";
    }
    return out;
}

// Every cell value, every width from 1 to 128 in both codings, the default texts and others.
TEST(OneCharacterListing, MatchesThePlainListingOnRandomGrids) {
    // All one-character texts again, but different from the defaults, so a layout tied to the
    // default texts would fail.
    const CodeTexts otherTexts = {".", "#", "P", "W", "E", "B"};
    RandomSource random;
    random.Reseed(5);
    auto grid = std::make_unique<MazeGrid>();
    for (int x = 0; x < kGridSize; ++x) {
        // The whole grid is filled, beyond every tested width, so the odd-width pairs read random
        // neighbours too.
        for (int y = 0; y < kGridSize; ++y) grid->At(x, y) = static_cast<std::uint8_t>(random.Next() >> 56);
    }
    for (int lastX = 0; lastX < kGridSize; ++lastX) {
        // The height changes from width to width: with a grid of 128, lastX 3 gives 111 and lastX
        // 4 gives 148 % 128 = 20.
        const int lastY = (lastX * 37) % kGridSize;
        for (const FileCoding coding : {FileCoding::BytePerCell, FileCoding::HalfBytePerCell}) {
            for (const CodeTexts* texts : {&kDefaultTexts, &otherTexts}) {
                // ASSERT stops at the first mismatch, and the message names the size it failed at.
                ASSERT_EQ(FormatListing(*grid, lastX, lastY, coding, *texts), PlainListing(*grid, lastX, lastY, coding, *texts))
                    << "columns " << lastX + 1 << ", rows " << lastY + 1;
            }
        }
    }
}

// The host's texts are asked for, in the order of the code fields.
TEST(ListingTexts, ComeFromTheHostsCodeFields) {
    FakeHost host;
    host.codes[CodeField::Corridor] = "a";
    host.codes[CodeField::Wall1] = "b";
    host.codes[CodeField::Pillar] = "c";
    host.codes[CodeField::Wall2] = "d";
    host.codes[CodeField::Enemy] = "e";
    host.codes[CodeField::Box] = "f";
    // Distinct one-letter texts show each field landing in its own position.
    EXPECT_EQ(ReadCodeTexts(host), (CodeTexts{"a", "b", "c", "d", "e", "f"}));
}

}  // namespace
}  // namespace zxmaze::testing
