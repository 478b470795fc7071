#pragma once

#include <array>
#include <cstdint>

namespace zxmaze {

// SplitMix64: fixed so that a seed names the same maze on every machine and every release.
class RandomSource {
public:
    void Reseed(std::uint64_t seed) { state_ = seed; }

    std::uint64_t Next() {
        state_ += kGamma;
        return Mix(state_);
    }

    // The state: the next draw is DrawAfter(State(), 1).
    std::uint64_t State() const { return state_; }

    // The k-th draw after `state`, without the k - 1 before it: every draw only adds the constant to
    // the state and then mixes it, so draw k mixes state + k * constant (wrapping modulo 2^64).
    static constexpr std::uint64_t DrawAfter(std::uint64_t state, std::uint64_t k) { return Mix(state + k * kGamma); }

    static constexpr std::uint64_t Mix(std::uint64_t z) {
        z = MixUpToLastStep(z);
        return z ^ (z >> 31);
    }
    // The mix without its last step, which leaves the top 33 bits as they are.
    static constexpr std::uint64_t MixUpToLastStep(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        return (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    }

    // Passes over `count` draws at once: each draw only adds the constant to the state.
    void Skip(std::uint64_t count) { state_ += count * kGamma; }  // wraps modulo 2^64, as the draws do

    // The 53 random bits of a draw: the real r of the draw is Bits() * 2^-53.
    std::uint64_t Bits() { return Next() >> 11; }

    // A uniform real in [0, 1) with 53 random bits.
    double Real() { return RealOf(Bits()); }

    // trunc(r * count + 1) for the real r of a draw with these bits, as doubles compute it: a number
    // 1..count for count >= 1. Worked out exactly in integers: r * count is bits * count / 2^53, and
    // the two roundings of the doubles (the product, then the sum) move it by less than 2^-36, which
    // can change the result only when the product lies within that of the next whole number; those
    // few draws (one in 2^33) take the doubles' way.
    static std::uint16_t OneTo(std::uint64_t bits, std::uint16_t count) {
        __extension__ typedef unsigned __int128 Wide;
        const Wide product = static_cast<Wide>(bits) * count;
        constexpr std::uint64_t kFraction = (std::uint64_t{1} << 53) - 1;
        constexpr std::uint64_t kNearlyWhole = (std::uint64_t{1} << 53) - (std::uint64_t{1} << 20);
        if ((static_cast<std::uint64_t>(product) & kFraction) < kNearlyWhole) {
            return static_cast<std::uint16_t>((product >> 53) + 1);
        }
        return OneToByDoubles(bits, count);
    }
    static std::uint16_t OneToByDoubles(std::uint64_t bits, std::uint16_t count) {
        const double number = RealOf(bits) * static_cast<double>(count) + 1.0;
        return static_cast<std::uint16_t>(static_cast<std::int64_t>(number));
    }

    // trunc(r * 4), 0..3. r * 4 is Bits() * 2^-51, exact in a double, so its integer part is
    // simply the top two of the 53 bits: no conversion needed.
    std::uint8_t QuarterDraw() { return static_cast<std::uint8_t>(Bits() >> 51); }

    // trunc(r * 100), 0..99, kept in 8 bits.
    std::uint8_t PercentDraw() { return PercentOf(Bits()); }

    static constexpr double RealOf(std::uint64_t bits) { return static_cast<double>(bits) * 0x1.0p-53; }
    static constexpr std::uint8_t PercentOf(std::uint64_t bits) {
        return static_cast<std::uint8_t>(RealOf(bits) * 100.0);
    }

    // What each draw adds to the state.
    static constexpr std::uint64_t kGamma = 0x9E3779B97F4A7C15ULL;

private:
    std::uint64_t state_ = 0;
};

// "A percent draw is below `percent`" decided on the draw's bits alone: the percent of a draw never
// falls as its bits grow, so the draws below a percent are exactly those whose bits are below a
// limit. Same answer as comparing trunc(r * 100), without the conversions in the hot loops.
class PercentLimit {
public:
    explicit PercentLimit(int percent) : limit_(LimitOf(percent)) {}

    // Whether the percent of the draw with these bits is below the percent.
    bool Below(std::uint64_t bits) const { return bits < limit_; }

    // The same question asked of a draw's top byte (its bits >> 45): settled by the byte alone
    // unless the byte is the limit's own top byte, 0..256 (256: every draw is below).
    unsigned TopByte() const { return static_cast<unsigned>(limit_ >> 45); }

private:
    static constexpr std::uint64_t kDrawCount = 1ULL << 53;

    // The fewest bits whose percent is `percent` or more, found by halving once for each percent.
    static constexpr std::uint64_t FirstBitsReaching(int percent) {
        std::uint64_t below = 0;  // percent of `below` is under `percent`
        std::uint64_t reaching = kDrawCount;
        while (reaching - below > 1) {
            const std::uint64_t middle = below + (reaching - below) / 2;
            (RandomSource::PercentOf(middle) < percent ? below : reaching) = middle;
        }
        return reaching;
    }

    static constexpr std::array<std::uint64_t, 101> MakeLimits() {
        std::array<std::uint64_t, 101> limits{};
        for (int percent = 1; percent <= 100; ++percent)
            limits[static_cast<std::size_t>(percent)] = FirstBitsReaching(percent);
        return limits;
    }

    static std::uint64_t LimitOf(int percent) {
        static constexpr std::array<std::uint64_t, 101> kLimits = MakeLimits();
        if (percent <= 0) return 0;
        if (percent >= 100) return kDrawCount;  // every draw is below 100
        return kLimits[static_cast<std::size_t>(percent)];
    }

    std::uint64_t limit_;
};

}  // namespace zxmaze
