#include "tiled/maze_tiles.hpp"

namespace zxmaze {
namespace {

// Hall numbers of unreached halls are kept as they list: 5 stands for every number the listing
// writes as a type-1 wall.
constexpr std::uint8_t kHallListedAsWall1 = 5;

constexpr std::array<TileMeaning, kMazeTileCount> kMeanings = {{
    {"corridor", CellValue(CellCode::Corridor), CellCode::Corridor, false},
    {"type-1 wall", CellValue(CellCode::Wall1), CellCode::Wall1, false},
    {"pillar", CellValue(CellCode::Pillar), CellCode::Pillar, false},
    {"type-2 wall", CellValue(CellCode::Wall2), CellCode::Wall2, false},
    {"enemy", CellValue(CellCode::Enemy), CellCode::Enemy, false},
    {"box", CellValue(CellCode::Box), CellCode::Box, false},
    {"unreached hall, listed as type-1 wall", kHallListedAsWall1, CellCode::Wall1, true},
    {"unreached hall, listed as pillar", CellValue(CellCode::Pillar), CellCode::Wall1, true},
    {"unreached hall, listed as type-2 wall", CellValue(CellCode::Wall2), CellCode::Wall1, true},
    {"unreached hall, listed as enemy", CellValue(CellCode::Enemy), CellCode::Wall1, true},
    {"unreached hall, listed as box", CellValue(CellCode::Box), CellCode::Wall1, true},
}};

}  // namespace

const TileMeaning& MeaningOf(MazeTile tile) { return kMeanings[static_cast<std::size_t>(tile)]; }

MazeTile TileListedAs(std::uint8_t value) {
    switch (static_cast<CellCode>(value)) {
        case CellCode::Corridor: return MazeTile::Corridor;
        case CellCode::Box: return MazeTile::Box;
        case CellCode::Wall2: return MazeTile::Wall2;
        case CellCode::Pillar: return MazeTile::Pillar;
        case CellCode::Enemy: return MazeTile::Enemy;
        case CellCode::Wall1: break;
    }
    return MazeTile::Wall1;  // and every hall number that is no element code
}

MazeTile TileOfCell(std::uint8_t finished, std::uint8_t grown, CellCode shown) {
    const MazeTile listed = TileListedAs(finished);
    // A hall cell no corridor opened still holds its number and is painted as the wall it was reset
    // to; the report tells it by the same rule.
    if (!IsClosedHallCell(finished, grown, shown)) return listed;
    switch (listed) {
        case MazeTile::Pillar: return MazeTile::UnreachedHallPillar;
        case MazeTile::Wall2: return MazeTile::UnreachedHallWall2;
        case MazeTile::Enemy: return MazeTile::UnreachedHallEnemy;
        case MazeTile::Box: return MazeTile::UnreachedHallBox;
        default: return MazeTile::UnreachedHallWall1;
    }
}

}  // namespace zxmaze
