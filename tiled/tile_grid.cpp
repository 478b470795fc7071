/*
 * Converts between a maze's cell grids and a TileGrid. TilesOfMaze classifies each cell with
 * TileOfCell and records the column right of the maze. CellsOfTiles rebuilds the finished, grown
 * and shown grids from each tile's TileMeaning, so the grids a map is read back into give the same
 * tiles again.
 */
#include "tiled/tile_grid.hpp"

#include <memory>

namespace zxmaze {

TileGrid TilesOfMaze(const MazeGrid& finished, const MazeGrid& grown, const MazeGrid& shown, int lastX, int lastY) {
    TileGrid tiles;
    tiles.columns = lastX + 1;
    tiles.rows = lastY + 1;
    tiles.cells.reserve(static_cast<std::size_t>(tiles.columns * tiles.rows));
    for (int y = 0; y <= lastY; ++y) {
        for (int x = 0; x <= lastX; ++x) {
            tiles.cells.push_back(TileOfCell(finished.At(x, y), grown.At(x, y), static_cast<CellCode>(shown.At(x, y))));
        }
    }
    // Only an odd number of columns lets the listing read it; 128 columns are even.
    if (tiles.columns % 2 == 1) {
        bool onlyCorridors = true;
        for (int y = 0; y <= lastY; ++y) {
            // The column at lastX + 1 is read from finished. The odd-column test keeps this to 127
            // columns or fewer, so with 128 columns nothing past the grid is read.
            tiles.rightOfMaze.push_back(TileListedAs(finished.At(lastX + 1, y)));
            onlyCorridors = onlyCorridors && tiles.rightOfMaze.back() == MazeTile::Corridor;
        }
        if (onlyCorridors) tiles.rightOfMaze.clear();
    }
    return tiles;
}

TileGrid TilesOfMaze(const MazeGrid& finished, const MazeGrid& grown, const Picture& picture, int lastX, int lastY) {
    auto shown = std::make_unique<MazeGrid>();
    for (int x = 0; x <= lastX; ++x) {
        for (int y = 0; y <= lastY; ++y) shown->At(x, y) = CellValue(picture.Block(x, y));
    }
    return TilesOfMaze(finished, grown, *shown, lastX, lastY);
}

void CellsOfTiles(const TileGrid& tiles, MazeGrid& finished, MazeGrid& grown, MazeGrid& shown) {
    for (int y = 0; y < tiles.rows; ++y) {
        for (int x = 0; x < tiles.columns; ++x) {
            const TileMeaning& meaning = MeaningOf(tiles.At(x, y));
            finished.At(x, y) = meaning.listedValue;
            // A reached cell grew as a corridor. An unreached hall cell keeps its listed hall
            // number in grown as well, as it stood before the decoration.
            grown.At(x, y) = meaning.unreachedHall ? meaning.listedValue : CellValue(CellCode::Corridor);
            shown.At(x, y) = CellValue(meaning.shownAs);
        }
    }
    // At the full width of kGridSize there is no column right of the maze to write.
    if (tiles.columns < kGridSize) {
        for (std::size_t y = 0; y < tiles.rightOfMaze.size(); ++y) {
            finished.At(tiles.columns, static_cast<int>(y)) = MeaningOf(tiles.rightOfMaze[y]).listedValue;
        }
    }
}

}  // namespace zxmaze
