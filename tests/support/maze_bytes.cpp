/*
 * Makes a maze in-process and returns its binary image. A FakeHost serves the case's size,
 * settings and coding. GenerateMaze runs the generator with the seed, and AssembleBinaryImage
 * encodes the grid with the code texts the host supplies.
 */
#include "support/maze_bytes.hpp"

#include "export/binary_image.hpp"
#include "export/listing.hpp"
#include "generator/maze_generator.hpp"
#include "run/maze_run.hpp"
#include "run/settings_intake.hpp"
#include "support/fake_host.hpp"

namespace zxmaze::testing {

std::vector<std::uint8_t> MazeBytes(const MazeCase& maze, std::uint64_t seed) {
    FakeHost host;
    host.settings[SettingField::Columns] = std::to_string(maze.columns);
    host.settings[SettingField::Rows] = std::to_string(maze.rows);
    // These are applied after columns and rows, so a case's own entry for either would win.
    for (const auto& [field, text] : maze.settings) host.settings[field] = text;
    host.coding = maze.halfByte ? FileCoding::HalfBytePerCell : FileCoding::BytePerCell;
    MazeGenerator generator;
    generator.SetRandomNodeMode(maze.randomNode);
    GenerateMaze(generator, host, host, seed);
    const std::string image = AssembleBinaryImage(generator.Grid(), generator.Settings().LastX,
                                                  generator.Settings().LastY, host.coding, ReadCodeTexts(host));
    return {image.begin(), image.end()};
}

// Everything not listed here keeps the default that FakeHost supplies.
std::map<SettingField, std::string> OpenMaze() { return {{SettingField::HallCount, "50"}, {SettingField::MaxHallSize, "8"}}; }

// PillarPercent is not set here, so pillars keep their default rate.
std::map<SettingField, std::string> PlainMaze() {
    return {{SettingField::HallCount, "0"},
            {SettingField::Wall2Percent, "0"},
            {SettingField::EnemyLeftPercent, "0"},
            {SettingField::EnemyRightPercent, "0"},
            {SettingField::BoxPercent, "0"}};
}

std::map<SettingField, std::string> BusyMaze() {
    return {{SettingField::Wall2Percent, "60"}, {SettingField::EnemyLeftPercent, "40"}, {SettingField::EnemyRightPercent, "40"}, {SettingField::BoxPercent, "40"}};
}

}  // namespace zxmaze::testing
