#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/settings_table.hpp"
#include "export/data_syntax.hpp"
#include "export/listing.hpp"
#include "generator/maze_generator.hpp"
#include "report/maze_report.hpp"
#include "run/run_display.hpp"
#include "run/run_input.hpp"

namespace zxmaze {

// What the page's form holds: the window's fields and radio groups, as texts.
struct WebSettings {
    std::array<std::string, kSettingCount> settingTexts;
    CodeTexts codeTexts;
    bool halfByte = false;
    bool randomNode = false;

    // The defaults of the settings table, as the window opens.
    static WebSettings Defaults();
};

// The growth as the window shows it step by step, kept so that the page can play it back at its own
// pace: after step k the cells of changes[stepEnds[k-1] .. stepEnds[k]) are painted, each as
// (y * 128 + x) << 8 | element; the status line changes at the steps of statusSteps.
struct GrowthRecord {
    std::vector<std::uint32_t> stepEnds;
    std::vector<std::uint32_t> changes;
    std::vector<std::uint32_t> statusSteps;
    std::vector<std::string> statusTexts;
};

// One press of "Maze generation".
struct WebRun {
    bool ok = false;
    std::string error;        // the window's message, when a setting stopped the run
    std::string errorOption;  // the setting's CLI option ("--columns"), when a setting stopped it
    std::string status;       // "Maximal volume of nodes: N"
    std::string listing;      // labirint.txt's bytes
    // The picture's element codes, 128 x 128, rows from the top: the page paints each as a 4 x 4 block
    // of its colour (palette) on the white 600 x 600 picture, as preview/picture_pixels.hpp does. 16 KB
    // handed to JavaScript a run, where the finished RGB picture would be 1 MB.
    std::vector<std::uint8_t> cells;
    GrowthRecord growth;  // when asked for step by step
};

// A file of the last good run, as zxmaze-cli writes it for the same seed and settings.
struct WebFileRequest {
    std::string kind;  // "bin", "data", "tap", "tmx"
    std::string format = "asm";
    std::optional<std::string> label;
    bool objects = false;
    bool zx0 = false;
    bool loader = false;
    std::string org = "32768";
};

struct WebFile {
    bool ok = false;
    std::string error;  // as zxmaze-cli says it, after the option's name
    std::string bytes;
};

// The level picture of the last good run (zxmaze-cli --level-png's pixels).
struct WebPicture {
    bool ok = false;
    std::string error;  // as zxmaze-cli says it
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // RGB, rows from the top
};

// The page's engine: the window's part of a run (a RunInput and a RunDisplay) over the form's
// texts. Every run is a first run, as zxmaze-cli --seed makes it, so a seed and the settings
// name one maze; a run that a setting stops leaves the last good maze and its files in place.
class WebEngine {
public:
    WebEngine();

    WebRun Run(const WebSettings& settings, std::uint64_t seed, bool stepByStep);
    WebFile File(const WebFileRequest& request) const;
    // The facts of the last good run, as zxmaze-cli --report writes them after the run's line.
    std::string Report() const;
    // Its level picture at `cellSize` pixels a cell (the text of the page's field, as --cell-size reads it).
    WebPicture LevelPicture(const std::string& cellSize) const;

    // The seeds from `first` on, `count` of them, whose maze `where` accepts. Throws MazeError
    // for a bad condition.
    std::vector<std::uint64_t> Search(const WebSettings& settings, std::uint64_t first, std::uint64_t count,
                                      const std::string& where);
    // Why `where` is no condition, or nothing.
    static std::optional<std::string> WhereProblem(const std::string& where);

    // The native benchmark's loop (BM_DefaultRunListingInMemory) inside the module: `count` default
    // runs from consecutive seeds, each listed into memory, so that the engine's own speed in a
    // browser is measured without the page's calls. Gives the listings' bytes, used so nothing is
    // left out by the compiler.
    static std::size_t DefaultRunListings(std::uint64_t firstSeed, int count);

private:
    std::unique_ptr<MazeGenerator> current_;  // the last good run
    std::unique_ptr<MazeGenerator> next_;     // the run being made
    WebSettings settings_;
    std::uint64_t seed_ = 0;
    bool hasRun_ = false;
};

}  // namespace zxmaze
