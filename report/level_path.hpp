#pragma once

#include <vector>

#include "core/cell_place.hpp"
#include "core/maze_grid.hpp"

namespace zxmaze {

// A shortest way from `start` to `exit` over the open cells (what the data writes as a corridor,
// an enemy or a box, as the report counts them), both ends included, each cell a side away from
// the one before: a path of the report's diameter + 1 cells between its start and exit. Of the
// shortest ways it takes, from each cell, the next one first in place order (columns from the
// left, each from the top), so a maze always gives the same path. Empty when an end is no open
// cell of the maze or the two are not joined.
std::vector<CellPlace> ShortestPath(const MazeGrid& finished, int lastX, int lastY, CellPlace start, CellPlace exit);

}  // namespace zxmaze
