/*
 * Turns a chain of blocks into ZX0 bytes. BitByteWriter appends to one vector, and when a bit is
 * needed with none open, it reserves a byte at the current end, so whole bytes written meanwhile
 * land after it. WriteZx0Stream writes each block's selector bit, lengths and offset parts, then
 * the end marker.
 */
#include "compress/zx0_stream.hpp"

#include <cstddef>

namespace zxmaze {
namespace {

class BitByteWriter {
public:
    void Bit(bool bit) {
        if (mask_ == 0) {
            bitByte_ = out_.size();
            out_.push_back(0);
            mask_ = 0x80;
        }
        if (bit) {
            out_[bitByte_] = static_cast<std::uint8_t>(out_[bitByte_] | mask_);
        }
        mask_ = static_cast<std::uint8_t>(mask_ >> 1);
    }

    void Byte(std::uint8_t byte) { out_.push_back(byte); }

    // Interlaced Elias gamma; `invert` flips the value's digits (not the 0/1 that say "more" or
    // "end"). `skipFirst` leaves out the first bit, which the caller has stored elsewhere.
    void Gamma(int value, bool invert = false, bool skipFirst = false) {
        // top is the index of the highest set bit: 5 (binary 101) gives 2, so the loop writes 0,0
        // then 0,1, then the closing 1.
        int top = 0;
        while ((value >> (top + 1)) != 0) {
            ++top;
        }
        bool first = true;
        for (int digit = top - 1; digit >= 0; --digit) {
            // With skipFirst the first 0 is left out; for value 1 the loop is empty, so the
            // closing 1 is left out instead.
            if (!(first && skipFirst)) {
                Bit(false);
            }
            first = false;
            Bit((((value >> digit) & 1) != 0) != invert);
        }
        if (!(first && skipFirst)) {
            Bit(true);
        }
    }

    std::vector<std::uint8_t> Take() { return std::move(out_); }

private:
    std::vector<std::uint8_t> out_;
    std::size_t bitByte_ = 0;
    std::uint8_t mask_ = 0;
};

}  // namespace

std::vector<std::uint8_t> WriteZx0Stream(std::span<const std::uint8_t> data, const std::vector<Zx0Block>& blocks) {
    BitByteWriter writer;
    std::size_t position = 0;
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        const Zx0Block& block = blocks[index];
        switch (block.kind) {
            case Zx0BlockKind::Literals:
                if (index != 0) {
                    writer.Bit(false);
                }
                writer.Gamma(block.length);
                for (int count = 0; count < block.length; ++count) {
                    writer.Byte(data[position++]);
                }
                // continue skips the shared advance below, since the literal bytes already moved
                // position.
                continue;
            case Zx0BlockKind::LastOffset:
                writer.Bit(false);
                writer.Gamma(block.length);
                break;
            case Zx0BlockKind::NewOffset: {
                writer.Bit(true);
                // Offset 200: high part 199 / 128 + 1 = 2, low 127 - 71 = 56, byte 112 plus the
                // length bit.
                writer.Gamma((block.offset - 1) / 128 + 1, true);
                const int low = 127 - (block.offset - 1) % 128;
                const bool lengthEndsAtOnce = block.length - 1 == 1;  // the length's first bit
                writer.Byte(static_cast<std::uint8_t>(low << 1 | (lengthEndsAtOnce ? 1 : 0)));
                writer.Gamma(block.length - 1, false, true);
                break;
            }
        }
        position += static_cast<std::size_t>(block.length);
    }
    writer.Bit(true);
    // 256 has eight 0 digits below its top one, written inverted as 1s.
    writer.Gamma(256, true);
    return writer.Take();
}

}  // namespace zxmaze
