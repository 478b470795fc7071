#pragma once

namespace zxmaze {

// A cell of the maze: x counts columns from 0 at the left, y rows from 0 at the top. The report
// finds the level's start and exit as such cells, and hands them to the picture and the data
// writers, which stand beside it and know nothing of how they were found.
struct CellPlace {
    int x = -1;  // -1: no cell
    int y = -1;

    bool operator==(const CellPlace&) const = default;
};

}  // namespace zxmaze
