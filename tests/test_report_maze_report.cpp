// The maze report: counts on grids small enough to count by eye, and consistency on real runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>

#include <memory>

#include "generator/maze_generator.hpp"
#include "run/maze_run.hpp"
#include "report/maze_report.hpp"
#include "support/cli_call.hpp"
#include "support/fake_host.hpp"
#include "support/grid_text.hpp"
#include "support/temp_dir.hpp"

namespace zxmaze::testing {
namespace {

// Cells as the data holds them. Three open regions: on the left 6 cells with an enemy and a box
// (a pillar in a hall that was reached cuts the ring into a path), 2 corridor cells in the middle,
// and on the right a box and an enemy that are closed cells of halls 2 and 6 no corridor reached,
// walled in. Halls 7 and the lower right 4 were never reached either: unreached hall cells. The
// start cell (1, 1) was marked over by hall 5 and still shows the corridor it was opened as, and a
// pillar was put on a closed cell of hall 4 at (1, 4): neither is drawn as a closed hall, so each
// counts as what it is written as (a type-1 wall, a pillar).
const std::vector<std::string> kGrown = {
    "##########",
    "#5..#..###",
    "#.#.#####2",
    "#...#777#6",
    "#4#######4",
    "##########",
};
const std::vector<std::string> kFinished = {
    "##########",
    "#5E.#..W##",
    "#P#B#####2",
    "#...#777#6",
    "#4#######4",
    "##########",
};

TEST(MazeReport, CountsAHandMadeGridAsItsDataHoldsIt) {
    MazeGrid grown;
    MazeGrid finished;
    PaintCells(grown, kGrown);
    PaintCells(finished, kFinished);
    Picture shown;
    shown.Clear();
    shown.PaintArea(9, 5, CellCode::Wall1);
    shown.PaintCell(1, 1, CellCode::Corridor);
    shown.PaintCell(1, 4, CellCode::Pillar);
    const MazeReport report = AnalyseMaze(finished, grown, shown, 9, 5);

    EXPECT_EQ(report.columns, 10);
    EXPECT_EQ(report.rows, 6);
    EXPECT_EQ(report.corridor, 6);
    EXPECT_EQ(report.enemy, 2);
    EXPECT_EQ(report.box, 2);
    EXPECT_EQ(report.pillar, 2);
    EXPECT_EQ(report.wall2, 1);
    EXPECT_EQ(report.unreachedHall, 4);  // the three 7s and the 4 in the corner
    EXPECT_EQ(report.wall1, 60 - 6 - 2 - 2 - 2 - 1 - 4);
    EXPECT_EQ(report.openRegions, 3);
    EXPECT_EQ(report.largestRegion, 6);
    EXPECT_EQ(report.deadEnds, 6);  // the path's ends, the pair in the middle, the hall's box and enemy
    EXPECT_EQ(report.unreachableEnemies, 1);
    EXPECT_EQ(report.unreachableBoxes, 1);
    // The records a game spawns from are the same cells.
    const std::vector<MazeObject> objects = FindObjects(finished, 9, 5);
    EXPECT_EQ(std::count_if(objects.begin(), objects.end(),
                            [](const MazeObject& object) { return object.kind == ObjectKind::Enemy; }),
              report.enemy);
    EXPECT_EQ(objects.size(), static_cast<std::size_t>(report.enemy + report.box));
    EXPECT_EQ(report.bytesBytePerCell, 60);
    EXPECT_EQ(report.bytesHalfBytePerCell, 30);
}

TEST(MazeReport, FormatsTextAndJson) {
    MazeReport report;
    report.columns = 3;
    report.rows = 2;
    report.corridor = 1;
    report.wall1 = 5;
    report.openRegions = 1;
    report.largestRegion = 1;
    report.bytesBytePerCell = 6;
    report.bytesHalfBytePerCell = 4;
    report.loops = 2;
    report.diameter = 5;
    report.start = {0, 1};
    report.exit = {2, 0};
    report.unreachableBoxes = 3;
    EXPECT_EQ(FormatReportText(report),
              "  size: 3 x 2 cells\n"
              "  cells: corridor 1, type-1 wall 5, type-2 wall 0, pillar 0, enemy 0, box 0, unreached hall 0\n"
              "  open regions: 1, largest 1 cells\n"
              "  dead ends: 0\n"
              "  level: loops 2, diameter 5 steps from [0, 1] to [2, 0], enemies 0 (0 unreachable), boxes 0 (3 "
              "unreachable)\n"
              "  data: 6 bytes a byte per cell, 4 bytes a half-byte per cell\n");
    EXPECT_EQ(FormatReportJson(report, 18446744073709551615ULL, 65535),
              "{\"seed\":18446744073709551615,\"max_nodes\":65535,\"columns\":3,\"rows\":2,\"cells\":{\"corridor\":1,\"wall1\":5,"
              "\"wall2\":0,\"pillar\":0,\"enemy\":0,\"box\":0,\"unreached_hall\":0},\"open_regions\":1,"
              "\"largest_region\":1,\"dead_ends\":0,\"loops\":2,\"diameter\":5,\"start\":[0,1],\"exit\":[2,0],"
              "\"enemies\":0,\"boxes\":0,\"unreachable_enemies\":0,\"unreachable_boxes\":3,"
              "\"bytes\":{\"byte_per_cell\":6,\"half_byte_per_cell\":4}}\n");
    // A maze with no open cell has no start or exit.
    report.start = {};
    report.exit = {};
    EXPECT_NE(FormatReportText(report).find("from none to none"), std::string::npos);
    EXPECT_NE(FormatReportJson(report, 0, 0).find("\"start\":null,\"exit\":null"), std::string::npos);
}

TEST(MazeReport, AddsUpOnRealRuns) {
    MazeGenerator generator;
    FakeHost host;
    const char* const sizes[][2] = {{"128", "64"}, {"128", "128"}, {"37", "20"}, {"2", "2"}};
    std::uint64_t seed = 50;
    for (const auto& size : sizes) {
        host.settings[SettingField::Columns] = size[0];
        host.settings[SettingField::Rows] = size[1];
        host.settings[SettingField::HallCount] = "255";  // many halls, some left unreached
        GenerateMaze(generator, host, host, seed++);
        const auto& settings = generator.Settings();
        const MazeReport report =
            AnalyseMaze(generator.Grid(), generator.GridAfterGrowth(), generator.Preview(), settings.LastX, settings.LastY);
        const int cells = report.columns * report.rows;
        EXPECT_EQ(report.corridor + report.wall1 + report.wall2 + report.pillar + report.enemy + report.box +
                      report.unreachedHall,
                  cells);
        EXPECT_LE(report.largestRegion, report.corridor + report.enemy + report.box);
        EXPECT_GE(report.openRegions, report.corridor + report.enemy + report.box > 0 ? 1 : 0);
    }
}

TEST(MazeReport, CliPrintsItAfterEachRunLineAndNothingWithout) {
    TempDir dir;
    const CliCall plain = RunCliIn(dir.Path(), {"--seed", "8", "--count", "2"});
    EXPECT_EQ(plain.out.find("size:"), std::string::npos);
    const CliCall text = RunCliIn(dir.Path(), {"--seed", "8", "--count", "2", "--report"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out.rfind("seed 8: Maximal volume of nodes: ", 0), 0U);
    EXPECT_NE(text.out.find("\nseed 9: "), std::string::npos);
    EXPECT_NE(text.out.find("  size: 128 x 64 cells\n"), std::string::npos);
}

// --report=json makes stdout JSON Lines and nothing else, so jq reads it whole: one object a run,
// with the run's seed and the node count its text line gives.
TEST(MazeReport, JsonReportIsJsonLinesOnlyAsJqReadsIt) {
    TempDir dir;
    const CliCall text = RunCliIn(dir.Path(), {"--seed", "8", "--count", "2"});
    ASSERT_EQ(text.status, 0) << text.err;
    std::smatch found;
    ASSERT_TRUE(std::regex_search(text.out, found, std::regex("seed 9: Maximal volume of nodes: ([0-9]+)\n")));
    const CliCall json = RunCliIn(dir.Path(), {"--seed", "8", "--count", "2", "--report=json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out.find("seed 8:"), std::string::npos) << json.out;
    WriteFile(dir.Path() / "report.jsonl", json.out);
    const std::string check = "jq -e -s 'length == 2 and .[0].seed == 8 and .[1].seed == 9 and .[1].max_nodes == " +
                              found[1].str() + " and .[0].columns == 128' " + dir.File("report.jsonl") + " >/dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0) << json.out;
}

// The facts count what --objects lists, on default mazes whose unreached halls are numbered 2 or
// 6 (seeds 47, 52, 59, 63, 92), and over a search that keeps every maze with no unreachable enemy
// or box: a game placing one object per record meets the enemies and boxes the facts count.
// --close-unreached-halls writes those halls as type-1 walls everywhere, so no such cell is left
// and the listing changes in exactly their cells.
TEST(MazeReport, FactsCountTheObjectsTheDataHolds) {
    TempDir dir;
    const std::string agree =
        "all(.enemies == .cells.enemy and .boxes == .cells.box and .enemies == ([.objects[] | select(.kind == "
        "\"enemy\")] | length) and .boxes == ([.objects[] | select(.kind == \"box\")] | length) and "
        "([.cells[]] | add) == .columns * .rows)";
    const auto check = [&](const std::string& jsonLines, const std::string& condition) {
        WriteFile(dir.Path() / "report.jsonl", jsonLines);
        const std::string command = "jq -e -s '" + condition + "' " + dir.File("report.jsonl") + " >/dev/null";
        return std::system(command.c_str()) == 0;
    };
    for (const char* seed : {"47", "52", "59", "63", "92"}) {
        SCOPED_TRACE(seed);
        const CliCall kept = RunCliIn(dir.Path(), {"--seed", seed, "--report=json", "--objects", "--bin", "kept.bin"});
        ASSERT_EQ(kept.status, 0) << kept.err;
        EXPECT_TRUE(check(kept.out, agree)) << kept.out;
        const CliCall closed = RunCliIn(dir.Path(), {"--seed", seed, "--report=json", "--objects", "--bin", "closed.bin",
                                                     "--close-unreached-halls"});
        ASSERT_EQ(closed.status, 0) << closed.err;
        EXPECT_TRUE(check(closed.out, agree + " and all(.cells.unreached_hall == 0)")) << closed.out;
        // The closed data differs only where a hall cell was written by its number, now a type-1 wall.
        const std::string before = ReadFile(dir.Path() / "kept.bin");
        const std::string after = ReadFile(dir.Path() / "closed.bin");
        ASSERT_EQ(before.size(), after.size());
        int changed = 0;
        for (std::size_t at = 0; at < before.size(); ++at) {
            if (before[at] == after[at]) continue;
            ++changed;
            EXPECT_EQ(after[at], '\x01') << at;
        }
        EXPECT_GT(changed, 0) << "the seed's maze holds a hall listed as a box or an enemy";
    }
    const CliCall search = RunCliIn(dir.Path(), {"--seed", "40", "--search", "60", "--where",
                                                 "unreachable_boxes == 0 && unreachable_enemies == 0",
                                                 "--report=json", "--objects"});
    ASSERT_EQ(search.status, 0) << search.err;
    EXPECT_TRUE(check(search.out, agree + " and length > 0")) << search.out;
    // A search looks at the mazes with their halls closed, as it writes them: seeds 59 and 63 have
    // 48 and 51 boxes while their halls keep their numbers, fewer once closed, and are not kept.
    const CliCall closedSearch = RunCliIn(dir.Path(), {"--seed", "40", "--search", "60", "--where", "boxes >= 48",
                                                       "--report=json", "--objects", "--close-unreached-halls"});
    ASSERT_EQ(closedSearch.status, 0) << closedSearch.err;
    EXPECT_TRUE(check(closedSearch.out, agree + " and all(.cells.unreached_hall == 0 and .boxes >= 48) and length == 8"))
        << closedSearch.out;
}

}  // namespace
}  // namespace zxmaze::testing
