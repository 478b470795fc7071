// The shortest ZX0 stream, found as a shortest path over positions in the data, where a state is
// the position reached, the last offset and whether the last block was literals (see
// zx0_stream.hpp for the format). A plain search over every position and every offset costs too
// much for a 16 KiB maze, so this one rests on three facts, each shown by turning any stream that
// breaks it into one that is no longer:
//
// 1. For an offset O, call a "run" a longest stretch of positions whose bytes equal the byte O
//    back. A copy from the last offset O starts where a run of O starts. (If it started later, the
//    literals before it could give their last byte to the copy, which saves 8 bits and costs at
//    most 2; if those literals were a single byte, the copy before them was from O too and the
//    three blocks merge into one copy.)
// 2. When literals are followed by a copy from the last offset O, the copy before those literals
//    ends where a run of O ends. (Stretching that copy to the end of its run costs less than the
//    8 bits a byte each that the literals shrink by.)
// 3. Which copy came before some literals matters only for a following copy from the last offset;
//    literals followed by a new offset may follow the cheapest copy of any offset.
//
// So for each offset we keep only: the length of the run going on, the cost of the literals that
// lead to its start, the cost of copies from it ending here, and the cost at each earlier run end
// (pruned to those that can still be the cheapest start of literals). Per position there is one
// cheapest state ending in literals and one ending in a copy; new-offset copies start from the
// cheapest state of any kind. The costs are in bits; the stream's size is their sum rounded up to
// whole bytes. The path is rebuilt backwards from per-position choices; a copy from the last offset
// sends the rebuild into one offset's chain, which is worked out again for that offset alone.

#include "compress/zx0_compressor.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <unordered_map>

namespace zxmaze {
namespace {

using Cost = std::int32_t;
constexpr Cost kNoCost = std::numeric_limits<Cost>::max() / 4;
bool IsCost(std::int64_t cost) { return cost < kNoCost / 2; }

// Range minimum over values appended in order of their index; a key holds a value and its index
// (value * 2^20 + index) so that the minimum also names where it is.
class GrowingRangeMin {
public:
    static constexpr std::int64_t kEmpty = std::numeric_limits<std::int64_t>::max();

    explicit GrowingRangeMin(int capacity) {
        int levels = 1;
        while ((1 << levels) <= capacity) {
            ++levels;
        }
        levels_.assign(static_cast<std::size_t>(levels), std::vector<std::int64_t>(static_cast<std::size_t>(capacity), kEmpty));
    }

    void Append(std::int64_t value) {
        const int index = count_++;
        levels_[0][Index(index)] = value * (std::int64_t{1} << 20) + index;
        for (std::size_t level = 1; level < levels_.size(); ++level) {
            const int first = index - (1 << level) + 1;
            if (first < 0) {
                break;
            }
            levels_[level][Index(first)] = std::min(levels_[level - 1][Index(first)],
                                                    levels_[level - 1][Index(first + (1 << (level - 1)))]);
        }
    }

    // The smallest key over indexes first..last (both appended), or kEmpty when first > last.
    std::int64_t Min(int first, int last) const {
        if (first > last) {
            return kEmpty;
        }
        std::size_t level = 0;
        while ((2 << level) <= last - first + 1) {
            ++level;
        }
        return std::min(levels_[level][Index(first)], levels_[level][Index(last - (1 << level) + 1)]);
    }

    static std::int64_t ValueOf(std::int64_t key) { return key >> 20; }
    static int IndexOf(std::int64_t key) { return static_cast<int>(key & ((1 << 20) - 1)); }

private:
    static std::size_t Index(int index) { return static_cast<std::size_t>(index); }

