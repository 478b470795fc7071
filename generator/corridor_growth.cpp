#include <algorithm>
#include <bit>
#include <cstring>

#include "generator/maze_generator.hpp"

namespace zxmaze {
namespace {

// A direction draw: 0 up, 1 down, 2 left, 3 right.
Direction DrawDirection(RandomSource& random) {
    static constexpr Direction kByDraw[4] = {Direction::Up, Direction::Down, Direction::Left, Direction::Right};
    return kByDraw[random.QuarterDraw()];
}

// A percent draw above `percent`, decided on the draw's bits (see PercentLimit): p > percent is
// p >= percent + 1.
bool PercentDrawAbove(RandomSource& random, int percent) { return !PercentLimit(percent + 1).Below(random.Bits()); }

// None has no bit: no test matches the empty direction.
unsigned DirectionBit(Direction direction) {
    return direction == Direction::None ? 0U : 1U << static_cast<unsigned>(direction);
}

// Whether `open` (a mask of DirectionBit) has `direction`. None is bit 0, never set in a mask.
bool OpensTowards(unsigned open, Direction direction) { return ((open >> static_cast<unsigned>(direction)) & 1U) != 0; }

struct Step {
    int dx;
    int dy;
};

Step StepOf(Direction direction) {
    switch (direction) {
        case Direction::Up: return {0, -1};
        case Direction::Down: return {0, 1};
        case Direction::Left: return {-1, 0};
        default: return {1, 0};
    }
}

// The first open cell in [from, end), or end.
const std::uint8_t* FindOpen(const std::uint8_t* from, const std::uint8_t* end) {
    const void* open = std::memchr(from, CellValue(CellCode::Corridor), static_cast<std::size_t>(end - from));
    return open == nullptr ? end : static_cast<const std::uint8_t*>(open);
}

Direction DirectionOfTop(std::uint8_t top) { return static_cast<Direction>(1 + (top >> 6)); }

// What opening a cell closes, for the columns x - 2 .. x + 2 around it, each a word whose bytes
// are the rows y - 2 .. y + 5 of the open-test masks (lowest byte first): a test fails once any
// cell of its look-ahead block is open, so the cell ends the up tests of the two nodes below it
// and of their neighbours left and right, the down tests of the two above, and so on.
constexpr std::uint64_t RowBytes(unsigned r0, unsigned r1, unsigned r2, unsigned r3, unsigned r4) {
    return std::uint64_t{r0} | std::uint64_t{r1} << 8 | std::uint64_t{r2} << 16 | std::uint64_t{r3} << 24 |
           std::uint64_t{r4} << 32;
}
constexpr unsigned kUp = 1U << static_cast<unsigned>(Direction::Up);
constexpr unsigned kDown = 1U << static_cast<unsigned>(Direction::Down);
constexpr unsigned kLeft = 1U << static_cast<unsigned>(Direction::Left);
constexpr unsigned kRight = 1U << static_cast<unsigned>(Direction::Right);
constexpr std::uint64_t kClosedByOpening[5] = {
    RowBytes(0, kRight, kRight, kRight, 0),                      // column x - 2
    RowBytes(kDown, kDown | kRight, kRight, kUp | kRight, kUp),  // column x - 1
    RowBytes(kDown, kDown, 0, kUp, kUp),                         // column x
    RowBytes(kDown, kDown | kLeft, kLeft, kUp | kLeft, kUp),     // column x + 1
    RowBytes(0, kLeft, kLeft, kLeft, 0),                         // column x + 2
};

// 0x80 in each byte of `tops` (top bytes of direction draws) whose direction is in `open`.
// Branch-free: the draw is the byte's top two bits, high bit h and low bit l.
std::uint64_t OpenDraws(std::uint64_t tops, unsigned open) {
    constexpr std::uint64_t kTopBits = 0x8080808080808080ULL;
    const std::uint64_t high = tops & kTopBits;
    const std::uint64_t low = (tops << 1) & kTopBits;
    const auto all = [&](Direction direction) {
        return 0 - static_cast<std::uint64_t>((open & DirectionBit(direction)) != 0);
    };
    return (~high & ~low & kTopBits & all(Direction::Up)) | (~high & low & all(Direction::Down)) |
           (high & ~low & kTopBits & all(Direction::Left)) | (high & low & all(Direction::Right));
}

}  // namespace

void MazeGenerator::GrowCorridors(GrowthObserver& observer) {
    PrepareOpenTests();
    state_.MaxNodeCount = nodes_.Count();
    if (!observer.WatchesAttempts() && settings_.AttemptsPerNode != 0) {
        if (kernels_ == KernelChoice::Vector) {
            const std::size_t first = draws_.Start(random_.State(), kernels_);
            state_.RandomNodeMode ? GrowWithDrawsAhead(draws_, first) : GrowNewestFirst(draws_, first);
        } else {
            DrawsOnDemand draws;
            const std::size_t first = draws.Start(random_.State());
            state_.RandomNodeMode ? GrowWithDrawsAhead(draws, first) : GrowNewestFirst(draws, first);
        }
        return;
    }
    do {
        ChooseNode();
        state_.Carved = false;
        MakeAttempts(observer);
        if (!state_.Carved) nodes_.Remove(state_.CurrentNode);
    } while (nodes_.Count() != 0);
}

// The direction tests of a node depend on the grid only through which cells are open, and opening
// a cell can only make tests fail. So every cell's passing tests are kept as a mask: the bounds
// first (each test's bounds are a condition on the column times a condition on the row), then each
// open cell closes the tests it blocks; OpenCell keeps the masks up to date from there.
void MazeGenerator::PrepareOpenTests() {
    const int lastX = settings_.LastX;
    const int lastY = settings_.LastY;
    std::array<std::uint8_t, kGridSize> byRow{};
    for (int y = 0; y <= lastY; ++y) {
        byRow[static_cast<std::size_t>(y)] = static_cast<std::uint8_t>(
            (y > 1 ? kUp : 0U) | (y < lastY - 1 ? kDown : 0U) | (0 < y && y < lastY ? kLeft | kRight : 0U));
    }
    for (int x = 0; x <= lastX; ++x) {
        const unsigned byColumn =
            (0 < x && x < lastX ? kUp | kDown : 0U) | (x > 1 ? kLeft : 0U) | (x < lastX - 1 ? kRight : 0U);
        std::uint8_t* column = openTests_.MutableCell(x, 0);
        for (int y = 0; y <= lastY; ++y)
            column[y] = static_cast<std::uint8_t>(byRow[static_cast<std::size_t>(y)] & byColumn);
    }
    // The start cell, and a hall numbered 0 (the 255th hall) if there is one.
    for (int x = 0; x <= lastX; ++x) {
        const std::uint8_t* column = grid_.Cell(x, 0);
        const std::uint8_t* end = column + lastY + 1;
        for (const std::uint8_t* open = FindOpen(column, end); open != end; open = FindOpen(open + 1, end)) {
            CloseTestsAround(x, static_cast<int>(open - column));
        }
    }
}

void MazeGenerator::CloseTestsAround(int x, int y) {
    for (int dx = -2; dx <= 2; ++dx) {
        std::uint8_t* rows = openTests_.MutableCell(x + dx, y - 2);
        std::uint64_t word;
        std::memcpy(&word, rows, sizeof word);
        word &= ~kClosedByOpening[dx + 2];
        std::memcpy(rows, &word, sizeof word);
    }
}

namespace {

// The first of the `count` draws from `at` whose direction is open, or `count`: eight at a time
// from the batch of top bytes.
std::size_t FirstOpenDraw(const DrawStream& draws, std::size_t at, unsigned open, std::size_t count) {
    for (std::size_t k = 0; k < count; k += 8) {
        std::uint64_t hits = OpenDraws(draws.TopWord(at + k), open);
        if (count - k < 8) hits &= (std::uint64_t{1} << (8 * (count - k))) - 1;
        if (hits != 0) return k + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
    }
    return count;
}

// One by one when each draw is made on demand; a node with no open direction makes none.
std::size_t FirstOpenDraw(const DrawsOnDemand& draws, std::size_t at, unsigned open, std::size_t count) {
    if (open == 0) return count;
    for (std::size_t k = 0; k < count; ++k) {
        if (OpensTowards(open, DirectionOfTop(draws.Top(at + k)))) return k;
    }
    return count;
}

// The draws of `failed` nodes in a row that get nowhere, from `at` on, made on demand: each takes its
// same-direction draw, a new direction when that says change, and the redraws. Returns the position
// after them; `direction` becomes the last one drawn, the only one ever read. Taken one by one, each
// node's first draw would wait for the one before it to say where it sits; so four are made side by
// side, placed as if none said change (which most do not), and the nodes are taken up to the first
// that did, which moves the rest one draw further.
std::size_t TakeFailedNodes(const DrawsOnDemand& draws, std::size_t at, unsigned failed, const PercentLimit& sameAbove,
                            std::size_t redraws, Direction& direction) {
    if (redraws == 0) {
        // One attempt per node: only a node whose draw says change draws a direction.
        for (; failed != 0; --failed) {
            if (draws.Below(at, sameAbove)) {
                at += 1;
            } else {
                direction = DirectionOfTop(draws.Top(at + 1));
                at += 2;
            }
        }
        return at;
    }
    constexpr unsigned kSideBySide = 4;
    const std::size_t step = 1 + redraws;
    while (failed != 0) {
        const unsigned group = failed < kSideBySide ? failed : kSideBySide;
        unsigned changes = 1U << group;
        for (unsigned k = 0; k < kSideBySide; ++k)
            changes |= static_cast<unsigned>(!draws.Below(at + k * step, sameAbove)) << k;
        const auto first = static_cast<unsigned>(std::countr_zero(changes));  // the first that says change, or group
        const unsigned taken = first < group ? first + 1 : group;
        at += taken * step + (first < group ? 1 : 0);
        failed -= taken;
    }
    direction = DirectionOfTop(draws.Top(at - 1));
    return at;
}

// The attempts of one node choice in the loops that read the draws ahead, from `at` on: the
// same-direction draw and a new direction if it says so, then the redraws up to the first whose
// direction is open. Returns whether an attempt opens a cell; `direction` is the last attempt's,
// and `at` moves past the draws taken. Inlined, so that both stay in the loops' registers.
template <typename Draws>
[[gnu::always_inline]] inline bool DrawAttempts(const Draws& draws, std::size_t& at, const PercentLimit& sameAbove,
                                                std::size_t redraws, unsigned open, Direction& direction) {
    if (!draws.Below(at, sameAbove)) {
        direction = DirectionOfTop(draws.Top(at + 1));
        at += 2;
    } else {
        at += 1;
    }
    if (OpensTowards(open, direction)) return true;
    if (redraws == 0) return false;
    const std::size_t first = open == 0 ? redraws : FirstOpenDraw(draws, at, open, redraws);
    const std::size_t taken = first < redraws ? first + 1 : redraws;
    direction = DirectionOfTop(draws.Top(at + taken - 1));
    at += taken;
    return first < redraws;
}

}  // namespace

// CarveStep for the loops that keep the node count in a register instead of the node list:
// returns the count after the cells opened, and turns `node` into the newest node.
inline std::uint16_t MazeGenerator::CarveStepCounted(Node& node, Direction direction, std::uint16_t count) {
    const Step step = StepOf(direction);
    const int x = node.x + step.dx;
    const int y = node.y + step.dy;
    const std::uint8_t hall = grid_.At(x, y);
    if (IsHallNumber(hall)) {
        nodes_.SetCount(count);
        state_.HallFound = hall;
        CarveHall();
        node = nodes_.Entry(nodes_.Count());
        return nodes_.Count();
    }
    // OpenCell, with the count kept by the caller.
    grid_.At(x, y) = CellValue(CellCode::Corridor);
    CloseTestsAround(x, y);
    ++count;
    node = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)};
    nodes_.Entries()[count] = node;
    picture_.PaintCell(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), CellCode::Corridor);
    return count;
}

