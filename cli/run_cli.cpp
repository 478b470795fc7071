#include "cli/run_cli.hpp"

#include <limits>
#include <new>

#include <nlohmann/json.hpp>

#include "cli/cli_host.hpp"
#include "cli/cli_options.hpp"
#include "cli/data_outputs.hpp"
#include "cli/map_files.hpp"
#include "cli/message_text.hpp"
#include "cli/run_writer.hpp"
#include "cli/search_runs.hpp"
#include "cli/seed_run.hpp"
#include "cli/tape_blocks.hpp"
#include "core/clock_seed.hpp"
#include "core/maze_error.hpp"
#include "generator/maze_generator.hpp"
#include "run/maze_run.hpp"

namespace zxmaze {
namespace {

// A text as a JSON string; bytes that are not UTF-8 become U+FFFD.
std::string JsonString(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// zxmaze-cli --from-tmx: one maze, read from the map before anything is written.
int RunFromMap(const CliOptions& options, RunWriter& writer, std::ostream& err) {
    const std::string& mapPath = *options.fromTmx;
    std::optional<MazeOfMap> maze;
    try {
        maze = ReadMazeOfMap(mapPath);
    } catch (const MazeError& error) {
        err << CliErrorLine(ShownText(error.DisplayText()));  // it quotes the map's own bytes
        return 1;
    }
    // Whatever the call reads it must not write: a map edited for an hour is no output of its own.
    std::vector<std::pair<std::string, std::string>> inputs = {{"--from-tmx '" + ShownText(mapPath) + "'", mapPath}};
    for (const std::string& tileset : maze->tilesetPaths) {
        inputs.emplace_back("its tileset '" + ShownText(tileset) + "'", tileset);
    }
    for (const auto& [what, path] : inputs) {
        if (const auto problem = writer.InputProblem(what, path)) {
            err << CliUsageError(*problem);
            return 2;
        }
    }
    // A map's maze was made elsewhere: its data gets no comment on how.
    const FinishedMaze finished{
        *maze->finished, *maze->grown, maze->size.LastX, maze->size.LastY, maze->picture, "", ""};
    const std::string line = "map '" + ShownText(mapPath) + "': " + std::to_string(maze->tiles.columns) + " x " +
                             std::to_string(maze->tiles.rows) + " cells";
    const auto map = [&] { return FormatTmxMap(maze->tiles, PropertiesOfMapCopy(options, mapPath)); };
    if (!writer.WriteMaze(1, finished, line, "\"map\":" + JsonString(mapPath), map)) return 1;
    return writer.Finish() ? 0 : 1;
}

int RunAll(const CliOptions& options, std::ostream& out, std::ostream& err) {
    CliHost host(options, err);
    std::vector<CodeBlock> code;
    try {
        code = ReadCodeBlocks(options);
    } catch (const MazeError& error) {
        err << CliErrorLine(ShownText(error.DisplayText()));
        return 1;
    }
    if (const auto problem = DataOptionProblem(options, host, code)) {
        err << CliUsageError(ShownText(*problem));
        return 2;
    }
    RunWriter writer(options, host, out, err, code);
    if (const auto problem = writer.Problem()) {
        err << CliUsageError(*problem);
        return 2;
    }
    // The game's code is read, never written: --bin game.bin beside --code game.bin@32768 is a mistake.
    for (const CodeOption& block : options.code) {
        if (const auto problem = writer.InputProblem("--code '" + ShownText(block.text) + "'", block.path)) {
            err << CliUsageError(*problem);
            return 2;
        }
    }
    if (options.fromTmx) return RunFromMap(options, writer, err);
    const std::uint64_t seed = options.seed.value_or(SeedFromClock());
    if (options.search) {
        // The seeds run from `seed` up, never round past the largest to 0.
        const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - seed;
        if (*options.search - 1 > room) {
            err << CliUsageError("--search " + std::to_string(*options.search) + " from seed " + std::to_string(seed) +
                                 " passes the largest seed, " +
                                 std::to_string(std::numeric_limits<std::uint64_t>::max()) + ": at most " +
                                 std::to_string(room + 1) + " seeds from there");
            return 2;
        }
        return RunSearch(options, host, writer, seed, out, err);
    }

    MazeGenerator generator;
    generator.SetRandomNodeMode(options.randomNode);
    for (std::uint64_t run = 1; run <= options.count; ++run) {
        // With --fresh each run starts from what a new generator holds, as the first does.
        if (options.fresh && run > 1) generator.Restart();
        const RunOrigin origin{.seed = seed + (run - 1),  // wraps modulo 2^64
                               .firstSeed = seed,
                               .run = run,
                               .carried = run > 1 && !options.fresh};
        if (!GenerateAndWrite(generator, host, writer, options, run, origin, err)) return 1;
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
