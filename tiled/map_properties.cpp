/*
 * Builds the name and value properties a written map records. PropertiesOfRun lists the seed, the
 * carried run's first seed and place, every setting in kSettingTable order and the two switches,
 * then appends CodingProperties. CodingProperties gives the coding and one "Code<name>" entry per
 * code, in kCodeTable order.
 */
#include "tiled/map_properties.hpp"

namespace zxmaze {

std::vector<MapProperty> CodingProperties(bool halfByte, const std::array<std::string, kCodeCount>& codeTexts) {
    std::vector<MapProperty> properties = {{"Coding", halfByte ? "half-byte per cell" : "byte per cell"}};
    for (const CodeEntry& entry : kCodeTable) {
        properties.push_back({"Code" + std::string(entry.name), codeTexts[IndexOf(entry.field)]});
    }
    return properties;
}

std::vector<MapProperty> PropertiesOfRun(const MapRunFacts& facts) {
    std::vector<MapProperty> properties = {{"Seed", std::to_string(facts.seed)}};
    if (facts.carried) {
        // Made again by --seed FirstSeed --count Run, as its last run.
        properties.push_back({"FirstSeed", std::to_string(facts.firstSeed)});
        properties.push_back({"Run", std::to_string(facts.run)});
    }
    for (const SettingEntry& entry : kSettingTable) {
        properties.push_back({std::string(entry.name), facts.settingTexts[IndexOf(entry.field)]});
    }
    properties.push_back({"RandomNode", facts.randomNode ? "true" : "false"});
    // CloseUnreachedHalls is written only when set, while RandomNode is always written, as true or
    // false.
    if (facts.closeUnreachedHalls) properties.push_back({"CloseUnreachedHalls", "true"});
    const std::vector<MapProperty> coding = CodingProperties(facts.halfByte, facts.codeTexts);
    properties.insert(properties.end(), coding.begin(), coding.end());
    return properties;
}

}  // namespace zxmaze
