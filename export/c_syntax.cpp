// A C header for sdcc, z88dk or any C compiler, in the single-header way: any number of C files may
// include it and see the constants as #defines and the arrays declared extern; the one file that
// defines NAME_IMPLEMENTATION before including it also defines the arrays, sized by the constants
// (so a compiler checks the two agree). Each array is declared before it is defined, as strict
// compilers (clang's -Wmissing-variable-declarations) want of every variable with external linkage.
#include "export/data_label.hpp"
#include "export/data_syntax_formats.hpp"

namespace zxmaze {
namespace {

// The include guard: with the program's name and the file's own name in it, it meets no guard of
// the game's own headers, nor of another file zxmaze wrote for the same label.
std::string Guard(const std::string& fileName) { return "ZXMAZE_" + fileName + "_H"; }

std::string Implementation(const std::string& fileLabel) { return ConstantName(fileLabel, "_IMPLEMENTATION"); }

class CSyntax : public DataSyntax {
public:
    const char* LineEnd() const override { return "\n"; }
    std::string FileStart(const std::string& label, const std::string& fileName) const override {
        return "/* Include it in any C file. In exactly one of them, #define " + Implementation(label) +
               "\n   before including it: that file defines the arrays. */\n#ifndef " + Guard(fileName) + "\n#define " +
               Guard(fileName) + "\n\n";
    }
    std::string FileEnd(const std::string& fileName) const override {
        return "\n#endif /* " + Guard(fileName) + " */\n";
    }
    std::string Comment(const std::string& text) const override { return "/* " + text + " */\n"; }
    std::string Constant(const std::string& name, std::uint64_t value) const override {
        return "#define " + name + " " + std::to_string(value) + "\n";
    }
    std::string Hex(std::uint8_t value) const override { return HexDigits("0x", value); }
    std::string BytesStart(const std::string& label, const std::string& length,
                           const std::string& fileLabel) const override {
        const std::string array = "const unsigned char " + label + "[" + length + "]";
        return "extern " + array + ";\n#ifdef " + Implementation(fileLabel) + "\n" + array + " = {\n";
    }
    std::string ByteRow(const std::vector<std::string>& values) const override {
        return "    " + Joined(values, ", ") + ",\n";
    }
    std::string BytesEnd() const override { return "};\n#endif\n"; }
    std::string AddressTable(const std::string& label, const std::string& count, const std::vector<std::string>& labels,
                             const std::string& fileLabel) const override {
        const std::string array = "const unsigned char *const " + label + "[" + count + "]";
        return "extern " + array + ";\n#ifdef " + Implementation(fileLabel) + "\n" + array + " = {\n" +
               RowsOf(labels, "    ", ", ", ",\n") + "};\n#endif\n";
    }
};

}  // namespace

const DataSyntax& CDataSyntax() {
    static const CSyntax syntax;
    return syntax;
}

}  // namespace zxmaze
