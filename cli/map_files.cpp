/*
 * Turns a finished run or a Tiled map into what the writers need: tiles, map properties and, for a
 * map read back, the grids and picture a run would have left. PropertiesOfRun gathers a run's
 * origin and options into one record for the overload that takes it. PropertiesOfMapCopy puts
 * FromMap first and the coding properties after it. ReadMazeOfMap reads the tiles, derives the
 * grids from them, and repaints the picture from the shown grid.
 */
#include "cli/map_files.hpp"

#include "tiled/map_properties.hpp"
#include "tiled/tiled_map_reader.hpp"

namespace zxmaze {

TileGrid TilesOfRun(const MazeGenerator& generator) {
    return TilesOfMaze(generator.Grid(), generator.GridAfterGrowth(), generator.Preview(), generator.Settings().LastX,
                       generator.Settings().LastY);
}

std::vector<MapProperty> PropertiesOfRun(const CliOptions& options, const RunOrigin& origin) {
    return PropertiesOfRun({.seed = origin.seed,
                            .carried = origin.carried,
                            .firstSeed = origin.firstSeed,
                            .run = origin.run,
                            .settingTexts = options.settingTexts,
                            .codeTexts = options.codeTexts,
                            .randomNode = options.randomNode,
                            .closeUnreachedHalls = options.closeUnreachedHalls,
                            .halfByte = options.halfByte});
}

std::vector<MapProperty> PropertiesOfMapCopy(const CliOptions& options, const std::string& fromPath) {
    std::vector<MapProperty> properties = {{"FromMap", fromPath}};
    const std::vector<MapProperty> coding = CodingProperties(options.halfByte, options.codeTexts);
    properties.insert(properties.end(), coding.begin(), coding.end());
    return properties;
}

MazeOfMap ReadMazeOfMap(const std::string& path) {
    MazeOfMap maze;
    maze.tiles = ReadTiledMap(path, &maze.tilesetPaths);
    auto shown = std::make_unique<MazeGrid>();
    // CellsOfTiles fills the finished and grown grids the struct owns, and a third, shown grid
    // that is used only to paint the picture below.
    CellsOfTiles(maze.tiles, *maze.finished, *maze.grown, *shown);
    // LastX is the last column's index: a map of 32 columns gives LastX 31, and 24 rows give LastY
    // 23.
    maze.size.LastX = static_cast<std::uint8_t>(maze.tiles.columns - 1);
    maze.size.LastY = static_cast<std::uint8_t>(maze.tiles.rows - 1);
    // As a run paints it: all white, then every cell of the maze.
    maze.picture.Clear();
    for (int x = 0; x < maze.tiles.columns; ++x) {
        for (int y = 0; y < maze.tiles.rows; ++y) {
            maze.picture.PaintCell(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                   static_cast<CellCode>(shown->At(x, y)));
        }
    }
    return maze;
}

}  // namespace zxmaze
