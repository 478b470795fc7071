/*
 * Builds one pixel row in which each tile is kTilePixels wide in its shown element's colour. That
 * row is then repeated for each of the tileset's kTilesetHeight pixel rows.
 */
#include "tiled/tileset_pixels.hpp"

#include "preview/colours.hpp"

namespace zxmaze {

std::vector<std::uint8_t> TilesetPixels() {
    std::vector<std::uint8_t> row;
    row.reserve(kTilesetWidth * 3);
    for (int id = 0; id < kMazeTileCount; ++id) {
        const Rgb colour = ColourOf(MeaningOf(static_cast<MazeTile>(id)).shownAs);
        for (int x = 0; x < kTilePixels; ++x) row.insert(row.end(), {colour.red, colour.green, colour.blue});
    }
    std::vector<std::uint8_t> rgb;
    rgb.reserve(row.size() * kTilesetHeight);
    for (int y = 0; y < kTilesetHeight; ++y) rgb.insert(rgb.end(), row.begin(), row.end());
    return rgb;
}

}  // namespace zxmaze
