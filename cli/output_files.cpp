/*
 * Builds each run's output path from a pattern, and writes a run's extra files so that a failed
 * write names the file.
 */
#include "cli/output_files.hpp"

#include "io/safe_file_writer.hpp"
#include "core/maze_error.hpp"

namespace zxmaze {

std::string ForRun(const std::string& pattern, std::uint64_t run) {
    const std::string number = std::to_string(run);
    std::string path;
    std::size_t from = 0;
    // Each search resumes after the last match, and the text between matches is copied as it is:
    // "a{n}b{n}" with run 7 gives "a7b7".
    for (auto at = pattern.find("{n}"); at != std::string::npos; at = pattern.find("{n}", from)) {
        path.append(pattern, from, at - from).append(number);
        from = at + 3;
    }
    return path.append(pattern, from);
}

void WriteExtraFile(const char* what, const std::string& path, const std::string& bytes) {
    try {
        WriteFileSafely(path, bytes);
    } catch (const MazeError& error) {
        throw MazeError(std::string("cannot write ") + what + " '" + path + "': " + error.what());
    }
}

}  // namespace zxmaze
