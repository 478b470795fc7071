#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.hpp"
#include "export/maze_data.hpp"
#include "export/tape_image.hpp"
#include "core/settings_table.hpp"
#include "generator/maze_generator.hpp"
#include "run/run_input.hpp"

namespace zxmaze {

// Why the game-data options cannot be written with these settings, as "--option: reason", or
// nothing. Checked before any run, so nothing is written when they cannot be.
std::optional<std::string> DataOptionProblem(const CliOptions& options, const RunInput& host);

// What each run writes from its maze: --output in its --format, --bin, --tap; and, after the
// last run, the pack and the tape of every run. Every file's bytes come from the one MazeData
// a run makes (MakeRunData), so a step that changes the bytes changes them everywhere.
class DataOutputs {
public:
    DataOutputs(const CliOptions& options, const RunInput& host) : options_(options), host_(host) {}

    // Writes the run's files; throws MazeError. The listing's errors are the window's own, the
    // other files' name the file.
    void WriteRun(std::uint64_t run, const MazeGenerator& generator, const std::string& listingPath);
    // Writes what holds every run: the pack and a tape named without {n}.
    void Finish();

    // The objects of the last run written, when --objects asked for them.
    const std::vector<MazeObject>& Objects() const { return objects_; }
    // The size of the last run's --bin bytes (ZX0 data with --compress).
    std::size_t BinarySize() const { return binarySize_; }

private:
    MazeData MakeRunData(const MazeGenerator& generator) const;
    bool NeedsBytes() const;
    bool TapePerRun() const;

    const CliOptions& options_;
    const RunInput& host_;
    std::vector<MazeData> packed_;
    std::vector<TapeFile> tapeFiles_;
    std::vector<MazeObject> objects_;
    std::size_t binarySize_ = 0;
};

}  // namespace zxmaze
