// zxmaze-cli's arguments, one per line of the input: never a crash; a usage error is status 2 with
// the usage hint on stderr and nothing on stdout; what the parser accepts or refuses, and the
// options it reads, follow the option rules as read independently here ("--name value" takes the
// next argument whatever it is, "--name=value" likewise, the last of a repeated option wins, flags
// take no value, anything else is a usage error).
//
// Arguments the parser accepts are then run, in a folder of the fuzzer's own, when they stay cheap
// and inside it (a few runs, files named without a folder): status 0 with one line per run and the
// files named, or status 1 with one message; never a temporary file left behind.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_options.hpp"
#include "cli/run_cli.hpp"
#include "core/maze_error.hpp"
#include "export/data_label.hpp"
#include "fuzz/fuzz_host.hpp"
#include "report/fact_filter.hpp"

namespace zxmaze::fuzz {
namespace {

namespace fs = std::filesystem;

const char* const kSettingNames[12] = {"--columns",  "--rows",         "--keep-corridor", "--same-direction",
                                       "--attempts", "--halls",        "--max-hall",      "--pillars",
                                       "--wall2",    "--enemies-left", "--enemies-right", "--boxes"};
const char* const kCodeNames[6] = {"--code-corridor", "--code-wall1", "--code-pillar",
                                   "--code-wall2",    "--code-enemy", "--code-box"};
const std::set<std::string> kOtherValueNames = {
    "--seed", "--count",    "--output", "--png",   "--bin",  "--label", "--format", "--pack", "--tap",  "--org",
    "--tmx",  "--from-tmx", "--search", "--where", "--find", "--jobs",  "--usr",    "--scr",  "--best", "--by"};
const std::set<std::string> kFlagNames = {"--random-node", "--half-byte", "--objects", "--loader", "--viewer"};
// Short names of value options: "-o value", or the value attached ("-ovalue", "-o=x" gives "=x").
const std::map<std::string, std::string> kShortNames = {{"-o", "--output"}, {"-s", "--seed"}, {"-n", "--count"}};

std::string LongForm(const std::string& arg) {
    if (kShortNames.count(arg) > 0) return kShortNames.at(arg);
    if (arg.size() > 2 && kShortNames.count(arg.substr(0, 2)) > 0) {
        return kShortNames.at(arg.substr(0, 2)) + "=" + arg.substr(2);
    }
    return arg;
}

bool IsValueName(const std::string& name) {
    for (const char* n : kSettingNames)
        if (name == n) return true;
    for (const char* n : kCodeNames)
        if (name == n) return true;
    return kOtherValueNames.count(name) > 0;
}

// ASCII digits only, leading zeros allowed, up to 2^64 - 1.
std::optional<std::uint64_t> Digits(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const auto first = text.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    if (text.size() - first > 20) return std::nullopt;
    unsigned __int128 value = 0;
    for (std::size_t i = first; i < text.size(); ++i) value = value * 10 + static_cast<unsigned>(text[i] - '0');
    if (value > UINT64_MAX) return std::nullopt;
    return static_cast<std::uint64_t>(value);
}

// An address as assemblers write it: decimal digits, or hexadecimal digits after "0x", "0X", "#" or
// "$" or before "h" or "H"; up to 2^64 - 1.
std::optional<std::uint64_t> Address(const std::string& text) {
    std::string digits = text;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        digits = text.substr(2);
    } else if (text.starts_with("#") || text.starts_with("$")) {
        digits = text.substr(1);
    } else if (text.ends_with("h") || text.ends_with("H")) {
        digits = text.substr(0, text.size() - 1);
    } else {
        return Digits(text);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
    unsigned __int128 value = 0;
    for (char c : digits) {
        value = value * 16 +
                static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c | 0x20) - 'a' + 10);
        if (value > UINT64_MAX) return UINT64_MAX;  // past the end of memory whatever it is
    }
    return static_cast<std::uint64_t>(value);
}

