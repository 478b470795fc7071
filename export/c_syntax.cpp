// A C header for sdcc, z88dk or any C compiler: an include guard, the constants as #defines, the
// data as const arrays sized by those constants (so a compiler checks the two agree).
#include "export/data_label.hpp"
#include "export/data_syntax_formats.hpp"

namespace zxmaze {
namespace {

// The include guard: with the program's name in it, it meets no guard of the game's own headers.
std::string Guard(const std::string& label) { return "ZXMAZE_" + ConstantName(label, "_H"); }

class CSyntax : public DataSyntax {
public:
    const char* LineEnd() const override { return "\n"; }
    std::string FileStart(const std::string& label) const override {
        return "#ifndef " + Guard(label) + "\n#define " + Guard(label) + "\n\n";
    }
    std::string FileEnd(const std::string& label) const override { return "\n#endif /* " + Guard(label) + " */\n"; }
    std::string Comment(const std::string& text) const override { return "/* " + text + " */\n"; }
    std::string Constant(const std::string& name, std::uint64_t value) const override {
        return "#define " + name + " " + std::to_string(value) + "\n";
    }
    std::string Hex(std::uint8_t value) const override { return HexDigits("0x", value); }
    std::string BytesStart(const std::string& label, const std::string& length) const override {
        return "const unsigned char " + label + "[" + length + "] = {\n";
    }
    std::string ByteRow(const std::vector<std::string>& values) const override {
        return "    " + Joined(values, ", ") + ",\n";
    }
    std::string BytesEnd() const override { return "};\n"; }
    std::string AddressTable(const std::string& label, const std::string& count,
                             const std::vector<std::string>& labels) const override {
        return "const unsigned char *const " + label + "[" + count + "] = {\n" + RowsOf(labels, "    ", ", ", ",\n") +
               "};\n";
    }
};

}  // namespace

const DataSyntax& CDataSyntax() {
    static const CSyntax syntax;
    return syntax;
}

}  // namespace zxmaze
