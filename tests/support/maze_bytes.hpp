#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/settings_table.hpp"

namespace zxmaze::testing {

// A maze to make in-process, by its size, coding, node mode and the settings that differ from the
// window's defaults.
struct MazeCase {
    const char* name;
    int columns;
    int rows;
    bool halfByte;
    bool randomNode;
    std::map<SettingField, std::string> settings;
};

// Test names show the case's name rather than its bytes.
inline void PrintTo(const MazeCase& maze, std::ostream* out) { *out << maze.name; }

// The bytes --bin writes for that maze with the default code texts.
std::vector<std::uint8_t> MazeBytes(const MazeCase& maze, std::uint64_t seed);

// Setting sets: halls 50 of up to 8 leave much open floor; "plain" has only walls and corridors;
// "busy" many kinds of cell.
std::map<SettingField, std::string> OpenMaze();
std::map<SettingField, std::string> PlainMaze();
std::map<SettingField, std::string> BusyMaze();

}  // namespace zxmaze::testing
