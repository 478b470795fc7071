// Any text as a JSON map (.tmj): a maze zxmaze takes, or a refusal with a message; see map_reading.hpp.
#include <cstddef>
#include <cstdint>

#include "fuzz/map_reading.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zxmaze;
    fuzz::ReadAndCheck(std::string_view(reinterpret_cast<const char*>(data), size),
                       [](std::string_view text, TilesetFiles& tilesets) { return ReadTmjMap(text, tilesets); });
    return 0;
}
