#pragma once

#include "core/maze_grid.hpp"
#include "core/picture.hpp"
#include "preview/level_pixels.hpp"
#include "report/maze_report.hpp"

namespace zxmaze {

// The level picture of a finished maze, `cellPixels` a cell (preview/level_pixels.hpp): its start
// and exit are the report's, the ends of the largest region's diameter, and its path the shortest
// way between them (report/level_path.hpp), diameter steps long. `report` holds the diameter.
LevelImage LevelPictureOf(const MazeGrid& finished, const Picture& shown, int lastX, int lastY,
                          const MazeReport& report, int cellPixels);

}  // namespace zxmaze
