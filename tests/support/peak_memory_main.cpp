// Runs a program and reports the most memory it held at once:
//   zxmaze_peak_memory PROGRAM [ARGS...]
// The program's output passes through; the last line on standard error is then "peak_kb N" (its
// largest resident set, in KiB), and the status is the program's (128 + N for signal N).
//
// The program runs as a child of this small process. A test that forked and ran it directly would
// have it counted with the test's own pages: a forked child starts with its parent's resident set,
// and the kernel keeps the largest one across exec.
//
// AddressSanitizer keeps freed memory in quarantine, to catch uses after free, so under it every
// freed byte would count as held; the quarantine is turned off for the program, which then counts
// what it holds.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: zxmaze_peak_memory PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    const char* before = std::getenv("ASAN_OPTIONS");
    const std::string options = (before != nullptr && *before != '\0' ? std::string(before) + ":" : std::string()) +
                                "quarantine_size_mb=0";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("fork");
        return 127;
    }
    if (child == 0) {
        ::execv(argv[1], argv + 1);
        std::perror(argv[1]);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) {
        std::perror("wait4");
        return 127;
    }
    std::fprintf(stderr, "peak_kb %ld\n", usage.ru_maxrss);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
