#include "cli/output_check.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string_view>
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
    if (resolved.discards) return;  // /dev/null may take any number of outputs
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
        // The folder changes from run to run: each run's path is resolved, the slow way. Nothing is
        // ever written into a folder that is missing, so only the runs whose folder exists count.
        for (std::uint64_t run = 1; run <= count_; ++run) {
            const std::string path = ForRun(output.pattern, run);
            struct stat folderInfo {};
            if (::stat(Split(path).first.c_str(), &folderInfo) == 0) AddPath(index, path, run);
        }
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
        if (resolved.discards) continue;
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
    // The message names the outputs in the order they are declared, whichever was met first; a place
    // of every run (run 0) is named as run 1's.
    const auto ordered = [&](std::size_t a, std::uint64_t runA, std::size_t b, std::uint64_t runB) {
        if (runA == 0) runA = 1;
        if (runB == 0) runB = 1;
        return a < b ? clash(a, runA, b, runB) : clash(b, runB, a, runA);
    };
    // By name. Patterns (one per numbered output) are compared with each other and with every
    // place known as one path; places known as one path are compared through a table of their texts.
    std::vector<const Place*> patterns;
    std::unordered_map<std::string_view, const Place*> paths;
    for (const Place& place : places_) {
        if (place.numbered) {
            patterns.push_back(&place);
            continue;
        }
        const auto [at, added] = paths.emplace(place.text, &place);
        if (added || at->second->output == place.output) continue;
        return ordered(at->second->output, at->second->run, place.output, place.run);
    }
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        const Place& a = *patterns[i];
        for (std::size_t j = i + 1; j < patterns.size(); ++j) {
            const Place& b = *patterns[j];
            if (const auto runs = PatternsMeet(a.text, true, b.text, true, count_)) {
                return ordered(a.output, runs->a, b.output, runs->b);
            }
        }
        for (const auto& [text, place] : paths) {
            if (place->output == a.output) continue;
            if (const auto run = RunOfPath(a.text, std::string(text), count_)) {
                return ordered(a.output, *run, place->output, place->run);
            }
        }
    }
    // By file: the files already there under other names (hard links, links, standard output).
    std::unordered_map<FileIdentity, const Existing*, IdentityHash> seen;
    for (const Existing& file : existing_) {
        const auto [at, added] = seen.emplace(file.identity, &file);
        if (added || at->second->output == file.output) continue;
        return ordered(at->second->output, at->second->run, file.output, file.run);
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
