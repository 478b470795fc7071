#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace zxmaze {

// How far apart two names are: the fewest letters added, removed, changed or swapped with the next
// to make one the other, letters compared without case.
std::size_t NameDistance(std::string_view a, std::string_view b);

// The name a misspelt one most likely means, for a "did you mean" hint: the nearest of `names`, if
// it is at most two letters away or a third of the longer name (the first in the list on a tie),
// else nothing.
std::optional<std::string_view> NearestName(std::string_view name, std::span<const std::string_view> names);

}  // namespace zxmaze
