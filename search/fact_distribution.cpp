/*
 * Counts each value in an ordered map. A percentile walks the values upward, summing their counts
 * until the nearest rank is reached.
 */
#include "search/fact_distribution.hpp"

#include <algorithm>

namespace zxmaze {

void FactDistribution::Add(std::uint64_t value) {
    ++counts_[value];
    ++count_;
}

std::uint64_t FactDistribution::Percentile(unsigned p) const {
    // ceil(p * n / 100) without p * n, which may pass 2^64: n = 100 q + r.
    const std::uint64_t percent = std::min(p, 100U);
    // For p 50 and n 5: 50*0 + (250+99)/100 = 3, so the third value is returned.
    const std::uint64_t rank =
        std::max<std::uint64_t>(1, percent * (count_ / 100) + (percent * (count_ % 100) + 99) / 100);
    std::uint64_t below = 0;
    for (const auto& [value, count] : counts_) {
        below += count;
        if (below >= rank) return value;
    }
    // With no values added, the result is 0.
    return counts_.empty() ? 0 : counts_.rbegin()->first;
}

FactSummary FactDistribution::Summary() const {
    return {Percentile(0), Percentile(10), Percentile(50), Percentile(90), Percentile(100)};
}

}  // namespace zxmaze
