#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "generator/maze_generator.hpp"

namespace zxmaze {
namespace {

// The decoration works on whole columns at once: bit y of a Column stands for row y (a maze has
// at most 128 rows).
__extension__ typedef unsigned __int128 Column;

constexpr Column kOne = 1;

// Bits 0..count - 1.
Column LowBits(int count) { return count >= 128 ? ~Column{0} : (kOne << count) - 1; }

// Which of bytes[0..count - 1] (count <= 128) are below and which equal `value`, bit k for byte k.
struct ByteComparison {
    Column below = 0;
    Column equal = 0;
};

// Eight bytes at a time in a word: the byte's high bit and its low seven bits compared apart, so no
// borrow crosses from one byte to the next; the 0x80 bits are then gathered into eight bits.
ByteComparison CompareBytesPortable(const std::uint8_t* bytes, int count, std::uint8_t value) {
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t values = value * 0x0101010101010101ULL;
    const auto gather = [](std::uint64_t highBits) { return ((highBits >> 7) * 0x0102040810204080ULL) >> 56; };
    ByteComparison result;
    for (int half = 0; half < count; half += 64) {
        std::uint64_t below = 0;
        std::uint64_t equal = 0;
        const int end = count - half < 64 ? count - half : 64;
        for (int k = 0; k < end; k += 8) {
            // A whole word where there is one, so the load has a fixed size; the bytes past the
            // end read as 0 and are cut off below.
            std::uint64_t word = 0;
            if (end - k >= 8) {
                std::memcpy(&word, bytes + half + k, 8);
            } else {
                std::memcpy(&word, bytes + half + k, static_cast<std::size_t>(end - k));
            }
            const std::uint64_t lowSevenReach = (word | kHigh) - (values & kLow7);  // high bit: low 7 bits >= value's
            const std::uint64_t differ = word ^ values;
            below |= gather((~word & values & kHigh) | (~differ & ~lowSevenReach & kHigh)) << k;
            equal |= gather(~(((differ & kLow7) + kLow7) | differ) & kHigh) << k;
        }
        // The bytes past `count` read as 0 and may compare below: cut off.
        const std::uint64_t valid = end == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << end) - 1;
        result.below |= Column{below & valid} << half;
        result.equal |= Column{equal & valid} << half;
    }
    return result;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define ZXMAZE_HAS_VECTOR_KERNELS 1
// 64 bytes per compare, straight into a bit mask; the masked loads read nothing past `count`.
__attribute__((target("avx512f,avx512bw"))) ByteComparison CompareBytesVector(const std::uint8_t* bytes, int count,
                                                                              std::uint8_t value) {
    const __m512i values = _mm512_set1_epi8(static_cast<char>(value));
    ByteComparison result;
    for (int k = 0; k < count; k += 64) {
        const int left = count - k;
        const __mmask64 valid = left >= 64 ? ~__mmask64{0} : (__mmask64{1} << left) - 1;
        const __m512i word = _mm512_maskz_loadu_epi8(valid, bytes + k);
        result.below |= Column{_mm512_mask_cmplt_epu8_mask(valid, word, values)} << k;
        result.equal |= Column{_mm512_mask_cmpeq_epu8_mask(valid, word, values)} << k;
    }
    return result;
}
#endif

ByteComparison CompareBytes(const std::uint8_t* bytes, int count, std::uint8_t value, KernelChoice kernels) {
#ifdef ZXMAZE_HAS_VECTOR_KERNELS
    if (kernels == KernelChoice::Vector) return CompareBytesVector(bytes, count, value);
#endif
    (void)kernels;
    return CompareBytesPortable(bytes, count, value);
}

// The draws of one column of one sweep, and where they sit among the draws: the vector build reads
// their top bytes from a batch made for the whole decoration; the portable build makes only the
// draws of the cells that can change, one by one, since there making a draw costs more than
// looking at it and most cells cannot change (a type-1 wall takes no enemy, a corridor no type-2 wall).
struct ColumnDraws {
    const std::uint8_t* tops;  // the batch's top bytes (vector build), or null
    int count;
    std::uint64_t state;  // the state before this column's first draw

