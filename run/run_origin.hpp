#pragma once

#include <cstdint>
#include <string>

#include "generator/settings.hpp"

namespace zxmaze {

// Which run of a call a maze is, so that what the call records of it makes it again in one call.
// The generator carries state from one run to the next, as the window's does, so a run after the
// first (without --fresh) is made by the call's first seed and its place among the runs, not by
// its own seed alone; run 1, every run with --fresh and every run of a search start as a first run.
struct RunOrigin {
    std::uint64_t seed = 0;       // the seed the run reseeds with
    std::uint64_t firstSeed = 0;  // the call's first seed
    std::uint64_t run = 1;        // its place among the call's runs
    bool carried = false;         // it starts from the state the runs before it left

    // The arguments that make it again: "--seed 101", or "--seed 100 --count 2" (as the last run).
    std::string Arguments() const;
    // For a carried run, the JSON report's field after "seed": ,"call":{"first_seed":100,"run":2}.
    std::string JsonField() const;
    // For a carried run, the text report's line that says how it is made again.
    std::string ReportLine() const;
};

// How a run was made, for the comment above its data: its seed, and the call that makes it again
// with every setting as the run read it, "seed 101, run 2 of zxmaze-cli --seed 100 --count 2
// --columns 40 ... --boxes 5" ("seed 100, made by zxmaze-cli --seed 100 ..." for a first run). The CLI's
// files and the web page's say it alike.
std::string MadeBy(const RunOrigin& origin, const GeneratorSettings& settings, bool randomNode,
                   bool closeUnreachedHalls);

}  // namespace zxmaze
