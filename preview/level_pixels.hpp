#pragma once

#include <cstdint>
#include <vector>

#include "core/cell_place.hpp"
#include "core/picture.hpp"

namespace zxmaze {

// The pixels a level picture may give each cell, a side: from one pixel a cell (a 128 x 128 maze
// in 128 x 128 pixels) to 16 (2048 x 2048 pixels, 12 MB before encoding).
inline constexpr int kLeastLevelCellPixels = 1;
inline constexpr int kMostLevelCellPixels = 16;

// What a level picture marks on the maze: its start and exit and a path between them (start
// first, each cell a side from the one before; empty for none). Absent cells are x = -1.
struct LevelMarks {
    CellPlace start;
    CellPlace exit;
    std::vector<CellPlace> path;
};

// A level picture: `width` x `height` RGB pixels, rows from the top, no padding.
struct LevelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// The picture cropped to the maze's `columns` x `rows` cells, each a square of `cellPixels`
// (kLeastLevelCellPixels..kMostLevelCellPixels) in its element's colour (colours.hpp), for
// reviewing a level: the path drawn through the cells' centres as a line a third of a cell wide
// (at least a pixel) in kPathColour, then the exit's cell and the start's filled whole in
// kExitColour and kStartColour.
LevelImage LevelPixels(const Picture& picture, int columns, int rows, int cellPixels, const LevelMarks& marks);

}  // namespace zxmaze
