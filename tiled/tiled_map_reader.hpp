#pragma once

#include <string>
#include <vector>

#include "tiled/tile_grid.hpp"

namespace zxmaze {

// The maze of a map as Tiled saves it: TMX, or JSON (.tmj), its tileset embedded or in a file of
// its own (TSX, or JSON) beside it, its one tile layer in CSV or base64 (plain, zlib or gzip).
// Tiles come from the tileset named "zxmaze", by their fixed ids; other layers (objects,
// pictures) are ignored. Throws MazeError "map '<path>': <problem>" for a map it cannot take:
// a broken file, an infinite map, a size outside 2..128, no or several tile layers, a cell
// without a zxmaze tile. Whatever the file holds, the reader ends with that message: it holds no
// recursion the file's nesting decides, refuses sizes and counts no map needs before building a
// tree, and reads each tileset file once. "-" reads the map from standard input (its tileset files
// then lie in the working folder). `tilesetPaths`, when given, gets the paths of the tileset files read.
TileGrid ReadTiledMap(const std::string& path, std::vector<std::string>* tilesetPaths = nullptr);

}  // namespace zxmaze
