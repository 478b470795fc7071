#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zxmaze {

// ZX0 (version 2, the "forward" stream that the usual Z80 decompressors read).
//
// The stream mixes single bits and whole bytes in one byte sequence. Bits come from a "bit byte",
// most significant first; when it is used up, the next byte of the stream becomes the bit byte.
// Whole bytes (literals, the low part of an offset) are read from the stream at the position
// reached. The first bit byte is fetched when the first bit is needed.
//
// A number N >= 1 is written as interlaced Elias gamma: for each binary digit of N below its top
// one, a 0 and then that digit; then a 1. A reader starts at 1 and, while the next bit is 0, doubles
// and adds the bit after it. The high part of an offset stores those digits inverted.
//
// The data is a chain of blocks:
// - literals: the length, then that many bytes;
// - a copy from the last offset used: the length;
// - a copy from a new offset O (1 to 32,640): the high part H = (O - 1) / 128 + 1 (inverted digits),
//   then one byte whose upper seven bits hold 127 - (O - 1) % 128 and whose lowest bit is the first
//   bit of the length, which is written as length - 1 (such a copy is 2 bytes or more).
// The first block is literals, with no bit before it. After literals one bit chooses: 1 a new
// offset, 0 the last offset. After a copy: 1 a new offset, 0 literals. So a copy from the last
// offset only ever follows literals, and two literal blocks never meet. The last offset starts at 1.
// The stream ends with a new-offset block whose high part is 256.

// The largest offset a new-offset block can hold (high part 255, low byte 0).
constexpr int kZx0MaxOffset = 255 * 128;
// The longest data taken: every block length then fits a Z80's 16-bit counter.
constexpr int kZx0MaxInput = 65535;

enum class Zx0BlockKind { Literals, LastOffset, NewOffset };

struct Zx0Block {
    Zx0BlockKind kind = Zx0BlockKind::Literals;
    int length = 0;
    int offset = 0;  // for copies: how far back the copied bytes are
};

// Bits of the interlaced Elias gamma code of `value` (>= 1).
inline int EliasGammaBits(int value) {
    int bits = 1;
    while (value > 1) {
        value >>= 1;
        bits += 2;
    }
    return bits;
}

// The stream of `blocks`, which must cover `data` in order and follow the rules above.
std::vector<std::uint8_t> WriteZx0Stream(std::span<const std::uint8_t> data, const std::vector<Zx0Block>& blocks);

}  // namespace zxmaze
