#include "export/data_file.hpp"

#include <algorithm>

#include "export/binary_image.hpp"
#include "export/data_label.hpp"

namespace zxmaze {
namespace {

constexpr std::size_t kBytesPerRow = 16;
// Follows the last object record; x never reaches it.
constexpr const char* kObjectsEnd = "255";
// A start or exit coordinate of a maze with no open cell: no coordinate reaches it either.
constexpr std::uint64_t kNoCell = 255;

// The listing's rows indented, as every directive of a labelled file is.
std::string Indented(const std::string& rows) {
    std::string text;
    text.reserve(rows.size() + rows.size() / 16);
    for (std::size_t from = 0; from < rows.size();) {
        const std::size_t end = std::min(rows.find('\n', from), rows.size() - 1) + 1;
        text += '\t';
        text.append(rows, from, end - from);
        from = end;
    }
    return text;
}

// The byte of each kind of cell as a constant (LABEL_CODE_CORRIDOR, ...), so a game tests a cell by
// name. Code texts that make no byte (only the window's own listing takes them) get none.
std::string CodeConstants(const DataSyntax& syntax, const std::string& label, const CodeTexts& codes) {
    std::string text;
    for (const CodeEntry& entry : kCodeTable) {
        const auto value = HexByte("0" + codes[IndexOf(entry.field)]);
        if (!value) continue;
        text += syntax.Constant(ConstantName(label + "_code_" + std::string(entry.name), ""), *value);
    }
    return text;
}

// The maze's cells, as the listing's lines or as rows of bytes.
// A pack names the codes once for all its mazes (PackEnd), so its mazes go `withCodes` false.
std::string CellData(const DataFileOptions& options, const DataSyntax& syntax, const std::string& label,
                     const MazeData& maze, bool labelled, bool withCodes) {
    const auto constant = [&](const char* suffix, std::size_t value) {
        return syntax.Constant(ConstantName(label, suffix), value);
    };
    // How the maze was made, so the level can be made again; labelled data only (the unlabelled asm
    // listing is the window's).
    const std::string madeBy = labelled && !maze.madeBy.empty() ? syntax.Comment(maze.madeBy) : "";
    std::string constants;
    if (labelled) {
        constants = constant("_WIDTH", static_cast<std::size_t>(maze.columns)) +
                    constant("_HEIGHT", static_cast<std::size_t>(maze.rows)) + constant("_SIZE", maze.size);
        if (withCodes) constants += CodeConstants(syntax, label, maze.codes);
    }
    // Appended piece by piece: g++ 12 warns falsely (-Wrestrict) on "literal" + std::string here.
    std::string size = " ";
    size.append(std::to_string(maze.columns)).append("x").append(std::to_string(maze.rows));
    // The asm format without a label is the window's listing, packed data or not: a file the window
    // could have written. Labelled, packed data is written as rows of bytes like the other formats.
    if (options.format == DataFormat::Asm && maze.listing && (!maze.packed || !labelled)) {
        // The listing as it is, with the constants and the label put after its heading.
        const std::string& listing = *maze.listing;
        if (!labelled) return listing;
        const auto heading = listing.find("\r\n\r\n");
        const std::size_t at = heading == std::string::npos ? 0 : heading + 4;
        return listing.substr(0, at) + madeBy + constants + syntax.BytesStart(label, "", options.label) +
               Indented(listing.substr(at));
    }

    const std::string& bytes = maze.bytes.value();
    std::string text = syntax.Comment((maze.packed ? "packed maze" : "maze") + size) + madeBy + constants;
    std::string length = ConstantName(label, "_SIZE");
    if (maze.packed) {
        text += constant("_PACKED_SIZE", bytes.size());
        length = ConstantName(label, "_PACKED_SIZE");
    }
    text += syntax.BytesStart(label, length, options.label);
    for (std::size_t from = 0; from < bytes.size(); from += kBytesPerRow) {
        std::vector<std::string> row;
        for (std::size_t i = from; i < std::min(bytes.size(), from + kBytesPerRow); ++i) {
            row.push_back(syntax.Hex(static_cast<std::uint8_t>(bytes[i])));
        }
        text += syntax.ByteRow(row);
    }
    return text + syntax.BytesEnd();
}

// A record's kind: in the asm format the element's code written as the listing writes a byte's,
// elsewhere the byte it makes.
std::string KindText(const DataFileOptions& options, const DataSyntax& syntax, const std::string& code) {
    if (options.format == DataFormat::Asm) return "#0" + code;
    return syntax.Hex(static_cast<std::uint8_t>(HexByte("0" + code).value_or(0)));
}

// The level's start and exit cells as constants; kNoCell for a maze without them.
std::string EndConstants(const DataSyntax& syntax, const std::string& label, const LevelEnds& ends) {
    const auto coordinate = [](int value) { return value < 0 ? kNoCell : static_cast<std::uint64_t>(value); };
    return syntax.Constant(ConstantName(label, "_START_X"), coordinate(ends.start.x)) +
           syntax.Constant(ConstantName(label, "_START_Y"), coordinate(ends.start.y)) +
           syntax.Constant(ConstantName(label, "_EXIT_X"), coordinate(ends.exit.x)) +
           syntax.Constant(ConstantName(label, "_EXIT_Y"), coordinate(ends.exit.y));
}

std::string ObjectData(const DataFileOptions& options, const DataSyntax& syntax, const std::string& label,
                       const MazeData& maze) {
    const std::string count = ConstantName(label, "_OBJECT_COUNT");
    std::string text = EndConstants(syntax, label, maze.ends) + syntax.Constant(count, maze.objects.size()) +
                       syntax.BytesStart(label + "_objects", count + " * 3 + 1", options.label);
    const std::string enemy = KindText(options, syntax, maze.codes[IndexOf(CodeField::Enemy)]);
    const std::string box = KindText(options, syntax, maze.codes[IndexOf(CodeField::Box)]);
    for (const MazeObject& object : maze.objects) {
        text += syntax.ByteRow(
            {std::to_string(object.x), std::to_string(object.y), object.kind == ObjectKind::Enemy ? enemy : box});
    }
    return text + syntax.ByteRow({kObjectsEnd}) + syntax.BytesEnd();
}

std::string MazeEntry(const DataFileOptions& options, const DataSyntax& syntax, const std::string& label,
                      const MazeData& maze, bool labelled, bool withCodes) {
    std::string text = CellData(options, syntax, label, maze, labelled, withCodes);
    if (options.objects) text += ObjectData(options, syntax, label, maze);
    return text;
}

}  // namespace

std::string FormatMazeFile(const DataFileOptions& options, const MazeData& maze, std::uint64_t run) {
    const DataSyntax& syntax = SyntaxOf(options.format);
    const bool labelled = options.labelled || options.format != DataFormat::Asm;
    const std::string fileName = ConstantName(options.label, "_RUN" + std::to_string(run));
    return syntax.FileStart(options.label, fileName) + MazeEntry(options, syntax, options.label, maze, labelled, true) +
           syntax.FileEnd(fileName);
}

std::string PackStart(const DataFileOptions& options, std::size_t count) {
    const DataSyntax& syntax = SyntaxOf(options.format);
    const std::string countName = ConstantName(options.label, "_COUNT");
    return syntax.FileStart(options.label, ConstantName(options.label, "_PACK")) +
           syntax.Comment(std::to_string(count) + " mazes; " + options.label + "_table holds their addresses") +
           syntax.Constant(countName, count) + syntax.LineEnd();
}

std::string PackPart(const DataFileOptions& options, const MazeData& maze, PackSummary& summary) {
    const DataSyntax& syntax = SyntaxOf(options.format);
    if (summary.count == 0) {
        summary.columns = maze.columns;
        summary.rows = maze.rows;
        summary.size = maze.size;
        summary.codes = maze.codes;
    }
    summary.sameSize = summary.sameSize && maze.columns == summary.columns && maze.rows == summary.rows;
    ++summary.count;
    summary.maxSize = std::max(summary.maxSize, maze.size);
    if (maze.packed) summary.maxPackedSize = std::max(summary.maxPackedSize, maze.bytes.value().size());
    summary.packed = summary.packed || maze.packed;
    return MazeEntry(options, syntax, options.label + std::to_string(summary.count), maze, true, false) +
           syntax.LineEnd();
}

std::string PackEnd(const DataFileOptions& options, const PackSummary& summary) {
    const DataSyntax& syntax = SyntaxOf(options.format);
    const std::string fileName = ConstantName(options.label, "_PACK");
    std::vector<std::string> labels;
    labels.reserve(summary.count);
    for (std::size_t k = 1; k <= summary.count; ++k) labels.push_back(options.label + std::to_string(k));
    std::string text =
        syntax.AddressTable(options.label + "_table", ConstantName(options.label, "_COUNT"), labels, options.label);
    // The sizes of the largest maze, known when the last one is written: the room to reserve for
    // unpacking any of them, and for loading any stream.
    text += syntax.Constant(ConstantName(options.label, "_MAX_SIZE"), summary.maxSize);
    if (summary.packed) text += syntax.Constant(ConstantName(options.label, "_MAX_PACKED_SIZE"), summary.maxPackedSize);
    // Mazes of one size give the game one room to draw and unpack into, named as a single maze's.
    if (summary.count > 0 && summary.sameSize) {
        text += syntax.Constant(ConstantName(options.label, "_WIDTH"), static_cast<std::uint64_t>(summary.columns)) +
                syntax.Constant(ConstantName(options.label, "_HEIGHT"), static_cast<std::uint64_t>(summary.rows)) +
                syntax.Constant(ConstantName(options.label, "_SIZE"), summary.size);
    }
    if (summary.count > 0) text += CodeConstants(syntax, options.label, summary.codes);
    return text + syntax.FileEnd(fileName);
}

std::string FormatPackFile(const DataFileOptions& options, const std::vector<MazeData>& mazes) {
    PackSummary summary;
    std::string text = PackStart(options, mazes.size());
    for (const MazeData& maze : mazes) text += PackPart(options, maze, summary);
    return text + PackEnd(options, summary);
}

}  // namespace zxmaze
