/*
 * Places the level viewer's code at a load address and appends the table it reads: the level
 * count, the six code bytes, the addresses of its colour table and unpacking room, and five bytes
 * a level. ViewerRoom sums what the viewer takes in memory from its start. ViewerProblem checks
 * that room and the level count, and ViewerBlock relies on that check having passed. ViewerColour
 * gives each cell kind its attribute.
 */
#include "export/level_viewer.hpp"

#include <algorithm>

#include "export/level_viewer_code.hpp"

namespace zxmaze {
namespace {

// The table after the code: the count, the six codes, the colour table's and the unpacking
// room's addresses, then 5 bytes a level (data/viewer.asm says what they hold).
constexpr std::size_t kTableHead = 11;
constexpr std::size_t kTableLevel = 5;
constexpr std::size_t kColourTable = 256;
// The count is written as a single byte in ViewerBlock, so it must fit in one byte.
constexpr std::size_t kMaxLevels = 255;
// These are bits of a level's fifth byte, and both may be set.
constexpr std::uint8_t kHalfByteFlag = 1;
constexpr std::uint8_t kPackedFlag = 2;

// Writes the low byte first, so 0x1234 gives 0x34 then 0x12; bits above 16 are dropped.
void Put16(std::string& out, std::size_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8 & 0xFF);
}

}  // namespace

std::uint8_t ViewerColour(CodeField field) {
    switch (field) {
        case CodeField::Corridor: return 0x78;  // bright white
        case CodeField::Wall1: return 0x08;     // blue
        case CodeField::Pillar: return 0x38;    // white without BRIGHT: grey beside the corridors
        case CodeField::Wall2: return 0x00;     // black
        case CodeField::Enemy: return 0x50;     // bright red
        case CodeField::Box: return 0x70;       // bright yellow
    }
    return kViewerUnknownColour;
}

std::size_t ViewerBlockSize(std::size_t levelCount) {
    return kViewerCode.size() + kTableHead + kTableLevel * levelCount;
}

std::size_t ViewerRoom(const std::vector<ViewerLevel>& levels) {
    std::size_t unpacked = 0;
    for (const ViewerLevel& level : levels) {
        // The room is sized by the largest packed level, not their sum, and is zero when none is
        // packed.
        if (level.packed) unpacked = std::max(unpacked, level.size);
    }
    return ViewerBlockSize(levels.size()) + kColourTable + unpacked;
}

std::optional<std::string> ViewerProblem(unsigned start, const std::vector<ViewerLevel>& levels) {
    if (levels.empty() || levels.size() > kMaxLevels) {
        return "the viewer shows 1 to " + std::to_string(kMaxLevels) + " levels, not " + std::to_string(levels.size());
    }
    const std::size_t room = ViewerRoom(levels);
    // The last byte of the room must be at most 65535: with 2 levels the block is 464+11+10=485
    // bytes, so start 65000 with room 600 gives 65600 and fails.
    if (start + room <= 65536) return std::nullopt;
    return "the viewer needs " + std::to_string(room) + " bytes from " + std::to_string(start) +
           ", after the levels (its code and table, its colour table" +
           (room > ViewerBlockSize(levels.size()) + kColourTable ? std::string(" and room to unpack a level") : "") +
           "), past the end of memory (65535)";
}

std::string ViewerBlock(std::uint16_t start, const std::vector<ViewerLevel>& levels,
                        const std::array<std::uint8_t, kCodeCount>& codes) {
    std::string block(kViewerCode.begin(), kViewerCode.end());
    for (const std::uint16_t at : kViewerAddresses) {
        // Each word was assembled for org 0, so adding `start` relocates it: 0x0102 at start
        // 0x8000 becomes 0x8102, and the masks keep it within 16 bits.
        const unsigned word = (static_cast<unsigned>(static_cast<std::uint8_t>(block[at])) |
                               static_cast<unsigned>(static_cast<std::uint8_t>(block[at + 1U])) << 8U) +
                              start;
        block[at] = static_cast<char>(word & 0xFF);
        block[at + 1U] = static_cast<char>(word >> 8 & 0xFF);
    }
    // The colour table lies just past the block, and the unpacking room just past the colour
    // table.
    const std::size_t colourTable = start + ViewerBlockSize(levels.size());
    block += static_cast<char>(levels.size());
    for (const std::uint8_t code : codes) block += static_cast<char>(code);
    Put16(block, colourTable);
    Put16(block, colourTable + kColourTable);
    for (const ViewerLevel& level : levels) {
        Put16(block, level.address);
        // Columns and rows are stored less one, so 32 columns are written as 31.
        block += static_cast<char>(level.columns - 1);
        block += static_cast<char>(level.rows - 1);
        block += static_cast<char>((level.halfByte ? kHalfByteFlag : 0) | (level.packed ? kPackedFlag : 0));
    }
    return block;
}

}  // namespace zxmaze
