/*
 * Keeps the K best offers in a heap whose top is the worst kept entry. A new offer replaces that
 * entry only when it ranks before it. Ranked sorts a copy, best first.
 */
#include "search/best_seeds.hpp"

#include <algorithm>

namespace zxmaze {

void BestSeeds::Offer(std::uint64_t seed, std::uint64_t value) {
    const auto before = [this](const Entry& a, const Entry& b) { return Before(a, b); };
    const Entry entry{seed, value};
    if (heap_.size() < keep_) {
        heap_.push_back(entry);
        std::push_heap(heap_.begin(), heap_.end(), before);
    } else if (keep_ > 0 && Before(entry, heap_.front())) {
        std::pop_heap(heap_.begin(), heap_.end(), before);
        heap_.back() = entry;
        std::push_heap(heap_.begin(), heap_.end(), before);
    }
}

std::vector<BestSeeds::Entry> BestSeeds::Ranked() const {
    std::vector<Entry> ranked = heap_;
    std::sort(ranked.begin(), ranked.end(), [this](const Entry& a, const Entry& b) { return Before(a, b); });
    return ranked;
}

}  // namespace zxmaze
