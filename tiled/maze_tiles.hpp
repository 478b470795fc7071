#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/cell_code.hpp"

namespace zxmaze {

// The tiles of a Tiled map of a maze, by their id in the tileset (the map's layer holds id + 1).
// The first six are the elements, in the order of their code texts. The last five are cells of
// halls no corridor reached: the picture draws them as type-1 walls, but the listing writes each
// by its hall number, which may read as another element (hall 2 as a box, for one). A map keeps
// them apart so that its listing, picture and report come back as the run made them.
// The order is fixed: maps already made depend on it.
enum class MazeTile : std::uint8_t {
    Corridor,
    Wall1,
    Pillar,
    Wall2,
    Enemy,
    Box,
    UnreachedHallWall1,
    UnreachedHallPillar,
    UnreachedHallWall2,
    UnreachedHallEnemy,
    UnreachedHallBox,
};

inline constexpr int kMazeTileCount = 11;

struct TileMeaning {
    std::string_view name;     // as the tileset's "element" property shows it in Tiled
    std::uint8_t listedValue;  // the cell value the tile stands for in the grid: its listing text
    CellCode shownAs;          // the element whose colour the picture paints
    bool unreachedHall;        // a closed hall cell: the report counts it as such, or as the enemy or box it lists as
};

const TileMeaning& MeaningOf(MazeTile tile);

// The element tile the listing's text of a cell value stands for: 2 a box, 3 a type-2 wall, 4 a
// pillar, 6 an enemy, 0 a corridor, any other value a type-1 wall.
MazeTile TileListedAs(std::uint8_t value);

// The tile of a maze cell: `finished` is its value after the run, `grown` after the corridors
// grew (before the decoration), `shown` what the picture paints there.
MazeTile TileOfCell(std::uint8_t finished, std::uint8_t grown, CellCode shown);

}  // namespace zxmaze