    // Bit y for each row y of `candidates` (rows 1..count, one draw each) whose percent draw is
    // below the limit; the other rows' draws are not looked at.
    Column Below(const PercentLimit& limit, Column candidates) const {
        candidates &= LowBits(count) << 1;
        const unsigned limitTop = limit.TopByte();
        if (limitTop > 0xFF) return candidates;  // every draw is below
        if (tops == nullptr) return BelowOneByOne(limit, candidates);
        const ByteComparison byTop =
            CompareBytes(tops, count, static_cast<std::uint8_t>(limitTop), KernelChoice::Vector);
        Column below = byTop.below;
        // A top byte equal to the limit's own does not settle it: those few draws are made whole.
        for (Column ties = byTop.equal; ties != 0; ties &= ties - 1) {
            const int k = CountTrailingZeros(ties);
            if (limit.Below(RandomSource::DrawAfter(state, static_cast<std::uint64_t>(k) + 1) >> 11))
                below |= kOne << k;
        }
        return (below << 1) & candidates;
    }

    // Row y's draw is the y-th after the column's state. Each half of the column on its own, so that
    // the rows are found and marked in 64-bit words, without a branch on the draws.
    Column BelowOneByOne(const PercentLimit& limit, Column candidates) const {
        const unsigned limitTop = limit.TopByte();
        Column below = 0;
        for (int half = 0; half < 2; ++half) {
            std::uint64_t belowHere = 0;
            const std::uint64_t* const gammas = kGammaTimes.data() + 64 * half;
            for (auto rows = static_cast<std::uint64_t>(candidates >> (64 * half)); rows != 0; rows &= rows - 1) {
                const int bit = std::countr_zero(rows);
                const std::uint64_t drawState = state + gammas[bit];
                const auto top = static_cast<unsigned>(RandomSource::MixUpToLastStep(drawState) >> 56);
                bool isBelow = top < limitTop;
                // A top byte equal to the limit's own (1 draw in 256): the whole draw settles it.
                if (top == limitTop) [[unlikely]]
                    isBelow = limit.Below(RandomSource::Mix(drawState) >> 11);
                belowHere |= std::uint64_t{isBelow} << bit;
            }
            below |= Column{belowHere} << (64 * half);
        }
        return below;
    }

    // What row y's draw adds to the column's state, y * kGamma (modulo 2^64), for y in 0..127.
    static constexpr std::array<std::uint64_t, 128> kGammaTimes = [] {
        std::array<std::uint64_t, 128> times{};
        for (std::size_t y = 0; y < times.size(); ++y) times[y] = y * RandomSource::kGamma;
        return times;
    }();

    static int CountTrailingZeros(Column bits) {
        const auto low = static_cast<std::uint64_t>(bits);
        return low != 0 ? std::countr_zero(low) : 64 + std::countr_zero(static_cast<std::uint64_t>(bits >> 64));
    }
};

// Bit y set where bit y - 1 (Up) or y + 1 (Down) of `rows` is set.
Column Up(Column rows) { return rows << 1; }
Column Down(Column rows) { return rows >> 1; }

// Of each run of consecutive bits, the first, third, fifth ... ones.
Column EveryOtherFromRunStart(Column run) {
    const Column even = ~Column{0} / 3;  // 0x5555...: the even rows
    const Column starts = run & ~Up(run);
    // Adding a bit at a run's start carries through the run and clears it: what is left are the
    // runs that start on an odd row.
    const Column runsFromEven = run & ~(run + (starts & even));
    return (runsFromEven & even) | (run & ~runsFromEven & ~even);
}

// W[y] = generate[y] | (propagate[y] & W[y - 1]): a run of propagate bits is in W when the bit just
// before it is a generate bit (the two never share a bit).
Column CarryDown(Column generate, Column propagate) {
    const Column starts = propagate & ~Up(propagate);
    const Column unfed = starts & ~Up(generate);
    return generate | (propagate & (propagate + unfed));  // the carry clears each unfed run
}

}  // namespace

void MazeGenerator::Decorate(int x, int y, CellCode code) {
    grid_.At(x, y) = CellValue(code);
    picture_.PaintCell(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), code);
}

