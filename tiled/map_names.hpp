#pragma once

#include <string_view>

namespace zxmaze {

// Names a zxmaze map and its reader agree on.
// The tileset's name; a tile of a tileset of another name is no maze cell.
inline constexpr std::string_view kTilesetName = "zxmaze";
// The tileset's picture, a file beside every map.
inline constexpr std::string_view kTilesetImageFile = "zxmaze-tiles.png";
// The map property that holds TileGrid::rightOfMaze, as tile ids separated by commas.
inline constexpr std::string_view kRightOfMazeProperty = "CellsRightOfMaze";

}  // namespace zxmaze
