// zxmaze-cli --level-png and --cell-size: the refusals, the picture of a run as the engine draws it
// (the report's start and exit, the path between them), one per run or per match, --png untouched.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <tuple>
#include <vector>

#include "generator/maze_generator.hpp"
#include "preview/colours.hpp"
#include "report/maze_report.hpp"
#include "run/level_picture.hpp"
#include "run/maze_run.hpp"
#include "support/cli_call.hpp"
#include "support/fake_host.hpp"
#include "support/png_digest.hpp"
#include "support/temp_dir.hpp"

namespace zxmaze::testing {
namespace {

// Each refused call must exit with status 2 and leave its folder empty. It must also either print
// the exact message with the help hint or, for two outputs on one path, at least name --level-png.
TEST(CliLevelPicture, RefusesBadSizesNamingTheOption) {
    // A null message marks a case whose wording is not pinned. For that case the loop checks only
    // that the error names --level-png.
    const struct {
        Args args;
        const char* message;
    } cases[] = {
        {{"--level-png", "l.png", "--cell-size", "0"}, "--cell-size takes a number of pixels from 1 to 16, not '0'"},
        {{"--level-png", "l.png", "--cell-size", "17"}, "--cell-size takes a number of pixels from 1 to 16, not '17'"},
        {{"--level-png", "l.png", "--cell-size", "-1"}, "--cell-size takes a number of pixels from 1 to 16, not '-1'"},
        {{"--level-png", "l.png", "--cell-size", "8px"}, "--cell-size takes a number of pixels from 1 to 16, not '8px'"},
        {{"--level-png", "l.png", "--cell-size="}, "--cell-size takes a number of pixels from 1 to 16, not ''"},
        {{"--level-png", "l.png", "--cell-size", "99999999999999999999"},
         "--cell-size takes a number of pixels from 1 to 16, not '99999999999999999999'"},
        {{"--cell-size", "4"}, "--cell-size needs --level-png"},
        // The level picture is a file of each run like the others, checked with them before any run.
        {{"--level-png", "same.png", "--png", "same.png"}, nullptr},
    };
    for (const auto& refused : cases) {
        // Each case gets its own empty folder, so the empty listing at the end shows that the
        // refused call wrote nothing at all.
        TempDir dir;
        const CliCall call = RunCliIn(dir.Path(), SmallRunWith(refused.args));
        EXPECT_EQ(call.status, 2) << call.err;
        if (refused.message != nullptr) {
            // The message is exact: the program prefix, the refusal, then the help hint on its own
            // line. For '--cell-size=' the quoted value is empty.
            EXPECT_EQ(call.err, "zxmaze-cli: " + std::string(refused.message) + "\nRun with --help for the options.\n");
        } else {
            EXPECT_NE(call.err.find("--level-png"), std::string::npos) << call.err;
        }
        EXPECT_EQ(ListFolder(dir.Path()), std::vector<std::string>{}) << call.err;
    }
}

// Decodes a PNG in the folder to packed RGB bytes, three per pixel, and writes its size into width
// and height.
std::vector<unsigned char> Decoded(const TempDir& dir, const std::string& name, int& width, int& height) {
    return DecodePngRgb(dir.File(name), width, height);
}

TEST(CliLevelPicture, IsTheEnginesLevelPictureOfTheRunWithThePngLeftAsItWas) {
    TempDir dir;
    // Seed 21 on a 32 by 24 grid with 5-pixel cells. --report=json puts the start and exit cells
    // on stdout for the colour check below.
    const CliCall call = RunCliIn(dir.Path(), {"--seed", "21", "--columns", "32", "--rows", "24", "--level-png",
                                               "level.png", "--cell-size", "5", "--png", "p.png", "--report=json"});
    ASSERT_EQ(call.status, 0) << call.err;
    int width = 0;
    int height = 0;
    const auto pixels = Decoded(dir, "level.png", width, height);
    // The level picture is the grid times the cell size: 32 × 5 = 160 wide, 24 × 5 = 120 high.
    EXPECT_EQ(width, 32 * 5);
    EXPECT_EQ(height, 24 * 5);

    // The same run made in-process: a fake host with the same columns and rows, and the same seed,
    // gives a generator from which the report and the expected picture are rebuilt.
    TempDir engineDir;
    FakeHost host;
    host.listingPath = engineDir.File("labirint.txt");
    host.settings[SettingField::Columns] = "32";
    host.settings[SettingField::Rows] = "24";
    MazeGenerator generator;
    RunMaze(generator, host, host, 21);
    const int lastX = generator.Settings().LastX;
    const int lastY = generator.Settings().LastY;
    const MazeReport report =
        AnalyseMaze(generator.Grid(), generator.GridAfterGrowth(), generator.Preview(), lastX, lastY);
    const LevelImage expected = LevelPictureOf(generator.Grid(), generator.Preview(), lastX, lastY, report, 5);
    // std::equal with four iterators also fails when the lengths differ, so this checks the size
    // and every byte.
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), expected.rgb.begin(), expected.rgb.end()));

    // The start and exit it marks are the ones the report names.
    const auto json = nlohmann::json::parse(call.out);
    // Reads the pixel at the middle of a cell given as a JSON [x, y] pair: offset 2 is the centre
    // of a 5-pixel cell, and each pixel takes 3 bytes. For cell [1, 0] on the 160-wide picture the
    // index is ((0·5+2)·160 + 1·5+2)·3 = 981.
    const auto colourAt = [&](const nlohmann::json& cell) {
        const std::size_t at = ((cell[1].get<std::size_t>() * 5 + 2) * static_cast<std::size_t>(width) +
                                cell[0].get<std::size_t>() * 5 + 2) * 3;
        return Rgb{pixels.at(at), pixels.at(at + 1), pixels.at(at + 2)};
    };
    const Rgb start = colourAt(json["start"]);
    const Rgb exit = colourAt(json["exit"]);
    EXPECT_EQ(std::tuple(start.red, start.green, start.blue), std::tuple(kStartColour.red, kStartColour.green, kStartColour.blue));
    EXPECT_EQ(std::tuple(exit.red, exit.green, exit.blue), std::tuple(kExitColour.red, kExitColour.green, kExitColour.blue));

    // Only the size of the --png picture is checked. It stays 600 by 600 whatever --cell-size
    // says.
    Decoded(dir, "p.png", width, height);
    EXPECT_EQ(width, 600);
    EXPECT_EQ(height, 600);
}

