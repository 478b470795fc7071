#pragma once

// What both map fuzz targets hold a reader to: whatever the text, it gives a maze of a size zxmaze
// takes, its cells all tiles and its right column one per row or none, or it refuses the map with
// MazeError; nothing else comes out (no crash, hang, abort or other exception, which libFuzzer and
// the sanitizers see). The tileset files a map may name ("zxmaze.tsx", "zxmaze.tsj") lie in a
// folder made once for the run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/maze_error.hpp"
#include "tiled/map_file_readers.hpp"
#include "tiled/map_layer.hpp"

namespace zxmaze::fuzz {

inline const std::filesystem::path& TilesetFolder() {
    static const std::filesystem::path folder = [] {
        char name[] = "/tmp/zxmaze-fuzz-tilesets.XXXXXX";
        if (::mkdtemp(name) == nullptr) std::abort();
        const std::filesystem::path made(name);
        std::ofstream(made / "zxmaze.tsx") << R"(<?xml version="1.0" encoding="UTF-8"?>)"
                                           << R"(<tileset version="1.8" name="zxmaze" tilewidth="8" tileheight="8" )"
                                           << R"(tilecount="11" columns="11"/>)";
        std::ofstream(made / "zxmaze.tsj") << R"({"name": "zxmaze", "tilecount": 11, "type": "tileset"})";
        std::atexit([] { std::filesystem::remove_all(TilesetFolder()); });
        return made;
    }();
    return folder;
}

inline void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

template <typename Reader>
void ReadAndCheck(std::string_view text, Reader read) {
    TilesetFiles tilesets(TilesetFolder());
    try {
        const TileGrid tiles = read(text, tilesets);
        Check(tiles.columns >= kSmallestMapSide && tiles.columns <= kLargestMapSide, "columns in range");
        Check(tiles.rows >= kSmallestMapSide && tiles.rows <= kLargestMapSide, "rows in range");
        Check(tiles.cells.size() == static_cast<std::size_t>(tiles.columns * tiles.rows), "one tile per cell");
        for (const MazeTile tile : tiles.cells) Check(static_cast<int>(tile) < kMazeTileCount, "a zxmaze tile");
        Check(tiles.rightOfMaze.empty() || tiles.rightOfMaze.size() == static_cast<std::size_t>(tiles.rows),
              "the right column is one tile per row");
        Check(tiles.rightOfMaze.empty() || tiles.columns % 2 == 1, "a right column only beside an odd width");
    } catch (const MazeError& error) {
        Check(*error.what() != '\0', "a refusal says why");
    }
    Check(tilesets.Paths().size() <= TilesetFiles::kMostFiles, "no more tileset files than a map can use");
}

}  // namespace zxmaze::fuzz
