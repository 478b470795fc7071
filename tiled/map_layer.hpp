#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tiled/tile_grid.hpp"

namespace zxmaze {

// The pieces a Tiled map is read into, whatever its file format. Each function throws MazeError
// with the problem, which the reader prefixes with the file's name.

inline constexpr int kSmallestMapSide = 2;
inline constexpr int kLargestMapSide = kGridSize;

// Where a tileset's tiles start among the layer's tile numbers, its name, and whether it is zxmaze's.
struct TilesetStart {
    std::int64_t firstGid = 0;
    bool ours = false;
    std::string name;
};

// A number of the map as Tiled writes it: decimal digits, no sign but a minus before a number other
// than 0, no leading zero, no fraction or exponent ("2.9", "0x2", "2e5", "-0" are no numbers).
std::optional<std::int64_t> StrictInteger(std::string_view text);

// Whether `text` is written as such a number but has too many digits for StrictInteger (more than 18):
// a number past any size or tile number of a map.
bool IsLongInteger(std::string_view text);

// Refuses an infinite map and a size outside 2..128 each way.
void CheckMapShape(std::int64_t columns, std::int64_t rows, bool infinite);

// The tile numbers of a layer's data as Tiled writes them: `encoding` "csv" or "base64" (with
// `compression` "", "zlib" or "gzip"); exactly `cellCount` of them.
std::vector<std::uint32_t> DecodeLayerData(std::string_view text, std::string_view encoding,
                                           std::string_view compression, std::size_t cellCount);

// The maze of a layer's tile numbers, rows from the top. Flip flags are ignored: every tile is
// one flat colour, so a flipped tile is the same element.
TileGrid TilesOfLayer(const std::vector<std::uint32_t>& numbers, int columns, int rows,
                      const std::vector<TilesetStart>& tilesets);

// TileGrid::rightOfMaze from its map property: tile ids separated by commas, one per row.
std::vector<MazeTile> ParseRightOfMaze(std::string_view text, int rows);

}  // namespace zxmaze
