#include "cli/map_files.hpp"

#include "core/settings_table.hpp"
#include "tiled/tiled_map_reader.hpp"

namespace zxmaze {
namespace {

void AddCoding(const CliOptions& options, std::vector<MapProperty>& properties) {
    properties.push_back({"Coding", options.halfByte ? "half-byte per cell" : "byte per cell"});
    for (const CodeEntry& entry : kCodeTable) {
        properties.push_back({"Code" + std::string(entry.name), options.codeTexts[IndexOf(entry.field)]});
    }
}

}  // namespace

TileGrid TilesOfRun(const MazeGenerator& generator) {
    const int lastX = generator.Settings().LastX;
    const int lastY = generator.Settings().LastY;
    auto shown = std::make_unique<MazeGrid>();
    for (int x = 0; x <= lastX; ++x) {
        for (int y = 0; y <= lastY; ++y) shown->At(x, y) = CellValue(generator.Preview().Block(x, y));
    }
    return TilesOfMaze(generator.Grid(), generator.GridAfterGrowth(), *shown, lastX, lastY);
}

std::vector<MapProperty> PropertiesOfRun(const CliOptions& options, const RunOrigin& origin) {
    std::vector<MapProperty> properties = {{"Seed", std::to_string(origin.seed)}};
    if (origin.carried) {
        // Made again by --seed FirstSeed --count Run, as its last run.
        properties.push_back({"FirstSeed", std::to_string(origin.firstSeed)});
        properties.push_back({"Run", std::to_string(origin.run)});
    }
    for (const SettingEntry& entry : kSettingTable) {
        properties.push_back({std::string(entry.name), options.settingTexts[IndexOf(entry.field)]});
    }
    properties.push_back({"RandomNode", options.randomNode ? "true" : "false"});
    if (options.closeUnreachedHalls) properties.push_back({"CloseUnreachedHalls", "true"});
    AddCoding(options, properties);
    return properties;
}

std::vector<MapProperty> PropertiesOfMapCopy(const CliOptions& options, const std::string& fromPath) {
    std::vector<MapProperty> properties = {{"FromMap", fromPath}};
    AddCoding(options, properties);
    return properties;
}

MazeOfMap ReadMazeOfMap(const std::string& path) {
    MazeOfMap maze;
    maze.tiles = ReadTiledMap(path, &maze.tilesetPaths);
    auto shown = std::make_unique<MazeGrid>();
    CellsOfTiles(maze.tiles, *maze.finished, *maze.grown, *shown);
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
