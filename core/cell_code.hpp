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

}  // namespace zxmaze
