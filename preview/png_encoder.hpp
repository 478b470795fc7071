#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zxmaze {

// The one PNG encoder of the program, for the maze's picture and the tileset's picture alike:
// `rgb` holds width x height opaque pixels as RGB triples, rows from the top. A picture of at most
// 256 colours (both of ours have a handful) is written with a palette, one byte per pixel before
// compression; any other as RGB. Either reads back as the same RGB pixels. Running out of memory
// throws std::bad_alloc; any other failure of the library MazeError.
std::string EncodeRgbPng(int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace zxmaze
