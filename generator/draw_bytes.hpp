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
// bits; a percent comparison is settled by the top byte nearly always). Taking draws only moves a
// position, so skipping draws is free.
class DrawStream {
public:
    // The most draws one Reserve() can promise.
    static constexpr std::size_t kMostReserved = 512;

    void Start(std::uint64_t state, KernelChoice kernels) {
        kernels_ = kernels;
        base_ = state;
        next_ = 0;
        filled_ = 0;
    }

    // Makes the next `count` draws (at most kMostReserved) readable.
    void Reserve(std::size_t count) {
        if (next_ + count > filled_) Refill();
    }

    // The top byte of the (k + 1)-th draw from the position; the bytes are padded so that 8 can be
    // read as a word from any reserved one.
    std::uint8_t Top(std::size_t k) const { return bytes_[next_ + k]; }
    std::uint64_t TopWord(std::size_t k) const {
        std::uint64_t word;
        std::memcpy(&word, &bytes_[next_ + k], sizeof word);
        return word;
    }
    // The whole (k + 1)-th draw from the position.
    std::uint64_t Whole(std::size_t k) const { return RandomSource::DrawAfter(base_, next_ + k + 1); }

    bool Below(std::size_t k, const PercentLimit& limit) const {
        return TopByteBelow(Top(k), limit, [&] { return Whole(k); });
    }

    void Take(std::size_t count) { next_ += count; }

    // The random source's state after the draws taken.
    std::uint64_t State() const { return base_ + next_ * RandomSource::kGamma; }

private:
    static constexpr std::size_t kBatch = 1024;

    void Refill();

    KernelChoice kernels_ = KernelChoice::Portable;
    std::uint64_t base_ = 0;  // the state before bytes_[0]
    std::size_t next_ = 0;
    std::size_t filled_ = 0;
    std::array<std::uint8_t, kBatch + 8> bytes_{};
};

// The same reading of the draws ahead, each draw made when it is read: for the portable build, where
// making a draw costs more than looking at it, so that the skipped draws of a node that gets
// nowhere are never made.
class DrawsOnDemand {
public:
    explicit DrawsOnDemand(std::uint64_t state) : state_(state) {}

    void Reserve(std::size_t) {}
    std::uint8_t Top(std::size_t k) const {
        return static_cast<std::uint8_t>(RandomSource::MixUpToLastStep(state_ + (k + 1) * RandomSource::kGamma) >> 56);
    }
    std::uint64_t Whole(std::size_t k) const { return RandomSource::DrawAfter(state_, k + 1); }
    bool Below(std::size_t k, const PercentLimit& limit) const {
        return TopByteBelow(Top(k), limit, [&] { return Whole(k); });
    }
    void Take(std::size_t count) { state_ += count * RandomSource::kGamma; }
    std::uint64_t State() const { return state_; }

private:
    std::uint64_t state_;
};

}  // namespace zxmaze
