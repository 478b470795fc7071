#pragma once

#include <cstdint>
#include <vector>

#include "report/region_diameter.hpp"

namespace zxmaze {

// Breadth-first searches over the open cells of a maze. The cells are kept as places on a grid
// with a frame of closed cells around the maze, so no neighbour needs a bounds check; places run
// column by column from the left, each column from the top, the order in which regions are
// numbered and ties are broken.
class OpenCellSearch {
public:
    static constexpr std::int16_t kClosed = -2;
    static constexpr std::int16_t kUnseen = kClosed + 1;

    OpenCellSearch() = default;
    OpenCellSearch(int columns, int rows) { Resize(columns, rows); }

    // Fits the grid to a maze of this size, every cell closed. The buffers only ever grow, so a
    // search kept from one maze to the next allocates nothing once it has seen the largest.
    // A grid of the size it already has is left as it is: the frame is still closed, and the
    // caller sets every cell of the maze (a search going from seed to seed clears nothing).
    void Resize(int columns, int rows) {
        const auto places = static_cast<std::size_t>((columns + 2) * (rows + 2));
        if (stride_ == rows + 2 && blank_.size() == places) return;
        stride_ = rows + 2;
        blank_.assign(places, kClosed);
        queue_.resize(static_cast<std::size_t>(columns * rows) + 1);
    }

    int PlaceOf(int x, int y) const { return (x + 1) * stride_ + y + 1; }
    CellPlace CellAt(int place) const { return {place / stride_ - 1, place % stride_ - 1}; }
    int Stride() const { return stride_; }

    // Every cell of the maze is set, open as kUnseen, closed as kClosed, before a search.
    std::int16_t* MutableBlank() { return blank_.data(); }
    // Every open cell kUnseen, every other kClosed: distances before a search.
    const std::vector<std::int16_t>& Blank() const { return blank_; }
    // The blank grid itself, for a caller that searches it once and needs no blank grid after:
    // its closed cells stay closed, and it is set anew for the next maze.
    std::vector<std::int16_t>& BlankToSearch() { return blank_; }

    // Searches from `source` through `distance`, whose cells not yet reached hold kUnseen, and
    // gives each cell of the source's region its distance. Returns how many cells it reached;
    // Reached() lists them nearest first.
    int Search(int source, std::vector<std::int16_t>& distance);
    const int* Reached() const { return queue_.data(); }

    // The first place, in place order, among the `count` reached cells farthest from the source.
    int Farthest(const std::vector<std::int16_t>& distance, int count) const;

private:
    int stride_ = 2;
    std::vector<std::int16_t> blank_;
    std::vector<int> queue_;
};

}  // namespace zxmaze
