#include "tiled/tileset_image.hpp"

#include <vector>

#include "preview/colours.hpp"
#include "preview/png_encoder.hpp"
#include "tiled/maze_tiles.hpp"

namespace zxmaze {

std::string EncodeTilesetImage() {
    constexpr int kWidth = kTilePixels * kMazeTileCount;
    std::vector<std::uint8_t> row;
    row.reserve(kWidth * 3);
    for (int id = 0; id < kMazeTileCount; ++id) {
        const Rgb colour = ColourOf(MeaningOf(static_cast<MazeTile>(id)).shownAs);
        for (int x = 0; x < kTilePixels; ++x) row.insert(row.end(), {colour.red, colour.green, colour.blue});
    }
    std::vector<std::uint8_t> rgb;
    rgb.reserve(row.size() * kTilePixels);
    for (int y = 0; y < kTilePixels; ++y) rgb.insert(rgb.end(), row.begin(), row.end());
    return EncodeRgbPng(kWidth, kTilePixels, rgb);
}

}  // namespace zxmaze
