/*
 * Reads the front end's setting and code texts into the generator's settings and the listing's
 * code texts. Each setting text must parse as an integer, or MazeError is thrown naming its field.
 * Columns and rows are also checked as maze sizes and stored as last indices. The other byte
 * settings keep only their low eight bits, and the hall count keeps sixteen.
 */
#include "run/settings_intake.hpp"

#include "core/maze_error.hpp"
#include "core/text_to_integer.hpp"

namespace zxmaze {
namespace {

std::int32_t ReadInteger(const std::string& text, SettingField field) {
    const auto value = TextToInteger(text);
    // The error names the field whose text failed, together with the text itself.
    if (!value) throw MazeError("'" + text + "' is not a valid integer value", field);
    return *value;
}

// Keeps the low eight bits with no range check: 300 becomes 44, and -1 becomes 255.
std::uint8_t Low8(std::int32_t value) { return static_cast<std::uint8_t>(value); }

// The grid holds 128 x 128 cells, so only 2..128 columns or rows (after the 8-bit wrap of
// value - 1) make a maze that fits; anything else is refused rather than run outside the grid.
std::uint8_t ReadLastIndex(const RunInput& input, SettingField field, const char* dimension) {
    const std::string text = input.SettingText(field);
    const std::int32_t value = ReadInteger(text, field);
    // The subtraction is unsigned and then cut to eight bits, so values outside 2..128 wrap into
    // the refused range: 0 gives 255 and 257 gives 0, while 40 gives 39.
    const auto last = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) - 1U);
    if (last < 1 || last > 127) {
        throw MazeError("'" + text + "' is out of range: a maze has 2 to 128 cells in " + dimension, field);
    }
    return last;
}

std::uint8_t ReadByte(const RunInput& input, SettingField field) {
    return Low8(ReadInteger(input.SettingText(field), field));
}

}  // namespace

void ReadSettings(const RunInput& input, GeneratorSettings& settings) {
    settings.LastX = ReadLastIndex(input, SettingField::Columns, "length");
    settings.LastY = ReadLastIndex(input, SettingField::Rows, "width");
    settings.KeepCorridorPercent = ReadByte(input, SettingField::KeepCorridorPercent);
    settings.SameDirectionPercent = ReadByte(input, SettingField::SameDirectionPercent);
    settings.AttemptsPerNode = ReadByte(input, SettingField::AttemptsPerNode);
    // The hall count is cut to sixteen bits instead of eight, so 70000 becomes 4464.
    settings.HallCount =
        static_cast<std::uint16_t>(ReadInteger(input.SettingText(SettingField::HallCount), SettingField::HallCount));
    settings.MaxHallSize = ReadByte(input, SettingField::MaxHallSize);
    settings.PillarPercent = ReadByte(input, SettingField::PillarPercent);
    settings.Wall2Percent = ReadByte(input, SettingField::Wall2Percent);
    settings.EnemyLeftPercent = ReadByte(input, SettingField::EnemyLeftPercent);
    settings.EnemyRightPercent = ReadByte(input, SettingField::EnemyRightPercent);
    settings.BoxPercent = ReadByte(input, SettingField::BoxPercent);
}

CodeTexts ReadCodeTexts(const RunInput& input) {
    CodeTexts texts;
    // Each code text goes to the slot of its field's index, in table order.
    for (const CodeEntry& entry : kCodeTable) texts[IndexOf(entry.field)] = input.CodeText(entry.field);
    return texts;
}

}  // namespace zxmaze
