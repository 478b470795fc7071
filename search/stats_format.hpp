#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "report/fact_filter.hpp"
#include "search/fact_distribution.hpp"

namespace zxmaze {

// What a search with Keep::Stats found: over which seeds, how many matched, and each fact's
// distribution over the matches.
struct SearchStats {
    std::uint64_t firstSeed = 0;
    std::uint64_t seeds = 0;  // looked at, from firstSeed on
    std::uint64_t matches = 0;
    std::vector<std::pair<Fact, FactSummary>> facts;
};

// A line on the seeds and matches, then a table: a line per fact, its least, 10th, 50th, 90th
// percentile and greatest value in columns.
std::string FormatStatsTable(const SearchStats& stats);
// One line of JSON: {"first_seed":..,"seeds":..,"matches":..,"facts":{"dead_ends":{"min":..,"p10":..,
// "p50":..,"p90":..,"max":..},..}}, the facts in the table's order (none without a match).
std::string FormatStatsJson(const SearchStats& stats);

}  // namespace zxmaze