// The options the rules give for `args`, or nothing for a usage error. Help and version requests
// are left to the parser: the caller skips those inputs.
std::optional<CliOptions> ExpectedOptions(const std::vector<std::string>& args) {
    std::map<std::string, std::string> values;  // the last value of each value option
    std::vector<std::string> codes;             // every value of --code, which may be given again
    CliOptions options;
    std::optional<std::string> report;
    std::optional<std::string> stats;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string arg = LongForm(args[i]);
        const auto equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const bool hasValue = equals != std::string::npos;
        if (arg == "--code") {
            if (i + 1 == args.size()) return std::nullopt;
            codes.push_back(args[++i]);
        } else if (hasValue && name == "--code") {
            codes.push_back(arg.substr(equals + 1));
        } else if (IsValueName(arg)) {
            if (i + 1 == args.size()) return std::nullopt;  // missing value
            values[arg] = args[++i];
        } else if (hasValue && IsValueName(name)) {
            values[name] = arg.substr(equals + 1);
        } else if (kFlagNames.count(arg) > 0) {
            (arg == "--random-node" ? options.randomNode
             : arg == "--half-byte" ? options.halfByte
             : arg == "--loader"    ? options.loader
             : arg == "--viewer"    ? options.viewer
                                    : options.objects) = true;
        } else if (arg == "--report") {
            // Its value is optional: the next argument is taken when it is no option.
            if (i + 1 < args.size() && !args[i + 1].starts_with('-')) {
                report = args[++i];
            } else {
                report = "";
            }
        } else if (hasValue && name == "--report") {
            report = arg.substr(equals + 1);
        } else if (arg == "--stats") {
            // Its value is optional too.
            if (i + 1 < args.size() && !args[i + 1].starts_with('-')) {
                stats = args[++i];
            } else {
                stats = "";
            }
        } else if (hasValue && name == "--stats") {
            stats = arg.substr(equals + 1);
        } else {
            return std::nullopt;  // unknown option, flag with a value, or a bare argument
        }
    }
    for (std::size_t i = 0; i < 12; ++i) {
        if (values.count(kSettingNames[i]) > 0) {
            options.settingTexts[i] = values[kSettingNames[i]];
        } else {
            options.settingTexts[i] =
                std::array{"128", "64", "50", "90", "10", "50", "5", "100", "20", "2", "6", "1"}[i];
        }
    }
    for (std::size_t i = 0; i < 6; ++i) {
        options.codeTexts[i] = values.count(kCodeNames[i]) > 0 ? values[kCodeNames[i]] : std::to_string(i);
    }
    if (values.count("--seed") > 0) {
        options.seed = Digits(values["--seed"]);
        if (!options.seed) return std::nullopt;
    }
    if (values.count("--count") > 0) {
        const auto count = Digits(values["--count"]);
        if (!count || *count == 0) return std::nullopt;
        options.count = *count;
    }
    if (values.count("--output") > 0) options.output = values["--output"];
    if (values.count("--png") > 0) options.png = values["--png"];
    if (values.count("--scr") > 0) options.scr = values["--scr"];
    if (values.count("--bin") > 0) options.bin = values["--bin"];
    if (values.count("--tmx") > 0) options.tmx = values["--tmx"];
    if (values.count("--from-tmx") > 0) {
        options.fromTmx = values["--from-tmx"];
        // A maze read from a map takes nothing that would shape a new one.
        if (options.randomNode || values.count("--seed") > 0 || values.count("--count") > 0) return std::nullopt;
        for (const char* n : kSettingNames)
            if (values.count(n) > 0) return std::nullopt;
    }
    if (values.count("--format") > 0) {
        const std::map<std::string, DataFormat> formats = {
            {"asm", DataFormat::Asm}, {"z80asm", DataFormat::Z80asm}, {"sdas", DataFormat::Sdas}, {"c", DataFormat::C}};
        if (formats.count(values["--format"]) == 0) return std::nullopt;
        options.format = formats.at(values["--format"]);
    }
    if (values.count("--label") > 0) {
        // An identifier of up to 32 characters; in C none that begins with '_'; the reserved words are
        // the label check's own lists.
        const std::string& label = values["--label"];
        const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
        const auto word = [&](char c) { return letter(c) || std::isdigit(static_cast<unsigned char>(c)); };
        if (label.empty() || label.size() > 32 || !letter(label[0]) || !std::all_of(label.begin(), label.end(), word) ||
            (options.format == DataFormat::C && label[0] == '_') || LabelProblem(label, options.format)) {
            return std::nullopt;
        }
        options.label = label;
    }
    if (values.count("--pack") > 0) options.pack = values["--pack"];
    if (values.count("--tap") > 0) options.tap = values["--tap"];
    // The viewer goes on the tape, and the loader that starts it with it.
    if (options.viewer && !options.tap) return std::nullopt;
    if (options.viewer) options.loader = true;
    if (options.loader && !options.tap) return std::nullopt;
    // In RAM (16384-65535), with the loader from 24164 (above the screen, the system variables and
    // BASIC's room).
    const auto inRam = [&](const std::string& text, bool loader) -> std::optional<unsigned> {
        const auto start = Address(text);
        if (!start || *start < 16384 || *start > 65535 || (loader && *start < 24164)) return std::nullopt;
        return static_cast<unsigned>(*start);
    };
    if (values.count("--org") > 0) {
        const auto start = inRam(values["--org"], options.loader);
        if (!start) return std::nullopt;
        options.tapeStart = *start;
    }
    // FILE@ADDR, split at the last '@', the file not empty.
    for (const std::string& code : codes) {
        const auto at = code.rfind('@');
        if (at == std::string::npos || at == 0) return std::nullopt;
        const auto start = inRam(code.substr(at + 1), options.loader);
        if (!start) return std::nullopt;
        options.code.push_back({code, code.substr(0, at), *start});
    }
    if (!codes.empty() && !options.tap) return std::nullopt;
    if (options.viewer && (!codes.empty() || values.count("--usr") > 0)) return std::nullopt;
    if (values.count("--usr") > 0) {
        options.usr = inRam(values["--usr"], false);
        if (!options.loader || !options.usr) return std::nullopt;
    }
    // A search: --where, --find and --jobs only with it, --count and --from-tmx never; --where's
    // own syntax has a fuzz target of its own, so its parser decides here.
    if (values.count("--search") == 0) {
        for (const char* name : {"--where", "--find", "--jobs", "--best", "--by"}) {
            if (values.count(name) > 0) return std::nullopt;
        }
        if (stats) return std::nullopt;
    } else {
        const auto search = Digits(values["--search"]);
        if (!search || *search == 0 || values.count("--count") > 0 || values.count("--from-tmx") > 0) {
            return std::nullopt;
        }
        options.search = *search;
        if (values.count("--where") > 0) {
            try {
                options.where = FactFilter::Parse(values["--where"]);
            } catch (const MazeError&) {
                return std::nullopt;
            }
        }
        if (values.count("--find") > 0) {
            options.find = Digits(values["--find"]);
            if (!options.find || *options.find == 0) return std::nullopt;
        }
        if (values.count("--jobs") > 0) {
            const auto jobs = Digits(values["--jobs"]);
            if (!jobs || *jobs == 0 || *jobs > 1024) return std::nullopt;
            options.jobs = static_cast<unsigned>(*jobs);
        }
        // What the search keeps: the distribution of a list of facts, or the best K by one.
        const bool best = values.count("--best") > 0;
        if ((stats && best) || ((stats || best) && values.count("--find") > 0)) return std::nullopt;
        if (stats) {
            for (const char* name : {"--output", "--png", "--bin", "--tmx", "--pack", "--tap"}) {
                if (values.count(name) > 0) return std::nullopt;
            }
            std::array<bool, kFactCount> facts{};
            if (stats->empty()) {
                facts.fill(true);
                facts[static_cast<std::size_t>(Fact::Seed)] = false;
            }
            std::istringstream list(*stats);
            std::string name;
            for (std::size_t names = 0; !stats->empty() && std::getline(list, name, ','); ++names) {
                const auto fact = FactNamed(name);
                if (!fact || *fact == Fact::Seed) return std::nullopt;
                facts[static_cast<std::size_t>(*fact)] = true;
            }
            // "a," names an empty fact after its comma, which getline does not give.
            if (!stats->empty() && stats->back() == ',') return std::nullopt;
            options.stats = facts;
        }
        if (values.count("--by") > 0 && !best) return std::nullopt;
        if (best) {
            options.best = Digits(values["--best"]);
            if (!options.best || *options.best == 0 || values.count("--by") == 0) return std::nullopt;
            std::string name = values["--by"];
            options.bySmallest = name.starts_with('-');
            const auto fact = FactNamed(options.bySmallest ? name.substr(1) : name);
            if (!fact) return std::nullopt;
            options.by = *fact;
        }
        options.count = options.find.value_or(*options.search);
        if (options.best) options.count = std::min(*options.best, *options.search);
        options.writeListing = values.count("--output") > 0;
    }
    if (report) {
        if (report->empty() || *report == "text") {
            options.report = CliOptions::Report::Text;
        } else if (*report == "json") {
            options.report = CliOptions::Report::Json;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

bool Same(const CliOptions& a, const CliOptions& b) {
    return a.settingTexts == b.settingTexts && a.codeTexts == b.codeTexts && a.randomNode == b.randomNode &&
           a.halfByte == b.halfByte && a.seed == b.seed && a.count == b.count && a.output == b.output &&
           a.png == b.png && a.bin == b.bin && a.tmx == b.tmx && a.fromTmx == b.fromTmx && a.report == b.report &&
           a.label == b.label && a.format == b.format && a.objects == b.objects && a.pack == b.pack && a.tap == b.tap &&
           a.tapeStart == b.tapeStart && a.loader == b.loader && a.viewer == b.viewer && a.usr == b.usr &&
           a.scr == b.scr &&
           std::equal(a.code.begin(), a.code.end(), b.code.begin(), b.code.end(),
                      [](const CodeOption& x, const CodeOption& y) {
                          return x.text == y.text && x.path == y.path && x.start == y.start;
                      }) &&
           a.search == b.search && a.where.has_value() == b.where.has_value() && a.find == b.find &&
           a.stats == b.stats && a.best == b.best && a.by == b.by && a.bySmallest == b.bySmallest && a.jobs == b.jobs &&
           a.writeListing == b.writeListing;
}

// Arguments that ask for help or the version: the parser answers those before anything else.
bool AsksForHelp(const std::vector<std::string>& args) {
    for (const auto& arg : args) {
        if (arg.starts_with("-h") || arg.starts_with("-V") || arg.starts_with("--help") ||
            arg.starts_with("--version")) {
            return true;
        }
    }
    return false;
}

// A file name the runs may write: in the working folder, and never the folder itself.
bool StaysHere(const std::string& pattern) { return pattern.find('/') == std::string::npos && pattern.size() < 200; }

std::string ForRun(const std::string& pattern, std::uint64_t run) {
    std::string path;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 3, "{n}") == 0) {
            path += std::to_string(run);
            i += 2;
        } else {
            path += pattern[i];
        }
    }
    return path;
}

