#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zxmaze::test {

// Decodes a ZX0 version 2 stream, read bit by bit as a Z80 routine reads it. Nothing when the
// stream breaks a rule: it runs out, copies from before the start, or has bytes after its end.
std::optional<std::vector<std::uint8_t>> DecodeZx0(std::span<const std::uint8_t> stream);

}  // namespace zxmaze::test
