#include "cli/png_writer.hpp"

#include <png.h>

#include <array>
#include <vector>

#include "core/maze_error.hpp"
#include "preview/picture_pixels.hpp"

namespace zxmaze {
namespace {

// The picture has a handful of colours, so it is written as a palette PNG: one byte per pixel
// before compression, and the same pixels when read back as RGB.
struct PalettePixels {
    std::vector<png_byte> colours;  // RGB triples
    std::vector<png_byte> indices;  // one per pixel, rows from the top
};

PalettePixels ToPalette(const std::vector<std::uint8_t>& rgb) {
    PalettePixels out;
    out.indices.reserve(rgb.size() / 3);
    for (std::size_t at = 0; at < rgb.size(); at += 3) {
        std::size_t index = 0;
        while (index * 3 < out.colours.size() &&
               !std::equal(rgb.begin() + static_cast<std::ptrdiff_t>(at),
                           rgb.begin() + static_cast<std::ptrdiff_t>(at + 3),
                           out.colours.begin() + static_cast<std::ptrdiff_t>(index * 3))) {
            ++index;
        }
        if (index * 3 == out.colours.size()) out.colours.insert(out.colours.end(), &rgb[at], &rgb[at] + 3);
        out.indices.push_back(static_cast<png_byte>(index));
    }
    return out;
}

}  // namespace

// libpng's simplified writing API reports failure by its return value, not by a long jump, so
// every object here is destroyed as usual whatever happens.
std::string EncodePng(const Picture& picture) {
    const PalettePixels palette = ToPalette(PicturePixels(picture));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kPictureSize;
    image.height = kPictureSize;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(palette.colours.size() / 3);

    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, palette.indices.data(), 0, palette.colours.data()) != 0) {
        std::string out(size, '\0');
        if (png_image_write_to_memory(&image, out.data(), &size, 0, palette.indices.data(), 0,
                                      palette.colours.data()) != 0) {
            out.resize(size);
            return out;
        }
    }
    const std::string reason = image.message;
    png_image_free(&image);
    throw MazeError("cannot encode the picture as PNG: " + reason);
}

}  // namespace zxmaze
