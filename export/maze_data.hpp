#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/cell_place.hpp"
#include "core/maze_grid.hpp"
#include "core/maze_objects.hpp"
#include "core/settings_table.hpp"
#include "export/listing.hpp"

namespace zxmaze {

// The cells a level starts and ends at (the report's start and exit, handed down to the writers):
// a data file with objects names them as constants.
struct LevelEnds {
    CellPlace start;
    CellPlace exit;
};

// One maze as a game takes it, whatever it was made from: the data writers of every format read
// only this, so a maze read from elsewhere, or data packed smaller, is written the same way.
struct MazeData {
    int columns = 0;
    int rows = 0;
    // The maze's size in bytes as the game holds it in memory, in its coding.
    std::size_t size = 0;
    // The listing as the code texts make it (listing.hpp); what the asm format writes when set.
    std::optional<std::string> listing;
    // How the maze was made (a seed and settings), for a comment above its data; empty for none.
    std::string madeBy;
    // The bytes the data holds (--bin's); with `packed`, a compressed form of them instead.
    std::optional<std::string> bytes;
    bool packed = false;
    // Enemies and boxes (FindObjects).
    std::vector<MazeObject> objects;
    // Where the level starts and ends, written with the objects; no cell (x = -1) for a maze of no
    // open cell.
    LevelEnds ends;
    // The code texts as given: the kind a record carries is the byte its element has in the data,
    // and a labelled file names each code's byte as a constant.
    CodeTexts codes;
};

// What of a maze to make: the listing text, the bytes (the code texts must then pass
// BinaryImageProblem), the objects.
struct MazeDataParts {
    bool listing = true;
    bool bytes = false;
    bool objects = false;
};

MazeData MakeMazeData(const MazeGrid& grid, int lastX, int lastY, FileCoding coding, const CodeTexts& texts,
                      MazeDataParts parts);

}  // namespace zxmaze
