#pragma once

#include <string>

#include "tiled/tileset_pixels.hpp"

namespace zxmaze {

// The tileset's picture as PNG bytes (TilesetPixels).
std::string EncodeTilesetImage();

}  // namespace zxmaze
