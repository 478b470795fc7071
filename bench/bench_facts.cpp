// The facts of --report beside the run they describe: a default run without them, the facts of
// default mazes alone (all of them, and all but the diameter), and the run with them.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/default_host.hpp"
#include "generator/maze_generator.hpp"
#include "report/maze_report.hpp"
#include "run/maze_run.hpp"

namespace zxmaze {
namespace {

void BM_DefaultRunWithoutFacts(benchmark::State& state) {
    DefaultHost host;
    MazeGenerator generator;
    std::uint64_t seed = 0;
    for (auto _ : state) {
        GenerateMaze(generator, host, host, seed++);
        benchmark::DoNotOptimize(generator.Grid().Cell(0, 0));
    }
}
BENCHMARK(BM_DefaultRunWithoutFacts)->Unit(benchmark::kMicrosecond);

// Argument 1: every fact; 0: all but the diameter, as a search whose condition does not name it.
void BM_FactsOfDefaultMaze(benchmark::State& state) {
    // Sixty-four mazes made beforehand, taken in turn, so no one maze's shape decides the figure.
    const bool withDiameter = state.range(0) != 0;
    DefaultHost host;
    MazeGenerator generator;
    std::vector<MazeGrid> finished;
    std::vector<MazeGrid> grown;
    std::vector<Picture> shown;
    for (std::uint64_t seed = 0; seed < 64; ++seed) {
        GenerateMaze(generator, host, host, seed);
        finished.push_back(generator.Grid());
        grown.push_back(generator.GridAfterGrowth());
        shown.push_back(generator.Preview());
    }
    const auto& settings = generator.Settings();
    MazeAnalyser analyser;  // kept from maze to maze, as a search thread keeps it
    std::size_t next = 0;
    for (auto _ : state) {
        const MazeReport report =
            analyser.Analyse(finished[next], grown[next], shown[next], settings.LastX, settings.LastY, withDiameter);
        benchmark::DoNotOptimize(report.diameter);
        benchmark::DoNotOptimize(report.openRegions);
        next = (next + 1) % finished.size();
    }
}
BENCHMARK(BM_FactsOfDefaultMaze)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_DefaultRunWithFacts(benchmark::State& state) {
    DefaultHost host;
    MazeGenerator generator;
    MazeAnalyser analyser;
    std::uint64_t seed = 0;
    for (auto _ : state) {
        GenerateMaze(generator, host, host, seed++);
        const auto& settings = generator.Settings();
        const MazeReport report = analyser.Analyse(generator.Grid(), generator.GridAfterGrowth(), generator.Preview(),
                                                   settings.LastX, settings.LastY);
        benchmark::DoNotOptimize(report.diameter);
    }
}
BENCHMARK(BM_DefaultRunWithFacts)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zxmaze
