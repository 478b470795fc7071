#include "cli/data_outputs.hpp"

#include "compress/zx0_compressor.hpp"
#include "core/maze_error.hpp"
#include "export/binary_image.hpp"
#include "export/data_file.hpp"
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

// Why run `run`'s ZX0 stream of `size` bytes does not fit on tape from `start` (a start that
// fits no size at all was refused before the first run).
std::string StreamRoomProblem(std::uint64_t run, std::size_t size, unsigned start) {
    const std::string stream = "run " + std::to_string(run) + "'s ZX0 stream of " + std::to_string(size) + " bytes";
    if (size > 65535) return stream + " is larger than a tape file holds (65535 bytes)";
    return stream + " loaded at " + std::to_string(start) + " would pass the end of memory (65535)";
}

}  // namespace

std::optional<std::string> DataOptionProblem(const CliOptions& options, const RunInput& host) {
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
        if (const auto problem =
                TapeStartProblem(options.tapeStart, rowBytes * (settings.LastY + 1u), options.loader)) {
            return "--org: " + *problem;
        }
    }
    return std::nullopt;
}

bool DataOutputs::NeedsBytes() const {
    return options_.bin || options_.tap || options_.format != DataFormat::Asm ||
           options_.compression == CliOptions::Compression::Zx0;
}

bool DataOutputs::TapeOnce() const { return options_.tap && options_.tap->find("{n}") == std::string::npos; }

RunFiles DataOutputs::MakeRun(std::uint64_t run, const MazeGrid& grid, int lastX, int lastY, const std::string& madeBy,
                              const LevelEnds& ends) {
    MazeData data = MakeMazeData(
        grid, lastX, lastY, host_.Coding(), options_.codeTexts,
        {.listing = options_.format == DataFormat::Asm, .bytes = NeedsBytes(), .objects = options_.objects});
    data.madeBy = madeBy;
    data.ends = ends;
    // --compress stores the ZX0 stream wherever the bytes go: --bin, the tape, the pack and the
    // labelled formats (whose constants then give both sizes). The unlabelled asm listing stays
    // the window's.
    if (options_.compression == CliOptions::Compression::Zx0) {
        const std::string& raw = data.bytes.value();
        const auto stream = CompressZx0(std::span(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size()));
        data.bytes = std::string(stream.begin(), stream.end());
        data.packed = true;
    }
    RunFiles files;
    if (options_.format == DataFormat::Asm && !options_.label && !options_.objects && !options_.pack) {
        // The file is the window's listing as it is: moved, not copied, so that a run with long
        // code texts holds it once.
        files.listing = std::move(data.listing.value());
    } else {
        files.listing = FormatMazeFile(FileOptions(options_), data, run);
    }
    files.binary = data.bytes.value_or("");
    if (options_.tap) {
        // The raw size was checked before the first run; a stream's size is known only now, and
        // differs from run to run: the message says whose it is.
        if (TapeStartProblem(options_.tapeStart, data.bytes->size(), options_.loader)) {
            throw MazeError("--org: " + StreamRoomProblem(run, data.bytes->size(), options_.tapeStart));
        }
        TapeFile file{TapeName(options_.label.value_or("maze"), run), static_cast<std::uint16_t>(options_.tapeStart),
                      *data.bytes};
        if (TapeOnce()) {
            tapeFiles_.push_back(std::move(file));
        } else {
            files.tape = MakeTapeImage({file}, LoaderName());
        }
    }
    files.objects = data.objects;
    if (options_.pack) {
        if (!pack_) pack_ = std::make_unique<PackSpool>(FileOptions(options_));
        pack_->Add(data);
    }
    return files;
}

PackSpool& DataOutputs::Pack() {
    if (!pack_) pack_ = std::make_unique<PackSpool>(FileOptions(options_));
    pack_->Close();
    return *pack_;
}

std::string DataOutputs::TapeBytes() const { return MakeTapeImage(tapeFiles_, LoaderName()); }

std::optional<std::string> DataOutputs::LoaderName() const {
    if (!options_.loader) return std::nullopt;
    return options_.label.value_or("maze");
}

}  // namespace zxmaze
