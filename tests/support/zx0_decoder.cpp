/*
 * Decodes a ZX0 stream by stepping between three kinds of block: literals, a copy at the last
 * offset and a copy at a new offset. The bit after each block chooses the next one. Reader serves
 * both bytes and bits from one position in the stream, so they interleave exactly as the stream
 * has them. Any read past the end throws OutOfStream, which the decoder turns into nothing. The
 * end marker is a new offset whose high part is 256, and bytes left after it also give nothing.
 */
#include "support/zx0_decoder.hpp"

#include <cstddef>

namespace zxmaze::test {
namespace {

struct OutOfStream {};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> stream) : stream_(stream) {}

    std::uint8_t Byte() {
        if (next_ >= stream_.size()) {
            throw OutOfStream{};
        }
        return stream_[next_++];
    }

    int Bit() {
        if (bitsLeft_ == 0) {
            // A new bit byte is taken only when all eight bits of the last one are used, so whole
            // bytes read between bits come from wherever the stream has got to.
            bitByte_ = Byte();
            bitsLeft_ = 8;
        }
        --bitsLeft_;
        return (bitByte_ >> bitsLeft_) & 1;
    }

    // Starts from 1; while a 0 comes, doubles and adds the next bit (inverted if asked).
    // `firstBit` is the first bit when the caller already read it from elsewhere.
    long Number(bool inverted = false, int firstBit = -1) {
        // Example: the bits 0 1 0 0 1 give 1, then 3, then 6, and the final 1 stops the number at
        // 6.
        long value = 1;
        int more = firstBit >= 0 ? firstBit : Bit();
        while (more == 0) {
            value = value * 2 + (Bit() ^ (inverted ? 1 : 0));
            // Bounds the loop on a long run of zero bits; such a stream is treated as broken.
            if (value > 0x10000) {
                throw OutOfStream{};
            }
            more = Bit();
        }
        return value;
    }

    bool AtEnd() const { return next_ == stream_.size(); }

private:
    std::span<const std::uint8_t> stream_;
    std::size_t next_ = 0;
    std::uint8_t bitByte_ = 0;
    int bitsLeft_ = 0;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> DecodeZx0(std::span<const std::uint8_t> stream) {
    std::vector<std::uint8_t> out;
    Reader reader(stream);
    long lastOffset = 1;
    try {
        enum class Next { Literals, LastOffset, NewOffset } next = Next::Literals;
        while (true) {
            if (next == Next::Literals) {
                const long length = reader.Number();
                for (long count = 0; count < length; ++count) {
                    out.push_back(reader.Byte());
                }
                // A literal block is never followed by another literal block; the bit picks only
                // between the two kinds of copy.
                next = reader.Bit() == 1 ? Next::NewOffset : Next::LastOffset;
                continue;
            }
            long length = 0;
            if (next == Next::NewOffset) {
                const long high = reader.Number(true);
                if (high == 256) {
                    break;
                }
                const std::uint8_t low = reader.Byte();
                // high 1 with low 0xFE gives offset 128 - 127 = 1; low's bit 0 is not part of the
                // offset but the length's first bit.
                lastOffset = high * 128 - (low >> 1);
                length = reader.Number(false, low & 1) + 1;
            } else {
                length = reader.Number();
            }
            if (lastOffset <= 0 || static_cast<std::size_t>(lastOffset) > out.size()) {
                return std::nullopt;
            }
            for (long count = 0; count < length; ++count) {
                // Copying byte by byte lets a copy overlap what it writes: offset 1 with length 4
                // repeats the last byte four times.
                out.push_back(out[out.size() - static_cast<std::size_t>(lastOffset)]);
            }
            const bool newOffset = reader.Bit() == 1;
            next = newOffset ? Next::NewOffset : Next::Literals;
        }
    } catch (const OutOfStream&) {
        return std::nullopt;
    }
    // A stream with bytes left after its end marker is refused as well.
    if (!reader.AtEnd()) {
        return std::nullopt;
    }
    return out;
}

}  // namespace zxmaze::test
