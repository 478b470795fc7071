/*
 * Reads the --code files and checks everything a tape must hold before it is written.
 * ReadCodeBlocks loads each file, naming it from its stem and giving it its start address.
 * CodeBlocksProblem checks each block against the loader, each pair for overlap, and that --usr
 * falls in one block. MazeBlockProblem checks one run's maze against memory and the code blocks.
 * TapeFilesOf lays out the screen, the mazes and the code in tape order. Reading throws MazeError;
 * the checks return a message led by the option at fault.
 */
#include "cli/tape_blocks.hpp"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "core/maze_error.hpp"

namespace zxmaze {
namespace {

// The whole of a --code file, read up to one byte past what a tape file holds, so that a device that
// never ends cannot fill the memory.
std::string ReadCodeFile(const std::string& path, const std::string& what) {
    // This builds the error without throwing it, so each failure path throws it with the errno it
    // saw.
    const auto fail = [&](int error) {
        return MazeError(what + ": the file cannot be read: " + std::generic_category().message(error));
    };
    // Cleared so that a read error which leaves errno at 0 is reported as EIO.
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) throw fail(errno);
    std::string bytes;
    char buffer[16384];
    // The size test comes before each read of up to 16384 bytes: after four full reads 65536 bytes
    // are held and the loop stops, so at most 65535 + 16384 bytes are ever kept.
    for (std::size_t got; bytes.size() <= 65535 && (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
        bytes.append(buffer, got);
    }
    if (std::ferror(file.get())) throw fail(errno != 0 ? errno : EIO);
    if (bytes.size() > 65535) throw MazeError(what + ": the file holds more than a tape file can (65535 bytes)");
    if (bytes.empty()) throw MazeError(what + ": the file is empty");
    return bytes;
}

// A tape name from a file's name: its stem, as much of it as a header holds.
std::string TapeNameOfFile(const std::string& path) {
    // A path such as "dir/" has no stem and falls back to "code". "longfilename.bin" gives
    // "longfilena".
    std::string stem = std::filesystem::path(path).stem().string();
    if (stem.empty()) stem = "code";
    return stem.substr(0, 10);
}

std::string MazeName(std::uint64_t run, bool stream) {
    return "run " + std::to_string(run) + "'s " + (stream ? "ZX0 stream" : "maze");
}

}  // namespace

std::vector<CodeBlock> ReadCodeBlocks(const CliOptions& options) {
    std::vector<CodeBlock> blocks;
    for (const CodeOption& code : options.code) {
        // This text leads every later message about this block.
        const std::string option = "--code '" + code.text + "'";
        blocks.push_back(
            {option,
             {TapeNameOfFile(code.path), static_cast<std::uint16_t>(code.start), ReadCodeFile(code.path, option)}});
    }
    return blocks;
}

std::optional<std::string> CodeBlocksProblem(const CliOptions& options, const std::vector<CodeBlock>& code) {
    for (std::size_t i = 0; i < code.size(); ++i) {
        const TapeFile& file = code[i].file;
        if (const auto problem = TapeStartProblem(file.start, file.bytes.size(), options.loader)) {
            return code[i].option + ": " + *problem;
        }
        // Each block is checked only against earlier ones, so each pair is checked once and the
        // later block's option leads the message.
        for (std::size_t j = 0; j < i; ++j) {
            const TapeFile& other = code[j].file;
            if (const auto problem =
                    OverlapProblem(file.start, file.bytes.size(), code[j].option, other.start, other.bytes.size())) {
                return code[i].option + ": " + *problem;
            }
        }
    }
    if (options.usr) {
        for (const CodeBlock& block : code) {
            // The range is half-open: a block of 100 bytes at 32768 accepts --usr 32768 through
            // 32867.
            if (*options.usr >= block.file.start && *options.usr < block.file.start + block.file.bytes.size()) {
                return std::nullopt;
            }
        }
        return "--usr " + std::to_string(*options.usr) +
               " lies in none of the --code blocks: the loader calls the game's code there once it is in";
    }
    return std::nullopt;
}

std::optional<std::string> MazeBlockProblem(const CliOptions& options, const std::vector<CodeBlock>& code,
                                            std::uint64_t run, unsigned start, std::size_t size, bool stream) {
    if (const auto problem = TapeStartProblem(start, size, options.loader)) {
        // The first maze of raw bytes starts at --org itself, which the message names as it is.
        if (run == 1 && !stream) return "--org: " + *problem;
        const std::string maze = MazeName(run, stream) + " of " + std::to_string(size) + " bytes";
        // Beyond the raw first maze, the message says why: more than a tape file holds, or else
        // its end passing memory.
        if (size > 65535) return "--org: " + maze + " is larger than a tape file holds (65535 bytes)";
        return "--org: " + maze + " loaded at " + std::to_string(start) + " would pass the end of memory (65535)";
    }
    // The first code block that overlaps the maze names the problem.
    for (const CodeBlock& block : code) {
        if (const auto problem =
                OverlapProblem(block.file.start, block.file.bytes.size(), MazeName(run, stream), start, size)) {
            return block.option + ": " + *problem;
        }
    }
    return std::nullopt;
}

std::vector<TapeFile> TapeFilesOf(const CliOptions& options, const std::optional<std::string>& screen,
                                  std::vector<TapeFile> mazes, const std::vector<CodeBlock>& code) {
    std::vector<TapeFile> files;
    if (options.loader && screen) {
        // Seven characters of the label plus "scr" keep within ten: the default gives "mazescr",
        // and "labyrinth01" gives "labyrinscr".
        const std::string name = options.label.value_or("maze").substr(0, 7) + "scr";
        files.push_back({name, static_cast<std::uint16_t>(kScreenStart), *screen, true});
    }
    for (TapeFile& maze : mazes) files.push_back(std::move(maze));
    for (const CodeBlock& block : code) files.push_back(block.file);
    return files;
}

}  // namespace zxmaze
