/*
 * Builds a level review image from solid rectangles: a Canvas clips each rectangle to the image
 * and writes RGB triples into its buffer, and LevelPixels sizes the image from the clamped column,
 * row and cell-size arguments, paints every cell in its element's colour, then draws the path,
 * then the exit and start cells, so that each later layer covers the one before.
 */
#include "preview/level_pixels.hpp"

#include <algorithm>

#include "preview/colours.hpp"

namespace zxmaze {
namespace {

class Canvas {
public:
    explicit Canvas(LevelImage& image) : image_(image) {}

    // Pixels [left, right) x [top, bottom), clipped to the image.
    void Fill(int left, int top, int right, int bottom, Rgb colour) {
        // Clipping keeps the writes inside rgb; a rectangle wholly outside leaves right <= left or
        // bottom <= top, and the loops then write nothing.
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, image_.width);
        bottom = std::min(bottom, image_.height);
        for (int y = top; y < bottom; ++y) {
            std::uint8_t* pixel = &image_.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image_.width) +
                                               static_cast<std::size_t>(left)) *
                                              3];
            for (int x = left; x < right; ++x) {
                *pixel++ = colour.red;
                *pixel++ = colour.green;
                *pixel++ = colour.blue;
            }
        }
    }

private:
    LevelImage& image_;
};

}  // namespace

LevelImage LevelPixels(const Picture& picture, int columns, int rows, int cellPixels, const LevelMarks& marks) {
    // For example, a cellPixels of 0 becomes 1 and 40 becomes 16; columns and rows are also
    // capped, so the buffer never exceeds Picture::kCells cells a side.
    const int size = std::clamp(cellPixels, kLeastLevelCellPixels, kMostLevelCellPixels);
    columns = std::clamp(columns, 0, Picture::kCells);
    rows = std::clamp(rows, 0, Picture::kCells);
    LevelImage image;
    image.width = columns * size;
    image.height = rows * size;
    image.rgb.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
    Canvas canvas(image);
    const auto cell = [&](CellPlace place, Rgb colour) {
        // Absent marks have x = -1, so they are skipped rather than painted off the image.
        if (place.x < 0 || place.y < 0) return;
        canvas.Fill(place.x * size, place.y * size, (place.x + 1) * size, (place.y + 1) * size, colour);
    };
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) cell({x, y}, ColourOf(picture.Block(x, y)));
    }
    // The path: each cell's centre square, joined to the next cell's by the band between them.
    const int line = std::max(1, size / 3);
    const int inset = (size - line) / 2;
    for (std::size_t i = 0; i < marks.path.size(); ++i) {
        const CellPlace from = marks.path[i];
        const CellPlace to = i + 1 < marks.path.size() ? marks.path[i + 1] : from;
        const int left = std::min(from.x, to.x) * size + inset;
        const int top = std::min(from.y, to.y) * size + inset;
        const int right = std::max(from.x, to.x) * size + inset + line;
        const int bottom = std::max(from.y, to.y) * size + inset + line;
        canvas.Fill(left, top, right, bottom, kPathColour);
    }
    // Exit before start, so where both are one cell it shows green.
    cell(marks.exit, kExitColour);
    cell(marks.start, kStartColour);
    return image;
}

}  // namespace zxmaze
