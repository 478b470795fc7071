/*
 * Serves the web page from a pair of maze generators. Run builds each maze in next_ and, only when
 * it succeeds, swaps it into current_ and keeps its settings and seed. Report, LevelPicture and
 * File then read current_, and before the first success they give an empty or "no maze yet"
 * answer. FormInput hands a run the form's texts, and RecordingDisplay keeps the status and, step
 * by step, only the cells each growth step changed. Search and DefaultRunListings use their own
 * input and generator, and leave the kept maze alone.
 */
#include "web/web_engine.hpp"

#include <charconv>
#include <span>

#include "compress/zx0_compressor.hpp"
#include "core/maze_error.hpp"
#include "core/picture.hpp"
#include "export/binary_image.hpp"
#include "export/data_file.hpp"
#include "export/data_label.hpp"
#include "export/maze_data.hpp"
#include "export/tape_image.hpp"
#include "report/fact_filter.hpp"
#include "run/level_picture.hpp"
#include "run/maze_run.hpp"
#include "run/run_origin.hpp"
#include "search/seed_look.hpp"
#include "tiled/map_properties.hpp"
#include "tiled/tile_grid.hpp"
#include "tiled/tmx_map_writer.hpp"

namespace zxmaze {
namespace {

// The form as a run reads it.
class FormInput : public RunInput {
public:
    // Holds the settings by reference, so it must not outlive the WebSettings it was built from;
    // each caller keeps both as locals of one call.
    FormInput(const WebSettings& settings, bool stepByStep) : settings_(settings), stepByStep_(stepByStep) {}

    std::string SettingText(SettingField field) const override { return settings_.settingTexts[IndexOf(field)]; }
    std::string CodeText(CodeField field) const override { return settings_.codeTexts[IndexOf(field)]; }
    FileCoding Coding() const override {
        return settings_.halfByte ? FileCoding::HalfBytePerCell : FileCoding::BytePerCell;
    }
    bool StepByStep() const override { return stepByStep_; }
    std::string ListingPath() const override { return "labirint.txt"; }

private:
    const WebSettings& settings_;
    bool stepByStep_;
};

// The run's display: the status line kept, each growth step kept as the cells it changed since the
// step before, so that a run of thousands of steps is a few hundred kilobytes, not a picture each.
class RecordingDisplay : public RunDisplay {
public:
    // A null record means no step-by-step run. ShowStep then records nothing, but ShowPicture
    // still refreshes shown_.
    explicit RecordingDisplay(GrowthRecord* record) : record_(record) {}

    const std::string& Status() const { return status_; }

    void ShowPicture(const Picture& picture) override { Remember(picture); }
    void SetStatus(std::string_view text) override { status_ = text; }
    // Each change is packed as place << 8 | code, and stepEnds holds the running count of changes
    // after each step, so step i's changes are changes[stepEnds[i-1], stepEnds[i]). For example,
    // cell 5 turning to code 3 is stored as 0x503.
    void ShowStep(std::string_view status, const Picture& picture) override {
        if (record_ == nullptr) return;
        const auto step = static_cast<std::uint32_t>(record_->stepEnds.size());
        // A status text is stored only when it differs from the last one, together with the index
        // of the step it first applies to.
        if (record_->statusTexts.empty() || record_->statusTexts.back() != status) {
            record_->statusSteps.push_back(step);
            record_->statusTexts.emplace_back(status);
        }
        for (int y = 0; y < Picture::kCells; ++y) {
            for (int x = 0; x < Picture::kCells; ++x) {
                const auto place = static_cast<std::size_t>(y * Picture::kCells + x);
                const CellCode code = picture.Block(x, y);
                // Cells are compared with what was last shown, whether by a picture or by a step,
                // so an unchanged cell costs nothing.
                if (shown_[place] == code) continue;
                shown_[place] = code;
                record_->changes.push_back(static_cast<std::uint32_t>(place) << 8 | static_cast<std::uint8_t>(code));
            }
        }
        record_->stepEnds.push_back(static_cast<std::uint32_t>(record_->changes.size()));
    }
    // Errors are not shown here, because Run catches the MazeError itself and returns its text.
    void ShowError(std::string_view) override {}

private:
    void Remember(const Picture& picture) {
        for (int y = 0; y < Picture::kCells; ++y) {
            for (int x = 0; x < Picture::kCells; ++x)
                shown_[static_cast<std::size_t>(y * Picture::kCells + x)] = picture.Block(x, y);
        }
    }

