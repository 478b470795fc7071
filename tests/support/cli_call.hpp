#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zxmaze::testing {

struct CliCall {
    int status = -1;
    std::string out;
    std::string err;
};

using Args = std::vector<std::string>;

// The arguments of a small, quick run (seed 1, 10 x 8 cells), with `more` after them.
Args SmallRunWith(const Args& more = {});

// One call of zxmaze-cli in-process, with `dir` as the working folder for its length.
CliCall RunCliIn(const std::filesystem::path& dir, const std::vector<std::string>& args);

}  // namespace zxmaze::testing
