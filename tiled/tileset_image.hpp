#pragma once

#include <string>

namespace zxmaze {

// Pixels of one tile, each way: a character cell of the Spectrum's screen.
inline constexpr int kTilePixels = 8;

// The tileset's picture as PNG bytes: the tiles side by side in id order, each filled with the
// colour the picture paints it in.
std::string EncodeTilesetImage();

}  // namespace zxmaze
