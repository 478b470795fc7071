/*
 * Marks the report's start, exit and the shortest path between them on the pixels of the shown
 * picture.
 */
#include "run/level_picture.hpp"

#include "report/level_path.hpp"

namespace zxmaze {

LevelImage LevelPictureOf(const MazeGrid& finished, const Picture& shown, int lastX, int lastY,
                          const MazeReport& report, int cellPixels) {
    const LevelMarks marks{.start = report.start,
                           .exit = report.exit,
                           .path = ShortestPath(finished, lastX, lastY, report.start, report.exit)};
    // The last indices plus one give the column and row counts: lastX 39 gives 40 columns.
    return LevelPixels(shown, lastX + 1, lastY + 1, cellPixels, marks);
}

}  // namespace zxmaze