    std::vector<std::vector<std::int64_t>> levels_;
    int count_ = 0;
};

// An earlier run end of one offset that literals may start from: `key` is the cost there minus
// 8 bits for each byte before it, so that literals up to any later position compare by key plus
// their length's gamma bits. A later end with no larger key makes an earlier one useless.
struct RunEnd {
    Cost key;
    int position;
};

void AddRunEnd(std::vector<RunEnd>& ends, Cost key, int position) {
    while (!ends.empty() && ends.back().key >= key) {
        ends.pop_back();
    }
    ends.push_back({key, position});
}

class OptimalParse {
public:
    explicit OptimalParse(std::span<const std::uint8_t> data)
        : data_(data), size_(static_cast<int>(data.size())), gamma_(static_cast<std::size_t>(size_) + 2),
          literalKeys_(size_ + 1), bestKeys_(size_ + 1) {
        for (std::size_t value = 1; value < gamma_.size(); ++value) {
            gamma_[value] = EliasGammaBits(static_cast<int>(value));
        }
        for (int offset = 1; offset <= kZx0MaxOffset; ++offset) {
            offsetBits_[Index(offset)] = 8 + EliasGammaBits((offset - 1) / 128 + 1);
        }
        Forward();
    }

    std::vector<Zx0Block> Blocks();

private:
    enum class CopyKind : std::uint8_t { None, LastOffset, NewOffset };

    struct Position {
        Cost literals = kNoCost;  // cheapest way here ending in literals
        Cost copy = kNoCost;      // cheapest way here ending in a copy
        int literalsFrom = 0;     // where those literals start (0: the first block)
        int copyOffset = 0;
        int copyLength = 0;
        CopyKind copyKind = CopyKind::None;
        Cost Best() const { return std::min(literals, copy); }
    };

    // One offset's chain worked out again for the rebuild: per run start the literals' origin, per
    // run end the copy that ends there.
    struct Chain {
        std::unordered_map<int, int> literalsFrom;  // run start -> run end the literals follow, or 0
        std::unordered_map<int, Zx0Block> copyAt;   // run end -> the copy ending there
        std::unordered_map<int, int> runStartOf;    // run end -> its run's start
    };

    static std::size_t Index(int index) { return static_cast<std::size_t>(index); }
    Cost Gamma(int value) const { return gamma_[Index(value)]; }

    Cost LiteralsToRunStart(int offset, const std::vector<RunEnd>& ends, int start, int* from) const {
        Cost best = kNoCost;
        *from = -1;
        if (offset == 1) {  // the first block, which leaves the last offset at 1
            best = Gamma(start) + 8 * start;
            *from = 0;
        }
        for (const RunEnd& end : ends) {
            const Cost cost = end.key + 8 * start + 1 + Gamma(start - end.position);
            if (cost < best) {
                best = cost;
                *from = end.position;
            }
        }
        return best;
    }

    // Cheapest cost at `end` of a new-offset copy of 2..maxLength bytes (its offset's bits apart),
    // and its length; from the finished per-position costs.
    Cost NewCopyCost(int end, int maxLength, int* length) const {
        Cost best = kNoCost;
        for (int top = 0; (1 << top) + 1 <= maxLength; ++top) {
            const int shortest = (1 << top) + 1;
            const int longest = std::min(2 << top, maxLength);
            const std::int64_t key = bestKeys_.Min(end - longest, end - shortest);
            if (key == GrowingRangeMin::kEmpty) {
                continue;
            }
            const auto cost = static_cast<Cost>(GrowingRangeMin::ValueOf(key) + 2 * top + 1);
            if (cost < best) {
                best = cost;
                *length = end - GrowingRangeMin::IndexOf(key);
            }
        }
        return best;
    }

    void Forward();
    const Chain& ChainOf(int offset);

