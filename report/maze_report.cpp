#include "report/maze_report.hpp"

#include <algorithm>
#include <vector>

#include "core/cell_code.hpp"
#include "report/open_cell_search.hpp"

namespace zxmaze {

MazeReport AnalyseMaze(const MazeGrid& finished, const MazeGrid& grown, const Picture& shown, int lastX, int lastY,
                       bool withDiameter) {
    return MazeAnalyser().Analyse(finished, grown, shown, lastX, lastY, withDiameter);
}

MazeReport MazeAnalyser::Analyse(const MazeGrid& finished, const MazeGrid& grown, const Picture& shown, int lastX,
                                 int lastY, bool withDiameter) {
    MazeReport report = Counts(finished, grown, shown, lastX, lastY);
    AddRegions(report, withDiameter);
    if (withDiameter) AddDiameter(report);
    return report;
}

MazeReport MazeAnalyser::Counts(const MazeGrid& finished, const MazeGrid& grown, const Picture& shown, int lastX,
                                int lastY) {
    finished_ = &finished;
    lastX_ = lastX;
    lastY_ = lastY;
    MazeReport report;
    report.columns = lastX + 1;
    report.rows = lastY + 1;
    report.bytesBytePerCell = report.columns * report.rows;
    report.bytesHalfBytePerCell = (report.columns + 1) / 2 * report.rows;

    // Cells by element, column by column as the grid keeps them, into the open places of the
    // searches. Straight loops of counts and masks, which the compiler turns into vector
    // instructions: walls and corridors alternate as no branch predictor could guess. Counts and
    // pointers are locals: the grid is read through byte pointers, which may alias anything.
    // Every cell counts as the element the data writes it as (so a closed hall numbered 2 or 6 is
    // a box or an enemy, open as those are, as a game scanning the data finds it), except that a
    // closed hall's cell written as a wall counts as an unreached hall.
    OpenCellSearch& search = search_;
    search.Resize(report.columns, report.rows);
    std::int16_t* const blank = search.MutableBlank();
    int unreachedHall = 0;
    int corridors = 0;
    int wall2 = 0;
    int pillars = 0;
    int enemies = 0;
    int boxes = 0;
    for (int x = 0; x <= lastX; ++x) {
        const std::uint8_t* const cells = finished.Cell(x, 0);
        const std::uint8_t* const grownCells = grown.Cell(x, 0);
        std::int16_t* const column = blank + search.PlaceOf(x, 0);
        const int hallsBefore = unreachedHall;
        for (int y = 0; y <= lastY; ++y) {
            // A hall cell left closed keeps its number; a decoration placed on one changes it.
            const std::uint8_t value = cells[y];
            const int hall = static_cast<int>(IsHallNumber(grownCells[y]) & (value == grownCells[y]));
            const int corridor = static_cast<int>(value == CellCode::Corridor);
            const int enemy = static_cast<int>(value == CellCode::Enemy);
            const int box = static_cast<int>(value == CellCode::Box);
            unreachedHall += hall & (1 - (enemy | box));
            corridors += corridor;
            enemies += enemy;
            boxes += box;
            wall2 += (1 - hall) & static_cast<int>(value == CellCode::Wall2);
            pillars += (1 - hall) & static_cast<int>(value == CellCode::Pillar);
            column[y] = static_cast<std::int16_t>(OpenCellSearch::kClosed + (corridor | enemy | box));
        }
        // The few closed hall cells the picture does not draw as walls (the start cell, a pillar on
        // hall 4) count as what they are written as: the picture is read only in such a column.
        if (unreachedHall == hallsBefore) continue;
        for (int y = 0; y <= lastY; ++y) {
            const std::uint8_t value = cells[y];
            if (!IsHallNumber(grownCells[y]) || value != grownCells[y] || value == CellCode::Enemy ||
                value == CellCode::Box || IsClosedHallCell(value, grownCells[y], shown.Block(x, y)))
                continue;
            --unreachedHall;
            wall2 += static_cast<int>(value == CellCode::Wall2);
            pillars += static_cast<int>(value == CellCode::Pillar);
        }
    }
    report.unreachedHall = unreachedHall;
    report.corridor = corridors;
    report.wall2 = wall2;
    report.pillar = pillars;
    report.enemy = enemies;
    report.box = boxes;
    report.wall1 = report.columns * report.rows - report.unreachedHall - report.corridor - report.enemy - report.box -
                   report.wall2 - report.pillar;

    // Open cells, sides shared by two of them, and dead ends, in one straight pass over the places
    // from the maze's first to its last (the closed frame between columns counts nothing).
    const int stride = search.Stride();
    const int firstPlace = search.PlaceOf(0, 0);
    const int lastPlace = search.PlaceOf(lastX, lastY);
    int opened = 0;
    int ends = 0;
    int deadEnds = 0;
    for (int place = firstPlace; place <= lastPlace; ++place) {
        const auto open = [&](int at) { return static_cast<int>(blank[at] != OpenCellSearch::kClosed); };
        const int self = open(place);
        const int neighbours = open(place - stride) + open(place + stride) + open(place - 1) + open(place + 1);
        opened += self;
        ends += self * neighbours;
        deadEnds += self & static_cast<int>(neighbours == 1);
    }
    report.deadEnds = deadEnds;
    opened_ = opened;
    sharedSides_ = ends / 2;
    return report;
}

void MazeAnalyser::AddRegions(MazeReport& report, bool withDiameter) {
    OpenCellSearch& search = search_;
    const std::int16_t* const blank = search.Blank().data();
    const int lastX = lastX_;
    const int lastY = lastY_;
    const MazeGrid& finished = *finished_;
    const int firstPlace = search.PlaceOf(0, 0);
    const int lastPlace = search.PlaceOf(lastX, lastY);
    const int opened = opened_;
    largestSource_ = -1;

    // Regions: a search from each open cell no earlier search reached (after the first search
    // of a maze of one region, the test below always fails, which the predictor learns). The
    // largest keeps its distances from its first cell (the search's source), the diameter's
    // first search. Without the diameter, nothing after these searches needs the blank
    // distances, so they search the blank grid itself rather than a copy: open cells are still
    // those not closed.
    std::vector<std::int16_t>& distance = withDiameter ? distance_ : search.BlankToSearch();
    if (withDiameter) distance = search.Blank();
    // Once the searches have reached every open cell, no later place starts a region: the scan
    // stops there (right after the first search, in a maze of one region).
    int largestSource = -1;
    int accounted = 0;
    for (int place = firstPlace; place <= lastPlace && accounted < opened; ++place) {
        if (distance[static_cast<std::size_t>(place)] != OpenCellSearch::kUnseen) continue;
        ++report.openRegions;
        const int reached = search.Search(place, distance);
        accounted += reached;
        if (reached > report.largestRegion) {
            report.largestRegion = reached;
            largestSource = place;
        }
    }
    report.loops = sharedSides_ - opened + report.openRegions;
    largestSource_ = largestSource;
    if (largestSource < 0) return;

    // In a maze of one region nothing is unreachable, and the list below is only the diameter's.
    if (report.openRegions == 1 && !withDiameter) return;
    // The largest region's cells in place order. With other regions about, the largest is found
    // again, on blank distances made anew, since the searches' distances do not tell regions
    // apart; the enemies and boxes outside it are unreachable.
    std::vector<int>& largest = largest_;
    largest.resize(static_cast<std::size_t>(report.largestRegion) + 1);
    if (report.openRegions == 1) {
        // Every open cell: written at the next slot, kept by moving on when open.
        std::size_t count = 0;
        for (int place = firstPlace; place <= lastPlace; ++place) {
            largest[count] = place;
            count += static_cast<std::size_t>(blank[place] != OpenCellSearch::kClosed);
        }
    } else {
        std::vector<std::int16_t>& alone = regionDistance_;
        alone.resize(search.Blank().size());
        for (std::size_t place = 0; place < alone.size(); ++place) {
            alone[place] = blank[place] == OpenCellSearch::kClosed ? OpenCellSearch::kClosed : OpenCellSearch::kUnseen;
        }
        search.Search(largestSource, alone);
        std::vector<std::uint8_t>& inLargest = inLargest_;
        inLargest.assign(alone.size(), 0);
        std::size_t count = 0;
        for (int place = firstPlace; place <= lastPlace; ++place) {
            if (alone[static_cast<std::size_t>(place)] < 0) continue;
            inLargest[static_cast<std::size_t>(place)] = 1;
            largest[count++] = place;
        }
        for (int x = 0; x <= lastX; ++x) {
            for (int y = 0; y <= lastY; ++y) {
                if (inLargest[static_cast<std::size_t>(search.PlaceOf(x, y))] != 0 ||
                    blank[search.PlaceOf(x, y)] == OpenCellSearch::kClosed)
                    continue;
                report.unreachableEnemies += finished.At(x, y) == CellCode::Enemy ? 1 : 0;
                report.unreachableBoxes += finished.At(x, y) == CellCode::Box ? 1 : 0;
            }
        }
    }
    largest.resize(static_cast<std::size_t>(report.largestRegion));
}

bool MazeAnalyser::AddDiameter(MazeReport& report, const RegionDiameterFinder::Settled& settled) {
    if (largestSource_ < 0) {  // no open cell: no path
        report.diameter = 0;
        report.start = report.exit = CellPlace{};
        return true;
    }
    // The region searches' distances from the largest region's first cell hold, for its cells,
    // what a search from that cell alone gives.
    const std::optional<RegionDiameter> diameter = diameter_.Find(search_, largest_, distance_, settled);
    if (!diameter) return false;
    report.diameter = diameter->steps;
    report.start = diameter->start;
    report.exit = diameter->exit;
    return true;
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
    // Appended piece by piece: GCC 12's -Wrestrict misreads a literal + std::to_string(...) here.
    std::string text = "[";
    text += std::to_string(place.x);
    text += json ? "," : ", ";
    text += std::to_string(place.y);
    return text + "]";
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
