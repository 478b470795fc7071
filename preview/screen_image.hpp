#pragma once

#include <string>

#include "core/picture.hpp"

namespace zxmaze {

// The maze of columns 0..lastX and rows 0..lastY as the Spectrum's screen memory holds a picture
// (SCREEN$): 6144 bytes of bitmap in its interleaved row order, then 768 attributes, so that
// LOAD "" SCREEN$ shows it. The cells are squares of 8, 4, 2 or 1 pixels, the largest that fits
// 256 x 192, centred:
// - 8 x 8 (up to 32 x 24 cells): each cell is an attribute cell whose paper has the picture's
//   colour (corridor bright white, type-1 wall bright blue, type-2 wall black, pillar white, which is
//   grey beside bright white, box bright yellow, enemy bright red), the bitmap empty;
// - smaller: blue ink on bright white paper everywhere (an attribute cell holds 2 colours, and here
//   it holds several cells); walls and pillars are solid, an enemy fills the top left and bottom right
//   quarters of its square, a box the other two; at one pixel a cell only walls and pillars show.
// The rest of the screen is bright white, as the picture's.
std::string ScreenImage(const Picture& picture, int lastX, int lastY);

}  // namespace zxmaze
