// The level facts of --report (loops, diameter with its start and exit, unreachable enemies and
// boxes) against a plainly written model: every region flooded, and a breadth-first search from
// every cell of the largest region, so each cell's eccentricity is known exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/cell_code.hpp"
#include "generator/maze_generator.hpp"
#include "report/maze_report.hpp"
#include "run/maze_run.hpp"
#include "support/fake_host.hpp"
#include "support/grid_text.hpp"

namespace zxmaze::testing {
namespace {

struct ModelFacts {
    int loops = 0;
    int deadEnds = 0;
    int openRegions = 0;
    int largestRegion = 0;
    int diameter = 0;
    int startX = -1, startY = -1, exitX = -1, exitY = -1;
    int enemies = 0;
    int boxes = 0;
    int unreachableEnemies = 0;
    int unreachableBoxes = 0;
};

// The facts as their definitions say, cell by cell. Cells are taken columns from the left, each
// from the top: the order that numbers the regions and breaks ties.
// A cell is what the data writes it as: a closed hall numbered 2 or 6 is a box or an enemy.
ModelFacts ModelOf(const MazeGrid& finished, int columns, int rows) {
    const auto index = [&](int x, int y) { return static_cast<std::size_t>(x * rows + y); };
    std::vector<bool> open(static_cast<std::size_t>(columns * rows), false);
    ModelFacts facts;
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            const std::uint8_t value = finished.At(x, y);
            facts.enemies += value == CellCode::Enemy ? 1 : 0;
            facts.boxes += value == CellCode::Box ? 1 : 0;
            open[index(x, y)] = value == CellCode::Corridor || value == CellCode::Enemy || value == CellCode::Box;
        }
    }
    // The open neighbours of cell `at` (index(x, y)), into `found`; returns how many.
    const auto neighbours = [&](std::size_t at, std::size_t found[4]) {
        const int x = static_cast<int>(at) / rows;
        const int y = static_cast<int>(at) % rows;
        int count = 0;
        if (x > 0 && open[index(x - 1, y)]) found[count++] = index(x - 1, y);
        if (x + 1 < columns && open[index(x + 1, y)]) found[count++] = index(x + 1, y);
        if (y > 0 && open[index(x, y - 1)]) found[count++] = index(x, y - 1);
        if (y + 1 < rows && open[index(x, y + 1)]) found[count++] = index(x, y + 1);
        return count;
    };
    // Distances from (x, y), -1 where it does not reach.
    std::vector<std::size_t> pending(open.size());
    const auto distancesFrom = [&](int x, int y) {
        std::vector<int> distance(open.size(), -1);
        std::size_t head = 0;
        std::size_t tail = 0;
        distance[index(x, y)] = 0;
        pending[tail++] = index(x, y);
        while (head < tail) {
            const std::size_t cell = pending[head++];
            std::size_t around[4];
            const int count = neighbours(cell, around);
            for (int i = 0; i < count; ++i) {
                if (distance[around[i]] < 0) {
                    distance[around[i]] = distance[cell] + 1;
                    pending[tail++] = around[i];
                }
            }
        }
        return distance;
    };

    int cells = 0;
    int sides = 0;
    std::vector<int> region(open.size(), -1);
    std::vector<int> sizes;
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            if (!open[index(x, y)]) continue;
            ++cells;
            std::size_t around[4];
            const int count = neighbours(index(x, y), around);
            sides += count;
            if (count == 1) ++facts.deadEnds;
            if (region[index(x, y)] >= 0) continue;
            const std::vector<int> distance = distancesFrom(x, y);
            int size = 0;
            for (std::size_t i = 0; i < distance.size(); ++i) {
                if (distance[i] >= 0) {
                    region[i] = static_cast<int>(sizes.size());
                    ++size;
                }
            }
            sizes.push_back(size);
        }
    }
    facts.openRegions = static_cast<int>(sizes.size());
    facts.loops = sides / 2 - cells + facts.openRegions;
    if (sizes.empty()) return facts;
    const int largest = static_cast<int>(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
    facts.largestRegion = sizes[static_cast<std::size_t>(largest)];

    std::vector<int> eccentricity(open.size(), -1);
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < rows; ++y) {
            if (!open[index(x, y)]) continue;
            if (region[index(x, y)] != largest) {
                facts.unreachableEnemies += finished.At(x, y) == CellCode::Enemy ? 1 : 0;
                facts.unreachableBoxes += finished.At(x, y) == CellCode::Box ? 1 : 0;
                continue;
            }
            const std::vector<int> distance = distancesFrom(x, y);
            eccentricity[index(x, y)] = *std::max_element(distance.begin(), distance.end());
            facts.diameter = std::max(facts.diameter, eccentricity[index(x, y)]);
        }
    }
    for (int x = 0; x < columns && facts.startX < 0; ++x) {
        for (int y = 0; y < rows && facts.startX < 0; ++y) {
            if (eccentricity[index(x, y)] == facts.diameter) facts.startX = x, facts.startY = y;
        }
    }
    const std::vector<int> fromStart = distancesFrom(facts.startX, facts.startY);
    for (int x = 0; x < columns && facts.exitX < 0; ++x) {
        for (int y = 0; y < rows && facts.exitX < 0; ++y) {
            if (fromStart[index(x, y)] == facts.diameter) facts.exitX = x, facts.exitY = y;
        }
    }
    return facts;
}

