#include "cli/run_cli.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>

#include "cli/cli_host.hpp"
#include "cli/cli_options.hpp"
#include "cli/data_outputs.hpp"
#include "cli/message_text.hpp"
#include "cli/png_writer.hpp"
#include "cli/run_outputs.hpp"
#include "cli/standard_output.hpp"
#include "core/maze_error.hpp"
#include "generator/maze_generator.hpp"
#include "io/safe_file_writer.hpp"
#include "report/maze_report.hpp"
#include "run/maze_run.hpp"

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

int RunAll(const CliOptions& options, std::ostream& out, std::ostream& err) {
    CliHost host(options, err);
    if (const auto problem = DataOptionProblem(options, host)) {
        err << CliUsageError(ShownText(*problem));
        return 2;
    }
    DataOutputs data(options, host);
    const std::vector<RunOutput> outputs = OutputsOf(options, data.TapeOnce());
    if (const auto problem = OutputsProblem(outputs, options.count)) {
        err << CliUsageError(*problem);
        return 2;
    }
    // With a file on standard output, the run lines go to standard error.
    const bool stdoutTaken = std::any_of(outputs.begin(), outputs.end(),
                                         [](const RunOutput& output) { return IsStandardOutput(output.pattern); });
    std::ostream& lines = stdoutTaken ? err : out;
    const std::uint64_t seed = options.seed.value_or(ClockSeed());

    MazeGenerator generator;
    generator.SetRandomNodeMode(options.randomNode);
    for (std::uint64_t run = 1; run <= options.count; ++run) {
        const std::uint64_t runSeed = seed + (run - 1);  // wraps modulo 2^64
        if (run > 1) {
            if (const auto problem = RunPathsProblem(outputs, run)) {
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
        RunFiles files;
        try {
            files = data.MakeRun(run, generator);
        } catch (const MazeError& error) {
            err << CliErrorLine(ShownText(error.DisplayText()));
            return 1;
        }
        if (const auto failed = WriteOutput(outputs[0], run, files.listing)) {
            err << *failed;
            return 1;
        }
        // The listing is written: the run's line goes out now, whatever happens to its other files.
        const bool json = options.report == CliOptions::Report::Json;
        if (!json) lines << "seed " << runSeed << ": " << host.Status() << '\n';
        if (options.report != CliOptions::Report::None) {
            const auto& settings = generator.Settings();
            MazeReport report =
                AnalyseMaze(generator.Grid(), generator.GridAfterGrowth(), settings.LastX, settings.LastY);
            if (options.compression == CliOptions::Compression::Zx0) report.zx0Bytes = static_cast<int>(files.binary.size());
            lines << (json ? FormatReportJson(report, runSeed, generator.State().MaxNodeCount,
                                              options.objects ? &files.objects : nullptr)
                           : FormatReportText(report));
        }
        if (!Flushed(lines, err)) return 1;
        for (std::size_t i = 1; i < outputs.size(); ++i) {
            const RunOutput& output = outputs[i];
            if (output.once) continue;
            const std::string bytes = output.kind == OutputKind::Picture ? EncodePng(generator.Preview())
                                      : output.kind == OutputKind::Tape  ? *files.tape
                                                                         : files.binary;
            if (const auto failed = WriteOutput(output, run, bytes)) {
                err << *failed;
                return 1;
            }
        }
    }
    for (const RunOutput& output : outputs) {
        if (!output.once) continue;
        const std::string bytes = output.kind == OutputKind::Pack ? data.PackBytes() : data.TapeBytes();
        if (const auto failed = WriteOutput(output, options.count, bytes)) {
            err << *failed;
            return 1;
        }
    }
    return 0;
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
