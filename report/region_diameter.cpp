#include "report/region_diameter.hpp"

#include <algorithm>
#include <deque>
#include <limits>

#include "report/open_cell_search.hpp"

namespace zxmaze {
namespace {

// The diameter is worked out from bounds on each cell's eccentricity (its greatest distance to
// another cell), in the manner of Takes and Kosters' "bounding diameters": a breadth-first search
// from a cell v gives, for every cell w, max(d(v,w), ecc(v) - d(v,w)) <= ecc(w) <= ecc(v) + d(v,w).
// The first searches are a double sweep (from the first cell to the farthest a, from a to the
// farthest b), then b, then the middle of the path from a to b. On a tree these settle everything
// at once: the far ends of any diameter are `diameter` away from a or from b, and every other cell
// is nearer the middle than half of it. A maze is a tree apart from its halls and the loops through
// them, so many mazes need four or five searches; while some cell could still be farther from
// another than the diameter found, more searches follow (seven in all on average for default mazes).

struct Sweep {
    int source = 0;
    int eccentricity = 0;
    int farthest = 0;
    std::vector<std::int16_t> distance;
};

std::size_t At(int place) { return static_cast<std::size_t>(place); }

}  // namespace

RegionDiameter FindRegionDiameter(OpenCellSearch& search, const std::vector<int>& cells,
                                  const std::vector<std::int16_t>& fromFirst) {
    const std::size_t count = cells.size();
    if (count == 0) return {};

    // Bounds on each cell's eccentricity, by its position in `cells`.
    std::vector<int> lower(count, 0);
    std::vector<int> upper(count, std::numeric_limits<int>::max());
    int diameter = 0;  // the greatest eccentricity found so far
    std::deque<Sweep> sweeps;
    const auto bound = [&](const Sweep& sweep) -> const Sweep& {
        const int eccentricity = sweep.eccentricity;
        for (std::size_t i = 0; i < count; ++i) {
            const int steps = sweep.distance[At(cells[i])];
            lower[i] = std::max(lower[i], std::max(steps, eccentricity - steps));
            upper[i] = std::min(upper[i], eccentricity + steps);
        }
        diameter = std::max(diameter, eccentricity);
        return sweep;
    };
    const auto sweepFrom = [&](int source) -> const Sweep& {
        Sweep& sweep = sweeps.emplace_back();
        sweep.source = source;
        sweep.distance = search.Blank();
        const int reached = search.Search(source, sweep.distance);
        sweep.farthest = search.Farthest(sweep.distance, reached);
        sweep.eccentricity = sweep.distance[At(sweep.farthest)];
        return bound(sweep);
    };

    Sweep& fromStartCell = sweeps.emplace_back();
    fromStartCell.source = cells.front();
    fromStartCell.distance = fromFirst;
    fromStartCell.farthest = cells.front();
    for (const int cell : cells) {
        if (fromFirst[At(cell)] > fromFirst[At(fromStartCell.farthest)]) fromStartCell.farthest = cell;
    }
    fromStartCell.eccentricity = fromFirst[At(fromStartCell.farthest)];
    bound(fromStartCell);

    const Sweep& first = sweepFrom(fromStartCell.farthest);
    const Sweep& second = sweepFrom(first.farthest);
    // The middle of the path between the two ends.
    const int length = first.eccentricity;
    for (const int cell : cells) {
        const int fromEnd = first.distance[At(cell)];
        if (fromEnd == length / 2 && fromEnd + second.distance[At(cell)] == length) {
            sweepFrom(cell);
            break;
        }
    }
    // Then, taking turns, the open cell with the lowest lower bound and the one whose bounds lie
    // furthest apart (on default mazes 7.3 searches in all on average, against 8.0 for the highest
    // upper bound and the lowest lower bound in turn, and 9.6 for the highest upper bound alone).
    for (bool lowest = true;; lowest = !lowest) {
        std::size_t open = count;
        for (std::size_t i = 0; i < count; ++i) {
            if (upper[i] > diameter && lower[i] < upper[i] &&
                (open == count ||
                 (lowest ? lower[i] < lower[open] : upper[i] - lower[i] > upper[open] - lower[open]))) {
                open = i;
            }
        }
        if (open == count) break;
        sweepFrom(cells[open]);
    }

    // Now no cell's eccentricity is above the diameter, and a cell whose upper bound reaches it
    // has it unless its lower bound says otherwise; only a cell the bounds leave open is searched.
    int start = cells.front();
    for (std::size_t i = 0; i < count; ++i) {
        if (upper[i] < diameter) continue;
        if (lower[i] >= diameter || sweepFrom(cells[i]).eccentricity == diameter) {
            start = cells[i];
            break;
        }
    }
    const auto known = std::find_if(sweeps.begin(), sweeps.end(), [&](const Sweep& s) { return s.source == start; });
    const Sweep& fromStart = known != sweeps.end() ? *known : sweepFrom(start);
    const auto exit =
        std::find_if(cells.begin(), cells.end(), [&](int cell) { return fromStart.distance[At(cell)] == diameter; });
    return {diameter, search.CellAt(start), search.CellAt(*exit)};
}

}  // namespace zxmaze