// The facts of a fresh analyser, and of `kept`, an analyser that a test keeps from maze to maze
// (as a search does, of every size in turn) asked first without the diameter (as a search whose
// condition does not name it), then stage by stage, then with everything at once.
void ExpectModelFacts(MazeAnalyser& kept, const MazeGrid& finished, const MazeGrid& grown, const Picture& shown,
                      int lastX, int lastY, const std::string& name) {
    const ModelFacts model = ModelOf(finished, lastX + 1, lastY + 1);
    SCOPED_TRACE(name);
    const auto expectCounts = [&](const MazeReport& report) {
        EXPECT_EQ(report.loops, model.loops);
        EXPECT_EQ(report.deadEnds, model.deadEnds);
        EXPECT_EQ(report.openRegions, model.openRegions);
        EXPECT_EQ(report.largestRegion, model.largestRegion);
        EXPECT_EQ(report.unreachableEnemies, model.unreachableEnemies);
        EXPECT_EQ(report.unreachableBoxes, model.unreachableBoxes);
        EXPECT_EQ(report.enemy, model.enemies);
        EXPECT_EQ(report.box, model.boxes);
    };
    const auto expectDiameter = [&](const MazeReport& report) {
        EXPECT_EQ(report.diameter, model.diameter);
        EXPECT_EQ(report.start.x, model.startX);
        EXPECT_EQ(report.start.y, model.startY);
        EXPECT_EQ(report.exit.x, model.exitX);
        EXPECT_EQ(report.exit.y, model.exitY);
    };
    const MazeReport fresh = AnalyseMaze(finished, grown, shown, lastX, lastY);
    expectCounts(fresh);
    expectDiameter(fresh);
    expectCounts(kept.Analyse(finished, grown, shown, lastX, lastY, false));
    // In stages, as a search works them out: the counts settle the dead ends alone.
    MazeReport staged = kept.Counts(finished, grown, shown, lastX, lastY);
    EXPECT_EQ(staged.deadEnds, model.deadEnds);
    kept.AddRegions(staged, true);
    expectCounts(staged);
    // Told after each of the diameter's searches, the bounds hold the diameter, and the least
    // only grows; they meet before the last search, which only finds the start and the exit.
    MazeReport bounded = staged;
    bounded.diameter = -1;
    std::vector<std::pair<int, int>> bounds;
    EXPECT_TRUE(kept.AddDiameter(bounded, [&](int least, int most) {
        bounds.emplace_back(least, most);
        return false;
    }));
    expectDiameter(bounded);
    if (model.largestRegion > 0) {  // else there is nothing to search
        ASSERT_FALSE(bounds.empty());
        for (std::size_t i = 0; i < bounds.size(); ++i) {
            EXPECT_LE(bounds[i].first, model.diameter);
            EXPECT_GE(bounds[i].second, model.diameter);
            if (i > 0) {
                EXPECT_GE(bounds[i].first, bounds[i - 1].first);
            }
        }
        EXPECT_EQ(bounds.back(), std::make_pair(model.diameter, model.diameter));
        // Stopped at once, it leaves the report without a diameter.
        bounded.diameter = -1;
        EXPECT_FALSE(kept.AddDiameter(bounded, [](int, int) { return true; }));
        EXPECT_EQ(bounded.diameter, -1);
    }
    kept.AddDiameter(staged);
    expectDiameter(staged);
    const MazeReport keptFull = kept.Analyse(finished, grown, shown, lastX, lastY, true);
    expectCounts(keptFull);
    expectDiameter(keptFull);
}

struct FactsCase {
    const char* columns;
    const char* rows;
    const char* halls;
    const char* maxHall;
    const char* attempts;
    bool randomNode;
    std::uint64_t seeds;  // seeds 1 .. this
};

