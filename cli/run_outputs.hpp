#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zxmaze {

// The files a call writes, each of a kind that names it in messages.
enum class OutputKind { Listing, Picture, Binary, Tape, Pack, Map, Tileset };

struct RunOutput {
    OutputKind kind;
    std::string option;   // the option that named it, for messages
    std::string pattern;  // its PATH as given: "{n}" becomes the run number, "-" is standard output
    // Written once after the last run, under its PATH as given (a pack; a tape without "{n}").
    bool once = false;
};

// "listing", "picture", "binary", "tape", "pack", "map", "tileset picture".
const char* KindName(OutputKind kind);

// Every "{n}" in `pattern` replaced by the run number.
std::string ForRun(const std::string& pattern, std::uint64_t run);

// The path `output` is written to in `run` (its PATH as given when it is written once).
std::string PathOf(const RunOutput& output, std::uint64_t run);

// The path the writer is given for a PATH: standard output for "-".
std::string WritePath(const std::string& path);

bool IsStandardOutput(const std::string& pattern);

// Why these outputs cannot be written by a call of `count` runs, or nothing: an empty PATH, more
// than one "-", or two of them naming the same file in one call (the same path after "{n}", or the
// same existing regular file by another name).
std::optional<std::string> OutputsProblem(const std::vector<RunOutput>& outputs, std::uint64_t count);

// The same for the paths of one run, checked again just before they are written (two patterns with
// "{n}" that meet only after the first thousand runs, a file linked meanwhile).
std::optional<std::string> RunPathsProblem(const std::vector<RunOutput>& outputs, std::uint64_t run);

}  // namespace zxmaze
