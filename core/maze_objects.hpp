#pragma once

#include <cstdint>
#include <vector>

#include "core/maze_grid.hpp"

namespace zxmaze {

enum class ObjectKind { Enemy, Box };

// An enemy or a box, where a game spawns its sprite.
struct MazeObject {
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    ObjectKind kind = ObjectKind::Enemy;
};

// The enemies and boxes as the data holds them, row by row from the top, left to right: every
// cell the listing writes with the enemy's or the box's code, so an unopened hall numbered like
// one of them (2 or 6) is one too. A game spawning from this list meets what scanning the data
// would find.
std::vector<MazeObject> FindObjects(const MazeGrid& grid, int lastX, int lastY);

}  // namespace zxmaze
