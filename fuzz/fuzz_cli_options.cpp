// zxmaze-cli's arguments, one per line of the input: never a crash; a usage error is status 2 with
// the usage hint on stderr and nothing on stdout; what the parser accepts or refuses, and the
// options it reads, follow the option rules as read independently here ("--name value" takes the
// next argument unless that is one of the options, "--name=value" any text, an optional value only
// when the next argument is no option, the last of a repeated option wins but --code keeps each and
// --where is refused twice, flags take no value, anything else is a usage error).
//
// Arguments the parser accepts are then run, in a folder of the fuzzer's own, when they stay cheap
// and inside it (a few runs, files named without a folder, --code files made there of a few bytes):
// status 0 with one line per run and the files named, or status 1 with one message, or a usage
// error that the outputs or the tape's blocks explain; never a temporary file left behind, never a
// --code file written.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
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
    "--seed",    "--count",    "--output", "--png",   "--level-png", "--cell-size", "--scr", "--bin",
    "--raw-bin", "--label",    "--format", "--pack",  "--tap",       "--org",       "--usr", "--compress",
    "--tmx",     "--from-tmx", "--search", "--where", "--find",      "--best",      "--by",  "--jobs"};
// Options whose value may be left out: "--name", "--name=value", or "--name value" when the next
// argument is no option.
const std::set<std::string> kOptionalValueNames = {"--report", "--stats"};
const std::set<std::string> kFlagNames = {
    "--random-node", "--close-unreached-halls", "--half-byte", "--objects", "--loader", "--viewer", "--fresh"};
// Short names of value options: "-o value", or the value attached ("-ovalue", "-o=x" gives "=x").
const std::map<std::string, std::string> kShortNames = {{"-o", "--output"}, {"-s", "--seed"}, {"-n", "--count"}};
// The facts a search and its report know, in their order in the report.
const char* const kFactNames[13] = {
    "seed",  "max_nodes", "columns", "rows",  "open_regions",        "largest_region",   "dead_ends",
    "loops", "diameter",  "enemies", "boxes", "unreachable_enemies", "unreachable_boxes"};
static_assert(std::size(kFactNames) == kFactCount);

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

// An argument that names an option: a short name alone, or a long name alone or before '='.
bool IsOptionWord(const std::string& arg) {
    if (kShortNames.count(arg) > 0 || arg == "-h" || arg == "-V") return true;
    const std::string name = arg.substr(0, arg.find('='));
    return IsValueName(name) || name == "--code" || kOptionalValueNames.count(name) > 0 || kFlagNames.count(name) > 0 ||
           name == "--help" || name == "--version";
}

