#pragma once

#include <cstdint>

#include "core/cell_code.hpp"

namespace zxmaze {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

inline constexpr Rgb kWhite{255, 255, 255};

// The colour of each element in the picture. Hall numbers are never painted, so other values
// never reach here; they fall back to the wall's blue, which is how an unopened hall looks.
constexpr Rgb ColourOf(CellCode code) {
    switch (code) {
        case CellCode::Corridor: return kWhite;
        case CellCode::Wall1: return {0, 0, 255};
        case CellCode::Box: return {255, 255, 0};
        case CellCode::Wall2: return {0, 0, 0};
        case CellCode::Pillar: return {128, 128, 128};
        case CellCode::Enemy: return {255, 0, 0};
    }
    return {0, 0, 255};
}

// The marks of a level picture (level_pixels.hpp), in colours no element has: the start cell
// green, the exit cell magenta, the path between them orange.
inline constexpr Rgb kStartColour{0, 176, 0};
inline constexpr Rgb kExitColour{255, 0, 255};
inline constexpr Rgb kPathColour{255, 128, 0};

}  // namespace zxmaze
