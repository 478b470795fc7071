/*
 * Turns a format's name into its DataFormat and each format into the one DataSyntax object that
 * writes its files. It also gives the four syntaxes their shared helpers: a byte as a prefix and
 * two capital hex digits, values joined by a separator, and values laid out in rows of eight.
 */
#include "export/data_syntax.hpp"

#include <algorithm>

#include "export/data_syntax_formats.hpp"

namespace zxmaze {

// Names match exactly, case included, so "ASM" or an unknown name gives nothing.
std::optional<DataFormat> DataFormatNamed(const std::string& name) {
    if (name == "asm") return DataFormat::Asm;
    if (name == "z80asm") return DataFormat::Z80asm;
    if (name == "sdas") return DataFormat::Sdas;
    if (name == "c") return DataFormat::C;
    return std::nullopt;
}

const DataSyntax& SyntaxOf(DataFormat format) {
    switch (format) {
        case DataFormat::Z80asm: return Z80asmDataSyntax();
        case DataFormat::Sdas: return SdasDataSyntax();
        case DataFormat::C: return CDataSyntax();
        // Asm breaks out to the final return, as would any value outside the four cases.
        case DataFormat::Asm: break;
    }
    return AsmDataSyntax();
}

std::string HexDigits(const char* prefix, std::uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // The high half picks the first digit, so HexDigits("$", 0xA7) gives "$A7".
    return std::string(prefix) + kDigits[value >> 4] + kDigits[value & 15];
}

std::string Joined(const std::vector<std::string>& values, const char* separator) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += separator;
        text += values[i];
    }
    return text;
}

std::string RowsOf(const std::vector<std::string>& values, const char* start, const char* separator, const char* end) {
    constexpr std::size_t kPerRow = 8;
    std::string text;
    for (std::size_t from = 0; from < values.size(); from += kPerRow) {
        const auto first = values.begin() + static_cast<std::ptrdiff_t>(from);
        // The last row takes what is left: 19 values give rows of 8, 8 and 3, and no values give
        // empty text.
        const auto last = values.begin() + static_cast<std::ptrdiff_t>(std::min(values.size(), from + kPerRow));
        text += start + Joined(std::vector<std::string>(first, last), separator) + end;
    }
    return text;
}

}  // namespace zxmaze
