#include "cli/run_outputs.hpp"

#include <sys/stat.h>

#include <algorithm>

#include "cli/message_text.hpp"

namespace zxmaze {
namespace {

constexpr std::string_view kRunNumber = "{n}";

bool HasRunNumber(const std::string& pattern) { return pattern.find(kRunNumber) != std::string::npos; }

// Whether `pattern` becomes `path` for a run from 1 to `count`: the digits standing at the first
// "{n}" are tried at every length.
bool CanBecome(const std::string& pattern, const std::string& path, std::uint64_t count) {
    const auto at = pattern.find(kRunNumber);
    if (path.compare(0, at, pattern, 0, at) != 0) return false;
    std::uint64_t run = 0;
    for (std::size_t end = at; end < path.size() && end - at < 20; ++end) {
        const char digit = path[end];
        if (digit < '0' || digit > '9' || (end == at && digit == '0')) return false;
        run = run * 10 + static_cast<std::uint64_t>(digit - '0');
        if (run > count) return false;
        if (ForRun(pattern, run) == path) return true;
    }
    return false;
}

// Whether an output's path changes from run to run.
bool Numbered(const RunOutput& output) { return !output.once && HasRunNumber(output.pattern); }

// Whether two outputs name the same path in some run. Two patterns with "{n}" are compared run by
// run for the first thousand runs, where every real clash shows; each run's paths are compared
// again before they are written.
bool SamePath(const RunOutput& a, const RunOutput& b, std::uint64_t count) {
    const bool aNumbered = Numbered(a);
    const bool bNumbered = Numbered(b);
    if (aNumbered == bNumbered && a.pattern == b.pattern) return true;
    if (!aNumbered && !bNumbered) return false;
    if (aNumbered != bNumbered) {
        return aNumbered ? CanBecome(a.pattern, b.pattern, count) : CanBecome(b.pattern, a.pattern, count);
    }
    for (std::uint64_t run = 1; run <= std::min<std::uint64_t>(count, 1000); ++run) {
        if (ForRun(a.pattern, run) == ForRun(b.pattern, run)) return true;
    }
    return false;
}

// The same existing regular file under two names (a link, "-" and /dev/stdout, ...).
bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    const auto look = [](const std::string& path, struct stat& info) {
        return IsStandardOutput(path) ? ::fstat(1, &info) == 0 : ::stat(path.c_str(), &info) == 0;
    };
    return look(a, first) && look(b, second) && S_ISREG(first.st_mode) && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace

const char* KindName(OutputKind kind) {
    switch (kind) {
        case OutputKind::Listing: return "listing";
        case OutputKind::Picture: return "picture";
        case OutputKind::Binary: return "binary";
        case OutputKind::Tape: return "tape";
        case OutputKind::Pack: return "pack";
        case OutputKind::Map: return "map";
        case OutputKind::Tileset: return "tileset picture";
    }
    return "file";
}

std::string ForRun(const std::string& pattern, std::uint64_t run) {
    const std::string number = std::to_string(run);
    std::string path;
    std::size_t from = 0;
    for (auto at = pattern.find(kRunNumber); at != std::string::npos; at = pattern.find(kRunNumber, from)) {
        path.append(pattern, from, at - from).append(number);
        from = at + kRunNumber.size();
    }
    return path.append(pattern, from);
}

std::string PathOf(const RunOutput& output, std::uint64_t run) {
    return output.once ? output.pattern : ForRun(output.pattern, run);
}

bool IsStandardOutput(const std::string& pattern) { return pattern == "-"; }

std::string WritePath(const std::string& path) { return IsStandardOutput(path) ? "/dev/stdout" : path; }

std::optional<std::string> OutputsProblem(const std::vector<RunOutput>& outputs, std::uint64_t count) {
    for (const RunOutput& output : outputs) {
        if (output.pattern.empty()) return output.option + " takes a file name, not an empty text";
    }
    if (std::count_if(outputs.begin(), outputs.end(), [](const RunOutput& o) { return IsStandardOutput(o.pattern); }) >
        1) {
        return "only one output may be '-' (standard output)";
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            if (SamePath(outputs[i], outputs[j], count)) {
                return outputs[i].option + " and " + outputs[j].option + " name the same file '" +
                       ShownText(outputs[i].pattern) + "'";
            }
        }
    }
    return RunPathsProblem(outputs, 1);
}

std::optional<std::string> RunPathsProblem(const std::vector<RunOutput>& outputs, std::uint64_t run) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            const RunOutput& a = outputs[i];
            const RunOutput& b = outputs[j];
            const std::string pathA = PathOf(a, run);
            const std::string pathB = PathOf(b, run);
            if (pathA == pathB) return a.option + " and " + b.option + " name the same file '" + ShownText(pathA) + "'";
            if (SameFile(pathA, pathB)) {
                return a.option + " '" + ShownText(pathA) + "' and " + b.option + " '" + ShownText(pathB) +
                       "' are the same file";
            }
        }
    }
    return std::nullopt;
}

}  // namespace zxmaze
