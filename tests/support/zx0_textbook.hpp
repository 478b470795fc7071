#pragma once

#include <cstdint>
#include <span>

namespace zxmaze::test {

// The size in bytes of the shortest ZX0 version 2 stream of `data`, by the plain search over every
// position, every last offset and whether the last block was literals, trying every block that
// can end at each state. Cubic in the length: for inputs of a few hundred bytes.
int TextbookZx0Size(std::span<const std::uint8_t> data);

}  // namespace zxmaze::test