// The whole growth without a step display, where a run spends most of its time. The draws are
// read ahead of the random source, from a batch made in advance (DrawStream) or one at a time
// (DrawsOnDemand), at a position `at` kept here; their outcomes are the same as drawing them in
// turn, since a draw never depends on what the draws before it decided. Within a node choice the
// grid does not change until an attempt passes, so the attempts after the first are a search for
// the first draw whose direction is open; a node that gets nowhere simply takes all its draws, the
// last of which is its direction. This loop is the one for random-node mode; GrowNewestFirst is
// the other mode's.
template <typename Draws>
void MazeGenerator::GrowWithDrawsAhead(Draws& draws, std::size_t at) {
    const int attempts = settings_.AttemptsPerNode;  // 1..255 here
    const std::size_t redraws = static_cast<std::size_t>(attempts - 1);
    const PercentLimit keepAbove(settings_.KeepCorridorPercent + 1);
    const PercentLimit sameAbove(settings_.SameDirectionPercent + 1);
    Node* const list = nodes_.Entries();
    Direction direction = state_.CurrentDirection;
    std::uint16_t most = state_.MaxNodeCount;
    std::uint16_t count = nodes_.Count();
    std::uint16_t current = 0;
    do {
        at = draws.Reserve(at, 4 + redraws);
        // The other node is worked out whether or not it is taken: the choice between the two is
        // a coin toss no branch predictor can guess.
        const bool other = !draws.Below(at, keepAbove);
        const std::uint16_t drawn = RandomSource::OneTo(draws.Whole(at + 1) >> 11, count);
        const auto pick = static_cast<std::uint16_t>(0U - static_cast<unsigned>(other));
        current = static_cast<std::uint16_t>(count ^ ((count ^ drawn) & pick));
        at += other ? 2 : 1;
        Node node = list[current];
        const unsigned open = openTests_.At(node.x, node.y);
        const bool carved = DrawAttempts(draws, at, sameAbove, redraws, open, direction);
        if (carved) {
            count = CarveStepCounted(node, direction, count);
            most = std::max(most, count);
        } else {
            // NodeList::Remove, on the count kept here.
            --count;
            if (current <= count) std::copy(list + current + 1, list + count + 2, list + current);
        }
    } while (count != 0);
    nodes_.SetCount(0);
    random_.Reseed(draws.StateAt(at));
    // The state as the attempt-by-attempt loop leaves it: the last node choice got nowhere.
    state_.MaxNodeCount = most;
    state_.CurrentNode = current;
    state_.CurrentDirection = direction;
    state_.AttemptCounter = static_cast<std::uint8_t>(attempts);
    state_.Carved = false;
}

