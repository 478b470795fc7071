#pragma once

#include <array>
#include <cstdint>

#include "core/cell_code.hpp"

namespace zxmaze {

// What the picture shows, cell by cell. Every change to the picture is either "all white" or "one
// cell's block in the colour of its element", so it is kept as the element each of the 128 x 128
// cell blocks shows (the rest of the picture is always white) and turned into pixels only when
// someone looks (preview/picture_pixels.hpp): painting a cell costs one byte, not 48.
// Holds no image until the first Clear(), so a window can show its background until the first run.
class Picture {
public:
    static constexpr int kCells = 128;

    bool HasImage() const { return hasImage_; }

    // All white.
    void Clear();
    // The block of cell (x, y) in the colour of `code`.
    void PaintCell(std::uint8_t x, std::uint8_t y, CellCode code) {
        if (x < kCells && y < kCells) blocks_[static_cast<std::size_t>(y) * kCells + x] = code;
    }
    // Every cell of columns 0..lastX and rows 0..lastY, as PaintCell on each would.
    void PaintArea(int lastX, int lastY, CellCode code);

    // The element whose colour the block of cell (x, y) shows; CellCode::Corridor is white.
    CellCode Block(int x, int y) const {
        return blocks_[static_cast<std::size_t>(y) * kCells + static_cast<std::size_t>(x)];
    }

private:
    bool hasImage_ = false;
    std::array<CellCode, kCells * kCells> blocks_{};  // [y][x]
};

}  // namespace zxmaze
