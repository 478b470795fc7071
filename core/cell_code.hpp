#pragma once

#include <cstdint>

namespace zxmaze {

// What a grid cell holds. Values 2 and up double as hall numbers while the halls are unopened,
// so 5 and everything above 6 are legal cell values without being element codes.
enum class CellCode : std::uint8_t {
    Corridor = 0,
    Wall1 = 1,
    Box = 2,
    Wall2 = 3,
    Pillar = 4,
    Enemy = 6,
};

// The byte a grid cell holds for `code`.
constexpr std::uint8_t CellValue(CellCode code) { return static_cast<std::uint8_t>(code); }

// Whether a cell holds `code`; read as "grid.At(x, y) == CellCode::Corridor".
constexpr bool operator==(std::uint8_t value, CellCode code) { return value == CellValue(code); }

// Whether a cell of the grown maze (before the decoration) is still closed by a hall's number:
// then only corridors, type-1 walls and hall numbers exist, and every value above a wall is a hall.
constexpr bool IsHallNumber(std::uint8_t value) { return value > CellValue(CellCode::Wall1); }

// Whether a finished maze's cell is still closed by a hall no corridor reached, as the report, the
// Tiled map and --close-unreached-halls all tell it: it holds the hall's number it held after the
// growth, and the picture draws it as the type-1 wall the run reset it to. (The start cell, opened
// before the halls were marked, keeps showing a corridor under one; a pillar put on a cell of hall
// 4 shows the pillar. Both hold their number, but neither is drawn as a closed hall.)
constexpr bool IsClosedHallCell(std::uint8_t finished, std::uint8_t grown, CellCode shown) {
    return IsHallNumber(grown) && finished == grown && shown == CellCode::Wall1;
}

}  // namespace zxmaze
