#pragma once

#include <vector>

#include "core/maze_grid.hpp"
#include "core/picture.hpp"
#include "tiled/maze_tiles.hpp"

namespace zxmaze {

// A maze as the tiles of a Tiled map: columns x rows cells, rows from the top.
struct TileGrid {
    int columns = 0;
    int rows = 0;
    std::vector<MazeTile> cells;  // [y * columns + x]
    // The column just right of the maze, top to bottom, as the listing reads it: with an odd
    // number of columns the half-byte coding pairs the last column with it. Empty when it holds
    // only corridors (as it does unless a hall ran past the maze), and with an even number of columns.
    std::vector<MazeTile> rightOfMaze;

    MazeTile At(int x, int y) const { return cells[static_cast<std::size_t>(y * columns + x)]; }
};

// The cells of the maze of columns 0..lastX and rows 0..lastY. `finished`, `grown` and `shown`
// are as for TileOfCell, each a whole grid.
TileGrid TilesOfMaze(const MazeGrid& finished, const MazeGrid& grown, const MazeGrid& shown, int lastX, int lastY);
// The same with the elements shown read from the run's picture.
TileGrid TilesOfMaze(const MazeGrid& finished, const MazeGrid& grown, const Picture& picture, int lastX, int lastY);

// The grids of a maze read from a map: what the run would have left in `finished` and `grown`,
// and the element the picture paints in `shown`. Only the maze's cells and the column right of
// it are written; the grids should start empty.
void CellsOfTiles(const TileGrid& tiles, MazeGrid& finished, MazeGrid& grown, MazeGrid& shown);

}  // namespace zxmaze
