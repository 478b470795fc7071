/*
 * Builds a MazeData from a grid: sizes always, and the listing, bytes and objects only for the
 * parts requested.
 */
#include "export/maze_data.hpp"

#include "export/binary_image.hpp"

namespace zxmaze {

MazeData MakeMazeData(const MazeGrid& grid, int lastX, int lastY, FileCoding coding, const CodeTexts& texts,
                      MazeDataParts parts) {
    MazeData data;
    data.columns = lastX + 1;
    data.rows = lastY + 1;
    // Half-byte coding packs two cells a byte, rounding up: 7 columns give (7+1)/2 = 4 bytes a
    // row.
    const int rowBytes = coding == FileCoding::BytePerCell ? data.columns : (data.columns + 1) / 2;
    data.size = static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(data.rows);
    if (parts.listing) data.listing = FormatListing(grid, lastX, lastY, coding, texts);
    if (parts.bytes) data.bytes = AssembleBinaryImage(grid, lastX, lastY, coding, texts);
    if (parts.objects) data.objects = FindObjects(grid, lastX, lastY);
    data.codes = texts;
    return data;
}

}  // namespace zxmaze
