// zxmaze-cli --search as a user runs it, in-process, with --jobs 1 and 2 side by side: seeds looked
// at per second (wall clock, since the threads are the point). Conditions that each accept about one
// seed in a hundred: one the counts settle for most seeds (the dead ends fail), one on loops, which
// needs the regions of every seed, and one on the diameter, the costly fact. And what a search keeps
// instead of the matches, on facts of the counts: --stats, whose every seed's facts are counted, and
// --best, whose every seed is offered.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/run_cli.hpp"

namespace zxmaze {
namespace {

void Search(benchmark::State& state, const std::vector<std::string>& kept) {
    const std::string jobs = std::to_string(state.range(0));
    const std::string seeds = std::to_string(state.range(1));
    std::vector<std::string> args = {"--seed", "1", "--search", seeds, "--jobs", jobs};
    args.insert(args.end(), kept.begin(), kept.end());
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunCli(args, out, err);
        if (status != 0) state.SkipWithError(err.str().c_str());
        benchmark::DoNotOptimize(out.str().size());
    }
    state.counters["seeds/s"] = benchmark::Counter(
        static_cast<double>(state.range(1)) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["seeds/s/thread"] =
        benchmark::Counter(static_cast<double>(state.range(1)) * static_cast<double>(state.iterations()) /
                               static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsRate);
}

void BM_SearchOnCounts(benchmark::State& state) {
    Search(state, {"--where", "dead_ends <= 262 && unreachable_boxes == 0"});
}
BENCHMARK(BM_SearchOnCounts)
    ->Args({1, 100000})
    ->Args({2, 100000})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// Loops are known only once the regions are: every seed needs the region search.
void BM_SearchOnLoops(benchmark::State& state) { Search(state, {"--where", "loops <= 339"}); }
BENCHMARK(BM_SearchOnLoops)
    ->Args({1, 100000})
    ->Args({2, 100000})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_SearchOnDiameter(benchmark::State& state) { Search(state, {"--where", "diameter >= 920"}); }
BENCHMARK(BM_SearchOnDiameter)
    ->Args({1, 10000})
    ->Args({2, 10000})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// Every seed's dead ends, enemies and boxes counted into their distributions.
void BM_StatsOnCounts(benchmark::State& state) { Search(state, {"--stats=dead_ends,enemies,boxes"}); }
BENCHMARK(BM_StatsOnCounts)
    ->Args({1, 100000})
    ->Args({2, 100000})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// Every seed offered to the best 10 by its dead ends; the 10 written at the end.
void BM_BestOnCounts(benchmark::State& state) { Search(state, {"--best", "10", "--by", "dead_ends"}); }
BENCHMARK(BM_BestOnCounts)
    ->Args({1, 100000})
    ->Args({2, 100000})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
}  // namespace zxmaze
