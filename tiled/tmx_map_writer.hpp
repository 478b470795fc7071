#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tiled/map_names.hpp"
#include "tiled/tile_grid.hpp"

namespace zxmaze {

// A map property: how the maze was made. Written as a text property; bytes outside printable
// ASCII are written as \xHH and a backslash as \\, so that any code text makes a valid file.
struct MapProperty {
    std::string name;
    std::string value;
};

// The TMX text of a map of the maze: orthogonal, one tile per cell, its tileset embedded (its
// picture kTilesetImageFile beside the map), one tile layer "maze" in CSV, and `properties`.
// Tiled opens it and saves it again with the same content.
std::string FormatTmxMap(const TileGrid& tiles, const std::vector<MapProperty>& properties);

}  // namespace zxmaze
