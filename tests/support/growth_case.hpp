#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "generator/settings.hpp"

namespace zxmaze::testing {

// The settings a corridor growth depends on, for tests that run the phases one by one and set the
// settings straight, without the intake.
struct GrowthCase {
    int columns = 0;
    int rows = 0;
    bool randomNodes = false;
    int keep = 0;  // KeepCorridorPercent
    int sameDirection = 0;  // SameDirectionPercent
    int attempts = 0;  // AttemptsPerNode
    int halls = 0;  // HallCount
    std::uint64_t seed = 0;
};

// "20x16_random50_same90_attempts10_halls5_seed7": usable as a test name.
std::string Name(const GrowthCase& c);
inline void PrintTo(const GrowthCase& c, std::ostream* os) { *os << Name(c); }

// The case's settings; halls at most 5 cells, the decoration's percents the window's defaults.
void UseGrowthSettings(GeneratorSettings& settings, const GrowthCase& c);

}  // namespace zxmaze::testing
