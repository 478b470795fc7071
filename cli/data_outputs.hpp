#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.hpp"
#include "cli/file_spool.hpp"
#include "cli/tape_blocks.hpp"
#include "core/maze_grid.hpp"
#include "core/picture.hpp"
#include "core/settings_table.hpp"
#include "export/data_file.hpp"
#include "export/level_viewer.hpp"
#include "export/maze_data.hpp"
#include "export/tape_image.hpp"
#include "run/run_input.hpp"

namespace zxmaze {

// Why the game-data options cannot be written with these settings and the game's code blocks, as
// "--option: reason", or nothing. Checked before any run, so nothing is written when they cannot be.
std::optional<std::string> DataOptionProblem(const CliOptions& options, const RunInput& host,
                                             const std::vector<CodeBlock>& code = {});

// The bytes of one run's files, made before any of them is written.
struct RunFiles {
    std::string listing;              // --output, in its --format
    std::string binary;               // --bin (ZX0 data with --compress); empty when no output needs the bytes
    std::string rawBinary;            // --raw-bin: the bytes as they are, also with --compress
    std::string screen;               // --scr, and the loading screen of the run's tape; empty without them
    std::optional<std::string> tape;  // --tap with "{n}": this run's tape
    std::vector<MazeObject> objects;  // with --objects
};

// What each run writes from its maze: --output in its --format, --bin, --tap; and, after the
// last run, the pack and the tape of every run. Every file's bytes come from the one MazeData
// a run makes, so a step that changes the bytes changes them everywhere.
class DataOutputs {
public:
    // `code`: the game's code blocks, which go on every tape after the mazes.
    DataOutputs(const CliOptions& options, const RunInput& host, std::vector<CodeBlock> code = {})
        : options_(options), host_(host), code_(std::move(code)), nextTapeStart_(options.tapeStart) {}

    // The files of one run's finished maze; the pack and the tape of every run keep their part.
    // Throws MazeError when the maze does not fit on the tape (a compressed one from --org, or one of
    // the runs the loader puts one after another).
    // `madeBy` goes in a comment above the maze's data in a labelled file and the pack.
    // `ends` are the level's start and exit (the report's), which --objects writes as constants.
    RunFiles MakeRun(std::uint64_t run, const MazeGrid& grid, int lastX, int lastY, const Picture& picture,
                     const std::string& madeBy, const LevelEnds& ends);
    // What holds every run, written after the last one: the pack and a tape named without {n}, each
    // kept on disk while the runs are made (see FileSpool). Call once, after the last run.
    FileSpool& Pack();
    FileSpool& Tape();
    // Whether --tap names one tape for every run (no {n}), written after the last run.
    bool TapeOnce() const;

private:
    bool NeedsBytes() const;
    // The tape's BASIC loader with --loader: its name and how it ends (with --viewer, by starting the
    // viewer at `viewer`).
    std::optional<TapeLoader> Loader(std::optional<unsigned> viewer = std::nullopt) const;
    // The viewer of `levels` at `start`, as the tape's last file.
    TapeFile ViewerFile(unsigned start, const std::vector<ViewerLevel>& levels) const;

    const CliOptions& options_;
    const RunInput& host_;
    FileSpool pack_{"pack"};
    PackSummary packSummary_;
    std::vector<CodeBlock> code_;
    // The tape of every run: its mazes' blocks on disk, what its loader will say of its files, and
    // the first run's loading screen, which goes before the mazes.
    FileSpool tape_{"tape"};
    TapeContents tapeContents_;
    std::uint64_t tapeMazes_ = 0;
    std::string tapeScreen_;
    // Where the next run's maze goes on a tape of every run: with the loader after the one before.
    unsigned nextTapeStart_;
    std::vector<ViewerLevel> viewerLevels_;  // with --viewer, the runs of a tape of every run
};

}  // namespace zxmaze
