/*
 * Turns a run's origin into the texts that make the run again: CLI arguments, a JSON field, a
 * report line, and the whole call with every setting. A carried run is named by the call's first
 * seed and its place among the runs; a first run is named by its own seed alone. MadeBy appends
 * each entry of the setting table with the value the run holds for it, so the printed call reads
 * back to the same settings.
 */
#include "run/run_origin.hpp"

#include "core/settings_table.hpp"

namespace zxmaze {
namespace {

// A setting's value as the run keeps it, which reads back as the same value.
unsigned SettingValue(const GeneratorSettings& settings, SettingField field) {
    switch (field) {
        // Columns and rows are kept as last indices, so one is added back: LastX 39 prints 40.
        case SettingField::Columns: return settings.LastX + 1u;
        case SettingField::Rows: return settings.LastY + 1u;
        case SettingField::KeepCorridorPercent: return settings.KeepCorridorPercent;
        case SettingField::SameDirectionPercent: return settings.SameDirectionPercent;
        case SettingField::AttemptsPerNode: return settings.AttemptsPerNode;
        case SettingField::HallCount: return settings.HallCount;
        case SettingField::MaxHallSize: return settings.MaxHallSize;
        case SettingField::PillarPercent: return settings.PillarPercent;
        case SettingField::Wall2Percent: return settings.Wall2Percent;
        case SettingField::EnemyLeftPercent: return settings.EnemyLeftPercent;
        case SettingField::EnemyRightPercent: return settings.EnemyRightPercent;
        case SettingField::BoxPercent: return settings.BoxPercent;
    }
    // Reached only for a field value that no case names.
    return 0;
}

}  // namespace

// The texts are appended piece by piece: GCC 12's -Wrestrict misreads "literal" + std::to_string().
std::string RunOrigin::Arguments() const {
    std::string text = "--seed ";
    // A carried run with firstSeed 100 and run 2 gives "--seed 100 --count 2"; an uncarried run
    // gives its own seed.
    text += std::to_string(carried ? firstSeed : seed);
    if (carried) text.append(" --count ").append(std::to_string(run));
    return text;
}

std::string RunOrigin::JsonField() const {
    // A first run adds nothing to either report.
    if (!carried) return "";
    std::string text = ",\"call\":{\"first_seed\":";
    text.append(std::to_string(firstSeed)).append(",\"run\":").append(std::to_string(run)).append("}");
    return text;
}

std::string RunOrigin::ReportLine() const {
    if (!carried) return "";
    std::string text = "  run ";
    text.append(std::to_string(run)).append(" of --seed ").append(std::to_string(firstSeed));
    return text.append(": made again by ").append(Arguments()).append(", as its last run\n");
}

std::string MadeBy(const RunOrigin& origin, const GeneratorSettings& settings, bool randomNode,
                   bool closeUnreachedHalls) {
    std::string text = "seed ";
    text += std::to_string(origin.seed);
    // The seed is the run's own even when carried; the call after it names the first seed.
    if (origin.carried) {
        text.append(", run ").append(std::to_string(origin.run)).append(" of");
    } else {
        text += ", made by";
    }
    text.append(" zxmaze-cli ").append(origin.Arguments());
    for (const SettingEntry& entry : kSettingTable) {
        text.append(" ").append(entry.option).append(" ").append(std::to_string(SettingValue(settings, entry.field)));
    }
    // Flags that are off are left out rather than printed as false.
    if (randomNode) text += " --random-node";
    if (closeUnreachedHalls) text += " --close-unreached-halls";
    return text;
}

}  // namespace zxmaze
