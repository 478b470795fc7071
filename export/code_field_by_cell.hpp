#pragma once

#include <array>

#include "core/cell_code.hpp"
#include "core/settings_table.hpp"

namespace zxmaze {

// Which code text each of the 256 cell values is written with, in the listing and in the binary
// image alike. Unopened hall numbers go through the same table: 2 reads as a box, 3 as a type-2
// wall, 4 as a pillar, 6 as an enemy, any other as a type-1 wall.
constexpr std::array<CodeField, 256> CodeFieldByCell() {
    std::array<CodeField, 256> table{};
    table.fill(CodeField::Wall1);
    table[CellValue(CellCode::Corridor)] = CodeField::Corridor;
    table[CellValue(CellCode::Box)] = CodeField::Box;
    table[CellValue(CellCode::Wall2)] = CodeField::Wall2;
    table[CellValue(CellCode::Pillar)] = CodeField::Pillar;
    table[CellValue(CellCode::Enemy)] = CodeField::Enemy;
    return table;
}

inline constexpr std::array<CodeField, 256> kCodeFieldByCell = CodeFieldByCell();

}  // namespace zxmaze
