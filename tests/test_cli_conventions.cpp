// What a user of a command-line tool checks first: --help in groups within 80 columns, each option
// with its range and default and the exit status; the short options; and the same option set in
// --help, the man page, the bash completion and the README, so an option added without its
// documentation is caught here.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_options.hpp"
#include "support/cli_call.hpp"
#include "support/temp_dir.hpp"
#include "report/fact_filter.hpp"

namespace zxmaze {
namespace {

using Options = std::set<std::string>;

std::string ReadSource(const std::string& path) {
    std::ifstream in(std::string(ZXMAZE_SOURCE_DIR) + "/" + path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every "-x" and "--name" in `text`.
Options OptionNames(const std::string& text) {
    static const std::regex name(R"((^|[^-\w])(--?[A-Za-z][-A-Za-z0-9]*))");
    Options names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it) {
        names.insert((*it)[2]);
    }
    return names;
}

std::string Help() { return ParseCliArguments({"--help"}).text; }

// An option's lines in --help: its head and the description that follows it, up to the next option.
std::vector<std::string> HelpEntries() {
    std::vector<std::string> entries;
    for (const std::string& line : Lines(Help())) {
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos) continue;
        if (indent <= 6 && line[indent] == '-') {
            entries.push_back(line);
        } else if (!entries.empty() && indent > 6) {
            entries.back() += '\n' + line;
        }
    }
    return entries;
}

Options HelpOptions() {
    Options names;
    for (const std::string& entry : HelpEntries()) {
        const std::string head = entry.substr(0, entry.find("  ", entry.find('-')));
        names.merge(OptionNames(head));
    }
    return names;
}

// The man page names each option in the line after a .TP.
Options ManPageOptions() {
    Options names;
    const std::vector<std::string> lines = Lines(ReadSource("packaging/zxmaze-cli.1"));
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != ".TP") continue;
        std::string tag = std::regex_replace(lines[i + 1], std::regex(R"(\\f[BIRP])"), "");
        tag = std::regex_replace(tag, std::regex(R"(\\-)"), "-");
        names.merge(OptionNames(tag));
    }
    return names;
}

// The README's table of zxmaze-cli's options: the first cell of each row.
Options ReadmeOptions() {
    Options names;
    for (const std::string& line : Lines(ReadSource("README.md"))) {
        if (!line.starts_with("| `-")) continue;
        names.merge(OptionNames(line.substr(0, line.find(" |", 2))));
    }
    return names;
}

// What bash offers after "zxmaze-cli -" with the completion file loaded.
Options CompletionOptions() {
    const std::string command = "bash --norc --noprofile -c 'source \"" + std::string(ZXMAZE_SOURCE_DIR) +
                                "/packaging/zxmaze-cli.bash-completion\" && COMP_WORDS=(zxmaze-cli -) && "
                                "COMP_CWORD=1 && _zxmaze_cli && printf \"%s\\n\" \"${COMPREPLY[@]}\"'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot run bash");
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    if (pclose(pipe) != 0) throw std::runtime_error("the completion failed: " + out);
    return OptionNames(out);
}

TEST(CliDocumentation, HelpManPageCompletionAndReadmeNameTheSameOptions) {
    const Options help = HelpOptions();
    ASSERT_GT(help.size(), 30u);
    EXPECT_TRUE(help.contains("-o") && help.contains("-s") && help.contains("-n") && help.contains("-V"));
    EXPECT_EQ(ManPageOptions(), help) << "packaging/zxmaze-cli.1";
    EXPECT_EQ(CompletionOptions(), help) << "packaging/zxmaze-cli.bash-completion";
    EXPECT_EQ(ReadmeOptions(), help) << "README.md";
}

