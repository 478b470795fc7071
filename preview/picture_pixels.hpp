#pragma once

#include <cstdint>
#include <vector>

#include "core/picture.hpp"

namespace zxmaze {

// The picture is 600 x 600 pixels; each cell is a 4 x 4 block, so cell 127 ends at pixel 511 and
// the rest stays white.
inline constexpr int kPictureSize = 600;
inline constexpr int kCellPixels = 4;

// The pixels: 8-bit RGB, rows from the top, no padding, kPictureSize * kPictureSize * 3 bytes
// (all white before the picture's first Clear()).
std::vector<std::uint8_t> PicturePixels(const Picture& picture);

}  // namespace zxmaze
