// The generator's fast paths (skipped draws for stuck nodes, open directions as byte masks, halls
// found again by their rectangles, percents compared on raw bits) must give exactly the mazes of
// the plain rules. A plainly written second generator runs beside it over many settings and
// seeds, in sequence so that what carries over from run to run is compared too.
#include <gtest/gtest.h>

#include <memory>

#include "generator/maze_generator.hpp"
#include "run/maze_run.hpp"
#include "support/fake_host.hpp"
#include "support/literal_generator.hpp"

namespace zxmaze::testing {
namespace {

// One run beside the model: the setting texts that differ from the window's defaults, and the node mode.
struct ModelRun {
    std::vector<std::pair<SettingField, std::string>> settings;
    bool randomNode = false;
};

using enum SettingField;

// Large mazes first, then smaller ones over what they left behind.
const ModelRun kRuns[] = {
    {{{Columns, "128"}, {Rows, "128"}}, false},
    {{{Columns, "128"}, {Rows, "64"}, {AttemptsPerNode, "0"}, {HallCount, "20"}, {MaxHallSize, "12"}, {PillarPercent, "50"}, {Wall2Percent, "100"}, {EnemyLeftPercent, "10"}, {EnemyRightPercent, "0"}, {BoxPercent, "5"}}, false},
    {{{Columns, "128"}, {Rows, "128"}, {KeepCorridorPercent, "30"}, {SameDirectionPercent, "0"}, {AttemptsPerNode, "1"}, {HallCount, "255"}, {MaxHallSize, "3"}, {Wall2Percent, "50"}, {EnemyLeftPercent, "50"}, {EnemyRightPercent, "50"}, {BoxPercent, "50"}}, true},
    {{{Columns, "100"}, {Rows, "90"}, {KeepCorridorPercent, "0"}, {SameDirectionPercent, "99"}, {AttemptsPerNode, "2"}, {HallCount, "300"}, {MaxHallSize, "0"}}, true},
    {{{Columns, "77"}, {Rows, "40"}, {KeepCorridorPercent, "99"}, {SameDirectionPercent, "255"}, {AttemptsPerNode, "255"}, {HallCount, "-1"}, {MaxHallSize, "1"}, {PillarPercent, "255"}, {Wall2Percent, "255"}, {EnemyLeftPercent, "255"}, {EnemyRightPercent, "255"}, {BoxPercent, "255"}}, true},
    {{{Columns, "64"}, {Rows, "64"}, {SameDirectionPercent, "50"}, {AttemptsPerNode, "3"}, {HallCount, "256"}, {PillarPercent, "0"}, {Wall2Percent, "0"}, {EnemyLeftPercent, "0"}, {EnemyRightPercent, "0"}, {BoxPercent, "0"}}, false},
    {{{Columns, "60"}, {Rows, "30"}, {HallCount, "40"}, {MaxHallSize, "126"}}, false},
    {{{Columns, "40"}, {Rows, "50"}, {HallCount, "10"}, {MaxHallSize, "200"}}, true},
    {{{Columns, "37"}, {Rows, "20"}, {HallCount, "5"}, {MaxHallSize, "2"}}, false},
    {{{Columns, "10"}, {Rows, "10"}, {SameDirectionPercent, "0"}, {AttemptsPerNode, "0"}, {HallCount, "3"}, {MaxHallSize, "8"}}, false},
    {{{Columns, "5"}, {Rows, "7"}, {AttemptsPerNode, "4"}, {HallCount, "2"}, {MaxHallSize, "3"}}, true},
    {{{Columns, "3"}, {Rows, "3"}, {HallCount, "1"}, {Wall2Percent, "100"}, {EnemyLeftPercent, "100"}, {EnemyRightPercent, "100"}, {BoxPercent, "100"}}, false},
    {{{Columns, "2"}, {Rows, "2"}, {HallCount, "0"}}, false},
    {{{Columns, "2"}, {Rows, "5"}, {HallCount, "2"}}, false},
    {{{Columns, "128"}, {Rows, "2"}, {HallCount, "2"}}, false},
    // The newest-first growth with one attempt (no redraws) and with the most, and random-node mode
    // with the window's defaults.
    {{{Columns, "90"}, {Rows, "70"}, {SameDirectionPercent, "30"}, {AttemptsPerNode, "1"}, {HallCount, "20"}}, false},
    {{{Columns, "128"}, {Rows, "100"}, {SameDirectionPercent, "60"}, {AttemptsPerNode, "255"}, {HallCount, "100"}, {MaxHallSize, "9"}}, false},
    {{{Columns, "128"}, {Rows, "64"}}, true},
};

const char* DirectionText(Direction direction) {
    switch (direction) {
        case Direction::Up: return "up";
        case Direction::Down: return "down";
        case Direction::Left: return "left";
        case Direction::Right: return "right";
        case Direction::None: break;
    }
    return "";
}

TEST(GeneratorAgainstModel, SameMazesOverManySettingsAndSeeds) {
    MazeGenerator generator;
    auto model = std::make_unique<LiteralGenerator>();
    FakeHost host;
    std::uint64_t seed = 1000;
    for (int round = 0; round < 3; ++round) {
        for (const ModelRun& run : kRuns) {
            host = FakeHost();
            for (const auto& [field, text] : run.settings) host.settings[field] = text;
            SCOPED_TRACE(host.settings[Columns] + " x " + host.settings[Rows] + ", halls " + host.settings[HallCount] +
                         ", attempts " + host.settings[AttemptsPerNode] + ", seed " + std::to_string(seed));
            generator.SetRandomNodeMode(run.randomNode);
            model->randomNodeMode = run.randomNode;
            GenerateMaze(generator, host, host, seed);
            model->Run(generator.Settings(), seed);
            ++seed;

            EXPECT_EQ(generator.State().MaxNodeCount, model->maxNodeCount);
            EXPECT_EQ(DirectionText(generator.State().CurrentDirection), model->currentDirection);
            EXPECT_EQ(generator.Nodes().Count(), 0);
            RandomSource engineNext = generator.Random();
            RandomSource modelNext;
            modelNext.Reseed(model->RandomState());
            EXPECT_EQ(engineNext.Next(), modelNext.Next()) << "a different number of draws";
            int differences = 0;
            for (int x = 0; x < kGridSize; ++x) {
                for (int y = 0; y < kGridSize; ++y) {
                    const auto expected = model->grid[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
                    if (generator.Grid().At(x, y) != expected && ++differences <= 5) {
                        ADD_FAILURE() << "cell (" << x << ", " << y << "): " << int(generator.Grid().At(x, y))
                                      << " instead of " << int(expected);
                    }
                }
            }
            if (::testing::Test::HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace zxmaze::testing