TEST(CliLevelPicture, OnePerRunAndOnePerSearchMatch) {
    TempDir dir;
    // With --count 3 the {n} in the path takes the run number, giving one picture per run.
    const CliCall runs = RunCliIn(dir.Path(), SmallRunWith({"--count", "3", "--level-png", "run{n}.png"}));
    ASSERT_EQ(runs.status, 0) << runs.err;
    // In a search, {n} numbers the matches found. Two are asked for, so there are match1 and
    // match2 and no more.
    const CliCall search = RunCliIn(dir.Path(), SmallRunWith({"--search", "30", "--where", "diameter >= 12", "--find",
                                                              "2", "--level-png", "match{n}.png", "--cell-size", "1"}));
    ASSERT_EQ(search.status, 0) << search.err;
    // labirint.txt is the default listing that both calls write to the same folder.
    EXPECT_EQ(ListFolder(dir.Path()), (std::vector<std::string>{"labirint.txt", "match1.png", "match2.png", "run1.png",
                                                                 "run2.png", "run3.png"}));
    int width = 0;
    int height = 0;
    EXPECT_FALSE(Decoded(dir, "run3.png", width, height).empty());
    EXPECT_EQ(width, 10 * 8);  // the default 8 pixels a cell
    EXPECT_EQ(height, 8 * 8);
    EXPECT_FALSE(Decoded(dir, "match2.png", width, height).empty());
    // With --cell-size 1 the picture has one pixel per cell, so its size is the small run's grid,
    // 10 by 8.
    EXPECT_EQ(width, 10);
    EXPECT_EQ(height, 8);
}

}  // namespace
}  // namespace zxmaze::testing
