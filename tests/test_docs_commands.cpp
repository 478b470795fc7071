// Every command shown in README.md and docs/*.md runs as it is shown, as a user would paste it right
// after tools/run with the built zxmaze-cli first on PATH: each page in a scratch folder of its own,
// its ```sh blocks in order (so a later block may use an earlier one's files), each command on its
// own. A command succeeds (status 0) unless the output shown after it starts with a message of
// zxmaze-cli's, in which case it must be refused (status 1 or 2). The lines shown after a command as
// "# text" are its output (stdout and stderr together), line by line from the first: "..." within a
// line stands for any text, a line of "..." alone (or "... " and a remark, "... eight more") for any
// number of lines, and lines after the last one shown are left unchecked. A block whose commands set up the machine or build the project
// (tools/test, apt-get, cmake) is marked by the line <!-- not run: why --> just before it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace zxmaze::testing {
namespace {

namespace fs = std::filesystem;

struct ShownCommand {
    std::string where;  // page:line
    std::string command;
    std::vector<std::string> output;
};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The commands of a page's ```sh blocks that are not marked as not run, in order.
std::vector<ShownCommand> CommandsOf(const fs::path& page, const std::string& name) {
    std::vector<ShownCommand> commands;
    std::istringstream lines(ReadText(page));
    bool inBlock = false;
    bool run = false;
    bool continued = false;
    std::string before;  // the last line before a block that was not blank
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (!inBlock) {
            if (line.starts_with("```")) {
                inBlock = true;
                run = line == "```sh" && !before.starts_with("<!-- not run:");
            } else if (!line.empty()) {
                before = line;
            }
            continue;
        }
        if (line.starts_with("```")) {
            inBlock = false;
            before.clear();
            continue;
        }
        if (!run || line.empty()) continue;
        if (continued) {
            commands.back().command += "\n" + line;
        } else if (line.starts_with("#")) {
            if (!commands.empty()) commands.back().output.push_back(line.size() > 2 ? line.substr(2) : "");
        } else {
            commands.push_back({name + ":" + std::to_string(number), line, {}});
        }
        continued = !line.starts_with("#") && line.ends_with("\\");
    }
    return commands;
}

// The shown lines as one pattern, anchored at the output's start.
std::regex ShownPattern(const std::vector<std::string>& shown) {
    std::string pattern;
    for (const std::string& line : shown) {
        const std::string text = line.substr(std::min(line.find_first_not_of(' '), line.size()));
        if (text == "..." || text.starts_with("... ")) {
            pattern += "(?:[^\\n]*\\n)*?";
            continue;
        }
        for (std::size_t at = 0; at < line.size(); ++at) {
            if (line.compare(at, 3, "...") == 0) {
                pattern += "[^\\n]*";
                at += 2;
            } else {
                if (std::string("\\^$.|?*+()[]{}/").find(line[at]) != std::string::npos) pattern += '\\';
                pattern += line[at];
            }
        }
        pattern += "\\n";
    }
    return std::regex(pattern);
}

// A file shown by cat or grep may have CR LF line ends, as the listing does; the terminal shows lines.
bool OutputMatches(const std::vector<std::string>& shown, std::string output) {
    output = std::regex_replace(output, std::regex("\r\n"), "\n");
    if (!output.empty() && !output.ends_with("\n")) output += "\n";
    return std::regex_search(output, ShownPattern(shown), std::regex_constants::match_continuous);
}

struct Outcome {
    int status = -1;
    std::string output;
};

// One command in `folder`, with the built zxmaze-cli first on PATH; none may take two minutes.
Outcome RunShown(const std::string& command, const fs::path& folder, const fs::path& scratch) {
    std::ofstream(scratch / "command.sh") << command << "\n";
    const std::string cli = fs::path(ZXMAZE_CLI).parent_path().string();
    const std::string line = "cd '" + folder.string() + "' && PATH='" + cli + "':\"$PATH\" timeout 120 sh '" +
                             (scratch / "command.sh").string() + "' >'" + (scratch / "output").string() + "' 2>&1";
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(scratch / "output")};
}

struct Page {
    fs::path path;
    std::string name;  // as the messages name it
};

void PrintTo(const Page& page, std::ostream* os) { *os << page.name; }

