#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace zxmaze {

// zxmaze-cli's --help: the options in their groups, in the order the groups are declared, each with its
// value and a description that names its range and default, wrapped to 80 columns; then the app's
// footer (the exit status).
class GroupedHelp : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override;
};

// The groups of --help, in their order.
inline constexpr const char* kHelpGroups[] = {"Maze shape", "Decoration", "Codes",  "Output",     "Game data",
                                              "Tiled maps", "Runs",       "Search", "Information"};

}  // namespace zxmaze
