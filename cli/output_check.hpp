#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/path_resolution.hpp"
#include "cli/run_outputs.hpp"

namespace zxmaze {

// The files a whole call writes, resolved once before its first byte is written: each output's
// folder by its real path, the last name through its links, and the files already there (for a
// name with "{n}", the ones in its folder that some run of the call would write). From that table
// the check tells whether two different outputs meet in any two runs, by name or by file, without
// making every run's path. The same output may meet itself from run to run: it is replaced. Any
// outputs may meet on /dev/null (or /dev/zero), which keeps nothing that a second write could lose.
// Sets `standardOutput` of each output that is "-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"
// (also through links), or another name of the file standard output is, where that file takes one
// writer at a time (a regular file or a pipe; not a terminal or /dev/null).
void MarkStandardOutputs(std::vector<RunOutput>& outputs);

class OutputCheck {
public:
    // `outputs` are kept by reference; MarkStandardOutputs has been called on them.
    OutputCheck(const std::vector<RunOutput>& outputs, std::uint64_t count);

    // Why the call cannot write these outputs (a usage error), or nothing.
    std::optional<std::string> Problem() const;

    // Why a file the call reads (`what` names it: "--from-tmx 'm.tmx'") cannot be read by it: it is
    // one of the outputs. Or nothing.
    std::optional<std::string> InputProblem(const std::string& what, const std::string& path) const;

private:
    // What one output may name: its folder resolved and its name as a pattern, or a place known
    // for one run (a link followed, a name with "{n}" in its folder); and the files there now.
    struct Place {
        std::size_t output = 0;
        std::string text;  // with "{n}" where `numbered`
        bool numbered = false;
        std::uint64_t run = 0;  // the run whose path this is; 0 for every run
    };
    struct Existing {
        std::size_t output = 0;
        std::uint64_t run = 0;
        FileIdentity identity;
    };

    void Resolve(std::size_t index);
    void AddPath(std::size_t index, const std::string& path, std::uint64_t run);

    const std::vector<RunOutput>& outputs_;
    std::uint64_t count_;
    std::vector<Place> places_;
    std::vector<Existing> existing_;
};

}  // namespace zxmaze
