#include "run/maze_run.hpp"

#include <new>
#include <string>

#include "core/maze_error.hpp"
#include "export/listing.hpp"
#include "io/safe_file_writer.hpp"
#include "run/growth_steps.hpp"
#include "run/settings_intake.hpp"

namespace zxmaze {

std::string StepStatus(std::uint16_t maxNodeCount) { return "макс.количество узлов: " + std::to_string(maxNodeCount); }

void GenerateMaze(MazeGenerator& generator, const RunInput& input, RunDisplay& display, std::uint64_t seed) {
    generator.StartRun(seed);
    display.ShowPicture(generator.Preview());
    display.SetStatus("");

    ReadSettings(input, generator.MutableSettings());

    GrowthSteps steps(input, display);
    generator.GrowMaze(steps);
    display.SetStatus("Maximal volume of nodes: " + std::to_string(generator.State().MaxNodeCount));
    generator.DecorateMaze();
}

void RunMaze(MazeGenerator& generator, const RunInput& input, RunDisplay& display, std::uint64_t seed) {
    GenerateMaze(generator, input, display, seed);
    // The listing replaces the file whole or leaves the previous one untouched.
    const GeneratorSettings& settings = generator.Settings();
    WriteFileSafely(input.ListingPath(), FormatListing(generator.Grid(), settings.LastX, settings.LastY, input.Coding(),
                                                       ReadCodeTexts(input)));
}

bool RunAndReport(MazeGenerator& generator, const RunInput& input, RunDisplay& display, std::uint64_t seed) {
    try {
        RunMaze(generator, input, display, seed);
        return true;
    } catch (const MazeError& error) {
        display.ShowError(error.DisplayText());
        return false;
    } catch (const std::bad_alloc&) {
        // Nothing was written: the listing is made whole in memory before its file is touched.
        display.ShowError("Out of memory.");
        return false;
    }
}

}  // namespace zxmaze
