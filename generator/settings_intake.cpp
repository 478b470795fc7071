/*
 * Turns the host's setting texts into GeneratorSettings: each text is parsed as a 32-bit integer,
 * or a MazeError quotes it, and is then cut to its field's width, with columns and rows also
 * checked against the grid. Fields are written one by one in order, so a throw leaves every field
 * after it as it was.
 */
#include "generator/settings_intake.hpp"

#include "generator/maze_error.hpp"
#include "generator/text_to_integer.hpp"

namespace zxmaze {
namespace {

std::int32_t ReadInteger(const std::string& text) {
    const auto value = TextToInteger(text);
    if (!value) throw MazeError("'" + text + "' is not a valid integer value");
    return *value;
}

// Keeps only the low byte: 256 gives 0 and -1 gives 255.
std::uint8_t Low8(std::int32_t value) { return static_cast<std::uint8_t>(value); }

// The grid holds 128 x 128 cells, so only 2..128 columns or rows (after the 8-bit wrap of
// value - 1) make a maze that fits; anything else is refused rather than run outside the grid.
std::uint8_t ReadLastIndex(const Host& host, SettingField field, const char* dimension) {
    const std::string text = host.SettingText(field);
    const std::int32_t value = ReadInteger(text);
    // Example: "300" gives 299, whose low byte is 43, so a last index of 43 (44 columns); "129"
    // gives 128 and "0" gives 255, and both are refused.
    const auto last = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) - 1U);
    if (last < 1 || last > 127) {
        throw MazeError("'" + text + "' is out of range: a maze has 2 to 128 cells in " + dimension);
    }
    return last;
}

std::uint8_t ReadByte(const Host& host, SettingField field) {
    return Low8(ReadInteger(host.SettingText(field)));
}

}  // namespace

void ReadSettings(const Host& host, GeneratorSettings& settings) {
    settings.LastX = ReadLastIndex(host, SettingField::Columns, "length");
    settings.LastY = ReadLastIndex(host, SettingField::Rows, "width");
    settings.KeepCorridorPercent = ReadByte(host, SettingField::KeepCorridorPercent);
    settings.SameDirectionPercent = ReadByte(host, SettingField::SameDirectionPercent);
    settings.AttemptsPerNode = ReadByte(host, SettingField::AttemptsPerNode);
    // Keeps the low 16 bits, so 70000 becomes 4464.
    settings.HallCount = static_cast<std::uint16_t>(ReadInteger(host.SettingText(SettingField::HallCount)));
    settings.MaxHallSize = ReadByte(host, SettingField::MaxHallSize);
    settings.PillarPercent = ReadByte(host, SettingField::PillarPercent);
    settings.Wall2Percent = ReadByte(host, SettingField::Wall2Percent);
    settings.EnemyLeftPercent = ReadByte(host, SettingField::EnemyLeftPercent);
    settings.EnemyRightPercent = ReadByte(host, SettingField::EnemyRightPercent);
    settings.BoxPercent = ReadByte(host, SettingField::BoxPercent);
}

}  // namespace zxmaze
