#pragma once

#include <cstdint>
#include <string>

#include "core/maze_grid.hpp"
#include "core/maze_objects.hpp"
#include "core/picture.hpp"
#include "report/open_cell_search.hpp"
#include "report/region_diameter.hpp"

namespace zxmaze {

// Facts about a finished maze, for people choosing settings.
struct MazeReport {
    int columns = 0;
    int rows = 0;
    // Cells by element as the data holds them; they add up to columns * rows.
    int corridor = 0;
    int wall1 = 0;
    int wall2 = 0;
    int pillar = 0;
    int enemy = 0;  // every cell the data writes as an enemy or a box, a closed hall's among them
    int box = 0;
    // Cells of halls no corridor reached, drawn as type-1 walls and written by their number as a
    // wall (type-1, type-2 or pillar); the numbers written as an enemy or a box count as those.
    int unreachedHall = 0;
    // Open cells are those one can walk on: whatever the data writes as a corridor, enemy or box.
    int openRegions = 0;    // groups of open cells joined side by side (not corner to corner)
    int largestRegion = 0;  // cells in the largest of them
    int deadEnds = 0;       // open cells with exactly one open neighbour side by side
    // The facts a level designer chooses by. The largest region is the first in place order
    // (columns from the left, each from the top) of those with the most cells.
    int loops = 0;     // independent cycles of the open cells: sides shared - open cells + regions
    int diameter = 0;  // the longest shortest path within the largest region, in steps
    CellPlace start;   // a pair of cells of the largest region `diameter` apart (see RegionDiameter)
    CellPlace exit;
    int unreachableEnemies = 0;  // enemy cells outside the largest region (walled in or cut off)
    int unreachableBoxes = 0;    // box cells outside the largest region
    int bytesBytePerCell = 0;
    int bytesHalfBytePerCell = 0;
    int zx0Bytes = 0;  // the run's binary data compressed with ZX0, when asked for (0: not asked)
};

// Works out the facts of one maze after another. It keeps its buffers between mazes, so one kept
// by the caller (a search thread keeps one for all its seeds) allocates nothing after the first.
class MazeAnalyser {
public:
    // `finished` is the grid after the run; `grown` the grid after the corridors grew, before the
    // decoration, where a cell still closed by a hall number belongs to a hall no corridor reached;
    // `shown` the run's picture: such a cell counts as an unreached hall where it shows a type-1
    // wall (not the start cell, opened before the halls were marked, nor a pillar put on hall 4).
    // Without `withDiameter`, the diameter, start and exit (most of the cost) are left out.
    MazeReport Analyse(const MazeGrid& finished, const MazeGrid& grown, const Picture& shown, int lastX, int lastY,
                       bool withDiameter = true);

    // The same in three stages, each adding to the report, for a caller that may stop early (a
    // search whose condition the counts settle never looks for regions). Each stage works on the
    // maze of the last Counts(), whose grids must still be there.
    // The cells by element, the dead ends and the size; no region yet.
    MazeReport Counts(const MazeGrid& finished, const MazeGrid& grown, const Picture& shown, int lastX, int lastY);
    // The regions, the loops and the unreachable enemies and boxes; `withDiameter` when
    // AddDiameter() follows (the searches then keep what it needs).
    void AddRegions(MazeReport& report, bool withDiameter);
    // The diameter, start and exit, after AddRegions(report, true); unless `settled` (told, after
    // each of the diameter's searches, the least and the greatest it may be) says that is enough
    // first: then false, and the report has no diameter.
    bool AddDiameter(MazeReport& report, const RegionDiameterFinder::Settled& settled = nullptr);

private:
    // The maze of the last Counts(), and what its stages hand on.
    const MazeGrid* finished_ = nullptr;
    int lastX_ = 0;
    int lastY_ = 0;
    int opened_ = 0;
    int sharedSides_ = 0;
    int largestSource_ = -1;
    OpenCellSearch search_;
    std::vector<std::int16_t> distance_;
    std::vector<std::int16_t> regionDistance_;
    std::vector<int> largest_;
    std::vector<std::uint8_t> inLargest_;
    RegionDiameterFinder diameter_;
};

// The facts of one maze, on buffers of its own.
MazeReport AnalyseMaze(const MazeGrid& finished, const MazeGrid& grown, const Picture& shown, int lastX, int lastY,
                       bool withDiameter = true);

// Plain lines, each starting with two spaces and ending with a line feed.
std::string FormatReportText(const MazeReport& report);
// One line of JSON (a JSON Lines record); with `objects`, also those as
// "objects": [{"x":.., "y":.., "kind":"enemy"|"box"}].
std::string FormatReportJson(const MazeReport& report, std::uint64_t seed, int maxNodes,
                             const std::vector<MazeObject>* objects = nullptr);

}  // namespace zxmaze