// The same growth in the default mode, where the node grown is always the newest: the node list is
// a stack, the node being grown stays in a register (a carved cell is the next node, a failed node
// gives way to the one below it) and so do the stack's count and the draw position. A node with no
// open direction fails all its attempts whatever they draw, so it only takes its draws (the
// same-direction draw, a new direction if that says so, the redraws, the last of which is the
// direction) and leaves; the runs of such nodes, the way back along finished corridors, are more
// than half the node choices, and get a loop of their own that only counts draws.
template <typename Draws>
void MazeGenerator::GrowNewestFirst(Draws& draws, std::size_t at) {
    const int attempts = settings_.AttemptsPerNode;  // 1..255 here
    const std::size_t redraws = static_cast<std::size_t>(attempts - 1);
    const PercentLimit sameAbove(settings_.SameDirectionPercent + 1);
    Node* const stack = nodes_.Entries();
    Direction direction = state_.CurrentDirection;
    std::uint16_t most = state_.MaxNodeCount;
    std::uint16_t count = nodes_.Count();
    Node node = stack[count];
    for (;;) {
        unsigned open = openTests_.At(node.x, node.y);
        if (open == 0) {
            if constexpr (Draws::kPositionsStay) {
                // The nodes below it that get nowhere either (the grid does not change meanwhile),
                // then their draws all at once.
                std::uint16_t failed = 1;
                while (failed < count) {
                    const Node below = stack[count - failed];
                    open = openTests_.At(below.x, below.y);
                    if (open != 0) break;
                    ++failed;
                }
                at = TakeFailedNodes(draws, at, failed, sameAbove, redraws, direction);
                count = static_cast<std::uint16_t>(count - failed);
            } else {
                do {
                    at = draws.Reserve(at, 2 + redraws);
                    const std::size_t taken = (draws.Below(at, sameAbove) ? 1 : 2) + redraws;
                    if (taken > 1) direction = DirectionOfTop(draws.Top(at + taken - 1));
                    at += taken;
                    --count;
                    if (count == 0) break;
                    node = stack[count];
                    open = openTests_.At(node.x, node.y);
                } while (open == 0);
            }
            if (count == 0) break;
            node = stack[count];
        }
        at = draws.Reserve(at, 2 + redraws);
        const bool carved = DrawAttempts(draws, at, sameAbove, redraws, open, direction);
        if (!carved) {
            --count;
            if (count == 0) break;
            node = stack[count];
            continue;
        }
        count = CarveStepCounted(node, direction, count);
        most = std::max(most, count);
    }
    nodes_.SetCount(0);
    random_.Reseed(draws.StateAt(at));
    // The state as the attempt-by-attempt loop leaves it: the last node choice, the only node left,
    // got nowhere.
    state_.MaxNodeCount = most;
    state_.CurrentNode = 1;
    state_.CurrentDirection = direction;
    state_.AttemptCounter = static_cast<std::uint8_t>(attempts);
    state_.Carved = false;
}