std::optional<Fact> FactOfName(const std::string& name) {
    for (std::size_t i = 0; i < std::size(kFactNames); ++i) {
        if (name == kFactNames[i]) return static_cast<Fact>(i);
    }
    return std::nullopt;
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

// A count of something: digits, 1 or more.
std::optional<std::uint64_t> Positive(const std::string& text) {
    const auto value = Digits(text);
    if (!value || *value == 0) return std::nullopt;
    return value;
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

// What the arguments say before any value is read: the last value of each option that takes one
// ("" for an optional value left out), every value of --code (which may be given again), and how
// often each option was given.
struct Given {
    std::map<std::string, std::string> values;
    std::vector<std::string> codes;
    std::map<std::string, int> times;

    bool Has(const std::string& name) const { return times.count(name) > 0; }
    const std::string& Value(const std::string& name) const { return values.at(name); }
};

// The arguments by the syntax alone, or nothing for a usage error (an unknown option, a flag with
// a value, a missing value, a bare argument).
std::optional<Given> ReadArguments(const std::vector<std::string>& args) {
    Given given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string arg = LongForm(args[i]);
        const auto equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const bool attached = equals != std::string::npos;
        std::string value;
        if (!attached && (name == "--code" || IsValueName(name))) {
            if (i + 1 == args.size() || IsOptionWord(args[i + 1])) return std::nullopt;  // missing value
            value = args[++i];
        } else if (attached && (name == "--code" || IsValueName(name) || kOptionalValueNames.count(name) > 0)) {
            value = arg.substr(equals + 1);
        } else if (kOptionalValueNames.count(name) > 0) {
            // Its value is optional: the next argument is taken when it is no option.
            if (i + 1 < args.size() && !args[i + 1].starts_with('-')) value = args[++i];
        } else if (!attached && kFlagNames.count(name) > 0) {
        } else {
            return std::nullopt;
        }
        ++given.times[name];
        if (name == "--code") {
            given.codes.push_back(value);
        } else {
            given.values[name] = value;
        }
    }
    return given;
}

// In RAM (16384-65535), with the loader from 24164 (above the screen, the system variables and
// BASIC's room).
std::optional<unsigned> InRam(const std::string& text, bool loader) {
    const auto start = Address(text);
    if (!start || *start < 16384 || *start > 65535 || (loader && *start < 24164)) return std::nullopt;
    return static_cast<unsigned>(*start);
}

// The game-data options and the tape's blocks; false for a usage error.
bool ReadGameData(const Given& given, CliOptions& options) {
    if (given.Has("--format")) {
        const std::map<std::string, DataFormat> formats = {
            {"asm", DataFormat::Asm}, {"z80asm", DataFormat::Z80asm}, {"sdas", DataFormat::Sdas}, {"c", DataFormat::C}};
        if (formats.count(given.Value("--format")) == 0) return false;
        options.format = formats.at(given.Value("--format"));
    }
    if (given.Has("--label")) {
        // An identifier of up to 32 characters; in C none that begins with '_'; the reserved words are
        // the label check's own lists.
        const std::string& label = given.Value("--label");
        const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
        const auto word = [&](char c) { return letter(c) || std::isdigit(static_cast<unsigned char>(c)); };
        if (label.empty() || label.size() > 32 || !letter(label[0]) || !std::all_of(label.begin(), label.end(), word) ||
            (options.format == DataFormat::C && label[0] == '_') || LabelProblem(label, options.format)) {
            return false;
        }
        options.label = label;
    }
    options.objects = given.Has("--objects");
    if (given.Has("--pack")) options.pack = given.Value("--pack");
    if (given.Has("--tap")) options.tap = given.Value("--tap");
    // The viewer goes on the tape, with the loader that starts it, and takes the place of the
    // game's code: no --code, no --usr.
    options.viewer = given.Has("--viewer");
    options.loader = given.Has("--loader") || options.viewer;
    if (options.loader && !options.tap) return false;
    if (options.viewer && (!given.codes.empty() || given.Has("--usr"))) return false;
    if (given.Has("--org")) {
        const auto start = InRam(given.Value("--org"), options.loader);
        if (!start) return false;
        options.tapeStart = *start;
    }
    // FILE@ADDR, split at the last '@', the file not empty.
    for (const std::string& code : given.codes) {
        const auto at = code.rfind('@');
        if (at == std::string::npos || at == 0) return false;
        const auto start = InRam(code.substr(at + 1), options.loader);
        if (!start) return false;
        options.code.push_back({code, code.substr(0, at), *start});
    }
    if (!given.codes.empty() && !options.tap) return false;
    if (given.Has("--usr")) {
        options.usr = InRam(given.Value("--usr"), false);
        if (!options.loader || !options.usr) return false;
    }
    return true;
}

// What a search keeps instead of every match: --stats, or the --best of them --by a fact; false
// for a usage error.
bool ReadKept(const Given& given, CliOptions& options) {
    if (given.Has("--stats") && given.Has("--best")) return false;
    if ((given.Has("--stats") || given.Has("--best")) && given.Has("--find")) return false;
    if (given.Has("--stats")) {
        // A table of facts is all it prints, so it takes no file of runs.
        for (const char* name :
             {"--output", "--png", "--level-png", "--scr", "--bin", "--raw-bin", "--tmx", "--pack", "--tap"}) {
            if (given.Has(name)) return false;
        }
        // Facts named between commas, each once or more, never seed; none named: all but seed.
        std::array<bool, kFactCount> facts{};
        const std::string& list = given.Value("--stats");
        if (list.empty()) {
            facts.fill(true);
            facts[0] = false;
        } else {
            std::istringstream names(list + ",");
            for (std::string name; std::getline(names, name, ',');) {
                const auto fact = FactOfName(name);
                if (!fact || *fact == Fact::Seed) return false;
                facts[static_cast<std::size_t>(*fact)] = true;
            }
        }
        options.stats = facts;
    }
    if (given.Has("--by") != given.Has("--best")) return false;
    if (given.Has("--best")) {
        options.best = Positive(given.Value("--best"));
        std::string name = given.Value("--by");
        options.bySmallest = name.starts_with('-');
        if (options.bySmallest) name.erase(0, 1);
        const auto fact = FactOfName(name);
        if (!options.best || !fact) return false;
        options.by = *fact;
    }
    return true;
}

// A search: --where, --find, --stats, --best, --by and --jobs only with it, --count and --from-tmx
// never; false for a usage error. --where's own syntax has a fuzz target of its own, so its parser
// decides here.
bool ReadSearch(const Given& given, CliOptions& options) {
    if (!given.Has("--search")) {
        for (const char* name : {"--where", "--find", "--stats", "--best", "--by", "--jobs"}) {
            if (given.Has(name)) return false;
        }
        return true;
    }
    options.search = Positive(given.Value("--search"));
    if (!options.search || given.Has("--count") || given.Has("--from-tmx")) return false;
    if (given.Has("--where")) {
        // Twice is more likely meant as both than as the last.
        if (given.times.at("--where") > 1) return false;
        try {
            options.where = FactFilter::Parse(given.Value("--where"));
        } catch (const MazeError&) {
            return false;
        }
    }
    if (given.Has("--find")) {
        options.find = Positive(given.Value("--find"));
        if (!options.find) return false;
    }
    if (!ReadKept(given, options)) return false;
    if (given.Has("--jobs")) {
        const auto jobs = Digits(given.Value("--jobs"));
        if (!jobs || *jobs == 0 || *jobs > 1024) return false;
        options.jobs = static_cast<unsigned>(*jobs);
    }
    // Each match written counts as a run.
    options.count = options.best ? std::min(*options.best, *options.search) : options.find.value_or(*options.search);
    options.writeListing = given.Has("--output");
    return true;
}

// The options the rules give for `args`, or nothing for a usage error. Help and version requests
// are left to the parser: the caller skips those inputs.
std::optional<CliOptions> ExpectedOptions(const std::vector<std::string>& args) {
    const auto read = ReadArguments(args);
    if (!read) return std::nullopt;
    const Given& given = *read;
    CliOptions options;
    const auto valueOr = [&](const std::string& name, const std::string& otherwise) {
        return given.Has(name) ? given.Value(name) : otherwise;
    };
    for (std::size_t i = 0; i < 12; ++i) {
        options.settingTexts[i] = valueOr(
            kSettingNames[i], std::array{"128", "64", "50", "90", "10", "50", "5", "100", "20", "2", "6", "1"}[i]);
    }
    for (std::size_t i = 0; i < 6; ++i) options.codeTexts[i] = valueOr(kCodeNames[i], std::to_string(i));
    options.randomNode = given.Has("--random-node");
    options.closeUnreachedHalls = given.Has("--close-unreached-halls");
    options.halfByte = given.Has("--half-byte");
    options.fresh = given.Has("--fresh");
    if (given.Has("--seed")) {
        options.seed = Digits(given.Value("--seed"));
        if (!options.seed) return std::nullopt;
    }
    if (given.Has("--count")) {
        const auto count = Positive(given.Value("--count"));
        if (!count) return std::nullopt;
        options.count = *count;
    }
    options.output = valueOr("--output", "labirint.txt");
    const auto path = [&](const std::string& name) {
        return given.Has(name) ? std::optional(given.Value(name)) : std::nullopt;
    };
    options.png = path("--png");
    options.scr = path("--scr");
    options.bin = path("--bin");
    options.rawBin = path("--raw-bin");
    options.tmx = path("--tmx");
    options.fromTmx = path("--from-tmx");
    // The level picture: 1 to 16 pixels a cell, and no cell size without it.
    options.levelPng = path("--level-png");
    if (given.Has("--cell-size")) {
        const auto pixels = Digits(given.Value("--cell-size"));
        if (!options.levelPng || !pixels || *pixels < 1 || *pixels > 16) return std::nullopt;
        options.levelCellPixels = static_cast<int>(*pixels);
    }
    if (options.fromTmx) {
        // A maze read from a map takes nothing that would shape a new one.
        for (const char* name : {"--seed", "--count", "--fresh", "--random-node", "--close-unreached-halls"}) {
            if (given.Has(name)) return std::nullopt;
        }
        for (const char* name : kSettingNames)
            if (given.Has(name)) return std::nullopt;
    }
    if (given.Has("--report")) {
        const std::string& report = given.Value("--report");
        if (report.empty() || report == "text") {
            options.report = CliOptions::Report::Text;
        } else if (report == "json") {
            options.report = CliOptions::Report::Json;
        } else {
            return std::nullopt;
        }
    }
    if (!ReadGameData(given, options) || !ReadSearch(given, options)) return std::nullopt;
    if (given.Has("--compress")) {
        // ZX0 only, and only where the bytes go somewhere other than the plain asm listing.
        if (given.Value("--compress") != "zx0") return std::nullopt;
        if (options.format == DataFormat::Asm && !options.label && !options.bin && !options.tap && !options.pack &&
            options.report == CliOptions::Report::None) {
            return std::nullopt;
        }
        options.compression = CliOptions::Compression::Zx0;
    }
    return options;
}

bool Same(const CliOptions& a, const CliOptions& b) {
    return a.settingTexts == b.settingTexts && a.codeTexts == b.codeTexts && a.randomNode == b.randomNode &&
           a.closeUnreachedHalls == b.closeUnreachedHalls && a.halfByte == b.halfByte && a.seed == b.seed &&
           a.count == b.count && a.fresh == b.fresh && a.output == b.output && a.png == b.png &&
           a.levelPng == b.levelPng && a.levelCellPixels == b.levelCellPixels && a.bin == b.bin &&
           a.rawBin == b.rawBin && a.tmx == b.tmx && a.fromTmx == b.fromTmx && a.compression == b.compression &&
           a.report == b.report && a.label == b.label && a.format == b.format && a.objects == b.objects &&
           a.pack == b.pack && a.tap == b.tap && a.tapeStart == b.tapeStart && a.loader == b.loader &&
           a.viewer == b.viewer && a.usr == b.usr && a.scr == b.scr &&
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

// What each --code file holds in the working folder: a few bytes of code, so that the blocks'
// places on the tape (ROM, overlaps, --usr inside one) are what the run decides on.
const std::string kCodeBytes = "\xF3\x18\xFE\xC9";

void CheckRun(const std::vector<std::string>& args, const CliOptions& options) {
    // A search may look at many seeds and writes for its matches only: its tests cover it.
    if (options.search) return;
    // "-" would write to the fuzzer's own standard output.
    const auto outputs = {std::optional(options.output),
                          options.png,
                          options.levelPng,
                          options.scr,
                          options.bin,
                          options.rawBin,
                          options.tap,
                          options.pack,
                          options.tmx};
    for (const auto& pattern : outputs) {
        if (pattern && *pattern == "-") return;
    }
    static const WorkFolder work;
    const fs::path& folder = work.Path();
    EmptyFolder(folder);
    std::vector<std::string> seeded = args;
    // The clock would make runs differ; a map's maze takes no seed.
    if (!options.seed && !options.fromTmx) seeded.insert(seeded.begin(), "--seed=0");
    std::ostringstream out;
    std::ostringstream err;
    int status = -1;
    std::set<std::string> codeFiles;
    {
        const InFolder here(folder);
        for (const CodeOption& code : options.code) {
            std::error_code ignored;
            if (fs::exists(code.path, ignored) || !codeFiles.insert(code.path).second) continue;
            std::FILE* file = std::fopen(code.path.c_str(), "wb");
            if (file == nullptr) Broken("cannot write the code file " + code.path);
            std::fwrite(kCodeBytes.data(), 1, kCodeBytes.size(), file);
            std::fclose(file);
        }
        status = RunCli(seeded, out, err);
    }
    // The call reads the game's code and never writes it.
    for (const std::string& code : codeFiles) {
        std::error_code ignored;
        Check(fs::file_size(folder / code, ignored) == kCodeBytes.size(), "a --code file was written: " + code);
    }
    // Only the files the runs name may be there: anything else is a temporary file left behind.
    std::set<std::string> names = Names(folder);
    std::set<std::string> named = codeFiles;
    for (std::uint64_t run = 1; run <= options.count; ++run) {
        for (const auto& pattern : outputs) {
            if (pattern) named.insert(ForRun(*pattern, run));
        }
    }
    if (options.pack) named.insert(*options.pack);
    if (options.tap) named.insert(*options.tap);        // one tape for every run when it has no {n}
    if (options.tmx) named.insert("zxmaze-tiles.png");  // the tileset picture beside the maps
    for (const auto& name : names) Check(named.count(name) > 0, "a file no run names was left behind: " + name);
    for (const auto& code : codeFiles) names.erase(code);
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
        // After parsing, only the code texts of the outputs that hold bytes, a tape's blocks (passing
        // the end of memory, overlapping, --usr in none of them, no room for the viewer), and the
        // files' names (empty, two '-', one file named twice, an input written over) are usage errors.
        const std::string message = err.str();
        const bool byBytes =
            (options.bin && message.starts_with("zxmaze-cli: --bin: ")) ||
            (options.rawBin && message.starts_with("zxmaze-cli: --raw-bin: ")) ||
            (options.compression != CliOptions::Compression::None && message.starts_with("zxmaze-cli: --compress: ")) ||
            (options.format != DataFormat::Asm && message.starts_with("zxmaze-cli: --format ")) ||
            (options.label && message.starts_with("zxmaze-cli: --label: ")) ||
            (options.pack && message.starts_with("zxmaze-cli: --pack: ")) ||
            (options.objects && message.starts_with("zxmaze-cli: --objects: ")) ||
            (options.tap &&
             (message.starts_with("zxmaze-cli: --tap: ") || message.starts_with("zxmaze-cli: --org: "))) ||
            (!options.code.empty() && message.starts_with("zxmaze-cli: --code '")) ||
            (options.usr && message.starts_with("zxmaze-cli: --usr ")) ||
            (options.viewer && message.starts_with("zxmaze-cli: --viewer: "));
        const bool byNames = message.find(" name the same file ") != std::string::npos ||
                             message.find(" are the same file") != std::string::npos ||
                             message.find(" takes a file name, not an empty text") != std::string::npos ||
                             message.find("only one output may be standard output") != std::string::npos ||
                             message.find("--pack holds every run in one file") != std::string::npos ||
                             message.find(": the call would replace it") != std::string::npos;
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

    if (parse.options && parse.options->count <= 3) {
        const CliOptions& options = *parse.options;
        bool here = StaysHere(options.output);
        for (const auto& path : {options.png, options.levelPng, options.scr, options.bin, options.rawBin, options.pack,
                                 options.tap, options.tmx, options.fromTmx}) {
            here = here && StaysHere(path.value_or(""));
        }
        for (const CodeOption& code : options.code) here = here && StaysHere(code.path);
        if (here) CheckRun(args, options);
    }
    return 0;
}
