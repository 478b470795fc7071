#pragma once

#include <cstdint>
#include <ostream>

#include "cli/cli_host.hpp"
#include "cli/cli_options.hpp"
#include "cli/run_writer.hpp"

namespace zxmaze {

// zxmaze-cli --search: looks at options.search seeds from `firstSeed` on, each as a first run (so
// `--seed S` alone makes the same maze), on --jobs threads; prints and writes the runs --where
// accepts in seed order through `writer`, numbered from 1, until --find of them. The output is the
// same for any number of threads. On a terminal, stderr shows how far it got. Returns the exit
// status.
int RunSearch(const CliOptions& options, CliHost& host, RunWriter& writer, std::uint64_t firstSeed, std::ostream& err);

}  // namespace zxmaze
