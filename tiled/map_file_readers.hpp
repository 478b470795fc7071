#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tiled/tile_grid.hpp"
#include "tiled/tileset_files.hpp"

namespace zxmaze {

// The two map formats behind ReadTiledMap; `tilesets` reads the tileset files beside the map.
// Both throw MazeError with the problem alone.
TileGrid ReadTmxMap(std::string_view text, TilesetFiles& tilesets);
TileGrid ReadTmjMap(std::string_view text, TilesetFiles& tilesets);

// The whole of a file ("-": standard input), up to a size no map exceeds; throws MazeError naming
// `what` (e.g. "tileset 'a.tsx'") when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path, const std::string& what);

// Whether a text is JSON rather than XML: its first character that is no white space (after a byte
// order mark) is '{'.
bool LooksLikeJson(std::string_view text);

}  // namespace zxmaze
