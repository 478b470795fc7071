#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/settings_table.hpp"
#include "tiled/tmx_map_writer.hpp"

namespace zxmaze {

// What a map records of the run that made it, as zxmaze-cli and the web page give it.
struct MapRunFacts {
    std::uint64_t seed = 0;
    // For a run that carries on from the runs before it in one call: the call's first seed and the
    // run's place, which make it again.
    bool carried = false;
    std::uint64_t firstSeed = 0;
    std::uint64_t run = 1;
    const std::array<std::string, kSettingCount>& settingTexts;  // in SettingField order
    const std::array<std::string, kCodeCount>& codeTexts;        // in CodeField order
    bool randomNode = false;
    bool closeUnreachedHalls = false;
    bool halfByte = false;
};

// How a map of a run was made, as its properties: the seed and every setting of the run, then the
// coding and the code texts.
std::vector<MapProperty> PropertiesOfRun(const MapRunFacts& facts);

// The coding and the code texts alone, for a map that copies another.
std::vector<MapProperty> CodingProperties(bool halfByte, const std::array<std::string, kCodeCount>& codeTexts);

}  // namespace zxmaze
