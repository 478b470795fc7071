/*
 * Lists enemies and boxes by scanning columns 0..lastX of rows 0..lastY, top to bottom and left to
 * right, so the list keeps the data's order.
 */
#include "core/maze_objects.hpp"

#include "core/cell_code.hpp"

namespace zxmaze {

std::vector<MazeObject> FindObjects(const MazeGrid& grid, int lastX, int lastY) {
    std::vector<MazeObject> objects;
    for (int y = 0; y <= lastY; ++y) {
        for (int x = 0; x <= lastX; ++x) {
            const std::uint8_t value = grid.At(x, y);
            if (value != CellCode::Enemy && value != CellCode::Box) continue;
            // The kind comes from the same value: the enemy's code gives Enemy, the only other
            // value passing the test gives Box.
            objects.push_back({static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                               value == CellCode::Enemy ? ObjectKind::Enemy : ObjectKind::Box});
        }
    }
    return objects;
}

}  // namespace zxmaze
