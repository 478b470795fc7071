#pragma once

#include <cstdint>
#include <ostream>

#include "cli/cli_host.hpp"
#include "cli/cli_options.hpp"
#include "cli/run_writer.hpp"
#include "core/maze_error.hpp"
#include "generator/maze_generator.hpp"
#include "run/run_origin.hpp"

namespace zxmaze {

// Makes the maze of `seed` on `generator` as the call's options shape it (the run, then
// --close-unreached-halls). Throws MazeError where the run stops.
void GenerateRun(MazeGenerator& generator, CliHost& host, const CliOptions& options, std::uint64_t seed);

// Makes the maze of `origin.seed` on `generator` and writes it as run number `run` (its files, its
// line, its report), each record naming it as `origin` says. False when the run or a file stopped,
// with the message on `err`.
bool GenerateAndWrite(MazeGenerator& generator, CliHost& host, RunWriter& writer, const CliOptions& options,
                      std::uint64_t run, const RunOrigin& origin, std::ostream& err);

// A run stopped by a setting, as the CLI says it: the message names the setting's option.
std::string SettingMessage(const MazeError& error);

}  // namespace zxmaze