// The first sweep visits the inner area column by column, each from the top, and each change is
// seen by the cells after it; sweeps 2 to 4 (enemies left, enemies right, boxes) then each visit
// the inner area again. Every visited cell takes one percent draw, whether or not it can change.
//
// Here each column is worked out at once, as bit masks of its open and type-1 wall cells and of
// its draws: the column left of it is final, the one right of it untouched. Within the column a
// change is seen by the cell below only: a pillar closes the cell above the next one (so pillars
// in a run of candidates alternate), and a type-2 wall ends the wall above the next cell (so a
// cell that needs the wall above to be an inner corner follows the cell above; CarryDown). The
// enemies and boxes of a column depend on its own cells only, and its draws sit at fixed places
// in sweeps 2 to 4, so they are placed as soon as the column is done.
void MazeGenerator::DecorateMaze() {
    const int lastInnerX = settings_.LastX - 1;
    const int rows = settings_.LastY - 1;    // the inner rows 1..rows
    const int middle = settings_.LastX / 2;  // the middle column belongs to the left part
    const std::uint64_t inner = static_cast<std::uint64_t>(lastInnerX) * static_cast<std::uint64_t>(rows);
    const std::uint64_t start = random_.State();
    const Column innerRows = LowBits(rows) << 1;
    const Column mazeRows = LowBits(settings_.LastY + 1);

    const PercentLimit pillar(settings_.PillarPercent);
    const PercentLimit wall2(settings_.Wall2Percent);
    const PercentLimit enemyLeft(settings_.EnemyLeftPercent);
    const PercentLimit enemyRight(settings_.EnemyRightPercent);
    const PercentLimit box(settings_.BoxPercent);

    // Open (0) cells are below 1, type-1 walls equal to it.
    const auto cellsOf = [&](int x) {
        ByteComparison cells =
            CompareBytes(grid_.Cell(x, 0), settings_.LastY + 1, CellValue(CellCode::Wall1), kernels_);
        cells.below &= mazeRows;
        return cells;
    };
    const auto decorateRows = [&](int x, Column changed, CellCode code) {
        for (; changed != 0; changed &= changed - 1) Decorate(x, ColumnDraws::CountTrailingZeros(changed), code);
    };
    ByteComparison left = cellsOf(0);
    ByteComparison here = cellsOf(1);
    // All the draws of the three sweeps at once: sweep s's draw for cell (x, y) is number
    // s * inner + (x - 1) * rows + y after the start.
    const bool batch = kernels_ == KernelChoice::Vector;
    if (batch) {
        decorationDraws_.resize(static_cast<std::size_t>(3 * inner));
        FillTopBytes(start, decorationDraws_.data(), decorationDraws_.size(), kernels_);
    }
    for (int x = 1; x <= lastInnerX; ++x) {
        const ByteComparison right = cellsOf(x + 1);
        const std::uint64_t before = static_cast<std::uint64_t>(x - 1) * static_cast<std::uint64_t>(rows);
        const auto drawsOf = [&](std::uint64_t sweep) {
            const std::uint64_t first = sweep * inner + before;
            return ColumnDraws{batch ? decorationDraws_.data() + first : nullptr, rows,
                               start + first * RandomSource::kGamma};
        };
        const ColumnDraws first = drawsOf(0);
        const ColumnDraws enemies = drawsOf(1);
        const ColumnDraws boxes = drawsOf(2);

        // Pillars: all eight neighbours open, the one above as the pillar rule left it.
        const Column openAcross = [](Column open) { return open & Up(open) & Down(open); }(left.below) &
                                  [](Column open) { return open & Up(open) & Down(open); }(right.below);
        const Column pillars =
            EveryOtherFromRunStart(first.Below(pillar, openAcross & Up(here.below) & Down(here.below) & innerRows));
        const Column open = here.below & ~pillars;
        const Column wall1 = here.equal & ~pillars;
        // Type-2 walls: a type-1 wall that is no inner corner. The corners with the wall above
        // need that wall still type-1 (it may have just become type 2); the ones with the wall
        // below see it untouched.
        const Column cornerAbove = (right.equal & Up(right.below)) | (left.equal & Up(left.below));
        const Column cornerBelow =
            Down(here.equal) & ((left.equal & Down(left.below)) | (right.equal & Down(right.below)));
        const Column candidates = first.Below(wall2, wall1 & ~cornerBelow & innerRows);
        const Column needAbove = Up(wall1) & cornerAbove;
        const Column walls2 = CarryDown(candidates & ~needAbove, candidates & needAbove);
        // Enemies, then boxes, on the cells still open.
        const Column enemyCells = enemies.Below(x <= middle ? enemyLeft : enemyRight, open & innerRows);
        const Column boxCells = boxes.Below(box, open & ~enemyCells & innerRows);

        decorateRows(x, pillars, CellCode::Pillar);
        decorateRows(x, walls2, CellCode::Wall2);
        decorateRows(x, enemyCells, CellCode::Enemy);
        decorateRows(x, boxCells, CellCode::Box);
        left = {open, wall1 & ~walls2};
        here = right;
    }
    random_.Skip(3 * inner);
}

}  // namespace zxmaze
