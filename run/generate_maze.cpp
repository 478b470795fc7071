#include "run/maze_run.hpp"

#include <string>

#include "run/growth_steps.hpp"
#include "run/settings_intake.hpp"

// A run up to its decorated maze, apart from the listing's file (maze_run.cpp): a front end that writes
// no files, the web page, builds its runs from this alone.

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

}  // namespace zxmaze
