/*
 * Turns one seed into a finished run for the CLI. GenerateRun drives the generator and then
 * applies the halls option. GenerateAndWrite turns a MazeError from that step into one error line
 * on `err`, or else gathers the generator's grids, last position, preview and origin into a
 * FinishedMaze with a status line and a JSON head, and hands it to the writer. SettingMessage
 * leads with the option's name when the error names a setting.
 */
#include "cli/seed_run.hpp"

#include "cli/map_files.hpp"
#include "cli/message_text.hpp"
#include "core/maze_error.hpp"
#include "run/maze_run.hpp"

namespace zxmaze {

std::string SettingMessage(const MazeError& error) {
    std::string message;
    if (const auto setting = error.Setting()) message += std::string(EntryOf(*setting).option) + ": ";
    return CliErrorLine(message + ShownText(error.DisplayText()));
}

void GenerateRun(MazeGenerator& generator, CliHost& host, const CliOptions& options, std::uint64_t seed) {
    GenerateMaze(generator, host, host, seed);
    // Closing unreached halls acts on the grid the run has just finished, so it has to come after
    // GenerateMaze.
    if (options.closeUnreachedHalls) generator.CloseUnreachedHalls();
}

bool GenerateAndWrite(MazeGenerator& generator, CliHost& host, RunWriter& writer, const CliOptions& options,
                      std::uint64_t run, const RunOrigin& origin, std::ostream& err) {
    const std::uint64_t seed = origin.seed;
    // Only generation is guarded here; a MazeError becomes a message on `err` and a false return,
    // not an exception.
    try {
        GenerateRun(generator, host, options, seed);
    } catch (const MazeError& error) {
        err << SettingMessage(error);
        return false;
    }
    // Read after generation, so LastX and LastY are those the run ended with.
    const auto& settings = generator.Settings();
    const FinishedMaze maze{
        generator.Grid(),    generator.GridAfterGrowth(),
        settings.LastX,      settings.LastY,
        generator.Preview(), MadeBy(origin, settings, options.randomNode, options.closeUnreachedHalls),
        origin.ReportLine()};
    // The line keeps the seed the run reseeds with, as the window shows its runs; the records say
    // which run of the call it is when that seed alone does not make it.
    const std::string line = "seed " + std::to_string(seed) + ": " + host.Status();
    // A bare JSON fragment with no braces: the seed first, then the origin's fields, then the
    // largest node count.
    const std::string jsonHead = "\"seed\":" + std::to_string(seed) + origin.JsonField() +
                                 ",\"max_nodes\":" + std::to_string(generator.State().MaxNodeCount);
    // The writer gets a callable, so the TMX map is formatted only when the writer calls it.
    const auto map = [&] { return FormatTmxMap(TilesOfRun(generator), PropertiesOfRun(options, origin)); };
    return writer.WriteMaze(run, maze, line, jsonHead, map);
}

}  // namespace zxmaze
