#pragma once

#include <cstdint>
#include <ostream>

#include "cli/cli_host.hpp"
#include "cli/cli_options.hpp"
#include "cli/run_writer.hpp"

namespace zxmaze {

// zxmaze-cli --search: looks at options.search seeds from `firstSeed` on, each as a first run (so
// `--seed S` alone makes the same maze), on --jobs threads; prints and writes the runs --where
// accepts in seed order through `writer`, numbered from 1, until --find of them; or with --best the
// best K, best first; or with --stats prints the facts' distribution on `out` instead. The output
// is the same for any number of threads. On a terminal, stderr shows how far it got; at the end it
// gets one closing line. Ctrl-C stops the search where it got to, writes what holds the matches so
// far (a pack, one tape) and says where to go on from (status 130). Returns the exit status.
int RunSearch(const CliOptions& options, CliHost& host, RunWriter& writer, std::uint64_t firstSeed, std::ostream& out,
              std::ostream& err);

}  // namespace zxmaze
