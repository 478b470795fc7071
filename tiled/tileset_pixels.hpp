#pragma once

#include <cstdint>
#include <vector>

#include "tiled/maze_tiles.hpp"

namespace zxmaze {

// Pixels of one tile, each way: a character cell of the Spectrum's screen.
inline constexpr int kTilePixels = 8;
// The tileset's picture: the tiles side by side in id order.
inline constexpr int kTilesetWidth = kTilePixels * kMazeTileCount;
inline constexpr int kTilesetHeight = kTilePixels;

// The tileset picture's RGB pixels, row by row: each tile filled with the colour the picture paints it in.
std::vector<std::uint8_t> TilesetPixels();

}  // namespace zxmaze
