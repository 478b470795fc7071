#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_host.hpp"
#include "cli/cli_options.hpp"
#include "cli/data_outputs.hpp"
#include "cli/output_check.hpp"
#include "cli/run_outputs.hpp"
#include "core/maze_grid.hpp"
#include "core/picture.hpp"
#include "io/file_signals.hpp"
#include "io/held_devices.hpp"

namespace zxmaze {

// One finished maze, generated or read from a map, as its files and report take it.
struct FinishedMaze {
    const MazeGrid& grid;
    const MazeGrid& grown;  // after the corridors grew, before decoration
    int lastX = 0;
    int lastY = 0;
    const Picture& picture;
    // How it was made, for the comment above its data in a labelled file or pack (empty: none).
    std::string madeBy;
    // A line the text report starts with (empty: none).
    std::string reportLine;
};

// What a call writes and where its lines go, for each maze it finishes: the listing, then the
// run's line (and report), then its other files; after the last run, what holds every run.
class RunWriter {
public:
    // `code`: the game's code blocks (--code), read before, for the tapes.
    RunWriter(const CliOptions& options, const CliHost& host, std::ostream& out, std::ostream& err,
              std::vector<CodeBlock> code = {});

    // Why the outputs cannot be written (a usage error), or nothing: checked for every run of the
    // call at once, before anything is written.
    std::optional<std::string> Problem() const { return check_->Problem(); }

    // Why the call cannot read the file `path` (`what` names it): it is one of its outputs.
    std::optional<std::string> InputProblem(const std::string& what, const std::string& path) const {
        return check_->InputProblem(what, path);
    }

    // Writes the files of one maze: the listing, then its line (and report), then the rest.
    // `line` is the run's line without --report=json; `jsonHead` the fields that start its JSON
    // object with it. False when a file or the line could not be written, with the message out.
    bool WriteMaze(std::uint64_t run, const FinishedMaze& maze, const std::string& line, const std::string& jsonHead,
                   const std::function<std::string()>& map);

    // Writes what holds every run: the pack, one tape.
    bool Finish();

private:
    bool Write(const RunOutput& output, std::uint64_t run, std::string_view bytes);

    const CliOptions& options_;
    DataOutputs data_;
    std::ostream& err_;
    std::ostream* lines_ = nullptr;
    std::vector<RunOutput> outputs_;
    std::unique_ptr<OutputCheck> check_;
    std::set<std::string> tilesetFolders_;
    // Set up once for the call's files, not again for each.
    RemovalHandlersKept removalHandlers_;
    HeldDevices devices_;
};

// Flushes what the call has printed; false, with the message on stderr, when the output failed.
// (The reader of a pipe having gone ends the process in DescriptorOutput before this.)
bool Flushed(std::ostream& stream, std::ostream& err);

}  // namespace zxmaze
