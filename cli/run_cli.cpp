#include "cli/run_cli.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <set>

#include <nlohmann/json.hpp>

#include "cli/cli_host.hpp"
#include "cli/cli_options.hpp"
#include "cli/data_outputs.hpp"
#include "cli/map_files.hpp"
#include "cli/message_text.hpp"
#include "cli/png_writer.hpp"
#include "cli/run_outputs.hpp"
#include "cli/standard_output.hpp"
#include "core/maze_error.hpp"
#include "generator/maze_generator.hpp"
#include "io/safe_file_writer.hpp"
#include "report/maze_report.hpp"
#include "run/maze_run.hpp"
#include "tiled/map_names.hpp"
#include "tiled/tileset_image.hpp"

namespace zxmaze {
namespace {

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// The files asked for, the listing first: it is written before the others, as the window writes it.
std::vector<RunOutput> OutputsOf(const CliOptions& options, bool tapeOnce) {
    std::vector<RunOutput> outputs = {{OutputKind::Listing, "--output", options.output}};
    if (options.png) outputs.push_back({OutputKind::Picture, "--png", *options.png});
    if (options.bin) outputs.push_back({OutputKind::Binary, "--bin", *options.bin});
    if (options.tap) outputs.push_back({OutputKind::Tape, "--tap", *options.tap, tapeOnce});
    if (options.pack) outputs.push_back({OutputKind::Pack, "--pack", *options.pack, true});
    if (options.tmx) outputs.push_back({OutputKind::Map, "--tmx", *options.tmx});
    return outputs;
}

// A run stopped by a setting: the message names the setting's option.
std::string SettingMessage(const MazeError& error) {
    std::string message;
    if (const auto setting = error.Setting()) message += std::string(EntryOf(*setting).option) + ": ";
    return CliErrorLine(message + ShownText(error.DisplayText()));
}

// Writes one file; a failure names the file, its kind and the system's reason.
std::optional<std::string> WriteOutput(const RunOutput& output, std::uint64_t run, std::string_view bytes) {
    const std::string path = PathOf(output, run);
    try {
        WriteFileSafely(WritePath(path), bytes);
        return std::nullopt;
    } catch (const MazeError& error) {
        return CliErrorLine(std::string("cannot write ") + KindName(output.kind) + " '" + ShownText(path) +
                            "': " + error.DisplayText());
    }
}

// Flushes what the call has printed; false, with the message on stderr, when the output failed.
// (The reader of a pipe having gone ends the process in DescriptorOutput before this.)
bool Flushed(std::ostream& stream, std::ostream& err) {
    stream.flush();
    if (stream) return true;
    const auto* device = dynamic_cast<const DescriptorOutput*>(stream.rdbuf());
    const int error = device != nullptr && device->Error() != 0 ? device->Error() : EIO;
    err << CliErrorLine(std::string("write error: ") + std::strerror(error));
    err.flush();
    return false;
}

// One finished maze, generated or read from a map, as its files and report take it.
struct FinishedMaze {
    const MazeGrid& grid;
    const MazeGrid& grown;  // after the corridors grew, before decoration
    int lastX = 0;
    int lastY = 0;
    const Picture& picture;
};

// A text as a JSON string; bytes that are not UTF-8 become U+FFFD.
std::string JsonString(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// What a call writes and where its lines go, for each maze it finishes.
class RunWriter {
public:
    RunWriter(const CliOptions& options, const CliHost& host, std::ostream& out, std::ostream& err)
        : options_(options), data_(options, host), err_(err) {
        outputs_ = OutputsOf(options, data_.TapeOnce());
        // The tileset picture goes beside the maps, so it is checked against the other files too.
        if (options.tmx && !IsStandardOutput(*options.tmx)) {
            const auto folder = std::filesystem::path(*options.tmx).parent_path();
            outputs_.push_back(
                {OutputKind::Tileset, "--tmx (its tileset picture)", (folder / kTilesetImageFile).string()});
        }
        // With a file on standard output, the run lines go to standard error.
        const bool stdoutTaken = std::any_of(outputs_.begin(), outputs_.end(),
                                             [](const RunOutput& output) { return IsStandardOutput(output.pattern); });
        lines_ = stdoutTaken ? &err : &out;
    }

    // Why the outputs cannot be written (a usage error), or nothing.
    std::optional<std::string> Problem(std::uint64_t run) const {
        return run == 1 ? OutputsProblem(outputs_, options_.count) : RunPathsProblem(outputs_, run);
    }

    // Writes the files of one maze: the listing, then its line (and report), then the rest.
    // `line` is the run's line without --report=json; `jsonHead` the fields that start its JSON
    // object with it. False when a file or the line could not be written, with the message out.
    bool WriteMaze(std::uint64_t run, const FinishedMaze& maze, const std::string& line, const std::string& jsonHead,
                   const std::function<std::string()>& map) {
        RunFiles files;
        try {
            files = data_.MakeRun(run, maze.grid, maze.lastX, maze.lastY);
        } catch (const MazeError& error) {
            err_ << CliErrorLine(ShownText(error.DisplayText()));
            return false;
        }
        if (!Write(outputs_[0], run, files.listing)) return false;
        // The listing is written: the run's line goes out now, whatever happens to its other files.
        const bool json = options_.report == CliOptions::Report::Json;
        if (!json) *lines_ << line << '\n';
        if (options_.report != CliOptions::Report::None) {
            MazeReport report = AnalyseMaze(maze.grid, maze.grown, maze.lastX, maze.lastY);
            if (options_.compression == CliOptions::Compression::Zx0) {
                report.zx0Bytes = static_cast<int>(files.binary.size());
            }
            if (json) {
                const std::string object = FormatReportJson(report, 0, 0, options_.objects ? &files.objects : nullptr);
                *lines_ << "{" << jsonHead << object.substr(object.find(",\"columns\":"));
            } else {
                *lines_ << FormatReportText(report);
            }
        }
        if (!Flushed(*lines_, err_)) return false;
        bool mapIsAFile = false;
        for (std::size_t i = 1; i < outputs_.size(); ++i) {
            const RunOutput& output = outputs_[i];
            if (output.once) continue;
            std::string bytes;
            switch (output.kind) {
                case OutputKind::Picture: bytes = EncodePng(maze.picture); break;
                case OutputKind::Tape: bytes = *files.tape; break;
                case OutputKind::Map: bytes = map(); break;
                case OutputKind::Tileset:
                    // Once per folder, and only beside a map that is a file (not a device or a pipe).
                    if (!mapIsAFile || !tilesetFolders_.insert(PathOf(output, run)).second) continue;
                    bytes = EncodeTilesetImage();
                    break;
                default: bytes = files.binary; break;
            }
            if (!Write(output, run, bytes)) return false;
            if (output.kind == OutputKind::Map) {
                std::error_code error;
                mapIsAFile = std::filesystem::is_regular_file(PathOf(output, run), error);
            }
        }
        return true;
    }

    // Writes what holds every run: the pack, one tape.
    bool Finish() {
        for (const RunOutput& output : outputs_) {
            if (!output.once) continue;
            if (!Write(output, options_.count,
                       output.kind == OutputKind::Pack ? data_.PackBytes() : data_.TapeBytes())) {
                return false;
            }
        }
        return true;
    }

private:
    bool Write(const RunOutput& output, std::uint64_t run, std::string_view bytes) {
        if (const auto failed = WriteOutput(output, run, bytes)) {
            err_ << *failed;
            return false;
        }
        return true;
    }

    const CliOptions& options_;
    DataOutputs data_;
    std::ostream& err_;
    std::ostream* lines_ = nullptr;
    std::vector<RunOutput> outputs_;
    std::set<std::string> tilesetFolders_;
};

// zxmaze-cli --from-tmx: one maze, read from the map before anything is written.
int RunFromMap(const CliOptions& options, RunWriter& writer, std::ostream& err) {
    const std::string& mapPath = *options.fromTmx;
    std::optional<MazeOfMap> maze;
    try {
        maze = ReadMazeOfMap(mapPath);
    } catch (const MazeError& error) {
        err << CliErrorLine(error.DisplayText());
        return 1;
    }
    const FinishedMaze finished{*maze->finished, *maze->grown, maze->size.LastX, maze->size.LastY, maze->picture};
    const std::string line = "map '" + ShownText(mapPath) + "': " + std::to_string(maze->tiles.columns) + " x " +
                             std::to_string(maze->tiles.rows) + " cells";
    const auto map = [&] { return FormatTmxMap(maze->tiles, PropertiesOfMapCopy(options, mapPath)); };
    if (!writer.WriteMaze(1, finished, line, "\"map\":" + JsonString(mapPath), map)) return 1;
    return writer.Finish() ? 0 : 1;
}

int RunAll(const CliOptions& options, std::ostream& out, std::ostream& err) {
    CliHost host(options, err);
    if (const auto problem = DataOptionProblem(options, host)) {
        err << CliUsageError(ShownText(*problem));
        return 2;
    }
    RunWriter writer(options, host, out, err);
    if (const auto problem = writer.Problem(1)) {
        err << CliUsageError(*problem);
        return 2;
    }
    if (options.fromTmx) return RunFromMap(options, writer, err);
    const std::uint64_t seed = options.seed.value_or(ClockSeed());

    MazeGenerator generator;
    generator.SetRandomNodeMode(options.randomNode);
    for (std::uint64_t run = 1; run <= options.count; ++run) {
        const std::uint64_t runSeed = seed + (run - 1);  // wraps modulo 2^64
        if (run > 1) {
            if (const auto problem = writer.Problem(run)) {
                err << CliUsageError(*problem);
                return 2;
            }
        }
        try {
            GenerateMaze(generator, host, host, runSeed);
        } catch (const MazeError& error) {
            err << SettingMessage(error);
            return 1;
        }
        const auto& settings = generator.Settings();
        const FinishedMaze maze{generator.Grid(), generator.GridAfterGrowth(), settings.LastX, settings.LastY,
                                generator.Preview()};
        const std::string line = "seed " + std::to_string(runSeed) + ": " + host.Status();
        const std::string jsonHead =
            "\"seed\":" + std::to_string(runSeed) + ",\"max_nodes\":" + std::to_string(generator.State().MaxNodeCount);
        const auto map = [&] { return FormatTmxMap(TilesOfRun(generator), PropertiesOfRun(options, runSeed)); };
        if (!writer.WriteMaze(run, maze, line, jsonHead, map)) return 1;
    }
    return writer.Finish() ? 0 : 1;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        const CliParse parse = ParseCliArguments(args);
        if (!parse.options) {
            if (parse.status != 0) {
                err << parse.text;
                return parse.status;
            }
            out << parse.text;  // help or version
            return Flushed(out, err) ? 0 : 1;
        }
        return RunAll(*parse.options, out, err);
    } catch (const std::bad_alloc&) {
        // Files already written stay whole: every file is written from bytes made before.
        err << CliErrorLine("out of memory");
        return 1;
    }
}

}  // namespace zxmaze
