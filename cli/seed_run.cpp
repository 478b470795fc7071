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
    if (options.closeUnreachedHalls) generator.CloseUnreachedHalls();
}

bool GenerateAndWrite(MazeGenerator& generator, CliHost& host, RunWriter& writer, const CliOptions& options,
                      std::uint64_t run, std::uint64_t seed, std::ostream& err) {
    try {
        GenerateRun(generator, host, options, seed);
    } catch (const MazeError& error) {
        err << SettingMessage(error);
        return false;
    }
    const auto& settings = generator.Settings();
    const FinishedMaze maze{generator.Grid(), generator.GridAfterGrowth(), settings.LastX, settings.LastY,
                            generator.Preview()};
    const std::string line = "seed " + std::to_string(seed) + ": " + host.Status();
    const std::string jsonHead =
        "\"seed\":" + std::to_string(seed) + ",\"max_nodes\":" + std::to_string(generator.State().MaxNodeCount);
    const auto map = [&] { return FormatTmxMap(TilesOfRun(generator), PropertiesOfRun(options, seed)); };
    return writer.WriteMaze(run, maze, line, jsonHead, map);
}

}  // namespace zxmaze
