#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/settings_table.hpp"

namespace zxmaze {

// One level as the viewer finds it in memory.
struct ViewerLevel {
    std::uint16_t address = 0;  // where its bytes lie once loaded
    int columns = 0;
    int rows = 0;
    bool halfByte = false;  // two cells a byte, the left one in the high half
    bool packed = false;    // a ZX0 stream, unpacked before it is shown
    std::size_t size = 0;   // its bytes unpacked
};

// The attribute the viewer paints a cell of each kind with: its paper colour, BRIGHT where that
// tells two kinds apart. The window's picture draws them white, blue, grey, black, red, yellow.
std::uint8_t ViewerColour(CodeField field);
// Beyond the maze's last row or column, and a byte that is none of the codes.
inline constexpr std::uint8_t kViewerOutsideColour = 0x18;  // magenta
inline constexpr std::uint8_t kViewerUnknownColour = 0x20;  // green

// What the viewer takes in memory from its start: its code and table (the tape's block), then its
// colour table (256 bytes) and, when a level is packed, the room to unpack the largest packed one.
std::size_t ViewerBlockSize(std::size_t levelCount);
std::size_t ViewerRoom(const std::vector<ViewerLevel>& levels);

// Why the viewer cannot show these levels from `start`, or nothing: it shows 1 to 255 levels, and
// its room must end by 65535.
std::optional<std::string> ViewerProblem(unsigned start, const std::vector<ViewerLevel>& levels);

// The viewer placed at `start` (its first byte is where RANDOMIZE USR enters), followed by its
// table of the levels and of the six codes' bytes (in CodeField order). ViewerProblem must have
// found nothing.
std::string ViewerBlock(std::uint16_t start, const std::vector<ViewerLevel>& levels,
                        const std::array<std::uint8_t, kCodeCount>& codes);

}  // namespace zxmaze
