#include "cli/cli_help.hpp"

#include <algorithm>
#include <iterator>
#include <sstream>
#include <vector>

namespace zxmaze {
namespace {

constexpr std::size_t kWidth = 80;
constexpr std::size_t kDescriptionColumn = 29;

// `head`, then the words of `text` from `column` on, in lines of at most kWidth columns. A head too long
// for its column stands on a line of its own.
std::string Wrap(const std::string& head, const std::string& text, std::size_t column) {
    std::string out;
    std::string line = head;
    if (!line.empty() && line.size() >= column) {
        out += line + '\n';
        line.clear();
    }
    line.resize(column, ' ');
    bool lineHasWords = false;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (lineHasWords && line.size() + 1 + word.size() > kWidth) {
            out += line + '\n';
            line.assign(column, ' ');
            lineHasWords = false;
        }
        if (lineHasWords) line += ' ';
        line += word;
        lineHasWords = true;
    }
    return out + line + '\n';
}

// "  -o, --output PATH", or "      --columns TEXT" for an option with no short name.
std::string Head(const CLI::Option& option) {
    std::string head = "  ";
    const std::vector<std::string>& shorts = option.get_snames();
    head += shorts.empty() ? std::string(4, ' ') : "-" + shorts.front() + ", ";
    head += "--" + option.get_lnames().front();
    if (!option.get_option_text().empty()) {
        head += option.get_option_text();
    } else if (option.get_type_size() != 0) {
        head += ' ' + option.get_type_name();
    }
    return head;
}

}  // namespace

std::string GroupedHelp::make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const {
    std::string out = "Usage: " + app->get_name() + " [OPTIONS]\n" + Wrap("", app->get_description(), 0);
    // The known groups in their order, then any other an option names.
    std::vector<std::string> groups(std::begin(kHelpGroups), std::end(kHelpGroups));
    for (const std::string& group : app->get_groups()) {
        if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
    }
    for (const std::string& group : groups) {
        const std::vector<const CLI::Option*> options =
            app->get_options([&group](const CLI::Option* option) { return option->get_group() == group; });
        if (options.empty()) continue;
        out += '\n' + group + ":\n";
        for (const CLI::Option* option : options) {
            out += Wrap(Head(*option), option->get_description(), kDescriptionColumn);
        }
    }
    return out + '\n' + app->get_footer();
}

}  // namespace zxmaze
