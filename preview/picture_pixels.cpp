#include "preview/picture_pixels.hpp"

#include <algorithm>

#include "preview/colours.hpp"

namespace zxmaze {

// A row of cells paints kCellPixels equal pixel rows: each is made once and copied, and each cell's
// colour is looked up once.
std::vector<std::uint8_t> PicturePixels(const Picture& picture) {
    constexpr std::size_t kRowBytes = static_cast<std::size_t>(kPictureSize) * 3;
    std::vector<std::uint8_t> pixels(kRowBytes * kPictureSize, 255);  // white
    for (int cellY = 0; cellY < Picture::kCells; ++cellY) {
        std::uint8_t* const first = &pixels[static_cast<std::size_t>(cellY * kCellPixels) * kRowBytes];
        std::uint8_t* pixel = first;
        for (int cellX = 0; cellX < Picture::kCells; ++cellX) {
            const Rgb colour = ColourOf(picture.Block(cellX, cellY));
            for (int x = 0; x < kCellPixels; ++x) {
                *pixel++ = colour.red;
                *pixel++ = colour.green;
                *pixel++ = colour.blue;
            }
        }
        const std::size_t painted = static_cast<std::size_t>(pixel - first);
        for (int y = 1; y < kCellPixels; ++y)
            std::copy_n(first, painted, first + static_cast<std::size_t>(y) * kRowBytes);
    }
    return pixels;
}

}  // namespace zxmaze