// Each fact --report gives and --where compares has a line of its own in --help and the man page,
// with the run line's name for max_nodes and where [x, y] counts from.
TEST(CliDocumentation, HelpAndManPageExplainEveryFact) {
    const auto section = [](const std::string& text, const std::string& from, const std::string& to) {
        const std::size_t begin = text.find(from);
        const std::size_t end = text.find(to, begin == std::string::npos ? 0 : begin + from.size());
        EXPECT_NE(begin, std::string::npos) << from;
        EXPECT_NE(end, std::string::npos) << to;
        return begin == std::string::npos || end == std::string::npos ? std::string() : text.substr(begin, end - begin);
    };
    const std::string help = section(Help(), "\nFacts (", "\nExit status:");
    const std::string man = section(ReadSource("packaging/zxmaze-cli.1"), "\n.SH FACTS\n", "\n.SH ");
    std::vector<std::string> names = {"start", "exit"};
    for (std::size_t fact = 0; fact < kFactCount; ++fact) names.emplace_back(FactName(static_cast<Fact>(fact)));
    for (const std::string& name : names) {
        EXPECT_TRUE(std::regex_search(help, std::regex("\n  ([a-z_]+, )?" + name + "[ ,]"))) << name;
        EXPECT_TRUE(std::regex_search(man, std::regex("\n\\.BR? ([a-z_]+ \", \" )?" + name + "( |\n)"))) << name;
    }
    for (const std::string& text : {help, man}) {
        EXPECT_NE(text.find("\"Maximal volume of nodes\""), std::string::npos);
        EXPECT_NE(text.find("x counts columns from 0 at the left, y rows"), std::string::npos);
    }
}

TEST(CliHelp, FitsEightyColumnsInItsGroupsAndEndsWithTheExitStatus) {
    const std::string help = Help();
    for (const std::string& line : Lines(help)) EXPECT_LE(line.size(), 80u) << line;
    std::size_t previous = 0;
    for (const char* group : {"\nMaze shape:\n", "\nDecoration:\n", "\nCodes:\n", "\nOutput:\n", "\nRuns:\n"}) {
        const std::size_t at = help.find(group);
        ASSERT_NE(at, std::string::npos) << group;
        EXPECT_GT(at, previous) << group;
        previous = at;
    }
    const std::size_t exitStatus = help.find("\nExit status:\n");
    ASSERT_NE(exitStatus, std::string::npos);
    for (const char* status : {"\n  0 ", "\n  1 ", "\n  2 "}) EXPECT_NE(help.find(status, exitStatus), std::string::npos);
}

TEST(CliHelp, EveryOptionStatesItsDefault) {
    for (const std::string& entry : HelpEntries()) {
        if (entry.find("--help") != std::string::npos || entry.find("--version") != std::string::npos) continue;
        EXPECT_NE(entry.find("default"), std::string::npos) << entry;
    }
}

// Each setting's entry names its range, which the option's own value at the range's ends confirms.
TEST(CliHelp, EverySettingStatesItsRange) {
    for (const SettingEntry& setting : kSettingTable) {
        bool found = false;
        for (const std::string& entry : HelpEntries()) {
            if (entry.find(std::string(setting.option) + " ") == std::string::npos) continue;
            found = true;
            EXPECT_TRUE(std::regex_search(entry, std::regex(R"(\b\d+-\d+\b)"))) << entry;
        }
        EXPECT_TRUE(found) << setting.option;
    }
}

struct ShortOption {
    std::vector<std::string> shortForm;
    std::vector<std::string> longForm;
};

