/*
 * Turns what a Keep::Stats search found into text: a plain table for reading, or one line of JSON.
 * Both start from the same seed range and match count and walk `stats.facts` in its own order, so
 * table rows and JSON keys come out alike. With no facts, the table is the seeds line alone and
 * the JSON holds an empty facts object.
 */
#include "search/stats_format.hpp"

#include <algorithm>

namespace zxmaze {
namespace {

// Pads on the left only; text as long as the width or longer comes back whole, never cut. For
// example, "7" at width 3 gives "  7".
std::string RightAligned(const std::string& text, std::size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// The seed range is written only when at least one seed was looked at. Its last seed is `firstSeed
// + (seeds - 1)`, bracketed so that a range ending at 2^64 - 1 does not overflow on the way;
// firstSeed 10 with 3 seeds gives "10 to 12".
std::string SeedsLine(const SearchStats& stats) {
    std::string line = std::to_string(stats.matches) + (stats.matches == 1 ? " match" : " matches") + " in " +
                       std::to_string(stats.seeds) + (stats.seeds == 1 ? " seed" : " seeds");
    if (stats.seeds > 0) {
        line +=
            " (" + std::to_string(stats.firstSeed) + " to " + std::to_string(stats.firstSeed + (stats.seeds - 1)) + ")";
    }
    return line + "\n";
}

}  // namespace

std::string FormatStatsTable(const SearchStats& stats) {
    std::string text = SeedsLine(stats);
    if (stats.facts.empty()) return text;
    // The starting widths fit the header words "fact" and "min"/"p10"/"max". All five value
    // columns share one width, set by the longest printed max.
    std::size_t nameWidth = 4;
    std::size_t width = 3;
    for (const auto& [fact, summary] : stats.facts) {
        nameWidth = std::max(nameWidth, FactName(fact).size());
        width = std::max(width, std::to_string(summary.max).size());
    }
    const auto row = [&](const std::string& name, const std::vector<std::string>& cells) {
        // nameWidth is at least every fact name's length and the header's, so this subtraction
        // cannot wrap.
        std::string line = name + std::string(nameWidth - name.size(), ' ');
        for (const std::string& cell : cells) line += "  " + RightAligned(cell, width);
        return line + "\n";
    };
    text += row("fact", {"min", "p10", "p50", "p90", "max"});
    for (const auto& [fact, summary] : stats.facts) {
        text += row(std::string(FactName(fact)),
                    {std::to_string(summary.min), std::to_string(summary.p10), std::to_string(summary.p50),
                     std::to_string(summary.p90), std::to_string(summary.max)});
    }
    return text;
}

std::string FormatStatsJson(const SearchStats& stats) {
    std::string json = "{\"first_seed\":" + std::to_string(stats.firstSeed) +
                       ",\"seeds\":" + std::to_string(stats.seeds) + ",\"matches\":" + std::to_string(stats.matches) +
                       ",\"facts\":{";
    // Puts a comma before every fact entry but the first.
    bool first = true;
    for (const auto& [fact, summary] : stats.facts) {
        json += (first ? "\"" : ",\"") + std::string(FactName(fact)) + "\":{\"min\":" + std::to_string(summary.min) +
                ",\"p10\":" + std::to_string(summary.p10) + ",\"p50\":" + std::to_string(summary.p50) +
                ",\"p90\":" + std::to_string(summary.p90) + ",\"max\":" + std::to_string(summary.max) + "}";
        first = false;
    }
    // Closes the facts object, then the outer one.
    return json + "}}\n";
}

}  // namespace zxmaze