// The attempts of one node choice, until one opens something or AttemptsPerNode are made, one by
// one for the step display. The grid does not change until an attempt passes, which ends the node
// choice, so the open directions are read once, up front.
void MazeGenerator::MakeAttempts(GrowthObserver& observer) {
    const Node node = nodes_.Entry(state_.CurrentNode);
    const unsigned open = openTests_.At(node.x, node.y);
    state_.AttemptCounter = 0;
    do {
        ++state_.AttemptCounter;  // 8-bit: after 255 it reads 0, and that attempt counts as a first one again
        // From the second attempt on the direction is drawn anew; the first keeps it unless a
        // percent draw exceeds SameDirectionPercent.
        if (state_.AttemptCounter > 1 || PercentDrawAbove(random_, settings_.SameDirectionPercent)) {
            state_.CurrentDirection = DrawDirection(random_);
        }
        if (open == 0 && state_.AttemptCounter == 1 && !observer.WatchesAttempts()) {
            FailRemainingAttempts();
            return;
        }
    } while (!EndAttempt(observer, OpensTowards(open, state_.CurrentDirection)));
}

// The end of every attempt: open the step cell if the direction test passed, keep MaxNodeCount,
// report the attempt to a watcher. True when the attempts of this node choice are over.
bool MazeGenerator::EndAttempt(GrowthObserver& observer, bool passed) {
    if (passed) {
        CarveStep(nodes_.Entry(state_.CurrentNode), state_.CurrentDirection);
        state_.Carved = true;
    }
    if (nodes_.Count() > state_.MaxNodeCount) state_.MaxNodeCount = nodes_.Count();
    if (observer.WatchesAttempts()) observer.AttemptEnded(state_.MaxNodeCount, picture_);
    return state_.Carved || state_.AttemptCounter == settings_.AttemptsPerNode;
}

