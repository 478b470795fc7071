#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zxmaze::testing {

// How a program ended and what it printed.
struct ProcessRun {
    int status = -1;  // exit status, or -1 when a signal ended it
    int signal = 0;
    std::string out;  // what came through the stdout pipe, when stdout was one
    std::string err;
};

// What to change in the child before the program starts.
struct ProcessSetup {
    std::optional<uid_t> user;  // run as this user (and its group), which needs root
    std::optional<gid_t> group;
    std::optional<rlim_t> fileSizeLimit;
    int stdoutFd = -1;  // stdout or stderr on this descriptor instead of a pipe to the test; stdout -2: closed
    int stderrFd = -1;
    int stdinFd = -1;  // standard input from this descriptor instead of the test's
    bool readOneLine = false;  // close the stdout pipe after its first line, as `| head -1` does
};

// `program` with `args` in `dir`, SIGPIPE at its default action, stdout and stderr collected. A
// program still running a minute after its output ended or its reader went is killed.
ProcessRun RunProgram(const std::string& program, const std::filesystem::path& dir,
                      const std::vector<std::string>& args, const ProcessSetup& setup = {});

}  // namespace zxmaze::testing
