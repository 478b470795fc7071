#include "cli/cli_options.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <string_view>

#include "cli/cli_help.hpp"
#include "cli/message_text.hpp"
#include "core/maze_error.hpp"
#include "core/nearest_name.hpp"
#include "export/data_label.hpp"
#include "preview/level_pixels.hpp"

namespace zxmaze {
namespace {

// Reading the arguments takes three steps: declare the options (names, help, where each text
// goes), parse the arguments into those texts (CLI11, with the workarounds below), and convert
// the texts into CliOptions, refusing what does not convert.

// --- Declare ------------------------------------------------------------------------------------

// The texts of the options that are not settings or code texts, as the parser leaves them.
struct RawTexts {
    std::string seed;
    std::string count = "1";
    std::string png;
    std::string levelPng;
    std::string cellSize = "8";
    std::string bin;
    std::string rawBin;
    std::string report;
    std::string compress;
    std::string tmx;
    std::string fromTmx;
    std::string label;
    std::string format = "asm";
    std::string pack;
    std::string tap;
    std::string org = std::to_string(kDefaultTapeStart);
    std::vector<std::string> code;
    std::string usr;
    std::string scr;
    std::string search;
    std::string where;
    std::string find;
    std::string stats;
    std::string best;
    std::string by;
    std::string jobs;
};

// The declared option names by how they take values, for the workarounds.
struct OptionKinds {
    std::vector<std::string> withValue;                           // "--name value" or "--name=value"
    std::vector<std::string> optionalValue;                       // "--name" or "--name=value", never "--name value"
    std::vector<std::string> flags;                               // "--name" only
    std::vector<std::pair<std::string, std::string>> shortNames;  // "-o" and "--output"

