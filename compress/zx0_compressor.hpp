#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "compress/zx0_stream.hpp"

namespace zxmaze {

// The shortest ZX0 stream of `data` (1 to kZx0MaxInput bytes): no valid stream of the same data is
// shorter. Throws std::invalid_argument for empty or longer data.
std::vector<std::uint8_t> CompressZx0(std::span<const std::uint8_t> data);

// The blocks of that stream, in order.
std::vector<Zx0Block> OptimalZx0Blocks(std::span<const std::uint8_t> data);

}  // namespace zxmaze
