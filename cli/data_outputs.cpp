#include "cli/data_outputs.hpp"

#include "cli/output_files.hpp"
#include "compress/zx0_compressor.hpp"
#include "export/binary_image.hpp"
#include "export/data_file.hpp"
#include "io/safe_file_writer.hpp"
#include "core/maze_error.hpp"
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

std::optional<std::string> DataOptionProblem(const CliOptions& options, const RunInput& host) {
    const FileCoding coding = host.Coding();
    const auto codes = [&](const std::string& option) -> std::optional<std::string> {
        if (const auto problem = BinaryImageProblem(coding, options.codeTexts, CodeOptionNames())) {
            return option + ": " + *problem;
        }
        return std::nullopt;
    };
    if (options.bin) {
        if (auto problem = codes("--bin")) return problem;
    }
    if (options.compression == CliOptions::Compression::Zx0) {
        if (auto problem = codes("--compress")) return problem;
    }
    if (options.format != DataFormat::Asm) {
        if (auto problem = codes(std::string("--format ") + kFormatNames[static_cast<int>(options.format)])) {
            return problem;
        }
    }
    if (options.tap) {
        if (auto problem = codes("--tap")) return problem;
        // The size the settings give; settings that give none stop the first run with their own message.
        GeneratorSettings settings;
        try {
            ReadSettings(host, settings);
        } catch (const MazeError&) {
            return std::nullopt;
        }
        const std::size_t rowBytes = coding == FileCoding::BytePerCell ? settings.LastX + 1u : settings.LastX / 2u + 1u;
        if (const auto problem = TapeStartProblem(options.tapeStart, rowBytes * (settings.LastY + 1u))) {
            return "--org: " + *problem;
        }
    }
    return std::nullopt;
}

bool DataOutputs::NeedsBytes() const {
    return options_.bin || options_.tap || options_.format != DataFormat::Asm ||
           options_.compression == CliOptions::Compression::Zx0;
}

bool DataOutputs::TapePerRun() const { return options_.tap && options_.tap->find("{n}") != std::string::npos; }

MazeData DataOutputs::MakeRunData(const MazeGenerator& generator) const {
    const auto& settings = generator.Settings();
    CodeTexts texts = options_.codeTexts;
    return MakeMazeData(generator.Grid(), settings.LastX, settings.LastY, host_.Coding(), texts,
                        {.listing = options_.format == DataFormat::Asm, .bytes = NeedsBytes(),
                         .objects = options_.objects});
}

void DataOutputs::WriteRun(std::uint64_t run, const MazeGenerator& generator, const std::string& listingPath) {
    MazeData data = MakeRunData(generator);
    WriteFileSafely(listingPath, FormatMazeFile(FileOptions(options_), data));
    // --compress stores --bin's bytes as ZX0 data; the listing and the other formats stay raw.
    std::string binary = data.bytes.value_or("");
    if (options_.compression == CliOptions::Compression::Zx0) {
        const auto stream = CompressZx0(std::span(reinterpret_cast<const std::uint8_t*>(binary.data()), binary.size()));
        binary.assign(stream.begin(), stream.end());
    }
    binarySize_ = binary.size();
    if (options_.bin) WriteExtraFile("binary", ForRun(*options_.bin, run), binary);
    if (options_.tap) {
        TapeFile file{TapeName(options_.label.value_or("maze"), run), static_cast<std::uint16_t>(options_.tapeStart),
                      *data.bytes};
        if (TapePerRun()) {
            WriteExtraFile("tape", ForRun(*options_.tap, run), MakeTapeImage({file}));
        } else {
            tapeFiles_.push_back(std::move(file));
        }
    }
    objects_ = data.objects;
    if (options_.pack) packed_.push_back(std::move(data));
}

void DataOutputs::Finish() {
    if (options_.pack) WriteExtraFile("pack", *options_.pack, FormatPackFile(FileOptions(options_), packed_));
    if (options_.tap && !TapePerRun()) WriteExtraFile("tape", *options_.tap, MakeTapeImage(tapeFiles_));
}

}  // namespace zxmaze
