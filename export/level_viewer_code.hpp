#pragma once

#include <array>
#include <cstdint>

namespace zxmaze {

// The level viewer (data/viewer.asm) as pasmo assembles it at org 0, and the offsets of the 16-bit
// absolute addresses in it; placed at another address, each of those words moves by that much.
// Written by tools/embed-viewer.
extern const std::array<std::uint8_t, 464> kViewerCode;
extern const std::array<std::uint16_t, 46> kViewerAddresses;

}  // namespace zxmaze
