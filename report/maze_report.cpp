#include "report/maze_report.hpp"

#include <algorithm>
#include <vector>

#include "core/cell_code.hpp"
#include "report/open_cell_search.hpp"

namespace zxmaze {

MazeReport AnalyseMaze(const MazeGrid& finished, const MazeGrid& grown, int lastX, int lastY, bool withDiameter) {
    MazeReport report;
    report.columns = lastX + 1;
    report.rows = lastY + 1;
    report.bytesBytePerCell = report.columns * report.rows;
    report.bytesHalfBytePerCell = (report.columns + 1) / 2 * report.rows;

    // Cells by element, column by column as the grid keeps them; the open ones become the places
    // of the searches, and the enemies and boxes are kept to find the unreachable ones. Without
    // branches: walls and corridors alternate as no predictor can guess.
    OpenCellSearch search(report.columns, report.rows);
    const auto cellCount = static_cast<std::size_t>(report.columns * report.rows);
    std::vector<int> openPlaces(cellCount);
    std::vector<int> enemyPlaces(cellCount);
    std::vector<int> boxPlaces(cellCount);
    std::size_t opened = 0;
    std::size_t enemies = 0;
    std::size_t boxes = 0;
    for (int x = 0; x <= lastX; ++x) {
        const std::uint8_t* const cells = finished.Cell(x, 0);
        const std::uint8_t* const grownCells = grown.Cell(x, 0);
        for (int y = 0; y <= lastY; ++y) {
            // A hall cell left closed keeps its number; a pillar placed on one changes it (unless
            // the number was the pillar's own code, when the two cannot be told apart).
            const std::uint8_t value = cells[y];
            const int kept = static_cast<int>(!(IsHallNumber(grownCells[y]) && value == grownCells[y]));
            const int corridor = kept & static_cast<int>(value == CellCode::Corridor);
            const int enemy = kept & static_cast<int>(value == CellCode::Enemy);
            const int box = kept & static_cast<int>(value == CellCode::Box);
            report.unreachedHall += 1 - kept;
            report.corridor += corridor;
            report.wall2 += kept & static_cast<int>(value == CellCode::Wall2);
            report.pillar += kept & static_cast<int>(value == CellCode::Pillar);
            const int place = search.PlaceOf(x, y);
            const int open = corridor | enemy | box;
            search.SetOpen(place, open);
            openPlaces[opened] = place;
            opened += static_cast<std::size_t>(open);
            enemyPlaces[enemies] = place;
            enemies += static_cast<std::size_t>(enemy);
            boxPlaces[boxes] = place;
            boxes += static_cast<std::size_t>(box);
        }
    }
    openPlaces.resize(opened);
    enemyPlaces.resize(enemies);
    boxPlaces.resize(boxes);
    report.enemy = static_cast<int>(enemies);
    report.box = static_cast<int>(boxes);
    report.wall1 = report.columns * report.rows - report.unreachedHall - report.corridor - report.enemy - report.box -
                   report.wall2 - report.pillar;

    // Sides shared by two open cells, and the dead ends, from each cell's open neighbours.
    const std::vector<std::int16_t>& blank = search.Blank();
    const int stride = search.Stride();
    int ends = 0;
    for (const int place : openPlaces) {
        const auto open = [&](int at) {
            return blank[static_cast<std::size_t>(at)] != OpenCellSearch::kClosed ? 1 : 0;
        };
        const int neighbours = open(place - stride) + open(place + stride) + open(place - 1) + open(place + 1);
        report.deadEnds += neighbours == 1 ? 1 : 0;
        ends += neighbours;
    }

    // Regions: a search from each open cell no earlier search reached. The largest keeps its cells
    // and its distances from its first cell (the search's source), the diameter's first search.
    std::vector<std::int16_t> distance = blank;
    std::vector<int> largest;
    for (const int place : openPlaces) {
        if (distance[static_cast<std::size_t>(place)] != OpenCellSearch::kUnseen) continue;
        ++report.openRegions;
        const int reached = search.Search(place, distance);
        if (reached > report.largestRegion) {
            report.largestRegion = reached;
            largest.assign(search.Reached(), search.Reached() + reached);
        }
    }
    report.loops = ends / 2 - static_cast<int>(openPlaces.size()) + report.openRegions;
    if (largest.empty()) return report;

    std::vector<std::uint8_t> inLargest(blank.size(), 0);
    for (const int place : largest) inLargest[static_cast<std::size_t>(place)] = 1;
    for (const int place : enemyPlaces) report.unreachableEnemies += 1 - inLargest[static_cast<std::size_t>(place)];
    for (const int place : boxPlaces) report.unreachableBoxes += 1 - inLargest[static_cast<std::size_t>(place)];
    if (!withDiameter) return report;
    // Its cells in place order.
    largest.clear();
    for (const int place : openPlaces) {
        if (inLargest[static_cast<std::size_t>(place)] != 0) largest.push_back(place);
    }
    const RegionDiameter diameter = FindRegionDiameter(search, largest, distance);
    report.diameter = diameter.steps;
    report.start = diameter.start;
    report.exit = diameter.exit;
    return report;
}

namespace {

std::string ObjectsJson(const std::vector<MazeObject>& objects) {
    std::string json = "[";
    for (const MazeObject& object : objects) {
        if (json.size() > 1) json += ',';
        json += "{\"x\":" + std::to_string(object.x) + ",\"y\":" + std::to_string(object.y) + ",\"kind\":\"" +
                (object.kind == ObjectKind::Enemy ? "enemy" : "box") + "\"}";
    }
    return json + "]";
}

// "[x, y]" (JSON: "[x,y]"), or "none" (JSON: null) for no cell.
std::string PlaceText(CellPlace place, bool json) {
    if (place.x < 0) return json ? "null" : "none";
    return "[" + std::to_string(place.x) + (json ? "," : ", ") + std::to_string(place.y) + "]";
}

}  // namespace

std::string FormatReportText(const MazeReport& r) {
    const auto n = [](int value) { return std::to_string(value); };
    return "  size: " + n(r.columns) + " x " + n(r.rows) + " cells\n" + "  cells: corridor " + n(r.corridor) +
           ", type-1 wall " + n(r.wall1) + ", type-2 wall " + n(r.wall2) + ", pillar " + n(r.pillar) + ", enemy " +
           n(r.enemy) + ", box " + n(r.box) + ", unreached hall " + n(r.unreachedHall) + "\n" +
           "  open regions: " + n(r.openRegions) + ", largest " + n(r.largestRegion) + " cells\n" +
           "  dead ends: " + n(r.deadEnds) + "\n" + "  level: loops " + n(r.loops) + ", diameter " + n(r.diameter) +
           " steps from " + PlaceText(r.start, false) + " to " + PlaceText(r.exit, false) + ", enemies " + n(r.enemy) +
           " (" + n(r.unreachableEnemies) + " unreachable), boxes " + n(r.box) + " (" + n(r.unreachableBoxes) +
           " unreachable)\n" + "  data: " + n(r.bytesBytePerCell) + " bytes a byte per cell, " +
           n(r.bytesHalfBytePerCell) + " bytes a half-byte per cell\n" +
           (r.zx0Bytes > 0 ? "  compressed: " + n(r.zx0Bytes) + " bytes with zx0\n" : "");
}

std::string FormatReportJson(const MazeReport& r, std::uint64_t seed, int maxNodes,
                             const std::vector<MazeObject>* objects) {
    const auto n = [](int value) { return std::to_string(value); };
    return "{\"seed\":" + std::to_string(seed) + ",\"max_nodes\":" + n(maxNodes) + ",\"columns\":" + n(r.columns) +
           ",\"rows\":" + n(r.rows) + ",\"cells\":{\"corridor\":" + n(r.corridor) + ",\"wall1\":" + n(r.wall1) +
           ",\"wall2\":" + n(r.wall2) + ",\"pillar\":" + n(r.pillar) + ",\"enemy\":" + n(r.enemy) +
           ",\"box\":" + n(r.box) + ",\"unreached_hall\":" + n(r.unreachedHall) +
           "},\"open_regions\":" + n(r.openRegions) + ",\"largest_region\":" + n(r.largestRegion) +
           ",\"dead_ends\":" + n(r.deadEnds) + ",\"loops\":" + n(r.loops) + ",\"diameter\":" + n(r.diameter) +
           ",\"start\":" + PlaceText(r.start, true) + ",\"exit\":" + PlaceText(r.exit, true) +
           ",\"enemies\":" + n(r.enemy) + ",\"boxes\":" + n(r.box) +
           ",\"unreachable_enemies\":" + n(r.unreachableEnemies) + ",\"unreachable_boxes\":" + n(r.unreachableBoxes) +
           ",\"bytes\":{\"byte_per_cell\":" + n(r.bytesBytePerCell) +
           ",\"half_byte_per_cell\":" + n(r.bytesHalfBytePerCell) +
           (r.zx0Bytes > 0 ? ",\"zx0\":" + n(r.zx0Bytes) : "") + "}" +
           (objects ? ",\"objects\":" + ObjectsJson(*objects) : "") + "}\n";
}

}  // namespace zxmaze