    std::span<const std::uint8_t> data_;
    int size_;
    std::vector<Cost> gamma_;
    std::vector<Cost> offsetBits_ = std::vector<Cost>(kZx0MaxOffset + 1);
    std::vector<Position> positions_;
    GrowingRangeMin literalKeys_;  // per position: cheapest copy there minus 8 bits a byte
    GrowingRangeMin bestKeys_;     // per position: cheapest state there
    std::unordered_map<int, Chain> chains_;
};

void OptimalParse::Forward() {
    positions_.assign(Index(size_ + 1), Position{});
    literalKeys_.Append(kNoCost);
    bestKeys_.Append(kNoCost);

    const int offsets = std::min(size_ - 1, kZx0MaxOffset);
    std::vector<int> runLength(Index(offsets + 1), 0);
    std::vector<Cost> runLiterals(Index(offsets + 1), kNoCost);  // literals up to the run's start
    std::vector<Cost> runCopy(Index(offsets + 1), kNoCost);      // a copy from the offset ending here
    std::vector<std::vector<RunEnd>> runEnds(Index(offsets + 1));
    // Cheapest new-offset copy ending here by its longest length (offset bits apart), and the length.
    std::vector<Cost> newCopy(Index(size_ + 1), kNoCost);
    std::vector<int> newCopyLength(Index(size_ + 1), 0);

    for (int here = 1; here <= size_; ++here) {
        Position& position = positions_[Index(here)];

        // Literals: after the cheapest copy `length` bytes back, or as the first block.
        position.literals = Gamma(here) + 8 * here;
        position.literalsFrom = 0;
        for (int top = 0; (1 << top) < here; ++top) {
            const int first = std::max(1, here - (2 << top) + 1);
            const std::int64_t key = literalKeys_.Min(first, here - (1 << top));
            if (key == GrowingRangeMin::kEmpty || !IsCost(GrowingRangeMin::ValueOf(key))) {
                continue;
            }
            const auto cost = static_cast<Cost>(GrowingRangeMin::ValueOf(key) + 8 * here + 1 + 2 * top + 1);
            if (cost < position.literals) {
                position.literals = cost;
                position.literalsFrom = GrowingRangeMin::IndexOf(key);
            }
        }

        // Copies ending here: the byte just before `here` against the byte each offset back.
        const int last = here - 1;
        const std::uint8_t byte = data_[Index(last)];
        const int reach = std::min(last, kZx0MaxOffset);
        int newCopyReady = 1;
        for (int offset = 1; offset <= reach; ++offset) {
            const std::size_t o = Index(offset);
            if (data_[Index(last - offset)] != byte) {
                if (runLength[o] != 0) {
                    runLength[o] = 0;
                    if (IsCost(runCopy[o])) {
                        AddRunEnd(runEnds[o], runCopy[o] - 8 * last, last);
                    }
                }
                continue;
            }
            const int length = ++runLength[o];
            if (length == 1) {
                int from = 0;
                runLiterals[o] = LiteralsToRunStart(offset, runEnds[o], last, &from);
            }
            Cost cost = runLiterals[o] + 1 + Gamma(length);
            CopyKind kind = CopyKind::LastOffset;
            int copyLength = length;
            if (length >= 2) {
                while (newCopyReady < length) {
                    ++newCopyReady;
                    const Cost viaStart = positions_[Index(here - newCopyReady)].Best() + Gamma(newCopyReady - 1);
                    const std::size_t r = Index(newCopyReady);
                    if (viaStart < newCopy[r - 1]) {
                        newCopy[r] = viaStart;
                        newCopyLength[r] = newCopyReady;
                    } else {
                        newCopy[r] = newCopy[r - 1];
                        newCopyLength[r] = newCopyLength[r - 1];
                    }
                }
                const Cost viaNew = offsetBits_[o] + newCopy[Index(length)];
                if (viaNew < cost) {
                    cost = viaNew;
                    kind = CopyKind::NewOffset;
                    copyLength = newCopyLength[Index(length)];
                }
            }
            runCopy[o] = cost;
            if (cost < position.copy) {
                position.copy = cost;
                position.copyOffset = offset;
                position.copyLength = copyLength;
                position.copyKind = kind;
            }
        }
        literalKeys_.Append(IsCost(position.copy) ? position.copy - 8 * here : kNoCost);
        bestKeys_.Append(position.Best());
    }
}

const OptimalParse::Chain& OptimalParse::ChainOf(int offset) {
    auto found = chains_.find(offset);
    if (found != chains_.end()) {
        return found->second;
    }
    Chain& chain = chains_[offset];
    std::vector<RunEnd> ends;
    int runStart = -1;
    Cost literals = kNoCost;
    for (int last = offset; last < size_; ++last) {
        const bool same = data_[Index(last)] == data_[Index(last - offset)];
        if (same && runStart < 0) {
            runStart = last;
            int from = 0;
            literals = LiteralsToRunStart(offset, ends, last, &from);
            chain.literalsFrom[last] = from;
        } else if (!same && runStart >= 0) {
            // The copy from this offset ending at `last`, exactly as the forward pass chose it.
            const int length = last - runStart;
            Cost cost = literals + 1 + Gamma(length);
            Zx0Block copy{Zx0BlockKind::LastOffset, length, offset};
            if (length >= 2) {
                int newLength = 0;
                const Cost viaNew = offsetBits_[Index(offset)] + NewCopyCost(last, length, &newLength);
                if (viaNew < cost) {
                    cost = viaNew;
                    copy = {Zx0BlockKind::NewOffset, newLength, offset};
                }
            }
            if (IsCost(cost)) {
                AddRunEnd(ends, cost - 8 * last, last);
            }
            chain.copyAt[last] = copy;
            chain.runStartOf[last] = runStart;
            runStart = -1;
        }
    }
    return chain;
}

std::vector<Zx0Block> OptimalParse::Blocks() {
    // What the rebuild looks for at `here`: the cheapest state of any kind, the cheapest copy, or
    // (in one offset's chain) the literals before a run start or the copy at a run end.
    enum class Wanted { Best, Copy, ChainLiterals, ChainCopy };
    std::vector<Zx0Block> blocks;
    int here = size_;
    Wanted wanted = Wanted::Best;
    int offset = 0;
    while (here > 0) {
        const Position& position = positions_[Index(here)];
        if (wanted == Wanted::Best) {
            if (position.literals <= position.copy) {
                blocks.push_back({Zx0BlockKind::Literals, here - position.literalsFrom, 0});
                here = position.literalsFrom;
            }
            wanted = Wanted::Copy;
            continue;
        }
        if (wanted == Wanted::Copy) {
            blocks.push_back({position.copyKind == CopyKind::NewOffset ? Zx0BlockKind::NewOffset
                                                                       : Zx0BlockKind::LastOffset,
                              position.copyLength, position.copyOffset});
            here -= position.copyLength;
            offset = position.copyOffset;
            wanted = position.copyKind == CopyKind::NewOffset ? Wanted::Best : Wanted::ChainLiterals;
            continue;
        }
        const Chain& chain = ChainOf(offset);
        if (wanted == Wanted::ChainLiterals) {
            const int from = chain.literalsFrom.at(here);
            if (from < 0) {
                throw std::logic_error("ZX0 rebuild: a run start with no literals before it");
            }
            blocks.push_back({Zx0BlockKind::Literals, here - from, 0});
            here = from;
            wanted = Wanted::ChainCopy;
            continue;
        }
        const Zx0Block copy = chain.copyAt.at(here);
        blocks.push_back(copy);
        if (copy.kind == Zx0BlockKind::NewOffset) {
            here -= copy.length;
            wanted = Wanted::Best;
        } else {
            here = chain.runStartOf.at(here);
            wanted = Wanted::ChainLiterals;
        }
    }
    std::reverse(blocks.begin(), blocks.end());
    return blocks;
}

void CheckSize(std::span<const std::uint8_t> data) {
    if (data.empty() || data.size() > kZx0MaxInput) {
        throw std::invalid_argument("ZX0 compresses 1 to 65535 bytes");
    }
}

}  // namespace

std::vector<Zx0Block> OptimalZx0Blocks(std::span<const std::uint8_t> data) {
    CheckSize(data);
    return OptimalParse(data).Blocks();
}

std::vector<std::uint8_t> CompressZx0(std::span<const std::uint8_t> data) {
    return WriteZx0Stream(data, OptimalZx0Blocks(data));
}

}  // namespace zxmaze
