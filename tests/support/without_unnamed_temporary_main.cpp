// Runs a program with O_TMPFILE refused, as on a file system without unnamed temporary files:
//   zxmaze_without_unnamed_temporary PROGRAM [ARGS...]
// The program keeps this process's number, so whoever started this may signal it.
#include <unistd.h>

#include <cstdio>

#include "support/process_faults.hpp"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: zxmaze_without_unnamed_temporary PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    if (const std::string why = zxmaze::testing::RefuseUnnamedTemporaryFiles(); !why.empty()) {
        std::fprintf(stderr, "zxmaze_without_unnamed_temporary: %s\n", why.c_str());
        return 77;
    }
    ::execv(argv[1], argv + 1);
    std::perror(argv[1]);
    return 127;
}
