#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zxmaze {

// The twelve numeric settings of a run, in the order a run reads them.
enum class SettingField : std::uint8_t {
    Columns,
    Rows,
    KeepCorridorPercent,
    SameDirectionPercent,
    AttemptsPerNode,
    HallCount,
    MaxHallSize,
    PillarPercent,
    Wall2Percent,
    EnemyLeftPercent,
    EnemyRightPercent,
    BoxPercent,
};
inline constexpr std::size_t kSettingCount = 12;

// The six texts the listing writes for the kinds of cell.
enum class CodeField : std::uint8_t { Corridor, Wall1, Pillar, Wall2, Enemy, Box };
inline constexpr std::size_t kCodeCount = 6;

// How the listing packs cells into bytes.
enum class FileCoding : std::uint8_t { BytePerCell, HalfBytePerCell };

// One setting as every part of the program names it. This table is the one place where a setting's
// CLI option, its default text and its window controls are written: the CLI builds its options and
// help from it, the window finds its fields and fills them from it, and the test, fuzz and benchmark
// hosts start from its defaults.
struct SettingEntry {
    SettingField field;
    std::string_view name;         // for people: test names, messages of the checks
    std::string_view option;       // zxmaze-cli's option
    std::string_view editName;     // the window's field (object name in app/form1.ui)
    std::string_view labelName;    // the window's caption beside it
    std::string_view caption;      // the caption's text, also the option's help
    std::string_view defaultText;  // what the field holds when the window opens
    int storedBits;                // the width the run keeps the value in: entered values wrap to it
};

struct CodeEntry {
    CodeField field;
    std::string_view name;
    std::string_view option;
    std::string_view editName;
    std::string_view labelName;
    std::string_view caption;
    std::string_view defaultText;
};

// In SettingField order. Columns and rows are kept as the last index (value - 1) in 8 bits.
inline constexpr std::array<SettingEntry, kSettingCount> kSettingTable = {{
    {SettingField::Columns, "Columns", "--columns", "Edit4", "Label4", "Number of cells in length", "128", 8},
    {SettingField::Rows, "Rows", "--rows", "Edit5", "Label5", "Number of cells in width", "64", 8},
    {SettingField::KeepCorridorPercent, "KeepCorridorPercent", "--keep-corridor", "Edit1", "Label3",
     "Probability for continuation of current corridor, %", "50", 8},
    {SettingField::SameDirectionPercent, "SameDirectionPercent", "--same-direction", "Edit2", "Label2",
     "Probability for continuation of current corridor to the same, %", "90", 8},
    {SettingField::AttemptsPerNode, "AttemptsPerNode", "--attempts", "Edit3", "Label1",
     "Number of attempts for generation from current corridor", "10", 8},
    {SettingField::HallCount, "HallCount", "--halls", "Edit6", "Label8", "Number of halls", "50", 16},
    {SettingField::MaxHallSize, "MaxHallSize", "--max-hall", "Edit7", "Label9", "Maximal hall length/width, cells", "5",
     8},
    {SettingField::PillarPercent, "PillarPercent", "--pillars", "Edit8", "Label10",
     "Probability for pillars in halls, %", "100", 8},
    {SettingField::Wall2Percent, "Wall2Percent", "--wall2", "Edit9", "Label11", "Probability for walls of type 2, %",
     "20", 8},
    {SettingField::EnemyLeftPercent, "EnemyLeftPercent", "--enemies-left", "Edit10", "Label12",
     "Probability for enemies in left part of maze, %", "2", 8},
    {SettingField::EnemyRightPercent, "EnemyRightPercent", "--enemies-right", "Edit11", "Label13",
     "Probability for enemies in right part of maze, %", "6", 8},
    {SettingField::BoxPercent, "BoxPercent", "--boxes", "Edit12", "Label14", "Probability for box, %", "1", 8},
}};

// In CodeField order.
inline constexpr std::array<CodeEntry, kCodeCount> kCodeTable = {{
    {CodeField::Corridor, "Corridor", "--code-corridor", "Edit13", "Label15", "Corridor", "0"},
    {CodeField::Wall1, "Wall1", "--code-wall1", "Edit14", "Label16", "Wall (type 1)", "1"},
    {CodeField::Pillar, "Pillar", "--code-pillar", "Edit15", "Label17", "Pillar", "2"},
    {CodeField::Wall2, "Wall2", "--code-wall2", "Edit16", "Label18", "Wall (type 2)", "3"},
    {CodeField::Enemy, "Enemy", "--code-enemy", "Edit17", "Label19", "Enemy", "4"},
    {CodeField::Box, "Box", "--code-box", "Edit18", "Label20", "Box", "5"},
}};

constexpr std::size_t IndexOf(SettingField field) { return static_cast<std::size_t>(field); }
constexpr std::size_t IndexOf(CodeField field) { return static_cast<std::size_t>(field); }

constexpr const SettingEntry& EntryOf(SettingField field) { return kSettingTable[IndexOf(field)]; }
constexpr const CodeEntry& EntryOf(CodeField field) { return kCodeTable[IndexOf(field)]; }

// Each row stands at the place of its field, so EntryOf is a plain index.
constexpr bool TablesInFieldOrder() {
    for (std::size_t i = 0; i < kSettingCount; ++i) {
        if (IndexOf(kSettingTable[i].field) != i) return false;
    }
    for (std::size_t i = 0; i < kCodeCount; ++i) {
        if (IndexOf(kCodeTable[i].field) != i) return false;
    }
    return true;
}
static_assert(TablesInFieldOrder());

}  // namespace zxmaze
