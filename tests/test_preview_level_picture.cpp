// The level picture: its pixels on hand-made grids, drawn out by hand and by a plain second drawing
// that asks of each pixel what covers it; and the path it draws, a shortest way from the report's
// start to its exit over open cells, the same every time.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/cell_code.hpp"
#include "generator/maze_generator.hpp"
#include "preview/colours.hpp"
#include "preview/level_pixels.hpp"
#include "report/level_path.hpp"
#include "report/maze_report.hpp"
#include "run/level_picture.hpp"
#include "run/maze_run.hpp"
#include "support/fake_host.hpp"
#include "support/grid_text.hpp"

namespace zxmaze {

std::ostream& operator<<(std::ostream& os, const CellPlace& cell) { return os << "[" << cell.x << ", " << cell.y << "]"; }

namespace testing {
namespace {

// The grid drawn as text (support/grid_text.hpp) on a grid and on the picture, as a run leaves
// them: the picture shows each cell's element.
struct HandMade {
    MazeGrid grid;
    Picture picture;
    int lastX = 0;
    int lastY = 0;

    explicit HandMade(const std::vector<std::string>& rows) {
        PaintCells(grid, rows);
        lastX = static_cast<int>(rows[0].size()) - 1;
        lastY = static_cast<int>(rows.size()) - 1;
        picture.Clear();
        for (int y = 0; y <= lastY; ++y) {
            for (int x = 0; x <= lastX; ++x) {
                picture.PaintCell(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                  static_cast<CellCode>(grid.At(x, y)));
            }
        }
    }
};

// A letter for each colour a level picture uses, to draw expected pixels by hand.
char LetterOf(const std::uint8_t* rgb) {
    static const std::map<std::tuple<int, int, int>, char> letters = {
        {{255, 255, 255}, '.'}, {{0, 0, 255}, '#'},  {{255, 255, 0}, 'B'}, {{0, 0, 0}, 'W'},
        {{128, 128, 128}, 'P'}, {{255, 0, 0}, 'E'},  {{0, 176, 0}, 's'},   {{255, 0, 255}, 'x'},
        {{255, 128, 0}, 'o'},
    };
    const auto found = letters.find({rgb[0], rgb[1], rgb[2]});
    return found == letters.end() ? '?' : found->second;
}

const std::uint8_t* PixelAt(const LevelImage& image, int px, int py) {
    return &image.rgb[(static_cast<std::size_t>(py) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(px)) * 3];
}

std::vector<std::string> Drawn(const LevelImage& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height; ++y) {
        std::string row;
        for (int x = 0; x < image.width; ++x) row += LetterOf(PixelAt(image, x, y));
        rows.push_back(row);
    }
    return rows;
}

TEST(LevelPixels, DrawsAHandMadeLevelAtThreePixelsACell) {
    // A 4 x 3 maze: corridors, a wall of each kind, an enemy on the path and a box beside it.
    const HandMade maze({
        ".E..",
        "#W.B",
        "P...",
    });
    const LevelMarks marks{.start = {0, 0}, .exit = {3, 2}, .path = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {3, 2}}};
    const LevelImage image = LevelPixels(maze.picture, 4, 3, 3, marks);
    ASSERT_EQ(image.width, 12);
    ASSERT_EQ(image.height, 9);
    ASSERT_EQ(image.rgb.size(), 12u * 9u * 3u);
    // A third of a cell is one pixel: the path runs through the middle of each cell, the start
    // and the exit fill theirs over it.
    const std::vector<std::string> expected = {
        "sssEEE......",
        "sssooooo....",
        "sssEEE.o....",
        "###WWW.o.BBB",
        "###WWW.o.BBB",
        "###WWW.o.BBB",
        "PPP....o.xxx",
        "PPP....ooxxx",
        "PPP......xxx",
    };
    EXPECT_EQ(Drawn(image), expected);
}

TEST(LevelPixels, MarksOnlyTheCellsAtOnePixelACell) {
    const HandMade maze({"..", "E#"});
    const LevelImage image = LevelPixels(maze.picture, 2, 2, 1, {.start = {0, 0}, .exit = {1, 0}, .path = {{0, 0}, {1, 0}}});
    EXPECT_EQ(Drawn(image), (std::vector<std::string>{"sx", "E#"}));
    // No path, no ends: the maze alone, cropped to its cells.
    EXPECT_EQ(Drawn(LevelPixels(maze.picture, 2, 2, 2, {})), (std::vector<std::string>{"....", "....", "EE##", "EE##"}));
}

// The plain drawing: each pixel asks what covers it, the start first, then the exit, then any
// stretch of the path (the square of the cells' centres' band between two cells in a row), then
// its cell's element.
std::vector<std::string> PlainDrawing(const Picture& picture, int columns, int rows, int size, const LevelMarks& marks) {
    const int line = size / 3 > 0 ? size / 3 : 1;
    const int inset = (size - line) / 2;
    const auto onPath = [&](int px, int py) {
        for (std::size_t i = 0; i < marks.path.size(); ++i) {
            const CellPlace a = marks.path[i];
            const CellPlace b = i + 1 < marks.path.size() ? marks.path[i + 1] : a;
            const int left = std::min(a.x, b.x) * size + inset;
            const int top = std::min(a.y, b.y) * size + inset;
            const int right = std::max(a.x, b.x) * size + inset + line - 1;
            const int bottom = std::max(a.y, b.y) * size + inset + line - 1;
            if (px >= left && px <= right && py >= top && py <= bottom) return true;
        }
        return false;
    };
    std::vector<std::string> drawn;
    for (int py = 0; py < rows * size; ++py) {
        std::string row;
        for (int px = 0; px < columns * size; ++px) {
            const CellPlace cell{px / size, py / size};
            Rgb colour = ColourOf(picture.Block(cell.x, cell.y));
            if (cell == marks.start) {
                colour = kStartColour;
            } else if (cell == marks.exit) {
                colour = kExitColour;
            } else if (onPath(px, py)) {
                colour = kPathColour;
            }
            const std::uint8_t rgb[3] = {colour.red, colour.green, colour.blue};
            row += LetterOf(rgb);
        }
        drawn.push_back(row);
    }
    return drawn;
}

TEST(LevelPixels, AgreesWithAPlainDrawingAtEverySize) {
    // A path that turns every way, along the maze's edges too.
    const HandMade maze({
        "...#.",
        ".#.#.",
        ".#...",
        "E#WPB",
    });
    const LevelMarks marks{.start = {0, 3},
                           .exit = {4, 0},
                           .path = {{0, 3}, {0, 2}, {0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {3, 2}, {4, 2}, {4, 1}, {4, 0}}};
    for (int size = kLeastLevelCellPixels; size <= kMostLevelCellPixels; ++size) {
        SCOPED_TRACE("cell size " + std::to_string(size));
        const LevelImage image = LevelPixels(maze.picture, 5, 4, size, marks);
        ASSERT_EQ(image.width, 5 * size);
        ASSERT_EQ(image.height, 4 * size);
        EXPECT_EQ(Drawn(image), PlainDrawing(maze.picture, 5, 4, size, marks));
    }
}

// Whether `path` is a way from `start` to `exit` over open cells, each a side from the one before.
::testing::AssertionResult IsWay(const std::vector<CellPlace>& path, const MazeGrid& grid, int lastX, int lastY,
                                 CellPlace start, CellPlace exit) {
    if (path.empty()) return ::testing::AssertionFailure() << "no path";
    if (path.front() != start || path.back() != exit) {
        return ::testing::AssertionFailure() << "runs from " << path.front() << " to " << path.back();
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
        const CellPlace cell = path[i];
        if (cell.x < 0 || cell.x > lastX || cell.y < 0 || cell.y > lastY) {
            return ::testing::AssertionFailure() << "step " << i << " " << cell << " lies outside the maze";
        }
        const std::uint8_t value = grid.At(cell.x, cell.y);
        if (value != CellCode::Corridor && value != CellCode::Enemy && value != CellCode::Box) {
            return ::testing::AssertionFailure() << "step " << i << " " << cell << " is closed (" << int{value} << ")";
        }
        if (i > 0 && std::abs(cell.x - path[i - 1].x) + std::abs(cell.y - path[i - 1].y) != 1) {
            return ::testing::AssertionFailure() << "step " << i << " jumps from " << path[i - 1] << " to " << cell;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(ShortestPath, TakesTheShortestWayFirstInPlaceOrder) {
    // Two ways round the block from the top left to the bottom right, both 6 steps: from the
    // start the cell below (0, 1) comes before the one to the right (1, 0) in place order.
    const HandMade loop({
        "....",
        ".##.",
        "....",
    });
    EXPECT_EQ(ShortestPath(loop.grid, 3, 2, {0, 0}, {3, 2}),
              (std::vector<CellPlace>{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}}));
    // From the other end the column to the left comes first: (2, 2) before (3, 1).
    EXPECT_EQ(ShortestPath(loop.grid, 3, 2, {3, 2}, {0, 0}),
              (std::vector<CellPlace>{{3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}}));
    // Enemies and boxes are open, walls and pillars are not; a start that is the exit is a path of one.
    const HandMade corridor({
        ".EB.#",
        "WPW.#",
    });
    EXPECT_EQ(ShortestPath(corridor.grid, 4, 1, {0, 0}, {3, 1}), (std::vector<CellPlace>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}}));
    EXPECT_EQ(ShortestPath(corridor.grid, 4, 1, {1, 0}, {1, 0}), (std::vector<CellPlace>{{1, 0}}));
    // No way: an end on a wall, outside the maze, absent, or in another region.
    EXPECT_EQ(ShortestPath(corridor.grid, 4, 1, {0, 0}, {4, 0}), std::vector<CellPlace>{});
    EXPECT_EQ(ShortestPath(corridor.grid, 4, 1, {0, 0}, {5, 0}), std::vector<CellPlace>{});
    EXPECT_EQ(ShortestPath(corridor.grid, 4, 1, CellPlace{}, {0, 0}), std::vector<CellPlace>{});
    const HandMade apart({".#.", "...", "##."});
    EXPECT_EQ(ShortestPath(apart.grid, 2, 1, {0, 0}, {2, 0}).size(), 5u);  // over row 1 when it counts
    EXPECT_EQ(ShortestPath(apart.grid, 2, 0, {0, 0}, {2, 0}), std::vector<CellPlace>{});  // row 0 alone: cut
}

TEST(ShortestPath, JoinsTheReportsStartAndExitInDiameterSteps) {
    struct Case {
        const char* columns;
        const char* rows;
        const char* halls;
        std::uint64_t seed;
    };
    const Case cases[] = {{"32", "24", "5", 1}, {"32", "24", "5", 2}, {"17", "9", "0", 3}, {"128", "128", "40", 4},
                          {"2", "2", "0", 5},   {"40", "3", "2", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.columns) + " x " + c.rows + ", seed " + std::to_string(c.seed));
        FakeHost host;
        host.settings[SettingField::Columns] = c.columns;
        host.settings[SettingField::Rows] = c.rows;
        host.settings[SettingField::HallCount] = c.halls;
        MazeGenerator generator;
        GenerateMaze(generator, host, host, c.seed);
        const int lastX = generator.Settings().LastX;
        const int lastY = generator.Settings().LastY;
        const MazeReport report =
            AnalyseMaze(generator.Grid(), generator.GridAfterGrowth(), generator.Preview(), lastX, lastY);
        const auto path = ShortestPath(generator.Grid(), lastX, lastY, report.start, report.exit);
        EXPECT_TRUE(IsWay(path, generator.Grid(), lastX, lastY, report.start, report.exit));
        EXPECT_EQ(static_cast<int>(path.size()), report.diameter + 1);
        EXPECT_EQ(ShortestPath(generator.Grid(), lastX, lastY, report.start, report.exit), path) << "the same again";

        // The level picture marks the report's ends over the path.
        const LevelImage image = LevelPictureOf(generator.Grid(), generator.Preview(), lastX, lastY, report, 4);
        const auto colourAt = [&](CellPlace cell, int dx, int dy) {
            return LetterOf(PixelAt(image, cell.x * 4 + dx, cell.y * 4 + dy));
        };
        ASSERT_EQ(image.width, (lastX + 1) * 4);
        ASSERT_EQ(image.height, (lastY + 1) * 4);
        EXPECT_EQ(colourAt(report.start, 0, 0), 's');
        if (report.diameter > 0) {
            EXPECT_EQ(colourAt(report.exit, 3, 3), 'x');
            EXPECT_EQ(colourAt(path[1], 1, 1), 'o');
        }
    }
}

}  // namespace
}  // namespace testing
}  // namespace zxmaze
