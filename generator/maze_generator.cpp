#include "generator/maze_generator.hpp"

#include <algorithm>

namespace zxmaze {

void MazeGenerator::StartRun(std::uint64_t seed) {
    random_.Reseed(seed);
    picture_.Clear();
}

void MazeGenerator::GrowMaze(GrowthObserver& observer) {
    ResetGrid();
    OpenStartCell();
    PlaceHalls();
    GrowCorridors(observer);
    grown_ = grid_;
    nodesUsed_ = std::max(nodesUsed_, state_.MaxNodeCount);
}

void MazeGenerator::Restart() {
    const bool randomNode = state_.RandomNodeMode;
    grid_ = MazeGrid();
    grown_ = MazeGrid();
    openTests_ = MazeGrid();
    state_ = GeneratorState();
    state_.RandomNodeMode = randomNode;
    settings_ = GeneratorSettings();
    picture_ = Picture();
    random_ = RandomSource();
    hallBounds_ = {};
    // A run writes node entries up to its largest count and one past it at most.
    nodes_.Clear(static_cast<std::size_t>(nodesUsed_) + 2);
    nodesUsed_ = 0;
}

// Every cell of the maze becomes a type-1 wall, and is painted so; the rest of the grid is kept.
void MazeGenerator::ResetGrid() {
    for (int x = 0; x <= settings_.LastX; ++x) {
        for (int y = 0; y <= settings_.LastY; ++y) grid_.At(x, y) = CellValue(CellCode::Wall1);
    }
    picture_.PaintArea(settings_.LastX, settings_.LastY, CellCode::Wall1);
}

// Every maze grows from (1, 1), its only node at first.
void MazeGenerator::OpenStartCell() {
    nodes_.Reset(1, 1);
    state_.MaxNodeCount = 1;
    grid_.At(1, 1) = CellValue(CellCode::Corridor);
    picture_.PaintCell(1, 1, CellCode::Corridor);
}

void MazeGenerator::CloseUnreachedHalls() {
    for (int x = 0; x <= settings_.LastX; ++x) {
        for (int y = 0; y <= settings_.LastY; ++y) {
            if (IsClosedHallCell(grid_.At(x, y), grown_.At(x, y), picture_.Block(x, y))) {
                grid_.At(x, y) = CellValue(CellCode::Wall1);
            }
        }
    }
}

}  // namespace zxmaze
