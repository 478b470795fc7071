#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.hpp"
#include "export/tape_image.hpp"

namespace zxmaze {

// A block of the game's own code (--code FILE@ADDR) as the tape holds it.
struct CodeBlock {
    std::string option;  // "--code 'game.bin@32768'", for messages
    TapeFile file;
};

// The --code files, read before any run; MazeError "--code 'game.bin@32768': ..." when one cannot
// be read or holds more than a tape file can.
std::vector<CodeBlock> ReadCodeBlocks(const CliOptions& options);

// Why the code blocks cannot go on the tape: one lies where the loader cannot load it, two overlap,
// or --usr lies in none of them. Nothing when they fit.
std::optional<std::string> CodeBlocksProblem(const CliOptions& options, const std::vector<CodeBlock>& code);

// Why run `run`'s maze of `size` bytes at `start` cannot go on the tape ("--org: ..." or the code
// block it overlaps, "--code '...': ..."); nothing when it fits. `stream` says the bytes are a ZX0
// stream, whose size the message gives.
std::optional<std::string> MazeBlockProblem(const CliOptions& options, const std::vector<CodeBlock>& code,
                                            std::uint64_t run, unsigned start, std::size_t size, bool stream);

// The files of a tape in their order: the loading screen (with --loader and --scr), the mazes, then
// the game's code blocks.
std::vector<TapeFile> TapeFilesOf(const CliOptions& options, const std::optional<std::string>& screen,
                                  std::vector<TapeFile> mazes, const std::vector<CodeBlock>& code);

}  // namespace zxmaze
