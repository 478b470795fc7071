#pragma once

#include <cstdint>
#include <map>

namespace zxmaze {

// A fact's distribution over the runs a search kept, as --stats prints it.
struct FactSummary {
    std::uint64_t min = 0;
    std::uint64_t p10 = 0;
    std::uint64_t p50 = 0;
    std::uint64_t p90 = 0;
    std::uint64_t max = 0;
};

// Every value of one fact, counted exactly (a value once with its count: the facts of a maze take
// few values, so this stays small however many runs are added). The same values added in any
// order give the same answers.
class FactDistribution {
public:
    void Add(std::uint64_t value);
    std::uint64_t Count() const { return count_; }
    // The nearest-rank percentile, 0 to 100: of the n values in ascending order, the one at rank
    // ceil(p * n / 100), and at least rank 1; so 0 gives the least, 100 the greatest, 50 the
    // lower median of an even count. Needs Count() > 0.
    std::uint64_t Percentile(unsigned p) const;
    FactSummary Summary() const;

private:
    std::map<std::uint64_t, std::uint64_t> counts_;  // by value
    std::uint64_t count_ = 0;
};

}  // namespace zxmaze
