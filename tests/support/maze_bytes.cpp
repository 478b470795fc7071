#include "support/maze_bytes.hpp"

#include "export/binary_image.hpp"
#include "export/listing.hpp"
#include "generator/maze_generator.hpp"
#include "support/fake_host.hpp"

namespace zxmaze::testing {

std::vector<std::uint8_t> MazeBytes(const MazeCase& maze, std::uint64_t seed) {
    FakeHost host;
    host.settings[SettingField::Edit4] = std::to_string(maze.columns);
    host.settings[SettingField::Edit5] = std::to_string(maze.rows);
    for (const auto& [field, text] : maze.settings) host.settings[field] = text;
    host.coding = maze.halfByte ? FileCoding::fcHalfBytePerCell : FileCoding::fcBytePerCell;
    MazeGenerator generator;
    generator.SetRandomNodeMode(maze.randomNode);
    generator.Generate(host, seed);
    const std::string image = AssembleBinaryImage(generator.Grid(), generator.Settings().LastX,
                                                  generator.Settings().LastY, host.coding, ReadCodeTexts(host));
    return {image.begin(), image.end()};
}

std::map<SettingField, std::string> OpenMaze() { return {{SettingField::Edit6, "50"}, {SettingField::Edit7, "8"}}; }

std::map<SettingField, std::string> PlainMaze() {
    return {{SettingField::Edit6, "0"},
            {SettingField::Edit9, "0"},
            {SettingField::Edit10, "0"},
            {SettingField::Edit11, "0"},
            {SettingField::Edit12, "0"}};
}

std::map<SettingField, std::string> BusyMaze() {
    return {{SettingField::Edit9, "60"}, {SettingField::Edit10, "40"}, {SettingField::Edit11, "40"}, {SettingField::Edit12, "40"}};
}

}  // namespace zxmaze::testing
