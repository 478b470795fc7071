#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tiled/tile_grid.hpp"

namespace zxmaze {

// The two map formats behind ReadTiledMap. `folder` is where the map lies, for its tileset files.
// Both throw MazeError with the problem alone.
TileGrid ReadTmxMap(std::string_view text, const std::filesystem::path& folder);
TileGrid ReadTmjMap(std::string_view text, const std::filesystem::path& folder);

// The whole of a file; throws MazeError naming `what` (e.g. "tileset 'a.tsx'") when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path, const std::string& what);

// Whether a text is JSON rather than XML: its first character that is no white space is '{'.
bool LooksLikeJson(std::string_view text);

// The name of the tileset in a file of its own (TSX or JSON), `source` relative to `folder`.
std::string ExternalTilesetName(const std::filesystem::path& folder, const std::string& source);

}  // namespace zxmaze