    GrowthRecord* record_;
    std::string status_;
    // Starts at all zero codes, so a first step with no picture before it records every cell whose
    // code is not zero.
    std::array<CellCode, Picture::kCells * Picture::kCells> shown_{};
};

// The option names of the six code texts, for messages.
std::array<std::string, kCodeCount> CodeOptionNames() {
    std::array<std::string, kCodeCount> names;
    // Indexed by field, not by table order, so each name lines up with codeTexts.
    for (const CodeEntry& entry : kCodeTable) names[IndexOf(entry.field)] = entry.option;
    return names;
}

// Indexed by static_cast<int>(DataFormat), so its order must follow that enumeration.
const char* const kFormatNames[] = {"asm", "z80asm", "sdas", "c"};

std::string Bytes(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The run's data as zxmaze-cli makes it for these options: the bytes (compressed with ZX0 when
// asked) and, where the format writes it, the listing.
MazeData DataOf(const MazeGenerator& generator, const WebSettings& settings, std::uint64_t seed,
                const WebFileRequest& request, bool bytes) {
    const GeneratorSettings& size = generator.Settings();
    MazeData data =
        MakeMazeData(generator.Grid(), size.LastX, size.LastY,
                     settings.halfByte ? FileCoding::HalfBytePerCell : FileCoding::BytePerCell, settings.codeTexts,
                     {.listing = request.format == "asm", .bytes = bytes, .objects = request.objects});
    // Every run of the page is a first run: zxmaze-cli --seed makes it again.
    data.madeBy = MadeBy({.seed = seed, .firstSeed = seed}, size, settings.randomNode, false);
    // The start and exit need a full analysis, so it runs only when objects are wanted.
    if (request.objects) {
        // The level's start and exit go with the objects, as the report finds them.
        const MazeReport report =
            AnalyseMaze(generator.Grid(), generator.GridAfterGrowth(), generator.Preview(), size.LastX, size.LastY);
        data.ends = {report.start, report.exit};
    }
    // The raw bytes are replaced by their ZX0 form, and `packed` marks that they were compressed.
    if (request.zx0 && data.bytes) {
        const std::string& raw = *data.bytes;
        data.bytes = Bytes(CompressZx0(std::span(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size())));
        data.packed = true;
    }
    return data;
}

}  // namespace

WebSettings WebSettings::Defaults() {
    WebSettings settings;
    for (const SettingEntry& entry : kSettingTable) settings.settingTexts[IndexOf(entry.field)] = entry.defaultText;
    for (const CodeEntry& entry : kCodeTable) settings.codeTexts[IndexOf(entry.field)] = entry.defaultText;
    return settings;
}

// Both generators are made up front, so later runs only restart and swap them.
WebEngine::WebEngine() : current_(std::make_unique<MazeGenerator>()), next_(std::make_unique<MazeGenerator>()) {}

WebRun WebEngine::Run(const WebSettings& settings, std::uint64_t seed, bool stepByStep) {
    WebRun run;
    // After a swap, next_ holds the previous maze, so it is restarted before it is reused.
    next_->Restart();
    next_->SetRandomNodeMode(settings.randomNode);
    const FormInput input(settings, stepByStep);
    RecordingDisplay display(stepByStep ? &run.growth : nullptr);
    try {
        GenerateMaze(*next_, input, display, seed);
    } catch (const MazeError& error) {
        run.error = error.DisplayText();
        if (const auto setting = error.Setting()) run.errorOption = EntryOf(*setting).option;
        // On failure the partial growth record is dropped, and current_, settings_ and seed_ keep
        // the last good run, so Report and File still describe it.
        run.growth = {};
        return run;
    }
    const GeneratorSettings& size = next_->Settings();
    run.ok = true;
    run.status = display.Status();
    run.listing = FormatListing(next_->Grid(), size.LastX, size.LastY, input.Coding(), settings.codeTexts);
    const Picture& picture = next_->Preview();
    // One byte per cell, row by row, the same order ShowStep uses for a place.
    run.cells.reserve(Picture::kCells * Picture::kCells);
    for (int y = 0; y < Picture::kCells; ++y) {
        for (int x = 0; x < Picture::kCells; ++x) run.cells.push_back(static_cast<std::uint8_t>(picture.Block(x, y)));
    }
    // Swapping keeps the old generator alive as next_ for reuse instead of freeing it.
    std::swap(current_, next_);
    settings_ = settings;
    seed_ = seed;
    hasRun_ = true;
    return run;
}

std::size_t WebEngine::DefaultRunListings(std::uint64_t firstSeed, int count) {
    const WebSettings settings = WebSettings::Defaults();
    const FormInput input(settings, false);
    RecordingDisplay display(nullptr);
    MazeGenerator generator;
    std::size_t bytes = 0;
    // One generator serves every seed. The seed sum wraps modulo 2^64, and a count of zero or less
    // returns 0.
    for (int k = 0; k < count; ++k) {
        GenerateMaze(generator, input, display, firstSeed + static_cast<std::uint64_t>(k));
        const GeneratorSettings& size = generator.Settings();
        bytes += FormatListing(generator.Grid(), size.LastX, size.LastY, input.Coding(), settings.codeTexts).size();
    }
    return bytes;
}

std::string WebEngine::Report() const {
    if (!hasRun_) return "";
    const GeneratorSettings& size = current_->Settings();
    return FormatReportText(
        AnalyseMaze(current_->Grid(), current_->GridAfterGrowth(), current_->Preview(), size.LastX, size.LastY));
}

WebPicture WebEngine::LevelPicture(const std::string& cellSize) const {
    WebPicture picture;
    if (!hasRun_) {
        picture.error = "no maze yet";
        return picture;
    }
    int pixels = 0;
    const char* end = cellSize.data() + cellSize.size();
    const auto parsed = std::from_chars(cellSize.data(), end, pixels);
    // The whole text must be a number: "12px" stops at 'p' and is refused, and a leading minus is
    // refused outright.
    if (cellSize.empty() || parsed.ec != std::errc() || parsed.ptr != end || cellSize[0] == '-' ||
        pixels < kLeastLevelCellPixels || pixels > kMostLevelCellPixels) {
        picture.error = "--cell-size takes a number of pixels from " + std::to_string(kLeastLevelCellPixels) + " to " +
                        std::to_string(kMostLevelCellPixels) + ", not '" + cellSize + "'";
        return picture;
    }
    const GeneratorSettings& size = current_->Settings();
    // The report is worked out again on every call; nothing is cached between calls.
    const MazeReport report =
        AnalyseMaze(current_->Grid(), current_->GridAfterGrowth(), current_->Preview(), size.LastX, size.LastY);
    LevelImage image = LevelPictureOf(current_->Grid(), current_->Preview(), size.LastX, size.LastY, report, pixels);
    picture.ok = true;
    picture.width = image.width;
    picture.height = image.height;
    picture.pixels = std::move(image.rgb);
    return picture;
}

WebFile WebEngine::File(const WebFileRequest& request) const {
    WebFile file;
    if (!hasRun_) {
        file.error = "no maze yet";
        return file;
    }
    // The format and label are checked for every kind, so a bad format refuses even a TMX map.
    const auto format = DataFormatNamed(request.format);
    if (!format) {
        file.error = "--format takes asm, z80asm, sdas or c, not '" + request.format + "'";
        return file;
    }
    if (request.label) {
        if (const auto problem = LabelProblem(*request.label, *format)) {
            file.error = "--label: " + *problem;
            return file;
        }
    }
    if (request.kind == "tmx") {
        // The map records the run as zxmaze-cli --seed records a first run.
        const GeneratorSettings& size = current_->Settings();
        const TileGrid tiles =
            TilesOfMaze(current_->Grid(), current_->GridAfterGrowth(), current_->Preview(), size.LastX, size.LastY);
        file.bytes = FormatTmxMap(tiles, PropertiesOfRun({.seed = seed_,
                                                          .settingTexts = settings_.settingTexts,
                                                          .codeTexts = settings_.codeTexts,
                                                          .randomNode = settings_.randomNode,
                                                          .halfByte = settings_.halfByte}));
        file.ok = true;
        return file;
    }
    // Every file of game data holds the bytes, so each needs code texts that make bytes; the first
    // option that asks for them names the refusal, as zxmaze-cli checks them.
    const bool tape = request.kind == "tap";
    const bool bin = request.kind == "bin";
    // The order matters, because the first option that is on names the refusal. A plain asm data
    // file with none of them on skips the check.
    const std::pair<bool, std::string> asked[] = {
        {bin, "--bin"},
        {request.zx0, "--compress"},
        {*format != DataFormat::Asm, std::string("--format ") + kFormatNames[static_cast<int>(*format)]},
        {request.label.has_value(), "--label"},
        {request.objects, "--objects"},
        {tape, "--tap"},
    };
    const FileCoding coding = settings_.halfByte ? FileCoding::HalfBytePerCell : FileCoding::BytePerCell;
    for (const auto& [on, option] : asked) {
        if (!on) continue;
        // The check does not depend on the option, so it decides on the first option that is on
        // and then returns.
        if (const auto problem = BinaryImageProblem(coding, settings_.codeTexts, CodeOptionNames())) {
            file.error = option + ": " + *problem;
            return file;
        }
    }
    // A label or objects alone on an asm file pass the byte check above, but make no bytes.
    const bool needsBytes = bin || tape || *format != DataFormat::Asm || request.zx0;
    const MazeData data = DataOf(*current_, settings_, seed_, request, needsBytes);
    if (bin) {
        // `bin` always sets needsBytes, so the bytes are present here.
        file.bytes = *data.bytes;
    } else if (request.kind == "data") {
        if (*format == DataFormat::Asm && !request.label && !request.objects) {
            file.bytes = *data.listing;  // the window's listing as it is
        } else {
            file.bytes = FormatMazeFile({.format = *format,
                                         .label = request.label.value_or("maze"),
                                         .labelled = request.label.has_value(),
                                         .objects = request.objects},
                                        data, 1);
        }
    } else if (tape) {
        unsigned start = 0;
        const char* end = request.org.data() + request.org.size();
        const auto parsed = std::from_chars(request.org.data(), end, start);
        // Values above 65535 are refused here, so the cast to std::uint16_t below loses nothing;
        // the other limits on the address are left to TapeStartProblem.
        if (request.org.empty() || parsed.ec != std::errc() || parsed.ptr != end || start > 65535) {
            file.error = "--org takes an address from 16384 to 65535, not '" + request.org + "'";
            return file;
        }
        if (const auto problem = TapeStartProblem(start, data.bytes->size(), request.loader)) {
            file.error = "--org: " + *problem;
            return file;
        }
        const std::string name = request.label.value_or("maze");
        file.bytes = MakeTapeImage({{TapeName(name, 1), static_cast<std::uint16_t>(start), *data.bytes}},
                                   request.loader ? std::optional(TapeLoader{.name = name, .usr = {}}) : std::nullopt);
    } else {
        // An unknown kind is refused only after the data has been built.
        file.error = "no file of kind '" + request.kind + "'";
        return file;
    }
    file.ok = true;
    return file;
}

std::vector<std::uint64_t> WebEngine::Search(const WebSettings& settings, std::uint64_t first, std::uint64_t count,
                                             const std::string& where) {
    // Throws MazeError on a bad condition; the page's binding checks WhereProblem first.
    const FactFilter filter = FactFilter::Parse(where);
    const FormInput input(settings, false);
    // The search's own look at a seed, as zxmaze-cli's threads make it: the facts in stages, each
    // only while the condition is not settled without it. The page has no threads: its worker looks
    // at the seeds in turn.
    SeedLooker looker(SearchRuns{input, settings.randomNode, false});
    std::vector<std::uint64_t> matches;
    for (std::uint64_t k = 0; k < count; ++k) {
        // The sum wraps modulo 2^64 when first + k overflows.
        const std::uint64_t seed = first + k;
        if (looker.Look(seed, &filter, std::nullopt)) matches.push_back(seed);
    }
    return matches;
}

// Returns the parser's own message, or nullopt when the condition parses.
std::optional<std::string> WebEngine::WhereProblem(const std::string& where) {
    try {
        FactFilter::Parse(where);
    } catch (const MazeError& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

}  // namespace zxmaze
