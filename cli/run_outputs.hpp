#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zxmaze {

// The files a call writes, each of a kind that names it in messages.
enum class OutputKind { Listing, Picture, LevelPicture, Screen, Binary, RawBinary, Tape, Pack, Map, Tileset };

struct RunOutput {
    OutputKind kind;
    std::string option;   // the option that named it, for messages
    std::string pattern;  // its PATH as given: "{n}" becomes the run number, "-" is standard output
    // Written once after the last run, under its PATH as given (a pack; a tape without "{n}").
    bool once = false;
    // "-", or a name that resolves to the process's standard output: written there.
    bool standardOutput = false;
};

// "listing", "picture", "level picture", "screen", "binary", "raw binary", "tape", "pack", "map", "tileset picture".
const char* KindName(OutputKind kind);

// Every "{n}" in `pattern` replaced by the run number.
std::string ForRun(const std::string& pattern, std::uint64_t run);

// Whether a pattern holds "{n}".
bool HasRunNumber(const std::string& pattern);

// Whether an output's path changes from run to run.
bool Numbered(const RunOutput& output);

// The path `output` is written to in `run` (its PATH as given when it is written once).
std::string PathOf(const RunOutput& output, std::uint64_t run);

// The run from 1 to `count` in which `pattern` becomes `path`, if any.
std::optional<std::uint64_t> RunOfPath(const std::string& pattern, const std::string& path, std::uint64_t count);

// A run of `a` and a run of `b`, each from 1 to `count`, in which the two patterns become the same
// text, if there are such. A pattern without "{n}" (`numbered` false) is the same text in every run.
struct RunPair {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
};
std::optional<RunPair> PatternsMeet(const std::string& a, bool aNumbered, const std::string& b, bool bNumbered,
                                    std::uint64_t count);

}  // namespace zxmaze
