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
#include <array>
#include <bit>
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
        levels_.assign(static_cast<std::size_t>(levels),
                       std::vector<std::int64_t>(static_cast<std::size_t>(capacity), kEmpty));
    }

    void Append(std::int64_t value) {
        const int index = count_++;
        levels_[0][Index(index)] = value * (std::int64_t{1} << 20) + index;
        for (std::size_t level = 1; level < levels_.size(); ++level) {
            const int first = index - (1 << level) + 1;
            if (first < 0) {
                break;
            }
            levels_[level][Index(first)] =
                std::min(levels_[level - 1][Index(first)], levels_[level - 1][Index(first + (1 << (level - 1)))]);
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

// The same lists for every offset at once. Nearly always a new end makes the one before it useless,
// so each offset keeps its newest end beside a count of older ones, which live in a list of their
// own that is touched only when there are any.
class RunEndsByOffset {
public:
    explicit RunEndsByOffset(int offsets)
        : newest_(static_cast<std::size_t>(offsets) + 1), older_(static_cast<std::size_t>(offsets) + 1) {}

    void Add(int offset, Cost key, int position) {
        Newest& newest = newest_[static_cast<std::size_t>(offset)];
        if (newest.position >= 0 && newest.key < key) {
            older_[static_cast<std::size_t>(offset)].push_back({newest.key, newest.position});
            ++newest.older;
        } else if (newest.older > 0) {
            std::vector<RunEnd>& older = older_[static_cast<std::size_t>(offset)];
            while (!older.empty() && older.back().key >= key) {
                older.pop_back();
            }
            newest.older = static_cast<int>(older.size());
        }
        newest.key = key;
        newest.position = position;
    }

    // Calls `visit` with every end kept for `offset`, oldest first.
    template <typename Visit>
    void ForEach(int offset, Visit visit) const {
        const Newest& newest = newest_[static_cast<std::size_t>(offset)];
        if (newest.older > 0) {
            for (const RunEnd& end : older_[static_cast<std::size_t>(offset)]) {
                visit(end);
            }
        }
        if (newest.position >= 0) {
            visit(RunEnd{newest.key, newest.position});
        }
    }

private:
    struct Newest {
        Cost key = 0;
        int position = -1;  // -1: no end yet
        int older = 0;      // how many ends the list of older ones holds
    };

    std::vector<Newest> newest_;
    std::vector<std::vector<RunEnd>> older_;
};

class OptimalParse {
public:
    explicit OptimalParse(std::span<const std::uint8_t> data)
        : data_(data), size_(static_cast<int>(data.size())), literalKeys_(size_ + 1), bestKeys_(size_ + 1) {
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
        struct Run {
            int start = 0;
            int literalsFrom = 0;  // the run end the literals before `start` follow, 0 the first block
            int end = 0;           // 0 while the run reaches the end of the data
            Zx0Block copy;         // the copy ending at `end`
        };
        std::vector<Run> runs;  // in order of position

        const Run& StartingAt(int start) const {
            return *std::lower_bound(runs.begin(), runs.end(), start,
                                     [](const Run& run, int position) { return run.start < position; });
        }
        const Run& EndingAt(int end) const {
            // Ends grow with starts; a run still going at the data's end is never asked for.
            return *std::lower_bound(runs.begin(), runs.end(), end,
                                     [](const Run& run, int position) { return run.end != 0 && run.end < position; });
        }
    };

    static std::size_t Index(int index) { return static_cast<std::size_t>(index); }
    static Cost Gamma(int value) { return 2 * static_cast<Cost>(std::bit_width(static_cast<unsigned>(value))) - 1; }

    // Cheapest literals up to `start` whose last offset is `offset`: after one of `ends`, or as the
    // first block; and where they start (0 the first block, -1 none).
    template <typename Ends>
    Cost LiteralsToRunStart(int offset, const Ends& ends, int start, int* from) const {
        Cost best = kNoCost;
        *from = -1;
        if (offset == 1) {  // the first block, which leaves the last offset at 1
            best = Gamma(start) + 8 * start;
            *from = 0;
        }
        ends([&](const RunEnd& end) {
            const Cost cost = end.key + 8 * start + 1 + Gamma(start - end.position);
            if (cost < best) {
                best = cost;
                *from = end.position;
            }
        });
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
    std::vector<Cost> offsetBits_ = std::vector<Cost>(kZx0MaxOffset + 1);
    std::vector<Position> positions_;
    GrowingRangeMin literalKeys_;  // per position: cheapest copy there minus 8 bits a byte
    GrowingRangeMin bestKeys_;     // per position: cheapest state there
    std::unordered_map<int, Chain> chains_;
};

// For each byte value, the positions holding it as bits, last position first: bit N - 1 - q is
// position q. A window of it read from bit N - last gives, for offsets 1, 2, ..., whether the
// byte that far back from `last` equals the byte at `last`.
class ReversedOccurrences {
public:
    ReversedOccurrences(std::span<const std::uint8_t> data) : size_(static_cast<int>(data.size())) {
        const std::size_t words = static_cast<std::size_t>(size_) / 64 + 3;
        for (int position = 0; position < size_; ++position) {
            std::vector<std::uint64_t>& bits = byValue_[data[static_cast<std::size_t>(position)]];
            if (bits.empty()) {
                bits.assign(words, 0);
            }
            const auto bit = static_cast<std::size_t>(size_ - 1 - position);
            bits[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
    }

    // Bit b: does the byte `64 * word + b + 1` positions before `last` equal the byte at `last`?
    std::uint64_t Matches(std::uint8_t value, int last, int word) const {
        const std::vector<std::uint64_t>& bits = byValue_[value];
        const auto first = static_cast<std::size_t>(size_ - last + 64 * word);
        const std::size_t shift = first % 64;
        const std::uint64_t low = bits[first / 64] >> shift;
        return shift == 0 ? low : low | bits[first / 64 + 1] << (64 - shift);
    }

private:
    int size_;
    std::array<std::vector<std::uint64_t>, 256> byValue_;
};

void OptimalParse::Forward() {
    positions_.assign(Index(size_ + 1), Position{});
    literalKeys_.Append(kNoCost);
    bestKeys_.Append(kNoCost);

    const ReversedOccurrences occurrences(data_);
    const int offsets = std::min(size_ - 1, kZx0MaxOffset);
    const std::size_t words = Index(offsets / 64 + 1);
    std::vector<std::uint64_t> matched(words, 0);  // per offset: is a run going on
    struct Run {
        int start = 0;
        Cost literals = kNoCost;  // the cheapest literals up to the start that leave this offset last
        Cost copy = kNoCost;      // the cheapest copy from this offset ending here
    };
    std::vector<Run> runs(Index(offsets + 1) + 64);  // per offset, the run going on (or last ended)
    RunEndsByOffset runEnds(offsets + 64);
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
        for (int word = 0; word * 64 < reach; ++word) {
            std::uint64_t now = occurrences.Matches(byte, last, word);
            if (reach - word * 64 < 64) {
                now &= (std::uint64_t{1} << (reach - word * 64)) - 1;
            }
            const std::uint64_t before = matched[Index(word)];
            matched[Index(word)] = now;
            const int base = word * 64 + 1;
            for (std::uint64_t ended = before & ~now; ended != 0; ended &= ended - 1) {
                const std::size_t o = Index(base + std::countr_zero(ended));
                if (IsCost(runs[o].copy)) {
                    runEnds.Add(static_cast<int>(o), runs[o].copy - 8 * last, last);
                }
            }
            for (std::uint64_t started = now & ~before; started != 0; started &= started - 1) {
                const int offset = base + std::countr_zero(started);
                int from = 0;
                runs[Index(offset)].start = last;
                runs[Index(offset)].literals = LiteralsToRunStart(
                    offset, [&](auto visit) { runEnds.ForEach(offset, visit); }, last, &from);
            }
            const Cost offsetBits = offsetBits_[Index(base)];
            for (std::uint64_t going = now; going != 0; going &= going - 1) {
                const std::size_t o = Index(base + std::countr_zero(going));
                Run& run = runs[o];
                const int length = here - run.start;
                Cost cost = run.literals + 1 + Gamma(length);
                {  // (a new-offset copy of 1 byte costs kNoCost in the table)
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
                    cost = std::min(cost, offsetBits + newCopy[Index(length)]);
                }
                run.copy = cost;
                if (cost < position.copy) {
                    position.copy = cost;
                    position.copyOffset = static_cast<int>(o);
                }
            }
        }
        if (IsCost(position.copy)) {
            // Which kind of copy gave the cheapest, and how long it is.
            const int offset = position.copyOffset;
            const int length = here - runs[Index(offset)].start;
            position.copyKind = CopyKind::LastOffset;
            position.copyLength = length;
            if (runs[Index(offset)].literals + 1 + Gamma(length) != position.copy) {
                position.copyKind = CopyKind::NewOffset;
                position.copyLength = newCopyLength[Index(length)];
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
            literals = LiteralsToRunStart(
                offset, [&](auto visit) { std::for_each(ends.begin(), ends.end(), visit); }, last, &from);
            chain.runs.push_back({last, from, 0, {}});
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
            chain.runs.back().end = last;
            chain.runs.back().copy = copy;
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
            blocks.push_back(
                {position.copyKind == CopyKind::NewOffset ? Zx0BlockKind::NewOffset : Zx0BlockKind::LastOffset,
                 position.copyLength, position.copyOffset});
            here -= position.copyLength;
            offset = position.copyOffset;
            wanted = position.copyKind == CopyKind::NewOffset ? Wanted::Best : Wanted::ChainLiterals;
            continue;
        }
        const Chain& chain = ChainOf(offset);
        if (wanted == Wanted::ChainLiterals) {
            const int from = chain.StartingAt(here).literalsFrom;
            if (from < 0) {
                throw std::logic_error("ZX0 rebuild: a run start with no literals before it");
            }
            blocks.push_back({Zx0BlockKind::Literals, here - from, 0});
            here = from;
            wanted = Wanted::ChainCopy;
            continue;
        }
        const Chain::Run& run = chain.EndingAt(here);
        blocks.push_back(run.copy);
        here -= run.copy.length;
        wanted = run.copy.kind == Zx0BlockKind::NewOffset ? Wanted::Best : Wanted::ChainLiterals;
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
