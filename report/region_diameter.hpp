#pragma once

#include <cstdint>
#include <vector>

namespace zxmaze {

class OpenCellSearch;

struct CellPlace {
    int x = -1;  // -1: no cell
    int y = -1;
};

// The longest shortest path of one region, in steps, and the pair of cells it joins.
struct RegionDiameter {
    int steps = 0;
    // `start` is the first cell in place order (columns from the left, each from the top) whose
    // greatest distance to another cell of the region equals `steps`; `exit` is the first cell in
    // place order at that distance from `start`. Both absent when the region is empty.
    CellPlace start;
    CellPlace exit;
};

// `cells` are the places of the region's cells in place order; `fromFirst` holds the distance of
// each from cells.front(), as a search from there left them. Exact, and usually four or five
// breadth-first searches: see region_diameter.cpp.
RegionDiameter FindRegionDiameter(OpenCellSearch& search, const std::vector<int>& cells,
                                  const std::vector<std::int16_t>& fromFirst);

}  // namespace zxmaze
