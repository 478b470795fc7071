// zxmaze's maps in Tiled's own programs: tmxrasterizer draws each as zxmaze's picture draws the
// maze, and Tiled opens each and saves it again, in every format it saves maps in, without
// changing the maze.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/png_digest.hpp"
#include "support/temp_dir.hpp"
#include "support/tiled_maze.hpp"
#include "tiled/tiled_map_reader.hpp"
#include "tiled/tileset_image.hpp"
#include "tiled/tmx_map_writer.hpp"

namespace zxmaze::testing {
namespace {

const std::vector<MazeRun> kRuns = {
    {0, "128", "64", "50", "5", false}, {42, "128", "64", "50", "5", true}, {3, "37", "20", "50", "5", false},
    {11, "128", "128", "20", "12", true}, {5, "2", "2", "0", "5", false},  {123, "20", "10", "10", "8", false},
    {276, "20", "10", "10", "8", true},  {7, "7", "5", "10", "8", false},   {9, "128", "2", "5", "3", true},
};

bool HasProgram(const char* name) { return std::system(("command -v " + std::string(name) + " >/dev/null").c_str()) == 0; }

// Runs one of Tiled's programs without a display; its chatter goes to `log`.
int RunQtTool(const TempDir& dir, const std::string& command) {
    const std::string line = "cd '" + dir.Path().string() + "' && mkdir -p -m 700 runtime && QT_QPA_PLATFORM=offscreen " +
                             "XDG_RUNTIME_DIR=runtime HOME=. " + command + " >>log 2>&1";
    return std::system(line.c_str());
}

void WriteMap(const TempDir& dir, const std::string& name, const TileGrid& tiles) {
    WriteFile(dir.Path() / name, FormatTmxMap(tiles, {{"Seed", "1"}, {"CodeBox", "<\"&'>"}}));
    WriteFile(dir.Path() / std::string(kTilesetImageFile), EncodeTilesetImage());
}

TEST(TiledRealTools, TmxrasterizerDrawsEachMapAsZxmazesPicture) {
    if (!HasProgram("tmxrasterizer")) GTEST_SKIP() << "tmxrasterizer (Debian package tiled) is not installed";
    TempDir dir;
    for (const MazeRun& run : kRuns) {
        SCOPED_TRACE(Describe(run));
        const GeneratedMaze maze = GenerateRun(run);
        WriteMap(dir, "maze.tmx", maze.tiles);
        // One tile drawn 4 x 4, as the picture draws a cell.
        ASSERT_EQ(RunQtTool(dir, "tmxrasterizer --tilesize 4 --no-smoothing maze.tmx drawn.png"), 0)
            << ReadFile(dir.Path() / "log");
        int width = 0;
        int height = 0;
        const std::vector<unsigned char> drawn = DecodePngRgb(dir.File("drawn.png"), width, height);
        ASSERT_EQ(width, maze.tiles.columns * 4);
        ASSERT_EQ(height, maze.tiles.rows * 4);
        int differing = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width * 3; ++x) {
                const auto at = static_cast<std::size_t>(y * width * 3 + x);
                differing += drawn[at] != maze.files.pixels[static_cast<std::size_t>(y * 600 * 3 + x)];
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

// Tiled re-saves a map in the layer format it was read in, so the base64 forms come from maps of
// that form (made here from zxmaze's CSV map); JSON is Tiled's other map format.
TEST(TiledRealTools, AMapTiledOpenedAndSavedAgainReadsBackTheSameMaze) {
    if (!HasProgram("tiled")) GTEST_SKIP() << "tiled is not installed";
    TempDir dir;
    const MazeRun runs[] = {{3, "37", "20", "50", "5", false}, {7, "7", "5", "10", "8", false}, {123, "20", "10", "10", "8", false}};
    for (const MazeRun& run : runs) {
        SCOPED_TRACE(Describe(run));
        const GeneratedMaze maze = GenerateRun(run);
        WriteMap(dir, "maze.tmx", maze.tiles);
        for (const char* saved : {"saved.tmx", "saved.tmj"}) {
            SCOPED_TRACE(saved);
            ASSERT_EQ(RunQtTool(dir, std::string("tiled --export-map maze.tmx ") + saved), 0) << ReadFile(dir.Path() / "log");
            const TileGrid back = ReadTiledMap(dir.File(saved));
            EXPECT_EQ(back.cells, maze.tiles.cells);
            EXPECT_EQ(back.rightOfMaze, maze.tiles.rightOfMaze);
            ExpectSameFiles(FilesOfTiles(back), maze.files);
        }
        // Tiled saves a layer in the form it read it in, each time encoding it anew itself.
        const std::string text = ReadFile(dir.Path() / "maze.tmx");
        for (const LayerForm form : {LayerForm::Base64, LayerForm::Zlib, LayerForm::Gzip, LayerForm::XmlTiles}) {
            SCOPED_TRACE(static_cast<int>(form));
            WriteFile(dir.Path() / "form.tmx", WithLayerForm(text, form, false));
            ASSERT_EQ(RunQtTool(dir, "tiled --export-map form.tmx saved.tmx"), 0) << ReadFile(dir.Path() / "log");
            const std::string saved = ReadFile(dir.Path() / "saved.tmx");
            EXPECT_EQ(saved.find("encoding=\"csv\""), std::string::npos);
            EXPECT_EQ(saved.find("compression=\"zlib\"") != std::string::npos, form == LayerForm::Zlib);
            EXPECT_EQ(saved.find("compression=\"gzip\"") != std::string::npos, form == LayerForm::Gzip);
            const TileGrid back = ReadTiledMap(dir.File("saved.tmx"));
            EXPECT_EQ(back.cells, maze.tiles.cells);
            EXPECT_EQ(back.rightOfMaze, maze.tiles.rightOfMaze);
        }
    }
}

}  // namespace
}  // namespace zxmaze::testing