    static bool Has(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // An argument that names one of the options: a short name alone ("-o"), or a long name alone or
    // with its value attached ("--png", "--png=x").
    bool IsOption(const std::string& arg) const {
        const std::string longForm = LongName(arg);
        const std::string name = longForm.substr(0, longForm.find('='));
        return Has(withValue, name) || Has(optionalValue, name) || Has(flags, name);
    }
    // The long names without their "--", as a misspelt option is compared with them.
    std::vector<std::string_view> LongWords() const {
        std::vector<std::string_view> words;
        for (const auto* names : {&withValue, &optionalValue, &flags}) {
            for (const std::string& name : *names) words.push_back(std::string_view(name).substr(2));
        }
        return words;
    }
    // The long name of a short option given alone ("-o"), else `arg` as it is.
    std::string LongName(const std::string& arg) const {
        for (const auto& [shortName, longName] : shortNames) {
            if (arg == shortName) return longName;
        }
        return arg;
    }
};

// The values a setting means: its text is read as the window reads its field, a whole number
// kept in the setting's stored bits.
const char* RangeOf(SettingField field) {
    switch (field) {
        case SettingField::Columns:
        case SettingField::Rows: return "2-128";
        case SettingField::AttemptsPerNode:
        case SettingField::MaxHallSize: return "0-255";
        case SettingField::HallCount: return "0-65535";
        case SettingField::KeepCorridorPercent:
        case SettingField::SameDirectionPercent:
        case SettingField::PillarPercent:
        case SettingField::Wall2Percent:
        case SettingField::EnemyLeftPercent:
        case SettingField::EnemyRightPercent:
        case SettingField::BoxPercent: return "0-100";
    }
    return "";
}

// The sizes and the growth shape the maze; the chances of the rest decorate it.
const char* GroupOf(SettingField field) {
    switch (field) {
        case SettingField::PillarPercent:
        case SettingField::Wall2Percent:
        case SettingField::EnemyLeftPercent:
        case SettingField::EnemyRightPercent:
        case SettingField::BoxPercent: return "Decoration";
        default: return "Maze shape";
    }
}

// The window's caption, for the one setting that only counts with a flag that flag, its range and
// default.
std::string SettingHelp(const SettingEntry& entry) {
    std::string help(entry.caption);
    if (entry.field == SettingField::KeepCorridorPercent) help += " (with --random-node)";
    return help + "; " + RangeOf(entry.field) + ", default " + std::string(entry.defaultText);
}

const char* const kHelpFooter =
    "Setting values are read as the window reads its fields: whole numbers kept in\n"
    "8 bits (the halls in 16), so 256 reads as 0; a size outside 2-128 is refused.\n"
    "Both --name value and --name=value work, also for values that start with - or\n"
    "are empty (a value that is an option's name only as --name=value); PATH - is\n"
    "standard output.\n"
    "\n"
    "Facts (--report's, by their JSON names; --where compares them):\n"
    "  seed                 the run's seed\n"
    "  max_nodes            the most nodes the corridors grew from at once (the run's\n"
    "                       line says \"Maximal volume of nodes\")\n"
    "  columns, rows        the maze's size in cells\n"
    "  open_regions         groups of open cells (corridor, enemy, box) joined side\n"
    "                       by side\n"
    "  largest_region       the cells of the largest of them\n"
    "  dead_ends            open cells with exactly one open neighbour\n"
    "  loops                independent cycles: shared sides - open cells + regions\n"
    "                       (0: a perfect maze)\n"
    "  diameter             the longest shortest path in the largest region, in steps\n"
    "  enemies, boxes       enemy and box cells (the records of --objects)\n"
    "  unreachable_enemies  enemy cells outside the largest region\n"
    "  unreachable_boxes    box cells outside the largest region\n"
    "  start, exit          (report only) [x, y] of two cells diameter steps apart;\n"
    "                       x counts columns from 0 at the left, y rows from 0 at the\n"
    "                       top\n"
    "\n"
    "Exit status:\n"
    "  0    every run was written\n"
    "  1    a run stopped with an error; the message is on standard error\n"
    "  2    a usage error\n"
    "  130  a search stopped by Ctrl-C; the last line says where to go on from\n";

OptionKinds DeclareOptions(CLI::App& app, CliOptions& options, RawTexts& raw) {
    OptionKinds kinds;
    // `names` is "--name" or "-x,--name"; the long name is the one the workarounds know.
    const auto longName = [&](const std::string& names) {
        const auto comma = names.find(',');
        if (comma == std::string::npos) return names;
        kinds.shortNames.emplace_back(names.substr(0, comma), names.substr(comma + 1));
        return names.substr(comma + 1);
    };
    const auto text = [&](const std::string& names, std::string& value, const std::string& help, const char* type,
                          const char* group) {
        kinds.withValue.push_back(longName(names));
        return app.add_option(names, value, help)->type_name(type)->group(group);
    };
    const auto flag = [&](const std::string& name, bool& value, const std::string& help, const char* group) {
        kinds.flags.push_back(name);
        return app.add_flag(name, value, help)->group(group);
    };
    // "--name" alone or "--name=value", never "--name value": the value is optional.
    const auto optionalText = [&](const std::string& name, std::string& value, const std::string& help,
                                  const char* shown, const char* group) {
        kinds.optionalValue.push_back(name);
        return app.add_option(name, value, help)->expected(0, 1)->option_text(shown)->group(group);
    };
    for (const SettingEntry& entry : kSettingTable) {
        std::string& value = options.settingTexts[IndexOf(entry.field)];
        value = entry.defaultText;
        text(std::string(entry.option), value, SettingHelp(entry), "TEXT", GroupOf(entry.field));
    }
    flag("--random-node", options.randomNode,
         "Grow from a random node with the --keep-corridor chance (default: always the newest)", "Maze shape");
    flag("--close-unreached-halls", options.closeUnreachedHalls,
         "Write the cells of halls no corridor reached as type-1 walls (the picture shows them so), not by their "
         "hall number, which reads as a box (2) or an enemy (6) walled in (default: off)",
         "Decoration");
    for (const CodeEntry& entry : kCodeTable) {
        std::string& value = options.codeTexts[IndexOf(entry.field)];
        value = entry.defaultText;
        text(std::string(entry.option), value,
             "Code text of " + std::string(entry.caption) + " (default " + std::string(entry.defaultText) + ")", "TEXT",
             "Codes");
    }
    flag("--half-byte", options.halfByte, "Two cells per byte in the listing (default: a byte per cell)", "Codes");

    text("-o,--output", options.output, "The listing file; {n} becomes the run number (default labirint.txt)", "PATH",
         "Output");
    text("--png", raw.png, "Also the 600 x 600 picture as PNG; {n} as for --output (default: none)", "PATH", "Output");
    text("--level-png", raw.levelPng,
         "Also a picture of the maze alone, for reviewing the level: --cell-size pixels a cell, the start green, "
         "the exit magenta (the report's start and exit) and a shortest path between them orange; {n} as for "
         "--output (default: none)",
         "PATH", "Output");
    text("--cell-size", raw.cellSize,
         "Pixels a side of each cell in --level-png, " + std::to_string(kLeastLevelCellPixels) + "-" +
             std::to_string(kMostLevelCellPixels) + " (default 8)",
         "N", "Output");
    text("--scr", raw.scr,
         "Also the maze as a 6912-byte SCREEN$ (the Spectrum's bitmap and attributes); {n} as for --output; with "
         "--loader also the tape's loading screen (default: none)",
         "PATH", "Output");
    text("--bin", raw.bin,
         "Also the bytes the listing assembles to; every code text must then be hexadecimal; {n} as for --output "
         "(default: none)",
         "PATH", "Output");
    optionalText("--report", raw.report,
                 "After each run's line, facts about the maze (counts, regions, loops, diameter) as text, or as one "
                 "line of JSON instead of the line (default: none; text when given alone)",
                 "[=text|json]", "Output");

    text("--label", raw.label,
         "Label the data NAME, with NAME_WIDTH, NAME_HEIGHT and NAME_SIZE constants (an identifier; default: no "
         "label in the asm format, else maze)",
         "NAME", "Game data");
    text("--format", raw.format,
         "What --output holds: asm (the listing, for pasmo or sjasmplus), z80asm, sdas (sdasz80) or c (a header; "
         "one C file defines NAME_IMPLEMENTATION); all but asm need hexadecimal code texts, as --bin (default asm)",
         "FMT", "Game data");
    flag("--objects", options.objects,
         "Also list the enemies and boxes as (x, y, kind) records with a count, after the maze (default: off)",
         "Game data");
    text("--pack", raw.pack,
         "Also every run's data in one file in the --format, as NAME1..NAMEn with a table of their addresses, "
         "a count and NAME_MAX_SIZE (default: none)",
         "PATH", "Game data");
    text("--tap", raw.tap,
         "Also a tape image with the bytes as a CODE file; {n} as for --output, without it one tape holds every "
         "run's file (default: none)",
         "PATH", "Game data");
    text("--org", raw.org,
         "Where the tape's CODE files load: 32768, 0x8000, #8000, $8000 or 8000h, from 16384 (with --loader from " +
             std::to_string(LowestLoaderStart()) + ") up to where the data ends at 65535 (default 32768)",
         "ADDR", "Game data");
    flag("--loader", options.loader,
         "Put a BASIC loader on the tape before the files: it starts itself, CLEARs below the lowest file, loads "
         "every file (the runs of one tape one after another from --org) and with --usr starts the game "
         "(default: off)",
         "Game data");
    kinds.withValue.emplace_back("--code");
    app.add_option("--code", raw.code,
                   "Also put the game's code FILE on the tape after the mazes, a CODE file loading at ADDR (written "
                   "as --org); may be given again (default: none)")
        ->type_name("FILE@ADDR")
        // One value each time it is given: a stray argument after it is no second file.
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->group("Game data");
    flag("--viewer", options.viewer,
         "Put the level viewer on the tape after the mazes, with the loader (as --loader), which starts it: the "
         "levels in the attributes, a colour per kind of cell; N or SPACE the next, B the one before, QAOP "
         "scroll (default: off)",
         "Game data");
    text("--usr", raw.usr,
         "End the loader with RANDOMIZE USR ADDR, the game's start in a --code file (written as --org; default: "
         "none)",
         "ADDR", "Game data");
    text("--compress", raw.compress,
         "Store the bytes compressed (zx0: ZX0, optimal; unpack with share/zxmaze/dzx0.asm) in --bin, --tap, "
         "--pack and --output with --label or a --format other than asm, NAME_PACKED_SIZE giving their size; "
         "--report gives it too (default: none)",
         "zx0", "Game data");
    text("--raw-bin", raw.rawBin,
         "Also the bytes as they are, never compressed: with --compress, the data uncompressed beside the ZX0 "
         "stream; {n} as for --output (default: none)",
         "PATH", "Game data");

    text("--tmx", raw.tmx,
         "Also a Tiled map of the maze, and its tileset picture zxmaze-tiles.png beside it; {n} as for --output "
         "(default: none)",
         "PATH", "Tiled maps");
    text("--from-tmx", raw.fromTmx,
         "Take the maze from a Tiled map (TMX or JSON; - reads standard input) instead of generating one, and "
         "write every output of it (default: none)",
         "PATH", "Tiled maps");

    text("-s,--seed", raw.seed, "Seed of the first run, 0-18446744073709551615 (default: from the clock, below 2^53)",
         "N", "Runs");
    text("-n,--count", raw.count,
         "Runs in sequence, 1 or more; run k uses seed+k-1 and carries on from the run before, so --seed S "
         "--count k makes it again (default 1)",
         "N", "Runs");
    flag("--fresh", options.fresh,
         "Start every run as the first run of a call does, so each run's seed alone makes it again (default: "
         "off, each run carries on from the one before, as the window's button does)",
         "Runs");

    text("--search", raw.search,
         "Look at N seeds from --seed on, each as a first run, and print the line (and --report) of each that "
         "--where accepts, in seed order; files only with an output option, for matches only, {n} the match "
         "number (default: no search)",
         "N", "Search");
    text("--where", raw.where,
         "Which runs a search keeps: comparisons (< <= == != >= >) of report facts and integers, with + - * /, && "
         "|| ! and parentheses, e.g. 'diameter >= 150 && unreachable_boxes == 0' (default: every run)",
         "EXPR", "Search");
    text("--find", raw.find, "Stop a search after its first K matches in seed order (default: no limit)", "K",
         "Search");
    optionalText("--stats", raw.stats,
                 "Instead of the runs, print each fact's distribution over the matches: least, 10th, 50th and 90th "
                 "percentile (nearest rank), greatest; as a table, or one JSON object with --report=json; FACTS "
                 "a comma-separated list (default: every fact but seed)",
                 "[=FACTS]", "Search");
    text("--best", raw.best,
         "Keep the K matches with the largest --by values (ties: the lower seed first) and write them best first, "
         "{n} the rank (default: every match, in seed order)",
         "K", "Search");
    text("--by", raw.by, "The fact --best ranks by; -FACT ranks the smallest first (default: none; --best needs one)",
         "FACT", "Search");
    text("--jobs", raw.jobs,
         "Threads a search looks with, 1-1024; the output is the same for any number (default: one per core)", "J",
         "Search");
    return kinds;
}

// --- Parse, with the CLI11 workarounds -----------------------------------------------------------

// CLI11 reads "--name=" as a name still waiting for its value. An empty value travels as this
// text instead, which no real argument can hold (arguments end at their first NUL), and is
// unwrapped after parsing.
const std::string kEmptyValue(1, '\0');

std::string Unwrap(const std::string& value) { return value == kEmptyValue ? std::string() : value; }

// An argument that starts as an option does but names none, with the option most likely meant.
// The words are compared without their dashes ("-rows" means --rows), and only a near one is named:
// one letter off, or a third of the longer word, so "--" or "--x" suggest nothing.
std::string UnknownOption(const std::string& arg, const OptionKinds& kinds) {
    const std::string name = arg.substr(0, arg.find('='));
    std::string message = "unknown option '" + ShownText(name) + "'";
    const std::string_view word = std::string_view(name).substr(std::min(name.find_first_not_of('-'), name.size()));
    const auto nearest = NearestName(word, kinds.LongWords());
    if (!word.empty() && nearest &&
        NameDistance(word, *nearest) <= std::max<std::size_t>(1, std::max(word.size(), nearest->size()) / 3)) {
        message += "; did you mean '--" + std::string(*nearest) + "'?";
    }
    return message;
}

// The arguments as CLI11 must see them so that zxmaze-cli reads them as its users expect:
// - the value of "--name value" is the next argument, even when it starts with '-' or is empty:
//   each pair is joined into "--name=value"; but when the next argument is one of the options (as
//   in "--where -o x") or there is none, the value is missing, and that is said ("--where=-o" still
//   gives that text);
// - "--name=" with nothing after it is an empty value, also for "--report=", whose value CLI11
//   would otherwise take from the next argument;
// - a flag written with a value ("--half-byte=1", "--help=x", "-h=x") is refused here, as CLI11
//   would take it, and so is "-halls", which CLI11 would take as -h;
// - "--" is refused: CLI11 would take it as the end of the options and accept it with nothing
//   after it, but it is no option of ours;
// - a short option given alone ("-o") takes the next argument as a long one does (attached, as in
//   "-omaze.txt", CLI11 reads it itself);
// - CLI11 takes its arguments last first, so they are handed over reversed (and its list of the
//   arguments it did not expect is turned back, see UnexpectedArguments).
std::optional<std::vector<std::string>> PrepareForCli11(const std::vector<std::string>& args, const OptionKinds& kinds,
                                                        std::string& error) {
    std::vector<std::string> joined;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string arg = kinds.LongName(args[i]);
        const auto equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        if (OptionKinds::Has(kinds.flags, name) && name != arg) {
            error = "the flag " + name + " takes no value";
            return std::nullopt;
        }
        // CLI11 would read "-h=x" and "-halls" as the flag -h and more; neither is a call for help.
        for (const std::string shortFlag : {"-h", "-V"}) {
            if (arg.size() > 2 && arg.starts_with(shortFlag)) {
                error = arg[2] == '=' ? "the flag " + shortFlag + " takes no value" : UnknownOption(arg, kinds);
                return std::nullopt;
            }
        }
        if (arg == "--") {
            error = UnknownOption(arg, kinds);
            return std::nullopt;
        }
        const bool takesValue = OptionKinds::Has(kinds.withValue, name);
        if (OptionKinds::Has(kinds.withValue, arg) && (i + 1 == args.size() || kinds.IsOption(args[i + 1]))) {
            error = args[i] + " is missing its value";
            if (i + 1 < args.size()) {
                error += ": '" + ShownText(args[i + 1]) + "' after it is an option (for that text, write " + arg + "=" +
                         ShownText(args[i + 1]) + ")";
            }
            return std::nullopt;
        }
        if (OptionKinds::Has(kinds.withValue, arg)) {
            const std::string& value = args[++i];
            joined.push_back(arg + "=" + (value.empty() ? kEmptyValue : value));
        } else if ((takesValue || OptionKinds::Has(kinds.optionalValue, name)) && equals == arg.size() - 1) {
            joined.push_back(arg + kEmptyValue);
        } else {
            joined.push_back(arg);
        }
    }
    std::reverse(joined.begin(), joined.end());
    return joined;
}

// What CLI11 did not take, in the program's words (its list of what remained is in the order given,
// as the user can find them): the first unknown option, else the arguments that belong to no option.
std::string UnexpectedArguments(const std::vector<std::string>& extras, const OptionKinds& kinds) {
    for (const std::string& extra : extras) {
        if (extra.size() >= 2 && extra[0] == '-') return UnknownOption(extra, kinds);
    }
    std::string message = extras.size() == 1 ? "unexpected argument" : "unexpected arguments";
    for (std::size_t i = 0; i < extras.size(); ++i) {
        message += (i == 0 ? " '" : ", '") + ShownText(extras[i]) + "'";
    }
    return message + ": a value follows its option (--name value or --name=value)";
}

// --- Convert ------------------------------------------------------------------------------------

CliParse UsageError(const std::string& message) { return {std::nullopt, CliUsageError(message), 2}; }

// ASCII digits only (leading zeros allowed), as a 64-bit unsigned value.
std::optional<std::uint64_t> ParseUnsigned(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

// Why `text` is no count for `option` (of `what`): a number too large to hold says so, since
// "1 or more" would be no help there.
std::string CountProblem(const std::string& option, const std::string& what, const std::string& text) {
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    if (digits && text.find_first_not_of('0') != std::string::npos) {
        return option + " takes a number of " + what + " up to 18446744073709551615; " + ShownText(text) +
               " is too large";
    }
    return option + " takes a number of " + what + ", 1 or more";
}

// An address as assemblers write it: decimal, or hexadecimal after "0x", "#" or "$" or before "h".
// Nothing when the text is none of these; values past 16 bits are kept for the message.
std::optional<std::uint64_t> ParseAddress(const std::string& text) {
    std::string digits = text;
    int base = 10;
    const auto hexadecimal = [&](std::size_t prefix, std::size_t suffix) {
        digits = text.substr(prefix, text.size() - prefix - suffix);
        base = 16;
    };
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hexadecimal(2, 0);
    } else if (text.size() > 1 && (text[0] == '#' || text[0] == '$')) {
        hexadecimal(1, 0);
    } else if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H')) {
        hexadecimal(0, 1);
    }
    const char* allowed = base == 16 ? "0123456789abcdefABCDEF" : "0123456789";
    if (digits.empty() || digits.find_first_not_of(allowed) != std::string::npos) return std::nullopt;
    std::uint64_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto result = std::from_chars(digits.data(), end, value, base);
    if (result.ec == std::errc::result_out_of_range) return std::numeric_limits<std::uint64_t>::max();
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

// --level-png and its --cell-size: an empty text when they are fine, else the usage error.
std::string ConvertLevelPicture(const CLI::App& app, const RawTexts& raw, CliOptions& options) {
    if (app.count("--level-png") == 0) return app.count("--cell-size") > 0 ? "--cell-size needs --level-png" : "";
    options.levelPng = Unwrap(raw.levelPng);
    const std::string text = Unwrap(raw.cellSize);
    const auto pixels = ParseUnsigned(text);
    if (!pixels || *pixels < std::uint64_t{kLeastLevelCellPixels} || *pixels > std::uint64_t{kMostLevelCellPixels}) {
        return "--cell-size takes a number of pixels from " + std::to_string(kLeastLevelCellPixels) + " to " +
               std::to_string(kMostLevelCellPixels) + ", not '" + text + "'";
    }
    options.levelCellPixels = static_cast<int>(*pixels);
    return "";
}

const char* const kAddressForms = "32768, 0x8000, #8000, $8000 or 8000h";

// The address `text` means, or the usage error in `problem`: `option` names it, as "--org: ..." or,
// when `quoted` (a value that holds more than the address), "--code 'game.bin@x': ...".
std::optional<unsigned> ReadAddress(const std::string& option, const std::string& text, bool quoted, bool loader,
                                    std::string& problem) {
    const auto value = ParseAddress(text);
    if (!value) {
        problem = quoted ? option + ": the address is written " + std::string(kAddressForms) + ", not '" + text + "'"
                         : option + " takes an address written " + kAddressForms + ", not '" + text + "'";
        return std::nullopt;
    }
    if (*value > 65535) {
        problem = option + ": address " + text + " lies past the end of memory (65535)";
        return std::nullopt;
    }
    if (const auto where = TapeStartProblem(static_cast<unsigned>(*value), 0, loader)) {
        problem = option + ": " + *where;
        return std::nullopt;
    }
    return static_cast<unsigned>(*value);
}

// The tape's other blocks and how the loader ends: an empty text when they are fine, else the
// usage error.
std::string ConvertTapeTexts(const CLI::App& app, const RawTexts& raw, CliOptions& options) {
    std::string problem;
    for (const std::string& text : raw.code) {
        const std::string value = Unwrap(text);
        const auto at = value.rfind('@');
        if (at == std::string::npos || at == 0) {
            return "--code takes FILE@ADDR, the file and the address it loads at (game.bin@32768), not '" + value + "'";
        }
        const auto start = ReadAddress("--code '" + value + "'", value.substr(at + 1), true, options.loader, problem);
        if (!start) return problem;
        options.code.push_back({value, value.substr(0, at), *start});
    }
    if (!options.code.empty() && !options.tap) return "--code needs --tap: it goes on the tape";
    if (options.viewer && app.count("--usr") > 0)
        return "--usr cannot be given with --viewer: the loader starts the viewer";
    if (options.viewer && !options.code.empty()) {
        return "--code cannot be given with --viewer: a viewer's tape holds the levels and the viewer";
    }
    if (app.count("--usr") > 0) {
        if (!options.loader) return "--usr needs --loader: the loader's last statement calls it";
        options.usr = ReadAddress("--usr", Unwrap(raw.usr), false, false, problem);
        if (!options.usr) return problem;
    }
    return "";
}

// The game-data options: an empty text when they are fine, else the usage error.
std::string ConvertDataTexts(const CLI::App& app, const RawTexts& raw, CliOptions& options) {
    const std::string format = Unwrap(raw.format);
    const auto named = DataFormatNamed(format);
    if (!named) return "--format takes asm, z80asm, sdas or c, not '" + format + "'";
    options.format = *named;
    if (app.count("--label") > 0) {
        options.label = Unwrap(raw.label);
        if (const auto problem = LabelProblem(*options.label, options.format)) return "--label: " + *problem;
    }
    if (app.count("--pack") > 0) options.pack = Unwrap(raw.pack);
    if (app.count("--tap") > 0) options.tap = Unwrap(raw.tap);
    if (options.viewer) {
        if (!options.tap) return "--viewer needs --tap: it goes on the tape";
        options.loader = true;  // the viewer is started by the loader
    }
    if (options.loader && !options.tap) return "--loader needs --tap: it goes on the tape";
    std::string problem;
    const auto start = ReadAddress("--org", Unwrap(raw.org), false, options.loader, problem);
    if (!start) return problem;
    options.tapeStart = *start;
    return ConvertTapeTexts(app, raw, options);
}

// What a search keeps instead of every match (--stats, --best and --by): an empty text when they
// are fine, else the usage error.
std::string ConvertKeptTexts(const CLI::App& app, const RawTexts& raw, CliOptions& options) {
    if (app.count("--stats") > 0 && app.count("--best") > 0) return "--stats and --best cannot be given together";
    for (const char* kept : {"--stats", "--best"}) {
        if (app.count(kept) > 0 && app.count("--find") > 0) return std::string("--find cannot be given with ") + kept;
    }
    if (app.count("--stats") > 0) {
        // A table of facts is all it prints: a file of runs would be empty.
        for (const char* name :
             {"--output", "--png", "--level-png", "--scr", "--bin", "--raw-bin", "--tmx", "--pack", "--tap"}) {
            if (app.count(name) > 0) return std::string(name) + " cannot be given with --stats: it writes no runs";
        }
        std::array<bool, kFactCount> facts{};
        const std::string list = Unwrap(raw.stats);
        if (list.empty()) {
            facts.fill(true);
            facts[static_cast<std::size_t>(Fact::Seed)] = false;
        }
        for (std::size_t from = 0; !list.empty() && from <= list.size();) {
            const std::size_t comma = std::min(list.find(',', from), list.size());
            const std::string name = list.substr(from, comma - from);
            const auto fact = FactNamed(name);
            if (!fact) return "--stats: " + ShownText(UnknownFactMessage(name));
            if (*fact == Fact::Seed) return "--stats: seed is the run's name, not a fact of its maze";
            facts[static_cast<std::size_t>(*fact)] = true;
            from = comma + 1;
        }
        options.stats = facts;
    }
    if (app.count("--by") > 0 && app.count("--best") == 0) return "--by needs --best";
    if (app.count("--best") > 0) {
        options.best = ParseUnsigned(Unwrap(raw.best));
        if (!options.best || *options.best == 0) return CountProblem("--best", "matches", Unwrap(raw.best));
        if (app.count("--by") == 0) return "--best needs --by FACT (or --by -FACT for the smallest first)";
        std::string name = Unwrap(raw.by);
        options.bySmallest = name.starts_with('-');
        if (options.bySmallest) name.erase(0, 1);
        const auto fact = FactNamed(name);
        if (!fact) return "--by: " + ShownText(UnknownFactMessage(name));
        options.by = *fact;
    }
    return "";
}

// The search options: an empty text when they are fine, else the usage error.
std::string ConvertSearchTexts(const CLI::App& app, const RawTexts& raw, CliOptions& options) {
    if (app.count("--search") == 0) {
        for (const char* name : {"--where", "--find", "--stats", "--best", "--by", "--jobs"}) {
            if (app.count(name) > 0) return std::string(name) + " needs --search";
        }
        return "";
    }
    const auto search = ParseUnsigned(Unwrap(raw.search));
    if (!search || *search == 0) return CountProblem("--search", "seeds", Unwrap(raw.search));
    options.search = *search;
    for (const char* name : {"--count", "--from-tmx"}) {
        if (app.count(name) > 0) return std::string(name) + " cannot be given with --search";
    }
    // Other options given again replace their value; two conditions would more likely be meant
    // together, and keeping the last would silently drop the first.
    if (app.count("--where") > 1) return "--where is given more than once; join the conditions with && or ||";
    if (app.count("--where") > 0) {
        try {
            options.where = FactFilter::Parse(Unwrap(raw.where));
        } catch (const MazeError& error) {
            return "--where: " + ShownText(error.what());
        }
    }
    if (app.count("--find") > 0) {
        options.find = ParseUnsigned(Unwrap(raw.find));
        if (!options.find || *options.find == 0) return CountProblem("--find", "matches", Unwrap(raw.find));
    }
    if (const std::string problem = ConvertKeptTexts(app, raw, options); !problem.empty()) return problem;
    if (app.count("--jobs") > 0) {
        const auto jobs = ParseUnsigned(Unwrap(raw.jobs));
        if (!jobs || *jobs == 0 || *jobs > 1024) return "--jobs takes a number of threads from 1 to 1024";
        options.jobs = static_cast<unsigned>(*jobs);
    }
    // Each match is a run: the outputs' checks count them as runs.
    options.count = options.find.value_or(*options.search);
    if (options.best) options.count = std::min(*options.best, *options.search);
    options.writeListing = app.count("--output") > 0;
    return "";
}

// The parsed texts as options: the setting and code texts as they are, the rest checked.
CliParse ConvertTexts(const CLI::App& app, CliOptions options, const RawTexts& raw) {
    for (auto& text : options.settingTexts) text = Unwrap(text);
    for (auto& text : options.codeTexts) text = Unwrap(text);
    options.output = Unwrap(options.output);
    if (app.count("--seed") > 0) {
        options.seed = ParseUnsigned(Unwrap(raw.seed));
        if (!options.seed) return UsageError("--seed takes a number from 0 to 18446744073709551615");
    }
    const auto count = ParseUnsigned(Unwrap(raw.count));
    if (!count || *count == 0) return UsageError(CountProblem("--count", "runs", Unwrap(raw.count)));
    options.count = *count;
    if (app.count("--png") > 0) options.png = Unwrap(raw.png);
    if (app.count("--bin") > 0) options.bin = Unwrap(raw.bin);
    if (app.count("--raw-bin") > 0) options.rawBin = Unwrap(raw.rawBin);
    if (const std::string problem = ConvertLevelPicture(app, raw, options); !problem.empty())
        return UsageError(problem);
    if (app.count("--scr") > 0) options.scr = Unwrap(raw.scr);
    if (app.count("--tmx") > 0) options.tmx = Unwrap(raw.tmx);
    if (app.count("--from-tmx") > 0) {
        options.fromTmx = Unwrap(raw.fromTmx);
        // What would shape a new maze has no meaning for a maze that is read.
        std::vector<std::string> shaping = {"--seed", "--count", "--fresh", "--random-node", "--close-unreached-halls"};
        for (const SettingEntry& entry : kSettingTable) shaping.emplace_back(entry.option);
        for (const std::string& name : shaping) {
            if (app.count(name) > 0)
                return UsageError(name + " cannot be given with --from-tmx: the maze comes from the map");
        }
    }
    if (app.count("--report") > 0) {
        const std::string format = Unwrap(raw.report);
        if (format.empty() || format == "text") {
            options.report = CliOptions::Report::Text;
        } else if (format == "json") {
            options.report = CliOptions::Report::Json;
        } else {
            return UsageError("--report takes text or json, not '" + format + "'");
        }
    }
    if (const std::string problem = ConvertDataTexts(app, raw, options); !problem.empty()) return UsageError(problem);
    if (const std::string problem = ConvertSearchTexts(app, raw, options); !problem.empty()) return UsageError(problem);
    if (app.count("--compress") > 0) {
        const std::string compression = Unwrap(raw.compress);
        if (compression != "zx0") return UsageError("--compress takes zx0, not '" + compression + "'");
        // The asm listing without a label is the window's and stays so; every other output of the
        // bytes takes the compressed stream, and --report its size.
        const bool plainListing = options.format == DataFormat::Asm && !options.label;
        if (plainListing && !options.bin && !options.tap && !options.pack &&
            options.report == CliOptions::Report::None) {
            return UsageError(
                "--compress needs an output to compress: --bin, --tap, --pack, --label, a --format "
                "other than asm, or --report; the asm listing without --label is not compressed");
        }
        options.compression = CliOptions::Compression::Zx0;
    }
    return {std::move(options), "", 0};
}

}  // namespace

CliParse ParseCliArguments(const std::vector<std::string>& args) {
    const std::string version = std::string(kCliName) + " " + ZXMAZE_VERSION;
    CLI::App app{"Generates a random maze map for a ZX Spectrum game and writes it as Z80 assembler data.",
                 std::string(kCliName)};
    app.formatter(std::make_shared<GroupedHelp>());
    app.footer(kHelpFooter);
    app.set_help_flag("-h,--help", "Print this help and exit")->group("Information");
    app.set_version_flag("-V,--version", version, "Print the version and exit")->group("Information");
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    CliOptions options;
    RawTexts raw;
    OptionKinds kinds = DeclareOptions(app, options, raw);
    // Help and version are flags too: "--help=foo" is refused, not taken as a call for help.
    kinds.flags.insert(kinds.flags.end(), {"--help", "--version"});
    kinds.shortNames.insert(kinds.shortNames.end(), {{"-h", "--help"}, {"-V", "--version"}});

    std::string error;
    auto prepared = PrepareForCli11(args, kinds, error);
    if (!prepared) return UsageError(error);
    try {
        app.parse(*prepared);
    } catch (const CLI::CallForHelp&) {
        return {std::nullopt, app.help(), 0};
    } catch (const CLI::CallForVersion&) {
        return {std::nullopt, version + "\n", 0};
    } catch (const CLI::ExtrasError&) {
        return UsageError(UnexpectedArguments(app.remaining(), kinds));
    } catch (const CLI::ParseError& parseError) {
        return UsageError(parseError.what());
    }
    return ConvertTexts(app, std::move(options), raw);
}

}  // namespace zxmaze