// After its first attempt, a node with no open direction fails every attempt whatever is drawn, so
// the rest come down to their draws: only the last direction drawn matters, and the draws between
// can be skipped.
void MazeGenerator::FailRemainingAttempts() {
    const int attempts = settings_.AttemptsPerNode == 0 ? 256 : settings_.AttemptsPerNode;
    const int redraws = std::min(attempts, 255) - 1;  // attempts 2..255 draw a direction each
    if (redraws > 0) {
        random_.Skip(static_cast<std::uint64_t>(redraws - 1));
        state_.CurrentDirection = DrawDirection(random_);
    }
    // The 256th attempt, whose counter has gone back to 0, follows the first attempt's rule.
    if (attempts == 256 && PercentDrawAbove(random_, settings_.SameDirectionPercent)) {
        state_.CurrentDirection = DrawDirection(random_);
    }
    state_.AttemptCounter = static_cast<std::uint8_t>(attempts);  // 256 reads 0
}

void MazeGenerator::ChooseNode() {
    if (state_.RandomNodeMode && PercentDrawAbove(random_, settings_.KeepCorridorPercent)) {
        const double number = random_.Real() * static_cast<double>(nodes_.Count()) + 1.0;
        state_.CurrentNode = static_cast<std::uint16_t>(static_cast<std::int64_t>(number));
    } else {
        state_.CurrentNode = nodes_.Count();
    }
}

// Opens the step cell, or the whole hall it belongs to.
void MazeGenerator::CarveStep(Node node, Direction direction) {
    const int x = node.x;
    const int y = node.y;
    const Step step = StepOf(direction);
    state_.HallFound = grid_.At(x + step.dx, y + step.dy);
    if (IsHallNumber(state_.HallFound)) {
        CarveHall();
    } else {
        OpenCell(x + step.dx, y + step.dy);
    }
}

void MazeGenerator::OpenCell(int x, int y) {
    grid_.At(x, y) = CellValue(CellCode::Corridor);
    CloseTestsAround(x, y);
    nodes_.Append(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y));
    picture_.PaintCell(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), CellCode::Corridor);
}

void MazeGenerator::CarveHall() {
    // Column by column, each from the top: every piece of the hall opens, wherever it lies.
    const HallBounds& bounds = hallBounds_[state_.HallFound];
    for (int x = bounds.firstX; x <= bounds.lastX; ++x) {
        for (int y = bounds.firstY; y <= bounds.lastY; ++y) {
            if (grid_.At(x, y) == state_.HallFound) OpenCell(x, y);
        }
    }
}

}  // namespace zxmaze
