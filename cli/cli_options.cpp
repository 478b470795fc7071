#include "cli/cli_options.hpp"

#include "cli/message_text.hpp"

#include <CLI/CLI.hpp>

#include <charconv>

#include "export/data_label.hpp"

namespace zxmaze {
namespace {

constexpr const char* kFlags[] = {"--random-node", "--half-byte", "--objects"};

// The window's caption, and for the one setting that only counts with a flag, that flag.
std::string SettingHelp(const SettingEntry& entry) {
    std::string help(entry.caption);
    if (entry.field == SettingField::KeepCorridorPercent) help += " (with --random-node)";
    return help;
}

const char* const kUsageHint = "Run with --help for the options.";

// ASCII digits only (leading zeros allowed), as a 64-bit unsigned value.
std::optional<std::uint64_t> ParseUnsigned(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

bool IsValueOption(const std::string& name) {
    static const std::vector<std::string> extra = {"--seed",  "--count", "--output", "--png", "--bin", "--compress",
                                                   "--label", "--format", "--pack", "--tap", "--org"};
    for (const SettingEntry& entry : kSettingTable) if (name == entry.option) return true;
    for (const CodeEntry& entry : kCodeTable) if (name == entry.option) return true;
    return std::find(extra.begin(), extra.end(), name) != extra.end();
}

bool IsFlag(const std::string& name) {
    return std::find(std::begin(kFlags), std::end(kFlags), name) != std::end(kFlags);
}

// The parser reads "--name=" as a name still waiting for its value. An empty value travels as
// this text instead, which no real argument can hold (arguments end at their first NUL).
const std::string kEmptyValue(1, '\0');

std::string Unwrap(const std::string& value) { return value == kEmptyValue ? std::string() : value; }

// The value of "--name value" is always the next argument, even when it starts with '-' or is
// empty; joining each pair into "--name=value" before the parser sees it makes that so.
// A flag written with a value ("--half-byte=1") is refused here, as the parser would take it.
std::optional<std::vector<std::string>> JoinValues(const std::vector<std::string>& args, std::string& error) {
    std::vector<std::string> joined;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        if (IsFlag(name) && name != arg) {
            error = "the flag " + name + " takes no value";
            return std::nullopt;
        }
        // The parser would take "--" as the end of the options and accept it with nothing after
        // it; but it is no option of ours, so it is refused like any other.
        if (arg == "--") {
            error = "unknown option --";
            return std::nullopt;
        }
        if (IsValueOption(arg) && i + 1 < args.size()) {
            const std::string& value = args[++i];
            joined.push_back(arg + "=" + (value.empty() ? kEmptyValue : value));
        } else if ((IsValueOption(name) || name == "--report") && equals == arg.size() - 1) {
            // Also "--report=": left empty, the parser would take the next argument as its value.
            joined.push_back(arg + kEmptyValue);
        } else {
            joined.push_back(arg);
        }
    }
    return joined;
}

// The parser meets the arguments last first (see below), so its own message lists the ones it did
// not expect backwards; its list of what remained is in the order given, as the user can find them.
std::string UnexpectedArguments(const std::vector<std::string>& extras) {
    std::string message = "The following argument";
    message += extras.size() == 1 ? " was" : "s were";
    message += " not expected:";
    for (const auto& extra : extras) message += " " + ShownText(extra);
    return message;
}

CliParse UsageError(const std::string& message) {
    return {std::nullopt, "zxmaze-cli: " + message + "\n" + kUsageHint + "\n", 2};
}

// The texts of the game-data options, read after parsing.
struct DataOptionTexts {
    std::string label;
    std::string format = "asm";
    std::string pack;
    std::string tap;
    std::string org = std::to_string(kDefaultTapeStart);
    CLI::Option* labelOption = nullptr;
    CLI::Option* packOption = nullptr;
    CLI::Option* tapOption = nullptr;
};

void AddDataOptions(CLI::App& app, CliOptions& options, DataOptionTexts& texts) {
    texts.labelOption = app.add_option("--label", texts.label,
                                       "Label the data NAME, with NAME_WIDTH, NAME_HEIGHT and NAME_SIZE constants "
                                       "(an identifier; default: no label in the asm format, else maze)")
                            ->type_name("NAME");
    app.add_option("--format", texts.format,
                   "What --output holds: asm (the listing, for pasmo), z80asm, sdas (sdasz80) or c (a header); "
                   "all but asm need hexadecimal code texts, as --bin")
        ->capture_default_str()->type_name("FMT");
    app.add_flag("--objects", options.objects,
                 "Also list the enemies and boxes as (x, y, kind) records with a count, after the maze");
    texts.packOption = app.add_option("--pack", texts.pack,
                                      "Also write every run's data into one file in the --format, as NAME1..NAMEn "
                                      "with a table of their addresses and a count")
                           ->type_name("PATH");
    texts.tapOption = app.add_option("--tap", texts.tap,
                                     "Also write a tape image with the bytes as a CODE file; {n} as for --output, "
                                     "without it one tape holds every run's file")
                          ->type_name("PATH");
    app.add_option("--org", texts.org, "Where the tape's CODE files load, 0..65535")
        ->capture_default_str()->type_name("ADDR");
}

// Checks and stores the game-data options; an empty text when they are fine, else the usage error.
std::string ReadDataOptions(DataOptionTexts& texts, CliOptions& options) {
    if (texts.labelOption->count() > 0) {
        options.label = Unwrap(texts.label);
        if (const auto problem = LabelProblem(*options.label)) return "--label: " + *problem;
    }
    const std::string format = Unwrap(texts.format);
    const auto named = DataFormatNamed(format);
    if (!named) return "--format takes asm, z80asm, sdas or c, not '" + format + "'";
    options.format = *named;
    if (texts.packOption->count() > 0) options.pack = Unwrap(texts.pack);
    if (texts.tapOption->count() > 0) options.tap = Unwrap(texts.tap);
    const auto start = ParseUnsigned(Unwrap(texts.org));
    if (!start || *start > 65535) return "--org takes an address from 0 to 65535";
    options.tapeStart = static_cast<unsigned>(*start);
    return "";
}

}  // namespace

CliParse ParseCliArguments(const std::vector<std::string>& args) {
    CliOptions options;
    CLI::App app{"Generates a random maze map for a ZX Spectrum game and writes it as Z80 assembler data.",
                 "zxmaze-cli"};
    app.set_version_flag("--version", std::string("zxmaze-cli ") + ZXMAZE_VERSION);
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

    for (const SettingEntry& entry : kSettingTable) {
        std::string& text = options.settingTexts[IndexOf(entry.field)];
        text = entry.defaultText;
        app.add_option(std::string(entry.option), text, SettingHelp(entry))->capture_default_str()->type_name("TEXT");
    }
    for (const CodeEntry& entry : kCodeTable) {
        std::string& text = options.codeTexts[IndexOf(entry.field)];
        text = entry.defaultText;
        app.add_option(std::string(entry.option), text, "Code text of " + std::string(entry.caption))
            ->capture_default_str()
            ->type_name("TEXT");
    }
    app.add_flag("--random-node", options.randomNode,
                 "Grow from a random node with the --keep-corridor probability (default: the newest)");
    app.add_flag("--half-byte", options.halfByte, "Half a byte per cell in the listing (default: a byte per cell)");
    std::string seedText;
    std::string countText = "1";
    app.add_option("--seed", seedText, "Seed of the first run, 0..18446744073709551615 (default: from the clock)")
        ->type_name("N");
    app.add_option("--count", countText, "Number of runs in sequence; run k uses seed + k - 1")
        ->capture_default_str()->type_name("N");
    app.add_option("--output", options.output, "Listing file; {n} is replaced by the run number")
        ->capture_default_str()->type_name("PATH");
    std::string pngPath;
    auto* png = app.add_option("--png", pngPath, "Also write the picture as PNG; {n} as for --output")
        ->type_name("PATH");

    std::string binPath;
    auto* bin = app.add_option("--bin", binPath,
                               "Also write the bytes the listing assembles to (code texts must be hexadecimal); "
                               "{n} as for --output")
                    ->type_name("PATH");
    std::string compression;
    auto* compress = app.add_option("--compress", compression,
                                    "Store --bin's bytes compressed (zx0: ZX0, optimal; unpack with share/zxmaze/dzx0.asm); "
                                    "--report then gives the compressed size")
                         ->type_name("zx0");
    std::string reportFormat;
    auto* report = app.add_option("--report", reportFormat, "After each run, facts about the maze: text or json")
                       ->expected(0, 1)
                       ->type_name("[text|json]");

    DataOptionTexts dataTexts;
    AddDataOptions(app, options, dataTexts);

    std::string joinError;
    auto joined = JoinValues(args, joinError);
    if (!joined) return UsageError(joinError);
    std::reverse(joined->begin(), joined->end());  // CLI11 takes its arguments last first
    try {
        app.parse(*joined);
    } catch (const CLI::CallForHelp&) {
        return {std::nullopt, app.help(), 0};
    } catch (const CLI::CallForVersion&) {
        return {std::nullopt, std::string("zxmaze-cli ") + ZXMAZE_VERSION + "\n", 0};
    } catch (const CLI::ExtrasError&) {
        return UsageError(UnexpectedArguments(app.remaining()));
    } catch (const CLI::ParseError& error) {
        return UsageError(error.what());
    }

    for (auto& text : options.settingTexts) text = Unwrap(text);
    for (auto& text : options.codeTexts) text = Unwrap(text);
    options.output = Unwrap(options.output);
    pngPath = Unwrap(pngPath);
    seedText = Unwrap(seedText);
    countText = Unwrap(countText);
    if (app.count("--seed") > 0) {
        options.seed = ParseUnsigned(seedText);
        if (!options.seed) return UsageError("--seed takes a number from 0 to 18446744073709551615");
    }
    const auto count = ParseUnsigned(countText);
    if (!count || *count == 0) return UsageError("--count takes a number of runs, 1 or more");
    options.count = *count;
    if (png->count() > 0) options.png = pngPath;
    if (bin->count() > 0) options.bin = Unwrap(binPath);
    if (report->count() > 0) {
        reportFormat = Unwrap(reportFormat);
        if (reportFormat.empty() || reportFormat == "text") {
            options.report = CliOptions::Report::Text;
        } else if (reportFormat == "json") {
            options.report = CliOptions::Report::Json;
        } else {
            return UsageError("--report takes text or json, not '" + reportFormat + "'");
        }
    }
    if (compress->count() > 0) {
        compression = Unwrap(compression);
        if (compression != "zx0") return UsageError("--compress takes zx0, not '" + compression + "'");
        // The listing is assembler text and stays so; only the binary data can be compressed.
        if (!options.bin && options.report == CliOptions::Report::None) {
            return UsageError("--compress needs --bin or --report: the listing (--output) is not compressed");
        }
        options.compression = CliOptions::Compression::Zx0;
    }
    if (const std::string problem = ReadDataOptions(dataTexts, options); !problem.empty()) return UsageError(problem);
    return {std::move(options), "", 0};
}

}  // namespace zxmaze
