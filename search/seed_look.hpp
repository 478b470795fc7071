#pragma once

#include <cstdint>
#include <optional>

#include "generator/maze_generator.hpp"
#include "report/fact_filter.hpp"
#include "report/maze_report.hpp"
#include "run/run_display.hpp"
#include "search/seed_search.hpp"

namespace zxmaze {

// What one search thread looks at seeds with: a generator, the facts' analyser with its buffers,
// and a display that shows nothing. Each seed's run is a first run.
class SeedLooker {
public:
    explicit SeedLooker(const SearchRuns& runs);

    // Makes the run of `seed`. Without `where` it matches and no fact is worked out; with it, the
    // facts are worked out stage by stage, each only while the condition is not settled without
    // it. For a match, the facts through `needed` are then worked out too and returned (those of
    // later stages hold what was found, or 0). Throws MazeError where the run or a step of the
    // condition stops.
    std::optional<FactValues> Look(std::uint64_t seed, const FactFilter* where, std::optional<FactStage> needed);

private:
    class SilentDisplay : public RunDisplay {
    public:
        void ShowPicture(const Picture&) override {}
        void SetStatus(std::string_view) override {}
        void ShowStep(std::string_view, const Picture&) override {}
        void ShowError(std::string_view) override {}
    };

    const SearchRuns runs_;  // a copy: the caller's may be a temporary
    MazeGenerator generator_;
    MazeAnalyser analyser_;
    SilentDisplay display_;
};

}  // namespace zxmaze
