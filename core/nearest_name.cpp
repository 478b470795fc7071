/*
 * NameDistance fills a table of edit distances between prefixes, counting a swap of neighbours as
 * one step. NearestName keeps the first candidate with the smallest distance within its
 * length-based limit.
 */
#include "core/nearest_name.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zxmaze {

std::size_t NameDistance(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // d[i][j] is the distance between the first i letters of a and the first j of b; row and
    // column 0 cost i or j insertions.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // Two swapped neighbours cost one step: "ab" to "ba" is 1, not 2.
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1])) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

std::optional<std::string_view> NearestName(std::string_view name, std::span<const std::string_view> names) {
    std::optional<std::string_view> nearest;
    std::size_t best = SIZE_MAX;
    for (const std::string_view candidate : names) {
        const std::size_t distance = NameDistance(name, candidate);
        // Limit max(2, longer / 3): 9 letters allow 3, up to 8 allow 2. Strict < keeps the earlier
        // candidate on a tie.
        if (distance < best && distance <= std::max<std::size_t>(2, std::max(name.size(), candidate.size()) / 3)) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

}  // namespace zxmaze
