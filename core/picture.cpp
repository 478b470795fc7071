/*
 * Clear whitens every block and marks an image present; PaintArea fills the first lastX + 1 blocks
 * of each row.
 */
#include "core/picture.hpp"

#include <algorithm>

namespace zxmaze {

void Picture::Clear() {
    hasImage_ = true;
    blocks_.fill(CellCode::Corridor);
}

void Picture::PaintArea(int lastX, int lastY, CellCode code) {
    for (int y = 0; y <= lastY; ++y) {
        const auto row = blocks_.begin() + static_cast<std::ptrdiff_t>(y) * kCells;
        std::fill(row, row + lastX + 1, code);
    }
}

}  // namespace zxmaze
