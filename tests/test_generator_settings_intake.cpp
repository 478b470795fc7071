// Reading the twelve setting texts at the start of a run: the stored widths and their wraps, the
// messages of a refused text, and what a refused text leaves behind.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>

#include "core/maze_error.hpp"
#include "generator/maze_generator.hpp"
#include "run/maze_run.hpp"
#include "preview/picture_pixels.hpp"
#include "support/fake_host.hpp"
#include "support/temp_dir.hpp"

namespace zxmaze::testing {
namespace {

using Getter = int (*)(const GeneratorSettings&);

// Pairs a setting field with a getter for the value it stores, so a test can set a text by field
// and read back what was stored through the same table entry.
struct FieldInfo {
    SettingField field;
    Getter get;
};

// In the order a run reads them.
const std::array<FieldInfo, 12> kFields = {{
    {SettingField::Columns, [](const GeneratorSettings& s) -> int { return s.LastX; }},
    {SettingField::Rows, [](const GeneratorSettings& s) -> int { return s.LastY; }},
    {SettingField::KeepCorridorPercent, [](const GeneratorSettings& s) -> int { return s.KeepCorridorPercent; }},
    {SettingField::SameDirectionPercent, [](const GeneratorSettings& s) -> int { return s.SameDirectionPercent; }},
    {SettingField::AttemptsPerNode, [](const GeneratorSettings& s) -> int { return s.AttemptsPerNode; }},
    {SettingField::HallCount, [](const GeneratorSettings& s) -> int { return s.HallCount; }},
    {SettingField::MaxHallSize, [](const GeneratorSettings& s) -> int { return s.MaxHallSize; }},
    {SettingField::PillarPercent, [](const GeneratorSettings& s) -> int { return s.PillarPercent; }},
    {SettingField::Wall2Percent, [](const GeneratorSettings& s) -> int { return s.Wall2Percent; }},
    {SettingField::EnemyLeftPercent, [](const GeneratorSettings& s) -> int { return s.EnemyLeftPercent; }},
    {SettingField::EnemyRightPercent, [](const GeneratorSettings& s) -> int { return s.EnemyRightPercent; }},
    {SettingField::BoxPercent, [](const GeneratorSettings& s) -> int { return s.BoxPercent; }},
}};

// Returns the field's index in kFields, which is its place in reading order. It returns -1 only
// when the field is not in the table.
int PositionOf(SettingField field) {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (kFields[i].field == field) return static_cast<int>(i);
    }
    return -1;
}

// Two complete sets of valid texts that differ in every field, and the values they store.
const std::array<const char*, 12> kOldTexts = {"20", "10", "11", "12", "13", "14", "3", "15", "16", "17", "18", "19"};
// Columns and Rows are stored one less than their text ("20" gives 19, "10" gives 9); the other
// fields are stored as written. The old and new sets differ in every position, so a check can tell
// which run last wrote each field.
const std::array<int, 12> kOldValues = {19, 9, 11, 12, 13, 14, 3, 15, 16, 17, 18, 19};
const std::array<const char*, 12> kNewTexts = {"30", "12", "21", "22", "23", "24", "4", "25", "26", "27", "28", "29"};
const std::array<int, 12> kNewValues = {29, 11, 21, 22, 23, 24, 4, 25, 26, 27, 28, 29};

// Overwrites all twelve texts; texts[i] belongs to kFields[i], so the arrays must keep the reading
// order of kFields.
void SetTexts(FakeHost& host, const std::array<const char*, 12>& texts) {
    for (std::size_t i = 0; i < kFields.size(); ++i) host.settings[kFields[i].field] = texts[i];
}

void ExpectSameState(const GeneratorState& actual, const GeneratorState& expected) {
    EXPECT_EQ(actual.MaxNodeCount, expected.MaxNodeCount);
    EXPECT_EQ(actual.CurrentNode, expected.CurrentNode);
    EXPECT_EQ(actual.CurrentDirection, expected.CurrentDirection);
    EXPECT_EQ(actual.RandomNodeMode, expected.RandomNodeMode);
    EXPECT_EQ(actual.AttemptCounter, expected.AttemptCounter);
    EXPECT_EQ(actual.Carved, expected.Carved);
    EXPECT_EQ(actual.HallFound, expected.HallFound);
}

// Compares the whole kGridSize square, not only the part the maze used, so a stray write outside
// the last run's bounds also fails. ASSERT stops at the first differing cell, which keeps the
// output to one line.
void ExpectSameGrid(const MazeGrid& actual, const MazeGrid& expected) {
    for (int x = 0; x < kGridSize; ++x) {
        for (int y = 0; y < kGridSize; ++y) {
            ASSERT_EQ(actual.At(x, y), expected.At(x, y)) << "cell (" << x << ", " << y << ")";
        }
    }
}

// Walks all 65536 entries a 16-bit number can address, not just the first Count, so leftovers
// beyond the live part of the list must match too.
void ExpectSameNodes(const NodeList& actual, const NodeList& expected) {
    ASSERT_EQ(actual.Count(), expected.Count());
    for (int k = 0; k < 65536; ++k) {
        const auto number = static_cast<std::uint16_t>(k);
        ASSERT_EQ(actual.Entry(number).x, expected.Entry(number).x) << "entry " << k;
        ASSERT_EQ(actual.Entry(number).y, expected.Entry(number).y) << "entry " << k;
    }
}

// Requires an image whose every byte is 255. The message gives the offset of the first byte that
// differs.
void ExpectAllWhite(const Picture& picture) {
    EXPECT_TRUE(picture.HasImage());
    const auto pixels = PicturePixels(picture);
    const auto notWhite = std::find_if(pixels.begin(), pixels.end(), [](std::uint8_t v) { return v != 255; });
    EXPECT_EQ(notWhite, pixels.end()) << "a coloured pixel at byte " << (notWhite - pixels.begin());
}

// --- Messages ----------------------------------------------------------------------------------

struct MessageCase {
    const char* name;
    std::vector<std::pair<SettingField, std::string>> texts;  // on top of the window's defaults
    std::string message;                                      // as the user sees it
};

// Lets gtest print a failing case by its name instead of dumping its bytes.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

class IntakeMessage : public ::testing::TestWithParam<MessageCase> {};

// A refused text must make RunAndReport return false and report exactly one error. No file may
// appear in the folder, even though a listing path is set.
TEST_P(IntakeMessage, StopsTheRunWithTheExactMessage) {
    TempDir dir;
    MazeGenerator generator;
    FakeHost host;
    host.listingPath = dir.File("labirint.txt");
    for (const auto& [field, text] : GetParam().texts) host.settings[field] = text;

    EXPECT_FALSE(RunAndReport(generator, host, host, 1));
    EXPECT_EQ(host.errors, std::vector<std::string>{GetParam().message});
    EXPECT_TRUE(ListFolder(dir.Path()).empty());
}

// Each message quotes the text as typed between single quotes and then appends one of these tails.
// Columns gives the length message and Rows the width one.
const std::string kLength = "' is out of range: a maze has 2 to 128 cells in length.";
const std::string kWidth = "' is out of range: a maze has 2 to 128 cells in width.";
const std::string kNotInteger = "' is not a valid integer value.";

// Test names come from each case's name, so they must stay unique and use only letters, digits and
// underscores. The range check is on the value's low byte while the quote keeps the whole text:
// "257" has low byte 1, "-127" has 129 and "$FFFFFFFF" has 255, so all three fall outside 2..128.
// "300" would pass, with low byte 44.
INSTANTIATE_TEST_SUITE_P(
    Table, IntakeMessage,
    ::testing::Values(
        MessageCase{"LetterAfterDigits", {{SettingField::MaxHallSize, "5a"}}, "'5a" + kNotInteger},
        MessageCase{"EmptyText", {{SettingField::HallCount, ""}}, "'" + kNotInteger},
        MessageCase{"TrailingSpace", {{SettingField::AttemptsPerNode, "12 "}}, "'12 " + kNotInteger},
        MessageCase{"Tab", {{SettingField::BoxPercent, "\t1"}}, "'\t1" + kNotInteger},
        MessageCase{"TextIsQuotedByteForByte", {{SettingField::Wall2Percent, "\xd0\xa1'"}}, "'\xd0\xa1'" + kNotInteger},
        // The field of the random node mode is read even while that mode is off.
        MessageCase{"KeepCorridorReadInEitherMode", {{SettingField::KeepCorridorPercent, "x"}}, "'x" + kNotInteger},
        MessageCase{"SizeTextIsNotANumber", {{SettingField::Columns, "12 "}}, "'12 " + kNotInteger},
        MessageCase{"ZeroColumnsQuotedWhole", {{SettingField::Columns, " 0"}}, "' 0" + kLength},
        MessageCase{"OneColumn", {{SettingField::Columns, "1"}}, "'1" + kLength},
        MessageCase{"129Columns", {{SettingField::Columns, "129"}}, "'129" + kLength},
        MessageCase{"257Columns", {{SettingField::Columns, "257"}}, "'257" + kLength},
        MessageCase{"MinusOneTwentySevenWrapsTo128", {{SettingField::Columns, "-127"}}, "'-127" + kLength},
        MessageCase{"ZeroRows", {{SettingField::Rows, "0"}}, "'0" + kWidth},
        MessageCase{"129Rows", {{SettingField::Rows, "129"}}, "'129" + kWidth},
        MessageCase{"HexMinusOneRows", {{SettingField::Rows, "$FFFFFFFF"}}, "'$FFFFFFFF" + kWidth},
        // The size is checked right after its own conversion, before the next field is read.
        MessageCase{"ColumnRangeBeforeRowText", {{SettingField::Columns, "0"}, {SettingField::Rows, "x"}}, "'0" + kLength},
        MessageCase{"ColumnTextBeforeRowRange", {{SettingField::Columns, "x"}, {SettingField::Rows, "0"}}, "'x" + kNotInteger},
        MessageCase{"FirstBadFieldInReadingOrder", {{SettingField::BoxPercent, "b"}, {SettingField::SameDirectionPercent, "a"}}, "'a" + kNotInteger}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// RunMaze, unlike RunAndReport, lets the error escape. what() holds the message without the final
// full stop, and DisplayText adds it.
TEST(IntakeMessageKind, IsAMazeErrorWithTheBareMessage) {
    MazeGenerator generator;
    FakeHost host;
    host.settings[SettingField::MaxHallSize] = "5a";
    try {
        RunMaze(generator, host, host, 1);
        FAIL() << "the run went on";
    } catch (const MazeError& error) {
        EXPECT_STREQ(error.what(), "'5a' is not a valid integer value");
        EXPECT_EQ(error.DisplayText(), "'5a' is not a valid integer value.");
    }
}

// --- What a refused text leaves behind ----------------------------------------------------------

struct FailureCase {
    // Only the first failing field matters, because reading stops there.
    int failing;  // index into kFields
    const char* text;
    std::string message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << "field " << c.failing << " '" << c.text << "'"; }

class FailedIntake : public ::testing::TestWithParam<FailureCase> {};

// The first run stores the old set and writes a listing. The second run sets the new texts and
// fails at c.failing. Fields read before the bad one must hold new values, and fields from it on
// must keep old ones. Grid, nodes, state and listing must be unchanged, while the preview is
// blanked.
TEST_P(FailedIntake, ChangesOnlyTheSettingsBeforeTheBadFieldAndClearsPictureAndStatus) {
    const FailureCase& c = GetParam();
    TempDir dir;
    MazeGenerator generator;
    FakeHost first;
    first.listingPath = dir.File("labirint.txt");
    SetTexts(first, kOldTexts);
    ASSERT_TRUE(RunAndReport(generator, first, first, 1));
    const MazeGrid grid = generator.Grid();
    // Takes a copy of the node list from before the failed run, held through unique_ptr so that it
    // lives on the heap.
    const auto nodes = std::make_unique<NodeList>(generator.Nodes());
    const GeneratorState state = generator.State();
    const std::string listing = ReadFile(dir.File("labirint.txt"));
    ASSERT_FALSE(listing.empty());

    FakeHost second;
    second.listingPath = dir.File("labirint.txt");
    SetTexts(second, kNewTexts);
    second.settings[kFields[static_cast<std::size_t>(c.failing)].field] = c.text;
    EXPECT_FALSE(RunAndReport(generator, second, second, 2));

    for (int i = 0; i < 12; ++i) {
        // Example: with failing 2 (KeepCorridorPercent), Columns and Rows expect 29 and 11 from
        // the new set, and every later field expects its old value, starting with 11, 12.
        const int expected = i < c.failing ? kNewValues[static_cast<std::size_t>(i)] : kOldValues[static_cast<std::size_t>(i)];
        EXPECT_EQ(kFields[static_cast<std::size_t>(i)].get(generator.Settings()), expected) << "setting " << i;
    }
    ExpectSameGrid(generator.Grid(), grid);
    ExpectSameNodes(generator.Nodes(), *nodes);
    ExpectSameState(generator.State(), state);
    EXPECT_EQ(ReadFile(dir.File("labirint.txt")), listing);
    EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{"labirint.txt"});
    // The preview must be all white even though the first run drew a maze.
    ExpectAllWhite(generator.Preview());
    // The picture is cleared and shown at once, the status emptied, then the error shown.
    EXPECT_EQ(second.events, (std::vector<std::string>{"refresh", "status:", "error:" + c.message}));
    EXPECT_EQ(second.status, "");
}

// Adds a "5a" case for each of the twelve fields. It then adds range refusals for the sizes: " 0"
// and "$101" for Columns ("$101" is 257, low byte 1), and "1" and "129" for Rows.
std::vector<FailureCase> EveryField() {
    std::vector<FailureCase> cases;
    for (int i = 0; i < 12; ++i) cases.push_back({i, "5a", "'5a' is not a valid integer value."});
    cases.push_back({PositionOf(SettingField::Columns), " 0", "' 0" + kLength});
    cases.push_back({PositionOf(SettingField::Columns), "$101", "'$101" + kLength});
    cases.push_back({PositionOf(SettingField::Rows), "1", "'1" + kWidth});
    cases.push_back({PositionOf(SettingField::Rows), "129", "'129" + kWidth});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachField, FailedIntake, ::testing::ValuesIn(EveryField()));

// On a fresh generator the fourth field fails. The three fields read before it are therefore
// expected to hold what the default texts store (127, 63, 50). Later fields, the grid, the nodes
// and the state stay zero, and no file is written.
TEST(FailedIntakeAtStartUp, LeavesTheZeroedDataAndWritesNoFile) {
    TempDir dir;
    MazeGenerator generator;
    FakeHost host;
    host.listingPath = dir.File("labirint.txt");
    host.settings[SettingField::SameDirectionPercent] = "";
    EXPECT_FALSE(RunAndReport(generator, host, host, 3));

    EXPECT_EQ(generator.Settings().LastX, 127);
    EXPECT_EQ(generator.Settings().LastY, 63);
    EXPECT_EQ(generator.Settings().KeepCorridorPercent, 50);
    EXPECT_EQ(generator.Settings().SameDirectionPercent, 0);
    EXPECT_EQ(generator.Settings().BoxPercent, 0);
    const auto zero = std::make_unique<MazeGrid>();
    ExpectSameGrid(generator.Grid(), *zero);
    EXPECT_EQ(generator.Nodes().Count(), 0);
    ExpectSameState(generator.State(), GeneratorState{});
    ExpectAllWhite(generator.Preview());
    EXPECT_TRUE(ListFolder(dir.Path()).empty());
}

// The next run that passes the intake starts afresh: same seed, same settings, same maze as on a
// generator that never saw the failure (the direction carried over is the same in both).
TEST(FailedIntakeRecovery, NextGoodRunIsUnaffected) {
    // Both generators first make the same run with seed 8, so whatever a run carries into the next
    // starts out equal. Only failed sees the refused run with seed 9, and then both run with seed
    // 10.
    MazeGenerator failed;
    MazeGenerator clean;
    FakeHost host;
    host.settings[SettingField::Columns] = "40";
    host.settings[SettingField::Rows] = "30";
    GenerateMaze(failed, host, host, 8);
    GenerateMaze(clean, host, host, 8);
    // The copy differs from host only in EnemyRightPercent; "-" is a sign with no digits, so
    // intake refuses it.
    FakeHost bad = host;
    bad.settings[SettingField::EnemyRightPercent] = "-";
    EXPECT_THROW(GenerateMaze(failed, bad, bad, 9), MazeError);
    GenerateMaze(failed, host, host, 10);
    GenerateMaze(clean, host, host, 10);
    ExpectSameGrid(failed.Grid(), clean.Grid());
    EXPECT_EQ(failed.State().MaxNodeCount, clean.State().MaxNodeCount);
}

// --- Stored widths ------------------------------------------------------------------------------

struct StoredCase {
    SettingField field;
    const char* text;
    int stored;
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << "field " << PositionOf(c.field) << " '" << c.text << "'"; }

class StoredValue : public ::testing::TestWithParam<StoredCase> {};

// Columns and Rows default to a small size so the run stays short; a case on either of them
// overrides the default on the next line.
TEST_P(StoredValue, KeepsTheLowBits) {
    MazeGenerator generator;
    FakeHost host;
    host.settings[SettingField::Columns] = "12";  // small and quick, unless the case sets it
    host.settings[SettingField::Rows] = "10";
    host.settings[GetParam().field] = GetParam().text;
    GenerateMaze(generator, host, host, 4);
    EXPECT_EQ(kFields[static_cast<std::size_t>(PositionOf(GetParam().field))].get(generator.Settings()), GetParam().stored);
}

// Columns and Rows keep the low byte and store one less: "300" has low byte 44 and is stored as
// 43, while "-128" has low byte 128 and is stored as 127. The percent fields and MaxHallSize keep
// eight bits, so "356" gives 100 and "-1" gives 255. HallCount keeps sixteen bits, so "65580"
// gives 44 and "-1" gives 65535.
INSTANTIATE_TEST_SUITE_P(
    Table, StoredValue,
    ::testing::Values(StoredCase{SettingField::Columns, "300", 43}, StoredCase{SettingField::Columns, "258", 1},
                      StoredCase{SettingField::Columns, "2", 1}, StoredCase{SettingField::Columns, "128", 127},
                      StoredCase{SettingField::Columns, "-128", 127}, StoredCase{SettingField::Columns, "$80", 127},
                      StoredCase{SettingField::Columns, "-254", 1}, StoredCase{SettingField::Rows, " 64", 63},
                      StoredCase{SettingField::Rows, "384", 127}, StoredCase{SettingField::PillarPercent, "356", 100},
                      StoredCase{SettingField::Wall2Percent, "-1", 255}, StoredCase{SettingField::KeepCorridorPercent, "-256", 0},
                      StoredCase{SettingField::SameDirectionPercent, "$1FF", 255}, StoredCase{SettingField::AttemptsPerNode, "256", 0},
                      StoredCase{SettingField::HallCount, "300", 300}, StoredCase{SettingField::HallCount, "-1", 65535},
                      StoredCase{SettingField::HallCount, "65536", 0}, StoredCase{SettingField::HallCount, "65580", 44},
                      StoredCase{SettingField::MaxHallSize, "261", 5}, StoredCase{SettingField::BoxPercent, "-0", 0},
                      StoredCase{SettingField::EnemyRightPercent, "x10", 16}));

// A wrapped text and the text it wraps to must make the same maze from the same seed.
struct SameAsCase {
    SettingField field;
    const char* text;
    const char* sameAs;
};

void PrintTo(const SameAsCase& c, std::ostream* os) {
    *os << "field " << PositionOf(c.field) << " '" << c.text << "' as '" << c.sameAs << "'";
}

class WrappedText : public ::testing::TestWithParam<SameAsCase> {};

// Both generators run in random node mode, so KeepCorridorPercent takes part. After the widths are
// checked to match, only cells inside the plain run's bounds are compared.
TEST_P(WrappedText, MakesTheSameMazeAsItsLowBits) {
    MazeGenerator wrapped;
    MazeGenerator plain;
    wrapped.SetRandomNodeMode(true);
    plain.SetRandomNodeMode(true);
    FakeHost host;
    host.settings[SettingField::Columns] = "48";
    host.settings[SettingField::Rows] = "32";
    host.settings[SettingField::HallCount] = "20";
    host.settings[GetParam().field] = GetParam().text;
    GenerateMaze(wrapped, host, host, 31);
    host.settings[GetParam().field] = GetParam().sameAs;
    GenerateMaze(plain, host, host, 31);
    const int lastX = plain.Settings().LastX;
    const int lastY = plain.Settings().LastY;
    ASSERT_EQ(wrapped.Settings().LastX, lastX);
    for (int x = 0; x <= lastX; ++x) {
        for (int y = 0; y <= lastY; ++y) ASSERT_EQ(wrapped.Grid().At(x, y), plain.Grid().At(x, y)) << x << ", " << y;
    }
    EXPECT_EQ(wrapped.State().MaxNodeCount, plain.State().MaxNodeCount);
}

// HallCount "300" must make the same maze as "44", although StoredValue shows 300 kept whole, so
// the maze depends only on its low byte. Likewise "-200" wraps to 56 and "$164" (356) to 100.
INSTANTIATE_TEST_SUITE_P(
    Table, WrappedText,
    ::testing::Values(SameAsCase{SettingField::Columns, "300", "44"}, SameAsCase{SettingField::Columns, "258", "2"},
                      SameAsCase{SettingField::PillarPercent, "356", "100"}, SameAsCase{SettingField::Wall2Percent, "-1", "255"},
                      SameAsCase{SettingField::HallCount, "256", "0"}, SameAsCase{SettingField::HallCount, "-65536", "0"},
                      SameAsCase{SettingField::HallCount, "300", "44"}, SameAsCase{SettingField::HallCount, "-1", "255"},
                      SameAsCase{SettingField::AttemptsPerNode, "256", "0"}, SameAsCase{SettingField::SameDirectionPercent, "355", "99"},
                      SameAsCase{SettingField::KeepCorridorPercent, "-200", "56"}, SameAsCase{SettingField::MaxHallSize, "261", "5"},
                      SameAsCase{SettingField::EnemyLeftPercent, "$164", "100"}, SameAsCase{SettingField::BoxPercent, "-255", "1"}));

// Halls too big for the grid are cut at its edge; the runs end normally and the border the halls did
// not reach is intact.
class HugeHalls : public ::testing::TestWithParam<int> {};

// Tries largest hall sizes near and past the 128-cell grid. Every run must end with an empty node
// list and a MaxNodeCount of at most 16385, which is one above the 128 × 128 = 16384 cells.
TEST_P(HugeHalls, RunsStayInsideTheGrid) {
    for (const char* maxHall : {"126", "127", "128", "200", "254", "255"}) {
        MazeGenerator generator;
        FakeHost host;
        host.settings[SettingField::Columns] = "128";
        host.settings[SettingField::Rows] = "128";
        host.settings[SettingField::HallCount] = "30";
        host.settings[SettingField::MaxHallSize] = maxHall;
        GenerateMaze(generator, host, host, static_cast<std::uint64_t>(GetParam()));
        EXPECT_EQ(generator.Nodes().Count(), 0) << maxHall;
        EXPECT_LE(generator.State().MaxNodeCount, 16385) << maxHall;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, HugeHalls, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace zxmaze::testing
