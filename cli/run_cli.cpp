#include "cli/run_cli.hpp"

#include <chrono>
#include <memory>

#include "cli/cli_host.hpp"
#include "cli/cli_options.hpp"
#include "cli/data_outputs.hpp"
#include "cli/output_files.hpp"
#include "cli/png_writer.hpp"
#include "core/maze_error.hpp"
#include "generator/maze_generator.hpp"
#include "run/maze_run.hpp"
#include "report/maze_report.hpp"

namespace zxmaze {
namespace {

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const CliParse parse = ParseCliArguments(args);
    if (!parse.options) {
        (parse.status == 0 ? out : err) << parse.text;
        return parse.status;
    }
    const CliOptions& options = *parse.options;
    CliHost host(options, err);
    if (const auto problem = DataOptionProblem(options, host)) {
        err << "zxmaze-cli: " << *problem << "\nRun with --help for the options.\n";
        return 2;
    }
    const std::uint64_t seed = options.seed.value_or(ClockSeed());

    MazeGenerator generator;
    generator.SetRandomNodeMode(options.randomNode);
    DataOutputs outputs(options, host);
    for (std::uint64_t run = 1; run <= options.count; ++run) {
        const std::uint64_t runSeed = seed + (run - 1);  // wraps modulo 2^64
        host.SetListingPath(ForRun(options.output, run));
        try {
            GenerateMaze(generator, host, host, runSeed);
            outputs.WriteRun(run, generator, host.ListingPath());
            if (options.png) WriteExtraFile("picture", ForRun(*options.png, run), EncodePng(generator.Preview()));
            if (run == options.count) outputs.Finish();
        } catch (const MazeError& error) {
            // A setting's message names its option, so a script's author sees which one to mend.
            const auto setting = error.Setting();
            host.ShowError(setting ? std::string(EntryOf(*setting).option) + ": " + error.DisplayText()
                                   : error.DisplayText());
            return 1;
        }
        out << "seed " << runSeed << ": " << host.Status() << '\n';
        if (options.report != CliOptions::Report::None) {
            const auto& settings = generator.Settings();
            MazeReport report =
                AnalyseMaze(generator.Grid(), generator.GridAfterGrowth(), settings.LastX, settings.LastY);
            if (options.compression == CliOptions::Compression::Zx0) report.zx0Bytes = static_cast<int>(outputs.BinarySize());
            out << (options.report == CliOptions::Report::Json
                        ? FormatReportJson(report, runSeed, options.objects ? &outputs.Objects() : nullptr)
                        : FormatReportText(report));
        }
    }
    out.flush();
    return 0;
}

}  // namespace zxmaze
