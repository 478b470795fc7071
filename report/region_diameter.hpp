#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "core/cell_place.hpp"

namespace zxmaze {

class OpenCellSearch;

// The longest shortest path of one region, in steps, and the pair of cells it joins.
struct RegionDiameter {
    int steps = 0;
    // `start` is the first cell in place order (columns from the left, each from the top) whose
    // greatest distance to another cell of the region equals `steps`; `exit` is the first cell in
    // place order at that distance from `start`. Both absent when the region is empty.
    CellPlace start;
    CellPlace exit;
};

// Finds a region's diameter from bounds on its cells' eccentricities: exact, and usually four to
// eight breadth-first searches (see region_diameter.cpp). It keeps its buffers from one region to
// the next, so a finder kept across runs allocates nothing once it has seen the largest region.
class RegionDiameterFinder {
public:
    // Tells, after each search, the least and the greatest the diameter may still be; true stops
    // the finding there (a caller that only compares the diameter with a number needs no more).
    using Settled = std::function<bool(int least, int most)>;
    // `cells` are the places of the region's cells in place order; `fromFirst` holds the distance
    // of each from cells.front(), as a search from there left them. Nothing when `settled` stops it.
    std::optional<RegionDiameter> Find(OpenCellSearch& search, const std::vector<int>& cells,
                                       const std::vector<std::int16_t>& fromFirst, const Settled& settled = nullptr);

private:
    struct Sweep {
        int source = 0;
        int eccentricity = 0;
        int farthest = 0;
        const std::int16_t* distance = nullptr;  // into `own`, or the caller's distances
        std::vector<std::int16_t> own;
    };
    // Folds a search's distances into the bounds, and notes where the next sources lie; returns
    // the search.
    const Sweep& Bound(const Sweep& sweep);
    const Sweep& SweepFrom(OpenCellSearch& search, int source);
    Sweep& NextSweep();
    // The first open cell in place order with the lowest lower bound, or else the widest bounds.
    int NextSource(bool lowest) const;

    static constexpr std::int16_t kNoBound = 0x7fff;
    std::vector<std::int16_t> lower_;  // bounds on each cell's eccentricity, by place
    std::vector<std::int16_t> upper_;
    int first_ = 0;  // the region's first and last places
    int last_ = 0;
    int diameter_ = 0;  // the greatest eccentricity found so far
    // The lowest lower bound of an open cell and the greatest gap between an open cell's bounds
    // (-1: no cell is open), over the region and over each block of kBlockPlaces places.
    static constexpr int kBlockPlaces = 64;
    std::int16_t lowest_ = kNoBound;
    std::int16_t widest_ = -1;
    std::int16_t highest_ = 0;  // the greatest upper bound of a cell: no eccentricity is above it
    std::vector<std::int16_t> blockLowest_;
    std::vector<std::int16_t> blockWidest_;
    std::deque<Sweep> sweeps_;  // the searches of this region first, then spare buffers
    std::size_t used_ = 0;      // how many of them belong to this region
};

}  // namespace zxmaze
