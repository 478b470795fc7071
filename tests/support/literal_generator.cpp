/*
 * Builds a maze on a byte grid indexed [x][y], where 1 is wall, 0 is open and 2 and up are halls
 * before decoration, and draws every choice from one random stream in a fixed order. Run fills the
 * grid with wall and lays out the halls. It then carves corridors from a list of open nodes,
 * working on the newest node (or, in random node mode, sometimes a drawn one) until the list is
 * empty, and decorates last. Decorate reseeds and redoes only that last step. Results hang on the
 * exact count and order of draws.
 */
#include "support/literal_generator.hpp"

namespace zxmaze::testing {

// Steps the state by a fixed constant and mixes it; the top 53 bits times 2^-53 give a value in
// [0, 1), never 1.
double LiteralGenerator::Real() {
    state_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

// Truncating Real()*100 gives 0 to 99, so a test "p < 30" passes for 30 of the 100 values.
std::uint8_t LiteralGenerator::Percent() { return static_cast<std::uint8_t>(static_cast<std::int64_t>(Real() * 100)); }

void LiteralGenerator::PickDirection() {
    static const char* const kTexts[] = {"up", "down", "left", "right"};
    currentDirection = kTexts[static_cast<int>(Real() * 4)];
}

void LiteralGenerator::Append(int x, int y) {
    nodeCount_ = static_cast<std::uint16_t>(nodeCount_ + 1);
    nodes_[nodeCount_] = {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)};
}

// Only the direction last drawn can carve; Run calls this with all four texts, and the other three
// return false without drawing.
bool LiteralGenerator::TestDirection(const std::string& text, int x, int y) {
    if (currentDirection != text) return false;
    const int lastX = s_.LastX;
    const int lastY = s_.LastY;
    int stepX = x;
    int stepY = y;
    bool inBounds = false;
    if (text == "up") {
        // The bounds keep the two-cell block inside the grid: going up from y reaches y-2, hence y
        // > 1, and the block's side cells need 0 < x < lastX.
        inBounds = 0 < x && x < lastX && y > 1;
        stepY = y - 1;
    } else if (text == "down") {
        inBounds = 0 < x && x < lastX && y < lastY - 1;
        stepY = y + 1;
    } else if (text == "left") {
        inBounds = 0 < y && y < lastY && x > 1;
        stepX = x - 1;
    } else {
        inBounds = 0 < y && y < lastY && x < lastX - 1;
        stepX = x + 1;
    }
    if (!inBounds) return false;
    // The block: the step cell, its two neighbours across the direction, and the three beyond.
    const int dx = stepX - x;
    const int dy = stepY - y;
    for (int along = 1; along <= 2; ++along) {
        for (int across = -1; across <= 1; ++across) {
            // The side offset applies only on the axis the move does not use. Going right from
            // (1,1) checks (2,0), (2,1), (2,2), (3,0), (3,1) and (3,2); any open cell among them
            // refuses the step.
            const int cx = x + dx * along + (dx == 0 ? across : 0);
            const int cy = y + dy * along + (dy == 0 ? across : 0);
            if (grid[static_cast<std::size_t>(cx)][static_cast<std::size_t>(cy)] == 0) return false;
        }
    }
    const std::uint8_t hall = grid[static_cast<std::size_t>(stepX)][static_cast<std::size_t>(stepY)];
    // A hall code opens the whole hall: every cell with that code turns open and becomes a node,
    // in x-then-y order.
    if (hall > 1) {
        for (int cx = 0; cx <= lastX; ++cx) {
            for (int cy = 0; cy <= lastY; ++cy) {
                auto& cell = grid[static_cast<std::size_t>(cx)][static_cast<std::size_t>(cy)];
                if (cell == hall) {
                    cell = 0;
                    Append(cx, cy);
                }
            }
        }
    } else {
        grid[static_cast<std::size_t>(stepX)][static_cast<std::size_t>(stepY)] = 0;
        Append(stepX, stepY);
    }
    return true;
}

void LiteralGenerator::Run(const GeneratorSettings& settings, std::uint64_t seed) {
    s_ = settings;
    state_ = seed;
    const int lastX = s_.LastX;
    const int lastY = s_.LastY;
    for (int x = 0; x <= lastX; ++x) {
        for (int y = 0; y <= lastY; ++y) grid[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = 1;
    }
    nodeCount_ = 1;
    maxNodeCount = 1;
    nodes_[1] = {1, 1};
    grid[1][1] = 0;

    // Halls.
    for (int k = 1; k <= (s_.HallCount & 0xFF); ++k) {
        // Real()*(M-2)+3 truncates to 3..M, so with MaxHallSize 8 sides run from 3 to 8. The
        // largest x0 is lastX-w-2, so x1 stays at most lastX-2.
        const auto w = static_cast<std::uint8_t>(static_cast<std::int64_t>(Real() * (s_.MaxHallSize - 2) + 3));
        const auto h = static_cast<std::uint8_t>(static_cast<std::int64_t>(Real() * (s_.MaxHallSize - 2) + 3));
        const auto x0 = static_cast<std::uint8_t>(static_cast<std::int64_t>(Real() * (lastX - w - 2) + 1));
        const auto y0 = static_cast<std::uint8_t>(static_cast<std::int64_t>(Real() * (lastY - h - 2) + 1));
        const auto x1 = static_cast<std::uint8_t>(x0 + w);
        const auto y1 = static_cast<std::uint8_t>(y0 + h);
        for (int x = x0; x <= x1; ++x) {
            for (int y = y0; y <= y1; ++y) {
                if (x < 128 && y < 128) grid[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = static_cast<std::uint8_t>(k + 1);
            }
        }
    }

    // Corridors.
    do {
        std::uint16_t current = nodeCount_;
        // The Percent draw happens only in random node mode. When it exceeds KeepCorridorPercent,
        // the node is drawn from 1..nodeCount_.
        if (randomNodeMode && Percent() > s_.KeepCorridorPercent) {
            current = static_cast<std::uint16_t>(static_cast<std::int64_t>(Real() * nodeCount_ + 1));
        }
        std::uint8_t attempt = 0;
        bool carved = false;
        do {
            attempt = static_cast<std::uint8_t>(attempt + 1);
            if (attempt > 1) {
                PickDirection();
            } else if (Percent() > s_.SameDirectionPercent) {
                PickDirection();
            }
            const int x = nodes_[current][0];
            const int y = nodes_[current][1];
            for (const char* text : {"up", "down", "left", "right"}) carved |= TestDirection(text, x, y);
            if (nodeCount_ > maxNodeCount) maxNodeCount = nodeCount_;
        } while (!carved && attempt != s_.AttemptsPerNode);
        if (!carved) {
            // A node that carved nothing in AttemptsPerNode attempts is removed, and the nodes
            // after it move down one.
            nodeCount_ = static_cast<std::uint16_t>(nodeCount_ - 1);
            for (int i = current; i <= nodeCount_; ++i) nodes_[static_cast<std::size_t>(i)] = nodes_[static_cast<std::size_t>(i) + 1];
        }
    } while (nodeCount_ != 0);

    DecorateGrid();
}

void LiteralGenerator::Decorate(const GeneratorSettings& settings, std::uint64_t seed) {
    s_ = settings;
    state_ = seed;
    DecorateGrid();
}

void LiteralGenerator::DecorateGrid() {
    const int lastX = s_.LastX;
    const int lastY = s_.LastY;
    auto at = [&](int x, int y) -> std::uint8_t& { return grid[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]; };
    for (int x = 1; x <= lastX - 1; ++x) {
        for (int y = 1; y <= lastY - 1; ++y) {
            // Each interior cell takes one draw, whatever it holds, and the same p decides both
            // the pillar and the second wall.
            const std::uint8_t p = Percent();
            if (at(x - 1, y - 1) == 0 && at(x, y - 1) == 0 && at(x + 1, y - 1) == 0 && at(x - 1, y) == 0 &&
                at(x + 1, y) == 0 && at(x - 1, y + 1) == 0 && at(x, y + 1) == 0 && at(x + 1, y + 1) == 0 &&
                p < s_.PillarPercent) {
                at(x, y) = 4;
            }
            if (at(x, y) == 1 && p < s_.Wall2Percent) {
                const bool corner = (at(x, y - 1) == 1 && at(x + 1, y) == 1 && at(x + 1, y - 1) == 0) ||
                                    (at(x - 1, y) == 1 && at(x, y - 1) == 1 && at(x - 1, y - 1) == 0) ||
                                    (at(x - 1, y) == 1 && at(x, y + 1) == 1 && at(x - 1, y + 1) == 0) ||
                                    (at(x + 1, y) == 1 && at(x, y + 1) == 1 && at(x + 1, y + 1) == 0);
                if (!corner) at(x, y) = 3;
            }
        }
    }
    const auto scatter = [&](int firstX, int lastColumn, std::uint8_t percent, std::uint8_t code) {
        for (int x = firstX; x <= lastColumn; ++x) {
            for (int y = 1; y <= lastY - 1; ++y) {
                const std::uint8_t p = Percent();
                if (at(x, y) == 0 && p < percent) at(x, y) = code;
            }
        }
    };
    // Enemies (6) use one rate per half: with lastX 31, columns 1 to 15 and then 16 to 30. Boxes
    // (2) then fill cells still open. Each pass draws once for every cell.
    scatter(1, lastX / 2, s_.EnemyLeftPercent, 6);
    scatter(lastX / 2 + 1, lastX - 1, s_.EnemyRightPercent, 6);
    scatter(1, lastX - 1, s_.BoxPercent, 2);
}

}  // namespace zxmaze::testing
