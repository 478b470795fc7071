#include "report/level_path.hpp"

#include <cstdint>

#include "core/cell_code.hpp"
#include "report/open_cell_search.hpp"

namespace zxmaze {

std::vector<CellPlace> ShortestPath(const MazeGrid& finished, int lastX, int lastY, CellPlace start, CellPlace exit) {
    const auto inside = [&](CellPlace cell) {
        return cell.x >= 0 && cell.x <= lastX && cell.y >= 0 && cell.y <= lastY;
    };
    if (!inside(start) || !inside(exit)) return {};
    OpenCellSearch search(lastX + 1, lastY + 1);
    std::int16_t* const blank = search.MutableBlank();
    for (int x = 0; x <= lastX; ++x) {
        for (int y = 0; y <= lastY; ++y) {
            const std::uint8_t value = finished.At(x, y);
            const bool open = value == CellCode::Corridor || value == CellCode::Enemy || value == CellCode::Box;
            blank[search.PlaceOf(x, y)] = open ? OpenCellSearch::kUnseen : OpenCellSearch::kClosed;
        }
    }
    const int from = search.PlaceOf(start.x, start.y);
    const int to = search.PlaceOf(exit.x, exit.y);
    std::vector<std::int16_t> distance = search.Blank();
    if (distance[static_cast<std::size_t>(from)] == OpenCellSearch::kClosed ||
        distance[static_cast<std::size_t>(to)] == OpenCellSearch::kClosed)
        return {};
    // Distances to the exit: from the start every step goes to a neighbour one nearer to it.
    search.Search(to, distance);
    const auto steps = [&](int place) { return distance[static_cast<std::size_t>(place)]; };
    if (steps(from) < 0) return {};
    // The neighbours in place order: the column to the left, the cells above and below, the
    // column to the right.
    const int stride = search.Stride();
    const int around[4] = {-stride, -1, 1, stride};
    std::vector<CellPlace> path;
    path.reserve(static_cast<std::size_t>(steps(from)) + 1);
    int place = from;
    path.push_back(search.CellAt(place));
    while (place != to) {
        for (const int offset : around) {
            if (steps(place + offset) == steps(place) - 1) {
                place += offset;
                break;
            }
        }
        path.push_back(search.CellAt(place));
    }
    return path;
}

}  // namespace zxmaze
