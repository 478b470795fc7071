#include "support/zx0_textbook.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zxmaze::test {
namespace {

constexpr int kNone = 1 << 29;

int GammaBits(int value) {
    int bits = 1;
    for (; value > 1; value /= 2) {
        bits += 2;
    }
    return bits;
}

}  // namespace

int TextbookZx0Size(std::span<const std::uint8_t> data) {
    const int size = static_cast<int>(data.size());
    const int offsets = std::min(size, 255 * 128);
    // endsInLiterals[i][o], endsInCopy[i][o]: fewest bits to give the first i bytes with last offset o.
    std::vector<std::vector<int>> endsInLiterals(static_cast<std::size_t>(size) + 1,
                                                 std::vector<int>(static_cast<std::size_t>(offsets) + 1, kNone));
    std::vector<std::vector<int>> endsInCopy = endsInLiterals;
    std::vector<int> best(static_cast<std::size_t>(size) + 1, kNone);
    const auto byte = [&](int position) { return data[static_cast<std::size_t>(position)]; };

    for (int here = 1; here <= size; ++here) {
        const auto h = static_cast<std::size_t>(here);
        for (int offset = 1; offset <= offsets; ++offset) {
            const auto o = static_cast<std::size_t>(offset);
            // Literals from `from` to here, after a copy, or as the first block (last offset 1).
            int literals = offset == 1 ? GammaBits(here) + 8 * here : kNone;
            for (int from = 1; from < here; ++from) {
                const int before = endsInCopy[static_cast<std::size_t>(from)][o];
                if (before < kNone) {
                    literals = std::min(literals, before + 1 + GammaBits(here - from) + 8 * (here - from));
                }
            }
            endsInLiterals[h][o] = literals;
            // Copies from `from` to here at this offset, while the bytes match.
            int copy = kNone;
            for (int from = here - 1; from >= offset && from >= 1 && byte(from) == byte(from - offset); --from) {
                const int length = here - from;
                const auto f = static_cast<std::size_t>(from);
                if (endsInLiterals[f][o] < kNone) {  // from the last offset: only after literals
                    copy = std::min(copy, endsInLiterals[f][o] + 1 + GammaBits(length));
                }
                if (length >= 2 && best[f] < kNone && offset <= 255 * 128) {
                    copy = std::min(copy, best[f] + 8 + GammaBits((offset - 1) / 128 + 1) + GammaBits(length - 1));
                }
            }
            endsInCopy[h][o] = copy;
            best[h] = std::min({best[h], literals, copy});
        }
        if (offsets == 0) {
            best[h] = GammaBits(here) + 8 * here;
        }
    }
    // The end: a new-offset bit and a high part of 256.
    const int bits = best[static_cast<std::size_t>(size)] + 1 + GammaBits(256);
    return (bits + 7) / 8;
}

}  // namespace zxmaze::test
