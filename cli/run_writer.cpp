#include "cli/run_writer.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/message_text.hpp"
#include "cli/path_resolution.hpp"
#include "cli/png_writer.hpp"
#include "cli/standard_output.hpp"
#include "core/maze_error.hpp"
#include "io/safe_file_writer.hpp"
#include "preview/png_encoder.hpp"
#include "report/maze_report.hpp"
#include "run/level_picture.hpp"
#include "tiled/map_names.hpp"
#include "tiled/tileset_image.hpp"

namespace zxmaze {
namespace {

// The files asked for, the listing first: it is written before the others, as the window writes it.
std::vector<RunOutput> OutputsOf(const CliOptions& options, bool tapeOnce) {
    std::vector<RunOutput> outputs;
    // A search writes the listing only when --output asks for it.
    if (options.writeListing) outputs.push_back({OutputKind::Listing, "--output", options.output});
    if (options.png) outputs.push_back({OutputKind::Picture, "--png", *options.png});
    if (options.levelPng) outputs.push_back({OutputKind::LevelPicture, "--level-png", *options.levelPng});
    if (options.scr) outputs.push_back({OutputKind::Screen, "--scr", *options.scr});
    if (options.bin) outputs.push_back({OutputKind::Binary, "--bin", *options.bin});
    if (options.rawBin) outputs.push_back({OutputKind::RawBinary, "--raw-bin", *options.rawBin});
    if (options.tap) outputs.push_back({OutputKind::Tape, "--tap", *options.tap, tapeOnce});
    if (options.pack) outputs.push_back({OutputKind::Pack, "--pack", *options.pack, true});
    if (options.tmx) outputs.push_back({OutputKind::Map, "--tmx", *options.tmx});
    return outputs;
}

// Writes one file with `write` (given the path to write): a failure names the file, its kind and
// the system's reason.
std::optional<std::string> WriteOutputWith(const RunOutput& output, std::uint64_t run,
                                           const std::function<void(const std::string&)>& write) {
    const std::string path = PathOf(output, run);
    try {
        if (output.standardOutput) {
            // A closed standard output is held by a read-only /dev/null: writing there is an error,
            // never a silent success.
            if (!StandardOutputWritable()) throw MazeError(std::strerror(EBADF));
            write("/dev/stdout");
            return std::nullopt;
        }
        write(path);
        return std::nullopt;
    } catch (const MazeError& error) {
        // Standard output read by a reader that has gone (`| head -c 50`) ends the call as a filter.
        if (output.standardOutput) EndIfReaderGone(1);
        return CliErrorLine(std::string("cannot write ") + KindName(output.kind) + " '" + ShownText(path) +
                            "': " + error.DisplayText());
    }
}

std::optional<std::string> WriteOutput(const RunOutput& output, std::uint64_t run, std::string_view bytes,
                                       HeldDevices& devices) {
    return WriteOutputWith(output, run, [&](const std::string& path) {
        // A path that every run writes may name a device, held open for the whole call.
        if (!output.standardOutput && path == output.pattern && devices.Write(path, bytes)) return;
        WriteFileSafely(path, bytes);
    });
}

}  // namespace

bool Flushed(std::ostream& stream, std::ostream& err) {
    stream.flush();
    if (stream) return true;
    const auto* device = dynamic_cast<const DescriptorOutput*>(stream.rdbuf());
    const int error = device != nullptr && device->Error() != 0 ? device->Error() : EIO;
    err << CliErrorLine(std::string("write error: ") + std::strerror(error));
    err.flush();
    return false;
}

RunWriter::RunWriter(const CliOptions& options, const CliHost& host, std::ostream& out, std::ostream& err,
                     std::vector<CodeBlock> code)
    : options_(options), data_(options, host, std::move(code)), err_(err) {
    outputs_ = OutputsOf(options, data_.TapeOnce());
    MarkStandardOutputs(outputs_);
    // The tileset picture goes beside the maps, so it is checked against the other files too; a
    // map on standard output has none (there is no folder beside it).
    const auto map = std::find_if(outputs_.begin(), outputs_.end(),
                                  [](const RunOutput& output) { return output.kind == OutputKind::Map; });
    if (map != outputs_.end() && !map->standardOutput && !map->pattern.empty()) {
        const auto folder = std::filesystem::path(map->pattern).parent_path();
        outputs_.push_back({OutputKind::Tileset, "--tmx (its tileset picture)", (folder / kTilesetImageFile).string()});
    }
    check_ = std::make_unique<OutputCheck>(outputs_, options.count);
    // With a file on standard output, the run lines go to standard error.
    const bool stdoutTaken =
        std::any_of(outputs_.begin(), outputs_.end(), [](const RunOutput& output) { return output.standardOutput; });
    lines_ = stdoutTaken ? &err : &out;
}

bool RunWriter::WriteMaze(std::uint64_t run, const FinishedMaze& maze, const std::string& line,
                          const std::string& jsonHead, const std::function<std::string()>& map) {
    // The facts, when the report, the level picture or the data's start and exit need them.
    const bool facts = options_.report != CliOptions::Report::None || options_.levelPng || options_.objects;
    MazeReport report;
    if (facts) report = AnalyseMaze(maze.grid, maze.grown, maze.picture, maze.lastX, maze.lastY);
    RunFiles files;
    try {
        files = data_.MakeRun(run, maze.grid, maze.lastX, maze.lastY, maze.picture, maze.madeBy,
                              {report.start, report.exit});
    } catch (const MazeError& error) {
        err_ << CliErrorLine(ShownText(error.DisplayText()));
        return false;
    }
    const bool listing = !outputs_.empty() && outputs_[0].kind == OutputKind::Listing;
    if (listing && !Write(outputs_[0], run, files.listing)) return false;
    // The listing is written: the run's line goes out now, whatever happens to its other files.
    const bool json = options_.report == CliOptions::Report::Json;
    if (!json) *lines_ << line << '\n';
    if (options_.report != CliOptions::Report::None) {
        if (options_.compression == CliOptions::Compression::Zx0) {
            report.zx0Bytes = static_cast<int>(files.binary.size());
        }
        if (json) {
            const std::string object = FormatReportJson(report, 0, 0, options_.objects ? &files.objects : nullptr);
            *lines_ << "{" << jsonHead << object.substr(object.find(",\"columns\":"));
        } else {
            *lines_ << maze.reportLine << FormatReportText(report);
        }
    }
    if (!Flushed(*lines_, err_)) return false;
    bool mapIsAFile = false;
    for (std::size_t i = listing ? 1 : 0; i < outputs_.size(); ++i) {
        const RunOutput& output = outputs_[i];
        if (output.once) continue;
        std::string bytes;
        switch (output.kind) {
            case OutputKind::Picture: bytes = EncodePng(maze.picture); break;
            case OutputKind::LevelPicture: {
                const LevelImage image =
                    LevelPictureOf(maze.grid, maze.picture, maze.lastX, maze.lastY, report, options_.levelCellPixels);
                bytes = EncodeRgbPng(image.width, image.height, image.rgb);
                break;
            }
            case OutputKind::Screen: bytes = files.screen; break;
            case OutputKind::Tape: bytes = *files.tape; break;
            case OutputKind::RawBinary: bytes = files.rawBinary; break;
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

bool RunWriter::Finish() {
    // The files that hold every run (the pack, one tape) change together: each is made ready first
    // (its bytes, read in pieces from their temporary file, written beside it and synced), and only
    // when all are ready are they put in place. A failure on the way (a full disk, a folder that
    // takes no file) leaves every one of them as it was, never some from this call and some from
    // the last. What only the writing can tell (a device, a pipe) goes first, before any rename.
    struct Ready {
        const RunOutput* output;
        std::unique_ptr<PreparedFile> file;
    };
    std::vector<Ready> ready;
    for (const RunOutput& output : outputs_) {
        if (!output.once) continue;
        FileSource& bytes = output.kind == OutputKind::Pack ? data_.Pack() : data_.Tape();
        Ready file{&output, nullptr};
        const auto failed = WriteOutputWith(output, options_.count, [&](const std::string& path) {
            file.file = std::make_unique<PreparedFile>(path, bytes);
        });
        if (failed) {
            err_ << *failed;
            return false;
        }
        ready.push_back(std::move(file));
    }
    std::stable_partition(ready.begin(), ready.end(), [](const Ready& file) { return file.file->Stream(); });
    for (Ready& file : ready) {
        const auto failed =
            WriteOutputWith(*file.output, options_.count, [&](const std::string&) { file.file->Commit(); });
        if (failed) {
            err_ << *failed;
            return false;
        }
    }
    return true;
}

bool RunWriter::Write(const RunOutput& output, std::uint64_t run, std::string_view bytes) {
    if (const auto failed = WriteOutput(output, run, bytes, devices_)) {
        err_ << *failed;
        return false;
    }
    return true;
}

}  // namespace zxmaze
