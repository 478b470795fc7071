#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/listing.hpp"
#include "core/settings_table.hpp"
#include "report/maze_report.hpp"
#include "tiled/tile_grid.hpp"

namespace zxmaze::testing {

// One run to put into a map: its seed and the settings that differ from the window's defaults.
struct MazeRun {
    std::uint64_t seed = 0;
    std::string columns = "128";
    std::string rows = "64";
    std::string halls = "50";
    std::string maxHall = "5";
    bool randomNode = false;
    // The start cell lies under a hall no corridor reached (a maze too small to grow): the run's
    // picture shows it as the corridor it was opened as, the map as the element it lists as.
    bool startUnderHall = false;
};

// Everything zxmaze writes of a maze, in both codings with the default code texts.
struct MazeFiles {
    std::string listingByte;
    std::string listingHalfByte;
    std::string binaryByte;
    std::string binaryHalfByte;
    std::vector<std::uint8_t> pixels;  // the 600 x 600 picture
    std::string report;

    bool operator==(const MazeFiles&) const = default;
};

struct GeneratedMaze {
    TileGrid tiles;
    MazeFiles files;
};

GeneratedMaze GenerateRun(const MazeRun& run);

// Checks the listings, binaries and report; the picture too with `withPicture`.
void ExpectSameFiles(const MazeFiles& got, const MazeFiles& want, bool withPicture = true);

// The files of a maze read back from its tiles, made as zxmaze-cli makes them.
MazeFiles FilesOfTiles(const TileGrid& tiles);

// The forms of a tile layer besides CSV that Tiled reads and saves.
enum class LayerForm { Base64, Zlib, Gzip, XmlTiles };

// A map text written by zxmaze with its CSV layer rewritten in `form`; with `flipSome`, every
// other cell's tile number carries a flip flag.
std::string WithLayerForm(const std::string& text, LayerForm form, bool flipSome);

// "seed 3, 37 x 20, random node" for messages.
std::string Describe(const MazeRun& run);

}  // namespace zxmaze::testing