// Sizes from the smallest to half the default (the model's searches from every cell take too long
// beyond) and the full width; few halls (trees with few loops) to many large ones
// (open rooms, where the first searches settle the least); few attempts leave many regions.
const FactsCase kFactsCases[] = {
    {"2", "2", "0", "5", "10", false, 3},     {"5", "3", "2", "3", "10", true, 6},
    {"20", "12", "4", "5", "10", false, 12},  {"20", "12", "4", "5", "10", true, 12},
    {"40", "30", "30", "8", "10", false, 6},  {"40", "30", "30", "8", "10", true, 6},
    {"33", "17", "255", "12", "1", false, 6}, {"64", "32", "50", "5", "10", false, 4},
    {"64", "32", "50", "5", "10", true, 4},   {"128", "12", "30", "8", "10", false, 3},
    {"12", "128", "30", "8", "10", true, 3},
};

TEST(LevelFacts, EqualTheModelOverSizesSettingsSeedsAndBothNodeModes) {
    MazeAnalyser kept;
    for (const FactsCase& facts : kFactsCases) {
        FakeHost host;
        host.settings[SettingField::Columns] = facts.columns;
        host.settings[SettingField::Rows] = facts.rows;
        host.settings[SettingField::HallCount] = facts.halls;
        host.settings[SettingField::MaxHallSize] = facts.maxHall;
        host.settings[SettingField::AttemptsPerNode] = facts.attempts;
        for (std::uint64_t seed = 1; seed <= facts.seeds; ++seed) {
            MazeGenerator generator;
            generator.SetRandomNodeMode(facts.randomNode);
            GenerateMaze(generator, host, host, seed);
            const auto& settings = generator.Settings();
            ExpectModelFacts(kept, generator.Grid(), generator.GridAfterGrowth(), generator.Preview(), settings.LastX,
                             settings.LastY,
                             std::string(facts.columns) + "x" + facts.rows + " halls " + facts.halls + " max " +
                                 facts.maxHall + " attempts " + facts.attempts +
                                 (facts.randomNode ? " random" : " newest") + " seed " + std::to_string(seed));
        }
    }
}

// Grids made by hand for what generated mazes rarely show: an open room (every cell on a loop),
// a ring with no dead end, two regions of the same size (the first one counts), enemies and boxes
// outside the largest region, no open cell, a comb whose teeth join only at its far end (regions
// found apart that turn out one), many regions of one cell each, and all 128 rows. Before the
// decoration every cell was a corridor (the grid after growth is blank), so no enemy or box is
// taken for a hall no corridor reached.
TEST(LevelFacts, EqualTheModelOnHandMadeGrids) {
    // All 128 rows: a column open from top to bottom, joined at the foot to a half column, and a
    // box and an enemy alone in the last column.
    std::vector<std::string> tall;
    for (int y = 0; y < 128; ++y) {
        tall.push_back(std::string(".") + (y == 127 ? '.' : '#') + (y >= 64 ? '.' : '#') +
                       (y == 0 ? 'B' : y == 5 ? 'E' : '#'));
    }
    std::vector<std::vector<std::string>> grids = {
        {"######", "#....#", "#....#", "#....#", "######"},
        {"#####", "#...#", "#.#.#", "#...#", "#####"},
        {"#######", "#E.#.B#", "#######"},
        {"#######", "#..#..#", "#.##.E#", "#B.#..#", "#######"},
        {"########", "#E.#...#", "########"},
        {"###", "###"},
        {"#########", "#.#.....#", "#.#####.#", "#B#.....#", "#.#####.#", "#.#E....#", "#########"},
        {"#######", "#.#.#.#", "##.#.##", "#.#E#B#", "#######"},
        tall,
    };
    MazeAnalyser kept;
    for (const auto& rows : grids) {
        MazeGrid grid;
        PaintCells(grid, rows);
        const int lastX = static_cast<int>(rows[0].size()) - 1;
        const int lastY = static_cast<int>(rows.size()) - 1;
        const MazeGrid corridors;
        ExpectModelFacts(kept, grid, corridors, Picture(), lastX, lastY, rows[1]);
    }
}

TEST(LevelFacts, CountByEyeOnARingWithATail) {
    // A ring of 8 cells around a wall, with a tail of 2 to the right: one loop, one dead end; the
    // longest shortest path runs from the ring's far corner (1, 1) to the tail's end (5, 3), and
    // (1, 1) comes first in place order.
    MazeGrid grid;
    PaintCells(grid, {"#######", "#...###", "#.#.###", "#.....#", "#######"});
    const MazeReport report = AnalyseMaze(grid, grid, Picture(), 6, 4);
    EXPECT_EQ(report.loops, 1);
    EXPECT_EQ(report.deadEnds, 1);
    EXPECT_EQ(report.diameter, 6);
    EXPECT_EQ(report.start.x, 1);
    EXPECT_EQ(report.start.y, 1);
    EXPECT_EQ(report.exit.x, 5);
    EXPECT_EQ(report.exit.y, 3);
}

}  // namespace
}  // namespace zxmaze::testing
