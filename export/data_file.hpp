#pragma once

#include <string>
#include <vector>

#include "export/data_syntax.hpp"
#include "export/maze_data.hpp"

namespace zxmaze {

// How to write mazes as a data file for a game's build.
struct DataFileOptions {
    DataFormat format = DataFormat::Asm;
    // The data's label; a pack labels its mazes `label`1 .. `label`n.
    std::string label = "maze";
    // Whether a single maze gets its label and size constants. Only the asm format goes without
    // them (then it is the listing exactly as the window writes it, even for packed data); the
    // others always have them.
    bool labelled = false;
    // Whether the enemies and boxes follow each maze as (x, y, kind) records.
    bool objects = false;
};

// One maze. Its constants are named from the label in capitals: LABEL_WIDTH, LABEL_HEIGHT and
// LABEL_SIZE (bytes in memory), the byte of each kind of cell (LABEL_CODE_CORRIDOR, _WALL1, _PILLAR,
// _WALL2, _ENEMY, _BOX); with packed bytes also LABEL_PACKED_SIZE. The objects are the
// array label_objects of LABEL_OBJECT_COUNT records of three bytes (x, y, the element's code),
// ended by a byte 255 (no x reaches it), so a game may count or look for the end; with them the
// level's start and exit cells (MazeData::ends) as LABEL_START_X, LABEL_START_Y, LABEL_EXIT_X and
// LABEL_EXIT_Y (255 each for a maze with no open cell). `run` names the
// file among the files of other runs with the same label (its include guard in C).
std::string FormatMazeFile(const DataFileOptions& options, const MazeData& maze, std::uint64_t run = 1);

// Every maze in one file: the count LABEL_COUNT, each maze as above under `label`k, the table
// label_table of their addresses, and at the end LABEL_MAX_SIZE, the largest maze's size in memory,
// with packed data also LABEL_MAX_PACKED_SIZE, the largest stream's; when every maze has one size,
// LABEL_WIDTH, LABEL_HEIGHT and LABEL_SIZE; and the codes' constants as a single maze has them.
std::string FormatPackFile(const DataFileOptions& options, const std::vector<MazeData>& mazes);

// The same file made piece by piece, so that a call of many runs need not hold every maze: its
// start (which names the count), each maze's part in turn, and its end (the table and the largest
// sizes, from what the parts added to `summary`). FormatPackFile is their concatenation.
struct PackSummary {
    std::size_t count = 0;
    // The first maze's size and code texts; whether every maze has that size.
    int columns = 0;
    int rows = 0;
    std::size_t size = 0;
    bool sameSize = true;
    CodeTexts codes;
    std::size_t maxSize = 0;
    std::size_t maxPackedSize = 0;
    bool packed = false;
};
std::string PackStart(const DataFileOptions& options, std::size_t count);
std::string PackPart(const DataFileOptions& options, const MazeData& maze, PackSummary& summary);
std::string PackEnd(const DataFileOptions& options, const PackSummary& summary);

}  // namespace zxmaze
