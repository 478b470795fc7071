/*
 * Turns a GrowthCase into a test name and into generator settings. Name joins the case's numbers
 * with fixed words and puts the keep percent after "_random" only when random nodes are on.
 * UseGrowthSettings stores the last column and row indices rather than the counts, so 20 columns
 * give LastX 19, and fixes the hall size and decoration percents whatever the case.
 */
#include "support/growth_case.hpp"

namespace zxmaze::testing {

std::string Name(const GrowthCase& c) {
    return std::to_string(c.columns) + "x" + std::to_string(c.rows) +
           (c.randomNodes ? "_random" + std::to_string(c.keep) : "_newest") + "_same" +
           std::to_string(c.sameDirection) + "_attempts" + std::to_string(c.attempts) + "_halls" +
           std::to_string(c.halls) + "_seed" + std::to_string(c.seed);
}

void UseGrowthSettings(GeneratorSettings& s, const GrowthCase& c) {
    s.LastX = static_cast<std::uint8_t>(c.columns - 1);
    s.LastY = static_cast<std::uint8_t>(c.rows - 1);
    s.KeepCorridorPercent = static_cast<std::uint8_t>(c.keep);
    s.SameDirectionPercent = static_cast<std::uint8_t>(c.sameDirection);
    s.AttemptsPerNode = static_cast<std::uint8_t>(c.attempts);
    s.HallCount = static_cast<std::uint16_t>(c.halls);
    s.MaxHallSize = 5;
    s.PillarPercent = 100;
    s.Wall2Percent = 20;
    s.EnemyLeftPercent = 2;
    s.EnemyRightPercent = 6;
    s.BoxPercent = 1;
}

}  // namespace zxmaze::testing
