#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/settings_table.hpp"
#include "export/data_syntax.hpp"
#include "export/tape_image.hpp"
#include "report/fact_filter.hpp"

namespace zxmaze {

// A block of the game's own code for the tape: --code FILE@ADDR.
struct CodeOption {
    std::string text;  // FILE@ADDR as given, for messages
    std::string path;
    unsigned start = 0;
};

// What one call of zxmaze-cli asks for. The settings are texts, exactly as the window's fields
// would hold them, so they go through the same intake and give the same messages.
struct CliOptions {
    std::array<std::string, kSettingCount> settingTexts;  // in SettingField order
    std::array<std::string, kCodeCount> codeTexts;        // in CodeField order
    bool randomNode = false;
    // Every cell of a hall no corridor reached written as a type-1 wall, in every output.
    bool closeUnreachedHalls = false;
    bool halfByte = false;
    std::optional<std::uint64_t> seed;
    std::uint64_t count = 1;
    // Every run starts as the call's first run does, so its seed alone makes it again; without it
    // each run carries on from the state the one before left, as the window's button does.
    bool fresh = false;
    std::string output = "labirint.txt";
    std::optional<std::string> png;
    // The level picture: the maze alone, `levelCellPixels` a cell, start, exit and path marked.
    std::optional<std::string> levelPng;
    int levelCellPixels = 8;
    std::optional<std::string> bin;
    std::optional<std::string> rawBin;   // the bytes uncompressed, whatever --compress says
    std::optional<std::string> tmx;      // a Tiled map of each run
    std::optional<std::string> fromTmx;  // a Tiled map to take the maze from instead of generating
    // How --bin's bytes are stored (and --report sizes them): as they are, or ZX0-compressed.
    enum class Compression { None, Zx0 } compression = Compression::None;
    enum class Report { None, Text, Json } report = Report::None;
    // Game data: what --output holds, and the files made for a game's build.
    std::optional<std::string> label;
    DataFormat format = DataFormat::Asm;
    bool objects = false;
    std::optional<std::string> pack;
    std::optional<std::string> tap;
    unsigned tapeStart = kDefaultTapeStart;
    bool loader = false;             // a BASIC program before the tape's files that loads them all
    std::vector<CodeOption> code;    // in the order given; on the tape after the mazes
    std::optional<unsigned> usr;     // the loader's RANDOMIZE USR
    bool viewer = false;             // the level viewer on the tape, which the loader starts
    std::optional<std::string> scr;  // the maze as a SCREEN$ file; with --loader also the loading screen
    // A search: this many seeds from --seed on, each as a first run; the runs --where accepts are
    // printed, and written where an output option says so (the listing only with --output), until
    // --find of them were found. --jobs threads look (0: one per core).
    std::optional<std::uint64_t> search;
    std::optional<FactFilter> where;
    std::optional<std::uint64_t> find;
    // --stats: the distribution of these facts over the matches, printed instead of the runs.
    std::optional<std::array<bool, kFactCount>> stats;
    // --best K --by FACT: the K matches with the largest values of `by` (the smallest with
    // `bySmallest`), ties in seed order, written best first.
    std::optional<std::uint64_t> best;
    Fact by = Fact::Seed;
    bool bySmallest = false;
    unsigned jobs = 0;
    bool writeListing = true;
};

// The outcome of reading the arguments: either options to run, or a text to print and an exit
// status (help and version on stdout with status 0, usage errors on stderr with status 2).
struct CliParse {
    std::optional<CliOptions> options;
    std::string text;
    int status = 0;
};

// `args` without the program name.
CliParse ParseCliArguments(const std::vector<std::string>& args);

}  // namespace zxmaze
