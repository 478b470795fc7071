// Any bytes through the ZX0 compressor: the stream decodes back (by the tests' decoder, written from
// the format's rules) to exactly those bytes, and inputs short enough for the plain full search
// compress to its size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "compress/zx0_compressor.hpp"
#include "support/zx0_decoder.hpp"
#include "support/zx0_textbook.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 8192) {
        return -1;  // (the 1..65,535 limit has its own test; long inputs only slow the search down)
    }
    const std::span<const std::uint8_t> input(data, size);
    const auto stream = zxmaze::CompressZx0(input);
    const auto decoded = zxmaze::test::DecodeZx0(stream);
    if (!decoded || decoded->size() != size || !std::equal(decoded->begin(), decoded->end(), data)) {
        std::abort();
    }
    if (size <= 48 && static_cast<int>(stream.size()) != zxmaze::test::TextbookZx0Size(input)) {
        std::abort();
    }
    return 0;
}
