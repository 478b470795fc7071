#pragma once

#include <cstdint>

#include "generator/maze_generator.hpp"
#include "run/run_display.hpp"
#include "run/run_input.hpp"

namespace zxmaze {

// One press of "Maze generation", as both front ends make it: the settings intake, the grown and
// decorated maze shown as it grows, and the listing. State carries over in `generator` from one
// run to the next. Throws MazeError where the run stops; what it had done by then stays done.
void RunMaze(MazeGenerator& generator, const RunInput& input, RunDisplay& display, std::uint64_t seed);

// The run without its last step, the listing: everything up to the decorated maze.
void GenerateMaze(MazeGenerator& generator, const RunInput& input, RunDisplay& display, std::uint64_t seed);

// RunMaze as the user sees it: the error of a run that stops is shown. Returns whether the run completed.
bool RunAndReport(MazeGenerator& generator, const RunInput& input, RunDisplay& display, std::uint64_t seed);

}  // namespace zxmaze
