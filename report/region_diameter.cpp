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

std::size_t At(int place) { return static_cast<std::size_t>(place); }

}  // namespace

RegionDiameterFinder::Sweep& RegionDiameterFinder::NextSweep() {
    if (used_ == sweeps_.size()) sweeps_.emplace_back();
    return sweeps_[used_++];
}

const RegionDiameterFinder::Sweep& RegionDiameterFinder::Bound(const Sweep& sweep) {
    // The bounds are kept by place, as 16-bit numbers (a distance is below 128 * 128, so a sum of
    // two fits), over the places from the region's first cell to its last: one straight pass the
    // compiler turns into vector instructions, with no branch on the maze's shape. A place outside
    // the region has both bounds 0 and so is never open (an upper bound above the diameter).
    const int eccentricity = sweep.eccentricity;
    diameter_ = std::max(diameter_, eccentricity);
    const auto diameter = static_cast<std::int16_t>(diameter_);
    const auto farthest = static_cast<std::int16_t>(eccentricity);
    std::int16_t* __restrict const lower = lower_.data();
    std::int16_t* __restrict const upper = upper_.data();
    const std::int16_t* __restrict const distance = sweep.distance;
    // Each block of places keeps the lowest lower bound and the greatest gap between the bounds
    // of its open cells (a cell no longer open offers values that always lose), so the next source
    // is found by looking in one block, not by a second pass over the region.
    const auto least = [](std::int16_t a, std::int16_t b) { return a < b ? a : b; };
    const auto most = [](std::int16_t a, std::int16_t b) { return a > b ? a : b; };
    std::int16_t lowest = kNoBound;
    std::int16_t widest = -1;
    std::int16_t highest = 0;
    std::size_t block = 0;
    for (int begin = first_; begin <= last_; begin += kBlockPlaces, ++block) {
        const int end = std::min(begin + kBlockPlaces, last_ + 1);
        std::int16_t blockLowest = kNoBound;
        std::int16_t blockWidest = -1;
        std::int16_t blockHighest = 0;
        for (int place = begin; place < end; ++place) {
            const std::int16_t steps = distance[place];
            const std::int16_t low = most(lower[place], most(steps, static_cast<std::int16_t>(farthest - steps)));
            const std::int16_t high = least(upper[place], static_cast<std::int16_t>(farthest + steps));
            lower[place] = low;
            upper[place] = high;
            // All ones for an open cell, else zero: a mask, where a condition would be a branch.
            const auto open =
                static_cast<std::int16_t>(-(static_cast<int>(high > diameter) & static_cast<int>(low < high)));
            blockLowest = least(blockLowest, static_cast<std::int16_t>((low & open) | (kNoBound & ~open)));
            blockWidest = most(blockWidest, static_cast<std::int16_t>(((high - low) & open) | ~open));
            blockHighest = most(blockHighest, high);  // a place outside the region has 0 or less
        }
        blockLowest_[block] = blockLowest;
        blockWidest_[block] = blockWidest;
        lowest = least(lowest, blockLowest);
        widest = most(widest, blockWidest);
        highest = most(highest, blockHighest);
    }
    lowest_ = lowest;
    widest_ = widest;
    highest_ = highest;
    return sweep;
}

int RegionDiameterFinder::NextSource(bool lowest) const {
    // The first block holding the value, then the first open cell in it that has it.
    std::size_t block = 0;
    while ((lowest ? blockLowest_[block] : blockWidest_[block]) != (lowest ? lowest_ : widest_)) ++block;
    for (int place = first_ + static_cast<int>(block) * kBlockPlaces;; ++place) {
        const int low = lower_[At(place)];
        const int high = upper_[At(place)];
        if (high > diameter_ && low < high && (lowest ? low == lowest_ : high - low == widest_)) return place;
    }
}

const RegionDiameterFinder::Sweep& RegionDiameterFinder::SweepFrom(OpenCellSearch& search, int source) {
    Sweep& sweep = NextSweep();
    sweep.source = source;
    sweep.own = search.Blank();
    const int reached = search.Search(source, sweep.own);
    sweep.distance = sweep.own.data();
    sweep.farthest = search.Farthest(sweep.own, reached);
    sweep.eccentricity = sweep.own[At(sweep.farthest)];
    return Bound(sweep);
}

std::optional<RegionDiameter> RegionDiameterFinder::Find(OpenCellSearch& search, const std::vector<int>& cells,
                                                         const std::vector<std::int16_t>& fromFirst,
                                                         const Settled& settled) {
    if (cells.empty()) return RegionDiameter{};
    // Every eccentricity lies between the greatest found and the greatest upper bound.
    const auto enough = [&] { return settled && settled(diameter_, highest_); };
    used_ = 0;
    diameter_ = 0;
    first_ = cells.front();
    last_ = cells.back();
    lower_.assign(fromFirst.size(), 0);
    upper_.assign(fromFirst.size(), 0);
    const std::size_t blocks = static_cast<std::size_t>((last_ - first_) / kBlockPlaces + 1);
    blockLowest_.resize(blocks);
    blockWidest_.resize(blocks);
    for (const int cell : cells) upper_[At(cell)] = kNoBound;

    Sweep& fromStartCell = NextSweep();
    fromStartCell.source = cells.front();
    fromStartCell.distance = fromFirst.data();
    fromStartCell.farthest = cells.front();
    for (const int cell : cells) {
        if (fromFirst[At(cell)] > fromFirst[At(fromStartCell.farthest)]) fromStartCell.farthest = cell;
    }
    fromStartCell.eccentricity = fromFirst[At(fromStartCell.farthest)];
    Bound(fromStartCell);
    if (enough()) return std::nullopt;

    const Sweep& first = SweepFrom(search, fromStartCell.farthest);
    if (enough()) return std::nullopt;
    const Sweep& second = SweepFrom(search, first.farthest);
    if (enough()) return std::nullopt;
    // The middle of the path between the two ends.
    const int length = first.eccentricity;
    for (const int cell : cells) {
        const int fromEnd = first.distance[At(cell)];
        if (fromEnd == length / 2 && fromEnd + second.distance[At(cell)] == length) {
            SweepFrom(search, cell);
            break;
        }
    }
    if (enough()) return std::nullopt;
    // Then, taking turns, the open cell with the lowest lower bound and the one whose bounds lie
    // furthest apart (on default mazes 7.3 searches in all on average, against 8.0 for the highest
    // upper bound and the lowest lower bound in turn, and 9.6 for the highest upper bound alone).
    for (bool lowest = true; widest_ >= 0; lowest = !lowest) {
        SweepFrom(search, NextSource(lowest));
        if (enough()) return std::nullopt;
    }

    // Now no cell's eccentricity is above the diameter, and a cell whose upper bound reaches it
    // has it unless its lower bound says otherwise; only a cell the bounds leave open is searched.
    int start = cells.front();
    for (const int cell : cells) {
        if (upper_[At(cell)] < diameter_) continue;
        if (lower_[At(cell)] >= diameter_ || SweepFrom(search, cell).eccentricity == diameter_) {
            start = cell;
            break;
        }
    }
    const auto begin = sweeps_.begin();
    const auto end = begin + static_cast<std::ptrdiff_t>(used_);
    const auto known = std::find_if(begin, end, [&](const Sweep& s) { return s.source == start; });
    const Sweep& fromStart = known != end ? *known : SweepFrom(search, start);
    const auto exit =
        std::find_if(cells.begin(), cells.end(), [&](int cell) { return fromStart.distance[At(cell)] == diameter_; });
    return RegionDiameter{diameter_, search.CellAt(start), search.CellAt(*exit)};
}

}  // namespace zxmaze
