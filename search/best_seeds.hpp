#pragma once

#include <cstdint>
#include <vector>

namespace zxmaze {

// The K best of the seeds offered, by one fact's value: the largest first (or the smallest), and
// of equal values the lower seed first. Holds at most K, however many are offered, and gives the
// same K in any order of offering.
class BestSeeds {
public:
    struct Entry {
        std::uint64_t seed = 0;
        std::uint64_t value = 0;
    };

    BestSeeds(std::uint64_t keep, bool smallest) : keep_(keep), smallest_(smallest) {}

    void Offer(std::uint64_t seed, std::uint64_t value);
    // The best first.
    std::vector<Entry> Ranked() const;

private:
    // Whether `a` ranks before `b`.
    bool Before(const Entry& a, const Entry& b) const {
        if (a.value != b.value) return smallest_ ? a.value < b.value : a.value > b.value;
        return a.seed < b.seed;
    }

    std::uint64_t keep_;
    bool smallest_;
    std::vector<Entry> heap_;  // the one ranked last on top
};

}  // namespace zxmaze
