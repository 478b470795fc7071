#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_options.hpp"
#include "core/picture.hpp"
#include "generator/maze_generator.hpp"
#include "run/run_origin.hpp"
#include "tiled/tile_grid.hpp"
#include "tiled/tmx_map_writer.hpp"

namespace zxmaze {

// The tiles of a finished run.
TileGrid TilesOfRun(const MazeGenerator& generator);

// How a map was made, as its properties: the seed and every setting of the run, or the map it was
// read from; then the coding and the code texts.
std::vector<MapProperty> PropertiesOfRun(const CliOptions& options, const RunOrigin& origin);
std::vector<MapProperty> PropertiesOfMapCopy(const CliOptions& options, const std::string& fromPath);

// A maze read from a Tiled map, as a run would have left it.
struct MazeOfMap {
    TileGrid tiles;
    std::unique_ptr<MazeGrid> finished = std::make_unique<MazeGrid>();
    std::unique_ptr<MazeGrid> grown = std::make_unique<MazeGrid>();
    Picture picture;
    GeneratorSettings size;                 // only LastX and LastY
    std::vector<std::string> tilesetPaths;  // the tileset files read beside the map
};

// Throws MazeError naming the file and the problem.
MazeOfMap ReadMazeOfMap(const std::string& path);

}  // namespace zxmaze
