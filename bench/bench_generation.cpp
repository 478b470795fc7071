// A default run (128 x 64, the window's defaults) whole and phase by phase, and two other cases
// whole: a 128 x 128 maze with 30 halls of up to 8 cells, and a default run in random-node mode.
// The generator takes its vector kernels where the processor has them; ZXMAZE_PORTABLE=1 in the
// environment measures the portable ones.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/default_host.hpp"
#include "export/listing.hpp"
#include "generator/maze_generator.hpp"
#include "run/maze_run.hpp"
#include "run/settings_intake.hpp"

namespace zxmaze {
namespace {

// Says which kernels were measured.
void LabelKernels(benchmark::State& state, const MazeGenerator& generator) {
    state.SetLabel(generator.Kernels() == KernelChoice::Vector ? "vector kernels" : "portable kernels");
}

void RunListingInMemory(benchmark::State& state, DefaultHost host, bool randomNode) {
    MazeGenerator generator;
    generator.SetRandomNodeMode(randomNode);
    LabelKernels(state, generator);
    std::uint64_t seed = 0;
    for (auto _ : state) {
        GenerateMaze(generator, host, host, seed++);
        const auto& settings = generator.Settings();
        std::string listing =
            FormatListing(generator.Grid(), settings.LastX, settings.LastY, host.Coding(), ReadCodeTexts(host));
        benchmark::DoNotOptimize(listing.data());
    }
}

void BM_DefaultRunListingInMemory(benchmark::State& state) { RunListingInMemory(state, DefaultHost(), false); }
BENCHMARK(BM_DefaultRunListingInMemory)->Unit(benchmark::kMicrosecond);

// The README's picture: --columns 128 --rows 128 --halls 30 --max-hall 8.
void BM_Run128x128ThirtyHallsListingInMemory(benchmark::State& state) {
    DefaultHost host;
    host.changed = {{SettingField::Rows, "128"}, {SettingField::HallCount, "30"}, {SettingField::MaxHallSize, "8"}};
    RunListingInMemory(state, host, false);
}
BENCHMARK(BM_Run128x128ThirtyHallsListingInMemory)->Unit(benchmark::kMicrosecond);

void BM_RandomNodeRunListingInMemory(benchmark::State& state) { RunListingInMemory(state, DefaultHost(), true); }
BENCHMARK(BM_RandomNodeRunListingInMemory)->Unit(benchmark::kMicrosecond);

// Into a tmpfs folder where there is one, so the figure is the writer's cost, not the disk's.
void BM_DefaultRunListingToFile(benchmark::State& state) {
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string folder = (base / "zxmaze-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("cannot make a folder");
        return;
    }
    DefaultHost host;
    host.listingPath = folder + "/labirint.txt";
    MazeGenerator generator;
    std::uint64_t seed = 0;
    for (auto _ : state) RunMaze(generator, host, host, seed++);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DefaultRunListingToFile)->Unit(benchmark::kMicrosecond);

// Runs the run's opening once per iteration outside the timing, then times `phase`.
template <typename Phase>
void TimePhase(benchmark::State& state, int phasesBefore, Phase phase) {
    DefaultHost host;
    MazeGenerator generator;
    LabelKernels(state, generator);
    std::uint64_t seed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GenerateMaze(generator, host, host, seed);  // settles the settings and the picture
        generator.Random().Reseed(seed++);
        generator.ResetGrid();
        generator.OpenStartCell();
        if (phasesBefore >= 1) generator.PlaceHalls();
        if (phasesBefore >= 2) generator.GrowCorridors();
        state.ResumeTiming();
        phase(generator);
    }
}

void BM_PhasePlaceHalls(benchmark::State& state) {
    TimePhase(state, 0, [](MazeGenerator& generator) { generator.PlaceHalls(); });
}
BENCHMARK(BM_PhasePlaceHalls)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_PhaseGrowCorridors(benchmark::State& state) {
    TimePhase(state, 1, [](MazeGenerator& generator) { generator.GrowCorridors(); });
}
BENCHMARK(BM_PhaseGrowCorridors)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_PhaseDecorateMaze(benchmark::State& state) {
    TimePhase(state, 2, [](MazeGenerator& generator) { generator.DecorateMaze(); });
}
BENCHMARK(BM_PhaseDecorateMaze)->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_PhaseListing(benchmark::State& state) {
    DefaultHost host;
    MazeGenerator generator;
    GenerateMaze(generator, host, host, 0);
    const auto texts = ReadCodeTexts(host);
    for (auto _ : state) {
        std::string listing = FormatListing(generator.Grid(), 127, 63, FileCoding::BytePerCell, texts);
        benchmark::DoNotOptimize(listing.data());
    }
}
BENCHMARK(BM_PhaseListing)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zxmaze
