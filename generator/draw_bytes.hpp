#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/random_source.hpp"

namespace zxmaze {

// Which build of the batch kernels a generator uses: the vector one needs a processor with AVX-512
// (F, DQ, VL, BW); the portable one runs everywhere. Both make the same bytes.
enum class KernelChoice : std::uint8_t { Portable, Vector };

// Vector where the processor has it, unless the environment variable ZXMAZE_PORTABLE is set (to
// anything): that forces the portable build, for tests and measurements.
KernelChoice DefaultKernelChoice();

// out[k] is the top byte of the (k + 1)-th draw after `state`, for k in 0..count - 1.
void FillTopBytes(std::uint64_t state, std::uint8_t* out, std::size_t count, KernelChoice kernels);

// Whether the draw with top byte `top` is below `limit`; `draw` gives the whole draw when the byte
// alone does not settle it (1 draw in 256 or fewer).
template <typename WholeDraw>
bool TopByteBelow(std::uint8_t top, const PercentLimit& limit, WholeDraw draw) {
    const unsigned limitTop = limit.TopByte();
    if (top != limitTop) return top < limitTop;
    return limit.Below(draw() >> 11);
}

// The draws ahead of a random source, made in batches of top bytes (a direction draw is the top two
// bits; a percent comparison is settled by the top byte nearly always). A reader keeps its position
// among the draws itself, in a local variable, so that the hot loops hold it in a register whatever
// they store; taking or skipping draws only moves it.
class DrawStream {
public:
    // The most draws one Reserve() can promise.
    static constexpr std::size_t kMostReserved = 512;
    // A refill moves the draws not yet taken to the front: a position read later must be reserved again.
    static constexpr bool kPositionsStay = false;

    // Makes the first batch; the draw after `state` is at position 0.
    std::size_t Start(std::uint64_t state, KernelChoice kernels) {
        kernels_ = kernels;
        base_ = state;
        FillTopBytes(state, bytes_.data(), kBatch, kernels);
        return 0;
    }

    // Makes the `count` draws from `position` on (at most kMostReserved) readable; returns the
    // position of the same draw afterwards.
    std::size_t Reserve(std::size_t position, std::size_t count) {
        return position + count <= kBatch ? position : Refill(position);
    }

    // The top byte of the draw at `position`; the bytes are padded so that 8 can be read as a word
    // from any reserved one.
    std::uint8_t Top(std::size_t position) const { return bytes_[position]; }
    std::uint64_t TopWord(std::size_t position) const {
        std::uint64_t word;
        std::memcpy(&word, &bytes_[position], sizeof word);
        return word;
    }
    // The whole draw at `position`.
    std::uint64_t Whole(std::size_t position) const { return RandomSource::DrawAfter(base_, position + 1); }

    bool Below(std::size_t position, const PercentLimit& limit) const {
        return TopByteBelow(Top(position), limit, [&] { return Whole(position); });
    }

    // The random source's state before the draw at `position`.
    std::uint64_t StateAt(std::size_t position) const { return base_ + position * RandomSource::kGamma; }

private:
    static constexpr std::size_t kBatch = 1024;

    std::size_t Refill(std::size_t position);

    KernelChoice kernels_ = KernelChoice::Portable;
    std::uint64_t base_ = 0;  // the state before bytes_[0]
    std::array<std::uint8_t, kBatch + 8> bytes_{};
};

// The same reading of the draws ahead, each draw made when it is read: for the portable build, where
// making a draw costs more than looking at it, so that the skipped draws of a node that gets
// nowhere are never made.
class DrawsOnDemand {
public:
    // Any position can be read at any time.
    static constexpr bool kPositionsStay = true;

    std::size_t Start(std::uint64_t state) {
        state_ = state;
        return 0;
    }
    std::size_t Reserve(std::size_t position, std::size_t) const { return position; }
    std::uint8_t Top(std::size_t position) const {
        return static_cast<std::uint8_t>(RandomSource::MixUpToLastStep(StateAt(position + 1)) >> 56);
    }
    std::uint64_t Whole(std::size_t position) const { return RandomSource::DrawAfter(state_, position + 1); }
    bool Below(std::size_t position, const PercentLimit& limit) const {
        return TopByteBelow(Top(position), limit, [&] { return Whole(position); });
    }
    std::uint64_t StateAt(std::size_t position) const { return state_ + position * RandomSource::kGamma; }

private:
    std::uint64_t state_ = 0;
};

}  // namespace zxmaze
