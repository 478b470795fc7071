#include "cli/data_outputs.hpp"

#include "compress/zx0_compressor.hpp"
#include "core/maze_error.hpp"
#include "export/binary_image.hpp"
#include "export/data_file.hpp"
#include "preview/screen_image.hpp"
#include "run/settings_intake.hpp"

namespace zxmaze {
namespace {

// The option names of the six code texts, for messages.
std::array<std::string, kCodeCount> CodeOptionNames() {
    std::array<std::string, kCodeCount> names;
    for (const CodeEntry& entry : kCodeTable) names[IndexOf(entry.field)] = entry.option;
    return names;
}

const char* const kFormatNames[] = {"asm", "z80asm", "sdas", "c"};

DataFileOptions FileOptions(const CliOptions& options) {
    return {.format = options.format,
            .label = options.label.value_or("maze"),
            .labelled = options.label.has_value(),
            .objects = options.objects};
}

}  // namespace

std::optional<std::string> DataOptionProblem(const CliOptions& options, const RunInput& host,
                                             const std::vector<CodeBlock>& code) {
    const FileCoding coding = host.Coding();
    const auto codes = [&](const std::string& option) -> std::optional<std::string> {
        if (const auto problem = BinaryImageProblem(coding, options.codeTexts, CodeOptionNames())) {
            return option + ": " + *problem;
        }
        return std::nullopt;
    };
    // Every file of game data holds the bytes --bin writes (or their assembler texts), so each needs
    // code texts that make bytes; the first option that asks for one names the refusal.
    const std::pair<bool, std::string> dataFiles[] = {
        {options.bin.has_value(), "--bin"},
        {options.rawBin.has_value(), "--raw-bin"},
        {options.compression == CliOptions::Compression::Zx0, "--compress"},
        {options.format != DataFormat::Asm, std::string("--format ") + kFormatNames[static_cast<int>(options.format)]},
        {options.label.has_value(), "--label"},
        {options.pack.has_value(), "--pack"},
        {options.objects, "--objects"},
        {options.tap.has_value(), "--tap"},
    };
    for (const auto& [asked, option] : dataFiles) {
        if (!asked) continue;
        if (auto problem = codes(option)) return problem;
    }
    if (const auto problem = CodeBlocksProblem(options, code)) return problem;
    // The viewer's table counts its levels in a byte; a search's matches are counted as they come.
    if (options.viewer && options.tap->find("{n}") == std::string::npos && !options.search && options.count > 255) {
        return "--viewer: the viewer shows 1 to 255 levels, not " + std::to_string(options.count) +
               " (--count; --tap with {n} makes a tape a run)";
    }
    // A compressed file's size is known only after its run, which checks it then (MakeRun).
    if (options.tap && options.compression == CliOptions::Compression::None) {
        // The size the settings give; settings that give none stop the first run with their own message.
        GeneratorSettings settings;
        try {
            ReadSettings(host, settings);
        } catch (const MazeError&) {
            return std::nullopt;
        }
        const std::size_t rowBytes = coding == FileCoding::BytePerCell ? settings.LastX + 1u : settings.LastX / 2u + 1u;
        const std::size_t size = rowBytes * (settings.LastY + 1u);
        // The loader puts the runs of one tape one after another; how many a search finds is known
        // only as they are found, and each is checked then.
        const bool oneAfterAnother = options.loader && options.tap->find("{n}") == std::string::npos;
        const std::uint64_t runs = oneAfterAnother && !options.search ? options.count : 1;
        std::uint64_t start = options.tapeStart;
        for (std::uint64_t run = 1; run <= runs; ++run, start += size) {
            // A maze that passes the end of memory stops the loop: every run is checked or one refused.
            if (auto problem = MazeBlockProblem(
                    options, code, run, static_cast<unsigned>(std::min<std::uint64_t>(start, 65536)), size, false)) {
                return problem;
            }
        }
        if (options.viewer) {
            const ViewerLevel level{
                0, settings.LastX + 1, settings.LastY + 1, coding == FileCoding::HalfBytePerCell, false, size};
            if (auto problem = ViewerProblem(static_cast<unsigned>(start), std::vector<ViewerLevel>(runs, level))) {
                return "--viewer: " + *problem;
            }
        }
    }
    return std::nullopt;
}

bool DataOutputs::NeedsBytes() const {
    return options_.bin || options_.rawBin || options_.tap || options_.format != DataFormat::Asm ||
           options_.compression == CliOptions::Compression::Zx0;
}

bool DataOutputs::TapeOnce() const { return options_.tap && options_.tap->find("{n}") == std::string::npos; }

RunFiles DataOutputs::MakeRun(std::uint64_t run, const MazeGrid& grid, int lastX, int lastY, const Picture& picture,
                              const std::string& madeBy, const LevelEnds& ends) {
    MazeData data = MakeMazeData(
        grid, lastX, lastY, host_.Coding(), options_.codeTexts,
        {.listing = options_.format == DataFormat::Asm, .bytes = NeedsBytes(), .objects = options_.objects});
    data.madeBy = madeBy;
    data.ends = ends;
    // --compress stores the ZX0 stream wherever the bytes go: --bin, the tape, the pack and the
    // labelled formats (whose constants then give both sizes). The unlabelled asm listing stays
    // the window's.
    RunFiles files;
    if (options_.rawBin) files.rawBinary = data.bytes.value();
    if (options_.compression == CliOptions::Compression::Zx0) {
        const std::string& raw = data.bytes.value();
        const auto stream = CompressZx0(std::span(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size()));
        data.bytes = std::string(stream.begin(), stream.end());
        data.packed = true;
    }
    if (options_.format == DataFormat::Asm && !options_.label && !options_.objects && !options_.pack) {
        // The file is the window's listing as it is: moved, not copied, so that a run with long
        // code texts holds it once.
        files.listing = std::move(data.listing.value());
    } else {
        files.listing = FormatMazeFile(FileOptions(options_), data, run);
    }
    files.binary = data.bytes.value_or("");
    if (options_.scr) files.screen = ScreenImage(picture, lastX, lastY);
    if (options_.tap) {
        // Raw sizes were checked before the first run (but for a search's matches); a stream's size is
        // known only now, and differs from run to run: the message says whose it is.
        const unsigned start = TapeOnce() ? nextTapeStart_ : options_.tapeStart;
        if (auto problem = MazeBlockProblem(options_, code_, run, start, data.bytes->size(), data.packed)) {
            throw MazeError(*problem);
        }
        TapeFile file{TapeName(options_.label.value_or("maze"), run), static_cast<std::uint16_t>(start), *data.bytes};
        const std::optional<std::string> screen = options_.scr ? std::optional(files.screen) : std::nullopt;
        // The viewer goes right after the last maze; each run checks the room it needs with the
        // levels so far, so the last run checks the tape's.
        const unsigned end = start + static_cast<unsigned>(file.bytes.size());
        std::vector<ViewerLevel> levels;
        if (options_.viewer) {
            if (TapeOnce()) levels = viewerLevels_;
            levels.push_back({static_cast<std::uint16_t>(start), lastX + 1, lastY + 1,
                              host_.Coding() == FileCoding::HalfBytePerCell, data.packed, data.size});
            if (auto problem = ViewerProblem(end, levels)) throw MazeError("--viewer: " + *problem);
        }
        if (TapeOnce()) {
            if (options_.loader) nextTapeStart_ = end;
            // The tape of every run goes on disk file by file, in the order TapeFilesOf gives: the
            // first run's loading screen before every maze (kept here: it goes after the loader, which
            // is made last), the mazes, then the viewer and the code blocks (added after the last run).
            if (tapeMazes_++ == 0) {
                for (const TapeFile& first : TapeFilesOf(options_, screen, {}, {})) {
                    tapeContents_.Add(first);
                    tapeScreen_ += TapeFileBlocks(first);
                }
            }
            tapeContents_.Add(file);
            tape_.Append(TapeFileBlocks(file));
            viewerLevels_ = std::move(levels);
        } else if (options_.viewer) {
            files.tape = MakeTapeImage(TapeFilesOf(options_, screen, {std::move(file), ViewerFile(end, levels)}, code_),
                                       Loader(end));
        } else {
            files.tape = MakeTapeImage(TapeFilesOf(options_, screen, {std::move(file)}, code_), Loader());
        }
    }
    files.objects = data.objects;
    if (options_.pack) pack_.Append(PackPart(FileOptions(options_), data, packSummary_));
    return files;
}

FileSpool& DataOutputs::Pack() {
    const DataFileOptions options = FileOptions(options_);
    pack_.Close(PackStart(options, packSummary_.count), PackEnd(options, packSummary_));
    return pack_;
}

FileSpool& DataOutputs::Tape() {
    // After the mazes: the viewer, right after the last, then the game's code blocks.
    const bool viewer = options_.viewer && tapeMazes_ > 0;
    std::vector<TapeFile> after;
    if (viewer) after.push_back(ViewerFile(nextTapeStart_, viewerLevels_));
    TapeContents contents = tapeContents_;
    std::string end;
    for (const TapeFile& file : TapeFilesOf(options_, std::nullopt, std::move(after), code_)) {
        contents.Add(file);
        end += TapeFileBlocks(file);
    }
    const auto loader = viewer ? Loader(nextTapeStart_) : Loader();
    const std::string start = loader && contents.files > 0 ? TapeLoaderBlocks(*loader, contents) : std::string();
    tape_.Close(start + tapeScreen_, std::move(end));
    return tape_;
}

std::optional<TapeLoader> DataOutputs::Loader(std::optional<unsigned> viewer) const {
    if (!options_.loader) return std::nullopt;
    const std::optional<unsigned> usr = viewer ? viewer : options_.usr;
    return TapeLoader{.name = options_.label.value_or("maze"),
                      .usr = usr ? std::optional(static_cast<std::uint16_t>(*usr)) : std::nullopt};
}

TapeFile DataOutputs::ViewerFile(unsigned start, const std::vector<ViewerLevel>& levels) const {
    std::array<std::uint8_t, kCodeCount> codes{};
    for (std::size_t i = 0; i < kCodeCount; ++i)
        codes[i] = static_cast<std::uint8_t>(HexByte(options_.codeTexts[i]).value_or(0));
    return {"viewer", static_cast<std::uint16_t>(start), ViewerBlock(static_cast<std::uint16_t>(start), levels, codes)};
}

}  // namespace zxmaze
