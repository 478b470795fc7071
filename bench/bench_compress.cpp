// ZX0 compression of maze bytes as --bin writes them: the default 128 x 64 maze (8 KiB) and a
// 128 x 128 one (16 KiB), both in the byte coding; and 16 KiB of random bytes, where nearly every
// copy is short and every offset has runs of one byte.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "compress/zx0_compressor.hpp"
#include "core/settings_table.hpp"
#include "export/binary_image.hpp"
#include "export/listing.hpp"
#include "generator/maze_generator.hpp"
#include "run/maze_run.hpp"
#include "run/settings_intake.hpp"

namespace zxmaze {
namespace {

// The window's default texts but for the size; shows nothing.
class SizedHost : public RunInput, public RunDisplay {
public:
    // Width and height are kept as the texts the window's fields would hold, since a run reads
    // every setting as text.
    SizedHost(int columns, int rows) : columns_(std::to_string(columns)), rows_(std::to_string(rows)) {}

    std::string SettingText(SettingField field) const override {
        if (field == SettingField::Columns) return columns_;
        if (field == SettingField::Rows) return rows_;
        // Every other field falls back to the default text of its table entry.
        return std::string(EntryOf(field).defaultText);
    }
    std::string CodeText(CodeField field) const override { return std::string(EntryOf(field).defaultText); }
    FileCoding Coding() const override { return FileCoding::BytePerCell; }
    bool StepByStep() const override { return false; }
    std::string ListingPath() const override { return "labirint.txt"; }
    void ShowPicture(const Picture&) override {}
    void SetStatus(std::string_view) override {}
    void ShowStep(std::string_view, const Picture&) override {}
    void ShowError(std::string_view) override {}

private:
    std::string columns_;
    std::string rows_;
};

// Generates one maze with the fixed seed 7, so each benchmark compresses the same bytes on every
// run. It then assembles the binary image in the byte coding with the default code texts.
std::vector<std::uint8_t> MazeBytes(int columns, int rows) {
    SizedHost host(columns, rows);
    MazeGenerator generator;
    GenerateMaze(generator, host, host, 7);
    const auto& settings = generator.Settings();
    // The grid's bounds come from the settings the run settled on, not from the columns and rows
    // passed in.
    const std::string image = AssembleBinaryImage(generator.Grid(), settings.LastX, settings.LastY,
                                                  FileCoding::BytePerCell, ReadCodeTexts(host));
    return {image.begin(), image.end()};
}

// Times whole compressions of data; the counters give the input size and the compressed size from
// the last pass.
void CompressBytes(benchmark::State& state, const std::vector<std::uint8_t>& data) {
    std::size_t compressed = 0;
    for (auto _ : state) {
        compressed = CompressZx0(data).size();
        benchmark::DoNotOptimize(compressed);
    }
    // Set once after the loop, so they hold sizes, not rates.
    state.counters["raw"] = static_cast<double>(data.size());
    state.counters["zx0"] = static_cast<double>(compressed);
}

void CompressMaze(benchmark::State& state, int columns, int rows) { CompressBytes(state, MazeBytes(columns, rows)); }

void BM_Zx0DefaultMaze(benchmark::State& state) { CompressMaze(state, 128, 64); }
BENCHMARK(BM_Zx0DefaultMaze)->Unit(benchmark::kMillisecond);

void BM_Zx0Maze128x128(benchmark::State& state) { CompressMaze(state, 128, 128); }
BENCHMARK(BM_Zx0Maze128x128)->Unit(benchmark::kMillisecond);

void BM_Zx0RandomBytes16K(benchmark::State& state) {
    // The fixed mt19937 seed gives the same input on each run; each byte keeps only the low eight
    // bits of a 32-bit draw.
    std::mt19937 random(16384);
    std::vector<std::uint8_t> data(16384);
    for (auto& byte : data) {
        byte = static_cast<std::uint8_t>(random());
    }
    CompressBytes(state, data);
}
BENCHMARK(BM_Zx0RandomBytes16K)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zxmaze