// README.md and every page of docs/.
std::vector<Page> Pages() {
    const fs::path source(ZXMAZE_SOURCE_DIR);
    std::vector<Page> pages = {{source / "README.md", "README.md"}};
    std::vector<fs::path> docs;
    for (const auto& entry : fs::directory_iterator(source / "docs")) {
        if (entry.path().extension() == ".md") docs.push_back(entry.path());
    }
    std::sort(docs.begin(), docs.end());
    for (const fs::path& doc : docs) pages.push_back({doc, "docs/" + doc.filename().string()});
    return pages;
}

class DocumentedCommands : public ::testing::TestWithParam<Page> {};

TEST_P(DocumentedCommands, RunAsShown) {
    const TempDir folder;
    const TempDir scratch;
    for (const ShownCommand& shown : CommandsOf(GetParam().path, GetParam().name)) {
        const Outcome outcome = RunShown(shown.command, folder.Path(), scratch.Path());
        const bool refusal = !shown.output.empty() && shown.output.front().starts_with("zxmaze-cli: ");
        if (refusal) {
            EXPECT_TRUE(outcome.status == 1 || outcome.status == 2)
                << shown.where << ": " << shown.command << "\nshould be refused, gave status " << outcome.status << "\n"
                << outcome.output;
        } else {
            EXPECT_EQ(outcome.status, 0) << shown.where << ": " << shown.command << "\n" << outcome.output;
        }
        if (!shown.output.empty()) {
            EXPECT_TRUE(OutputMatches(shown.output, outcome.output))
                << shown.where << ": " << shown.command << "\ngave\n"
                << outcome.output;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, DocumentedCommands, ::testing::ValuesIn(Pages()), [](const auto& paramInfo) {
    std::string name = paramInfo.param.name;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

// The pages show commands and their output to check, not only set-up blocks marked as not run.
TEST(DocumentedCommandsFound, ManyWithTheirOutput) {
    std::size_t commands = 0;
    std::size_t outputs = 0;
    for (const Page& page : Pages()) {
        for (const ShownCommand& shown : CommandsOf(page.path, page.name)) {
            ++commands;
            if (!shown.output.empty()) ++outputs;
        }
    }
    EXPECT_GE(commands, 20u);
    EXPECT_GE(outputs, 8u);
}

// How a shown output is read: what it must catch (a changed number, a missing line) and what it
// leaves to the reader ("..." for text and lines, the lines after the last one shown).
TEST(DocumentedOutput, IsReadLineByLine) {
    struct Case {
        std::vector<std::string> shown;
        std::string output;
        bool matches;
    };
    const Case cases[] = {
        {{"seed 42: Maximal volume of nodes: 463"}, "seed 42: Maximal volume of nodes: 463\n", true},
        {{"seed 42: Maximal volume of nodes: 463"}, "seed 42: Maximal volume of nodes: 464\n", false},
        {{"seed 42: Maximal volume of nodes: 463"}, "seed 41: x\nseed 42: Maximal volume of nodes: 463\n", false},
        {{"a", "b"}, "a\nb\nunchecked\n", true},
        {{"a", "b"}, "a\n", false},
        {{"  ...", "  data: 8", "  zx0: 1"}, "seed 7: x\n  size: y\n  data: 8\n  zx0: 1\n", true},
        {{"  ...", "  data: 8", "  zx0: 1"}, "seed 7: x\n  data: 8\n  zx0: 2\n", false},
        {{"x: ... is (a) [b] $c ...?"}, "x: 'q' is (a) [b] $c 'r'?\n", true},
        {{"x: ... is (a) [b] $c ...?"}, "x: 'q' is a [b] $c 'r'?\n", false},
        {{"...defb #080,#001,..."}, "\tdefb #080,#001,#000\n", true},
        {{"no newline"}, "no newline", true},
        {{"seed 1: x", "... two more", "end"}, "seed 1: x\nseed 2: y\nseed 3: z\nend\n", true},
        {{"seed 1: x", "... two more", "end"}, "seed 1: x\nseed 2: y\nseed 3: z\n", false},
        {{"LEVEL1_SIZE equ 8192", "level1:"}, "LEVEL1_SIZE equ 8192\r\nlevel1:\r\n", true},
    };
    for (const Case& c : cases) EXPECT_EQ(OutputMatches(c.shown, c.output), c.matches) << c.output;
}

}  // namespace
}  // namespace zxmaze::testing
