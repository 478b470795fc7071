#include "cli/output_check.hpp"

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "cli/message_text.hpp"

namespace zxmaze {
namespace {

bool IsStandardOutputPath(const std::string& pattern) {
    if (pattern == "-") return true;
    const ResolvedPath resolved = ResolvePath(pattern);
    if (resolved.descriptor) return *resolved.descriptor == 1;
    const auto standardOutput = StandardOutputIdentity();
    return resolved.regular && standardOutput && resolved.existing == standardOutput;
}

std::pair<std::string, std::string> Split(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

struct IdentityHash {
    std::size_t operator()(const FileIdentity& identity) const {
        return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(identity.inode) * 31 +
                                          static_cast<std::uint64_t>(identity.device));
    }
};

}  // namespace

void MarkStandardOutputs(std::vector<RunOutput>& outputs) {
    for (RunOutput& output : outputs) {
        output.standardOutput = !Numbered(output) && !output.pattern.empty() && IsStandardOutputPath(output.pattern);
    }
}

OutputCheck::OutputCheck(const std::vector<RunOutput>& outputs, std::uint64_t count)
    : outputs_(outputs), count_(count) {
    for (std::size_t i = 0; i < outputs.size(); ++i) Resolve(i);
}

// A path of one output: where it lands, and the file there now.
void OutputCheck::AddPath(std::size_t index, const std::string& path, std::uint64_t run) {
    const ResolvedPath resolved = ResolvePath(path);
    places_.push_back({index, resolved.place, false, run});
    if (resolved.existing && resolved.regular) existing_.push_back({index, run, *resolved.existing});
}

void OutputCheck::Resolve(std::size_t index) {
    const RunOutput& output = outputs_[index];
    if (output.pattern.empty()) return;
    if (output.standardOutput) {
        const ResolvedPath standardOutput = ResolvePath("/dev/stdout");
        if (StandardOutputWritable() && standardOutput.existing && standardOutput.regular) {
            existing_.push_back({index, 0, *standardOutput.existing});
        }
        return;
    }
    if (!Numbered(output)) {
        AddPath(index, output.pattern, 0);
        return;
    }
    const auto [folder, name] = Split(output.pattern);
    if (HasRunNumber(folder)) {
        // The folder changes from run to run: each run's path is resolved (the slow way, but such
        // folders exist only where someone made them).
        for (std::uint64_t run = 1; run <= count_; ++run) AddPath(index, ForRun(output.pattern, run), run);
        return;
    }
    // The folder is resolved once; the name stays a pattern, and only names already in the folder
    // that some run would write are looked at one by one (links followed, files known).
    const std::string realFolder = RealFolder(folder);
    places_.push_back({index, (realFolder == "/" ? "/" : realFolder + "/") + name, true, 0});
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(realFolder.c_str()), &::closedir);
    if (!listing) return;
    for (const dirent* entry = ::readdir(listing.get()); entry != nullptr; entry = ::readdir(listing.get())) {
        const auto run = RunOfPath(name, entry->d_name, count_);
        if (!run) continue;
        const std::string path = (realFolder == "/" ? "/" : realFolder + "/") + entry->d_name;
        const ResolvedPath resolved = ResolvePath(path);
        if (resolved.place != path) places_.push_back({index, resolved.place, false, *run});
        if (resolved.existing && resolved.regular) existing_.push_back({index, *run, *resolved.existing});
    }
}

std::optional<std::string> OutputCheck::Problem() const {
    for (const RunOutput& output : outputs_) {
        if (output.pattern.empty()) return output.option + " takes a file name, not an empty text";
        if (output.kind == OutputKind::Pack && HasRunNumber(output.pattern)) {
            return "--pack holds every run in one file: its name cannot hold {n}";
        }
    }
    if (std::count_if(outputs_.begin(), outputs_.end(), [](const RunOutput& o) { return o.standardOutput; }) > 1) {
        return "only one output may be standard output ('-')";
    }
    const auto clash = [&](std::size_t a, std::uint64_t runA, std::size_t b, std::uint64_t runB) {
        const RunOutput& first = outputs_[a];
        const RunOutput& second = outputs_[b];
        const std::string pathA = PathOf(first, runA);
        const std::string pathB = PathOf(second, runB);
        const auto who = [](const RunOutput& output, std::uint64_t run) {
            return Numbered(output) ? output.option + " in run " + std::to_string(run) : output.option;
        };
        if (pathA == pathB)
            return who(first, runA) + " and " + who(second, runB) + " name the same file '" + ShownText(pathA) + "'";
        return who(first, runA) + " '" + ShownText(pathA) + "' and " + who(second, runB) + " '" + ShownText(pathB) +
               "' are the same file";
    };
    // By name: every two places of different outputs.
    for (std::size_t i = 0; i < places_.size(); ++i) {
        for (std::size_t j = i + 1; j < places_.size(); ++j) {
            const Place& a = places_[i];
            const Place& b = places_[j];
            if (a.output == b.output) continue;
            if (const auto runs = PatternsMeet(a.text, a.numbered, b.text, b.numbered, count_)) {
                const std::uint64_t runA = a.run != 0 ? a.run : runs->a;
                const std::uint64_t runB = b.run != 0 ? b.run : runs->b;
                return a.output < b.output ? clash(a.output, runA, b.output, runB)
                                           : clash(b.output, runB, a.output, runA);
            }
        }
    }
    // By file: the files already there under other names (hard links, links, standard output).
    std::unordered_map<FileIdentity, const Existing*, IdentityHash> seen;
    for (const Existing& file : existing_) {
        const auto [at, added] = seen.emplace(file.identity, &file);
        if (added || at->second->output == file.output) continue;
        const Existing& first = *at->second;
        const std::uint64_t runA = first.run != 0 ? first.run : 1;
        const std::uint64_t runB = file.run != 0 ? file.run : 1;
        return first.output < file.output ? clash(first.output, runA, file.output, runB)
                                          : clash(file.output, runB, first.output, runA);
    }
    return std::nullopt;
}

std::optional<std::string> OutputCheck::InputProblem(const std::string& what, const std::string& path) const {
    const auto identity = IdentityOf(path);
    if (!identity) return std::nullopt;
    for (const Existing& file : existing_) {
        if (file.identity != *identity) continue;
        const RunOutput& output = outputs_[file.output];
        return what + " is also " +
               (Numbered(output) ? output.option + " in run " + std::to_string(file.run) : output.option) + " '" +
               ShownText(PathOf(output, file.run != 0 ? file.run : 1)) + "': the call would replace it";
    }
    return std::nullopt;
}

}  // namespace zxmaze
