/*
 * Runs RunCli in this process with `dir` as the working folder, restoring the previous folder
 * afterwards, and returns its exit status and everything written to both streams; SmallRunWith
 * puts the quick run's arguments before any extra ones.
 */
#include "support/cli_call.hpp"

#include <sstream>

#include "cli/run_cli.hpp"

namespace zxmaze::testing {

CliCall RunCliIn(const std::filesystem::path& dir, const std::vector<std::string>& args) {
    const auto home = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::ostringstream out;
    std::ostringstream err;
    CliCall call;
    call.status = RunCli(args, out, err);
    std::filesystem::current_path(home);
    call.out = out.str();
    call.err = err.str();
    return call;
}

Args SmallRunWith(const Args& more) {
    Args args = {"--seed", "1", "--columns", "10", "--rows", "8"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

}  // namespace zxmaze::testing
