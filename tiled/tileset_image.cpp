/*
 * Encodes the tileset's RGB pixels as a PNG of the tileset's width and height.
 */
#include "tiled/tileset_image.hpp"

#include "preview/png_encoder.hpp"

namespace zxmaze {

std::string EncodeTilesetImage() { return EncodeRgbPng(kTilesetWidth, kTilesetHeight, TilesetPixels()); }

}  // namespace zxmaze
