#include "preview/picture_pixels.hpp"

#include "preview/colours.hpp"

namespace zxmaze {

std::vector<std::uint8_t> PicturePixels(const Picture& picture) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kPictureSize) * kPictureSize * 3, 255);  // white
    for (int y = 0; y < Picture::kCells * kCellPixels; ++y) {
        std::uint8_t* pixel = &pixels[static_cast<std::size_t>(y) * kPictureSize * 3];
        for (int x = 0; x < Picture::kCells * kCellPixels; ++x) {
            const Rgb colour = ColourOf(picture.Block(x / kCellPixels, y / kCellPixels));
            *pixel++ = colour.red;
            *pixel++ = colour.green;
            *pixel++ = colour.blue;
        }
    }
    return pixels;
}

}  // namespace zxmaze
