/*
 * Turns the listing's code texts into numbers and builds the bytes its "defb" lines would assemble
 * to, one cell per byte or two cells per byte. ValueByCell maps each of the 256 cell values
 * through kCodeFieldByCell to its text's number, and AssembleBinaryImage reads the grid row by row
 * through that table. Texts that make no byte become 0 there, so BinaryImageProblem has to pass
 * first.
 */
#include "export/binary_image.hpp"

#include "core/text_to_integer.hpp"
#include "export/code_field_by_cell.hpp"

namespace zxmaze {

std::optional<unsigned> HexByte(const std::string& digits) {
    unsigned value = 0;
    for (char c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0) return std::nullopt;
        // The check runs after each digit, so "100" stops at 256.
        value = value * 16 + static_cast<unsigned>(digit);
        if (value > 255) return std::nullopt;
    }
    return value;
}

namespace {

// The listing's texts as numbers, for each of the 256 cell values.
std::array<std::uint8_t, 256> ValueByCell(const CodeTexts& texts) {
    std::array<std::uint8_t, kCodeCount> numbers{};
    for (std::size_t i = 0; i < kCodeCount; ++i)
        numbers[i] = static_cast<std::uint8_t>(HexByte("0" + texts[i]).value_or(0));
    std::array<std::uint8_t, 256> table{};
    for (std::size_t value = 0; value < table.size(); ++value) table[value] = numbers[IndexOf(kCodeFieldByCell[value])];
    return table;
}

}  // namespace

std::optional<std::string> BinaryImageProblem(FileCoding coding, const CodeTexts& texts,
                                              const std::array<std::string, kCodeCount>& fieldNames) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        // The "0" prefix mirrors the listing's "#0": text "FF" reads "0FF", which is 255, while
        // "1FF" gives 511 and fails.
        if (coding == FileCoding::BytePerCell && !HexByte("0" + text)) {
            return fieldNames[i] + " '" + text + "' does not make a byte after #0";
        }
        if (coding == FileCoding::HalfBytePerCell && (text.size() != 1 || !HexByte(text))) {
            return fieldNames[i] + " '" + text + "' is not one hexadecimal digit";
        }
    }
    return std::nullopt;
}

std::string AssembleBinaryImage(const MazeGrid& grid, int lastX, int lastY, FileCoding coding, const CodeTexts& texts) {
    const auto value = ValueByCell(texts);
    std::string bytes;
    for (int y = 0; y <= lastY; ++y) {
        if (coding == FileCoding::BytePerCell) {
            for (int x = 0; x <= lastX; ++x) bytes += static_cast<char>(value[grid.At(x, y)]);
        } else {
            // Left cell in the high digit; with an odd width the last pair takes the column right of the maze.
            for (int k = 0; k <= lastX / 2; ++k) {
                // Half-byte texts are at most 15, so the halves never overlap: left 3 and right 10
                // make 0x3A. With lastX 4, k runs 0..2 and the last pair reads x 4 and 5.
                bytes += static_cast<char>(value[grid.At(2 * k, y)] << 4 | value[grid.At(2 * k + 1, y)]);
            }
        }
    }
    return bytes;
}

}  // namespace zxmaze
