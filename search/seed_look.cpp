#include "search/seed_look.hpp"

#include "run/maze_run.hpp"

namespace zxmaze {

SeedLooker::SeedLooker(const SearchRuns& runs) : runs_(runs) { generator_.SetRandomNodeMode(runs.randomNode); }

// A condition such as `dead_ends <= 250 && unreachable_boxes == 0` looks for regions only in the
// mazes whose dead ends pass; the diameter's search stops as soon as the bounds it has found
// settle the condition: `diameter >= 900` is false once no cell can be farther than 899 from
// another.
std::optional<FactValues> SeedLooker::Look(std::uint64_t seed, const FactFilter* where,
                                           std::optional<FactStage> needed) {
    generator_.Restart();
    GenerateMaze(generator_, runs_.input, display_, seed);
    if (runs_.closeUnreachedHalls) generator_.CloseUnreachedHalls();
    if (!where && !needed) return FactValues{};
    const auto& settings = generator_.Settings();
    const int maxNodes = generator_.State().MaxNodeCount;
    MazeReport report = analyser_.Counts(generator_.Grid(), generator_.GridAfterGrowth(), generator_.Preview(),
                                         settings.LastX, settings.LastY);
    const auto values = [&] { return FactValuesOf(report, seed, maxNodes); };
    const auto wants = [&](FactStage stage) { return needed && *needed >= stage; };

    std::optional<bool> decided = where ? where->Decide(values(), FactStage::Counts) : std::optional(true);
    if (decided == false) return std::nullopt;
    if (decided && !wants(FactStage::Regions)) return values();
    const bool diameter = wants(FactStage::Diameter) || (!decided && where->NeedsDiameter());
    analyser_.AddRegions(report, diameter);
    FactRanges ranges = FactRangesOf(values(), FactStage::Regions);
    if (!decided) decided = where->Decide(ranges);
    // A condition without the diameter is settled by the regions.
    if (!decided && !where->NeedsDiameter()) decided = where->Accepts(values());
    if (decided == false) return std::nullopt;
    if (decided && !wants(FactStage::Diameter)) return values();
    const bool complete = analyser_.AddDiameter(report, [&](int least, int most) {
        if (decided) return false;  // accepted already: the diameter itself is wanted
        ranges[static_cast<std::size_t>(Fact::Diameter)] = {static_cast<std::uint64_t>(least),
                                                            static_cast<std::uint64_t>(most)};
        decided = where->Decide(ranges);
        return decided == false || (decided && !wants(FactStage::Diameter));
    });
    if (complete && !decided) decided = where->Accepts(values());
    return *decided ? std::optional(values()) : std::nullopt;
}

}  // namespace zxmaze
