#include "tiled/tileset_image.hpp"

#include <png.h>

#include <csetjmp>
#include <new>
#include <vector>

#include "preview/colours.hpp"
#include "tiled/maze_tiles.hpp"

namespace zxmaze {
namespace {

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// Holds libpng's two structures for the length of one encoding.
class PngWriter {
public:
    PngWriter() {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png != nullptr) info = png_create_info_struct(png);
        if (png == nullptr || info == nullptr) {
            png_destroy_write_struct(&png, &info);
            throw std::bad_alloc();
        }
    }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
    ~PngWriter() { png_destroy_write_struct(&png, &info); }

    png_structp png = nullptr;
    png_infop info = nullptr;
};

}  // namespace

std::string EncodeTilesetImage() {
    constexpr int kWidth = kTilePixels * kMazeTileCount;
    std::vector<std::uint8_t> row;
    row.reserve(kWidth * 3);
    for (int id = 0; id < kMazeTileCount; ++id) {
        const Rgb colour = ColourOf(MeaningOf(static_cast<MazeTile>(id)).shownAs);
        for (int x = 0; x < kTilePixels; ++x) row.insert(row.end(), {colour.red, colour.green, colour.blue});
    }

    std::string out;
    PngWriter writer;
    // libpng reports errors by longjmp; with the output in memory the only one is running out of memory.
    if (setjmp(png_jmpbuf(writer.png))) throw std::bad_alloc();
    png_set_write_fn(writer.png, &out, AppendToString, nullptr);
    png_set_IHDR(writer.png, writer.info, kWidth, kTilePixels, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer.png, writer.info);
    for (int y = 0; y < kTilePixels; ++y) png_write_row(writer.png, row.data());
    png_write_end(writer.png, nullptr);
    return out;
}

}  // namespace zxmaze