TEST(CliShortOptions, ReadAsTheirLongNames) {
    const ShortOption cases[] = {
        {{"-o", "maze.txt"}, {"--output", "maze.txt"}},
        {{"-omaze.txt"}, {"--output=maze.txt"}},
        {{"-o", "-"}, {"--output", "-"}},
        {{"-o", "-x.txt"}, {"--output=-x.txt"}},
        {{"-s", "42"}, {"--seed", "42"}},
        {{"-s7", "-n", "3"}, {"--seed=7", "--count", "3"}},
        {{"-n", "2", "-o", "a{n}.txt", "-s", "0"}, {"--count=2", "--output=a{n}.txt", "--seed=0"}},
    };
    for (const ShortOption& c : cases) {
        const CliParse shortParse = ParseCliArguments(c.shortForm);
        const CliParse longParse = ParseCliArguments(c.longForm);
        ASSERT_TRUE(shortParse.options.has_value()) << c.shortForm.front() << ": " << shortParse.text;
        ASSERT_TRUE(longParse.options.has_value()) << longParse.text;
        EXPECT_EQ(shortParse.options->output, longParse.options->output) << c.shortForm.front();
        EXPECT_EQ(shortParse.options->seed, longParse.options->seed) << c.shortForm.front();
        EXPECT_EQ(shortParse.options->count, longParse.options->count) << c.shortForm.front();
    }
    const CliParse version = ParseCliArguments({"-V"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.text, ParseCliArguments({"--version"}).text);
    EXPECT_FALSE(version.options.has_value());
    // A short option without its value is a usage error, as a long one is.
    for (const char* name : {"-o", "-s", "-n"}) EXPECT_EQ(ParseCliArguments({name}).status, 2) << name;
}


// Usage errors in the program's own words, one line naming what went wrong and the hint after it:
// an unknown option with the one most likely meant, a value missing before the next option, a flag
// given a value, help included. Each exits 2 with nothing on stdout and nothing written.
struct UsageCase {
    const char* name;
    testing::Args args;
    const char* message;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class CliUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(CliUsage, SaysWhatIsWrongInTheProgramsStyle) {
    const testing::TempDir dir;
    const testing::CliCall call = testing::RunCliIn(dir.Path(), GetParam().args);
    EXPECT_EQ(call.status, 2);
    EXPECT_EQ(call.out, "");
    EXPECT_EQ(call.err, "zxmaze-cli: " + std::string(GetParam().message) + "\nRun with --help for the options.\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliUsage,
    ::testing::Values(
        UsageCase{"UnknownOptionWithTheNearest", {"--colums", "10"}, "unknown option '--colums'; did you mean '--columns'?"},
        UsageCase{"UnknownOptionWithItsValueAttached", {"--seed", "1", "--hals=3"},
                  "unknown option '--hals'; did you mean '--halls'?"},
        UsageCase{"SingleDashLongName", {"-rows", "9"}, "unknown option '-rows'; did you mean '--rows'?"},
        UsageCase{"SingleDashNameStartingAsTheHelpFlag", {"-halls", "3"}, "unknown option '-halls'; did you mean '--halls'?"},
        UsageCase{"UnknownOptionNothingNear", {"--frobnicate"}, "unknown option '--frobnicate'"},
        UsageCase{"ShortWordNothingNear", {"--x"}, "unknown option '--x'"},
        UsageCase{"TwoLettersSwapped", {"--pgn", "m.png"}, "unknown option '--pgn'; did you mean '--png'?"},
        UsageCase{"FirstUnknownOptionAmongOthers", {"stray", "--pgn", "m.png", "--colour"},
                  "unknown option '--pgn'; did you mean '--png'?"},
        UsageCase{"ArgumentOfNoOption", {"--seed", "1", "maze.txt"},
                  "unexpected argument 'maze.txt': a value follows its option (--name value or --name=value)"},
        UsageCase{"DoubleDash", {"--"}, "unknown option '--'"},
        UsageCase{"ValueMissingBeforeAShortOption", {"--search", "9", "--where", "-o", "x"},
                  "--where is missing its value: '-o' after it is an option (for that text, write --where=-o)"},
        UsageCase{"ValueMissingBeforeAnOptionWithItsValue", {"--png", "--bin=m.bin"},
                  "--png is missing its value: '--bin=m.bin' after it is an option (for that text, write "
                  "--png=--bin=m.bin)"},
        UsageCase{"ShortOptionValueMissingBeforeAFlag", {"-o", "--half-byte"},
                  "-o is missing its value: '--half-byte' after it is an option (for that text, write "
                  "--output=--half-byte)"},
        UsageCase{"ValueMissingBeforeHelp", {"--seed", "-h"},
                  "--seed is missing its value: '-h' after it is an option (for that text, write --seed=-h)"},
        UsageCase{"ValueMissingAtTheEnd", {"--columns", "10", "--rows"}, "--rows is missing its value"},
        UsageCase{"HelpWithAValue", {"--help=foo"}, "the flag --help takes no value"},
        UsageCase{"ShortHelpWithAValue", {"-h=foo"}, "the flag -h takes no value"},
        UsageCase{"VersionWithAValue", {"--version=2"}, "the flag --version takes no value"},
        UsageCase{"FlagWithAValue", {"--half-byte=1"}, "the flag --half-byte takes no value"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// A value that starts with a dash but names no option is still the value, as is any text after
// "--name=", so a code text or a file name may look like an option.
TEST(CliUsage, ValuesThatLookLikeOptionsStillWork) {
    const CliParse dashed = ParseCliArguments({"--code-box", "-x", "--output=--png", "--where=-1 < loops", "--search", "1"});
    ASSERT_TRUE(dashed.options.has_value()) << dashed.text;
    EXPECT_EQ(dashed.options->codeTexts[IndexOf(CodeField::Box)], "-x");
    EXPECT_EQ(dashed.options->output, "--png");
    const CliParse negative = ParseCliArguments({"--halls", "-1", "-o", "-"});
    ASSERT_TRUE(negative.options.has_value()) << negative.text;
    EXPECT_EQ(negative.options->settingTexts[IndexOf(SettingField::HallCount)], "-1");
    EXPECT_EQ(negative.options->output, "-");
}

}  // namespace
}  // namespace zxmaze
