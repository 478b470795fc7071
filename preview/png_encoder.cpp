#include "preview/png_encoder.hpp"

#include <png.h>

#include <algorithm>
#include <new>

#include "core/maze_error.hpp"

namespace zxmaze {
namespace {

// The pixels as indices into a palette of RGB triples; nothing when there are more than 256 colours.
struct PalettePixels {
    std::vector<png_byte> colours;
    std::vector<png_byte> indices;
};

bool ToPalette(const std::vector<std::uint8_t>& rgb, PalettePixels& out) {
    out.indices.reserve(rgb.size() / 3);
    for (std::size_t at = 0; at + 3 <= rgb.size(); at += 3) {
        std::size_t index = 0;
        while (index * 3 < out.colours.size() &&
               !std::equal(rgb.begin() + static_cast<std::ptrdiff_t>(at),
                           rgb.begin() + static_cast<std::ptrdiff_t>(at + 3),
                           out.colours.begin() + static_cast<std::ptrdiff_t>(index * 3))) {
            ++index;
        }
        if (index == 256) return false;
        if (index * 3 == out.colours.size()) out.colours.insert(out.colours.end(), &rgb[at], &rgb[at] + 3);
        out.indices.push_back(static_cast<png_byte>(index));
    }
    return true;
}

}  // namespace

// libpng's simplified writing API reports failure by its return value, not by a long jump, so
// every object here is destroyed as usual whatever happens.
std::string EncodeRgbPng(int width, int height, const std::vector<std::uint8_t>& rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    PalettePixels palette;
    const bool paletted = ToPalette(rgb, palette);
    const void* pixels = rgb.data();
    const void* colours = nullptr;
    if (paletted) {
        image.format = PNG_FORMAT_RGB_COLORMAP;
        image.colormap_entries = static_cast<png_uint_32>(palette.colours.size() / 3);
        pixels = palette.indices.data();
        colours = palette.colours.data();
    } else {
        image.format = PNG_FORMAT_RGB;
    }
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colours) != 0) {
        std::string out(size, '\0');
        if (png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, colours) != 0) {
            out.resize(size);
            return out;
        }
    }
    const std::string reason = image.message;
    png_image_free(&image);
    if (reason.find("memory") != std::string::npos) throw std::bad_alloc();
    throw MazeError("cannot encode the picture as PNG: " + reason);
}

}  // namespace zxmaze