// The fuzzer's own working folder, emptied before every run and removed at the end.
class WorkFolder {
public:
    WorkFolder() {
        std::string pattern = (fs::temp_directory_path() / "zxmaze-fuzz-cli-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) Broken("cannot make a working folder");
        path_ = pattern;
    }
    ~WorkFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// In the working folder for as long as it lives; libFuzzer's own paths may be relative.
class InFolder {
public:
    explicit InFolder(const fs::path& folder) : home_(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(home_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path home_;
};

void EmptyFolder(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

void CheckRun(const std::vector<std::string>& args, const CliOptions& options) {
    // A search may look at many seeds and writes for its matches only: its tests cover it.
    if (options.search) return;
    // "-" would write to the fuzzer's own standard output.
    for (const auto& pattern : {std::optional(options.output), options.png, options.scr, options.bin, options.tap,
                                options.pack, options.tmx}) {
        if (pattern && *pattern == "-") return;
    }
    static const WorkFolder work;
    const fs::path& folder = work.Path();
    EmptyFolder(folder);
    std::vector<std::string> seeded = args;
    if (!options.seed) seeded.insert(seeded.begin(), "--seed=0");  // the clock would make runs differ
    std::ostringstream out;
    std::ostringstream err;
    int status = -1;
    {
        const InFolder here(folder);
        status = RunCli(seeded, out, err);
    }
    // Only the files the runs name may be there: anything else is a temporary file left behind.
    const std::set<std::string> names = Names(folder);
    std::set<std::string> named;
    for (std::uint64_t run = 1; run <= options.count; ++run) {
        for (const auto& pattern :
             {std::optional(options.output), options.png, options.scr, options.bin, options.tap, options.tmx}) {
            if (pattern) named.insert(ForRun(*pattern, run));
        }
    }
    if (options.pack) named.insert(*options.pack);
    if (options.tap) named.insert(*options.tap);        // one tape for every run when it has no {n}
    if (options.tmx) named.insert("zxmaze-tiles.png");  // the tileset picture beside the maps
    for (const auto& name : names) Check(named.count(name) > 0, "a file no run names was left behind: " + name);
    std::size_t lines = 0;
    for (char c : out.str()) lines += c == '\n' ? 1 : 0;
    if (status == 0) {
        Check(err.str().empty(), "a run that worked printed on stderr");
        if (options.report == CliOptions::Report::None) Check(lines == options.count, "one stdout line per run");
        for (std::uint64_t run = 1; run <= options.count; ++run) {
            Check(names.count(ForRun(options.output, run)) > 0, "the listing of a run is there");
        }
    } else if (status == 1) {
        Check(err.str().starts_with("zxmaze-cli: ") && err.str().ends_with("\n") &&
                  err.str().find('\n') == err.str().size() - 1,
              "one message line for a failed run: " + err.str());
    } else {
        // After parsing, only the code texts of the outputs that hold bytes, a tape passing the end of
        // memory, and the outputs' names (empty, two '-', one file named twice) are usage errors.
        const std::string message = err.str();
        const bool byBytes =
            (options.bin && message.starts_with("zxmaze-cli: --bin: ")) ||
            (options.format != DataFormat::Asm && message.starts_with("zxmaze-cli: --format ")) ||
            (options.label && message.starts_with("zxmaze-cli: --label: ")) ||
            (options.pack && message.starts_with("zxmaze-cli: --pack: ")) ||
            (options.objects && message.starts_with("zxmaze-cli: --objects: ")) ||
            (options.tap && (message.starts_with("zxmaze-cli: --tap: ") || message.starts_with("zxmaze-cli: --org: ")));
        const bool byNames = message.find(" name the same file ") != std::string::npos ||
                             message.find(" are the same file") != std::string::npos ||
                             message.find(" takes a file name, not an empty text") != std::string::npos ||
                             message.find("only one output may be standard output") != std::string::npos ||
                             message.find("--pack holds every run in one file") != std::string::npos;
        Check(status == 2 && (byBytes || byNames) && message.ends_with("\nRun with --help for the options.\n"),
              "a usage error after parsing that no output explains; status " + std::to_string(status) + ": " + message);
        Check(out.str().empty() && names.empty(), "a usage error writes nothing");
    }
}

}  // namespace
}  // namespace zxmaze::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zxmaze;
    using namespace zxmaze::fuzz;
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (input.find('\0') != std::string::npos) return -1;  // no real argument holds a NUL
    std::vector<std::string> args;
    std::size_t from = 0;
    while (from < input.size()) {
        const auto end = input.find('\n', from);
        args.push_back(input.substr(from, end == std::string::npos ? std::string::npos : end - from));
        from = end == std::string::npos ? input.size() : end + 1;
    }

    const CliParse parse = ParseCliArguments(args);
    if (parse.options) {
        Check(parse.status == 0 && parse.text.empty(), "options come with status 0 and no text");
    } else if (parse.status == 2) {
        Check(parse.text.starts_with("zxmaze-cli: ") && parse.text.ends_with("\nRun with --help for the options.\n"),
              "usage error text: " + parse.text);
    } else {
        Check(parse.status == 0 && !parse.text.empty(), "help or version: status 0 with a text");
        Check(AsksForHelp(args), "help or version without being asked");
    }

    if (!AsksForHelp(args)) {
        const auto expected = ExpectedOptions(args);
        Check(expected.has_value() == parse.options.has_value(),
              parse.options ? "arguments the rules refuse were accepted"
                            : "arguments the rules accept were refused: " + parse.text);
        if (expected) Check(Same(*expected, *parse.options), "options read against the rules");
    }

    if (parse.options && parse.options->count <= 3 && StaysHere(parse.options->output) &&
        StaysHere(parse.options->png.value_or("")) && StaysHere(parse.options->scr.value_or("")) &&
        StaysHere(parse.options->bin.value_or("")) && StaysHere(parse.options->pack.value_or("")) &&
        StaysHere(parse.options->tap.value_or("")) && StaysHere(parse.options->tmx.value_or("")) &&
        StaysHere(parse.options->fromTmx.value_or(""))) {
        CheckRun(args, *parse.options);
    }
    return 0;
}
