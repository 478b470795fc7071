// Debian's z80asm: "0x" hexadecimal ("#" is refused), a colon after every label, also before
// "equ", LF line ends.
#include "export/data_syntax_formats.hpp"

namespace zxmaze {
namespace {

// Each method returns one piece of z80asm source for the data writers, and each piece that ends a
// line ends it in LF, as LineEnd says.
class Z80asmSyntax : public DataSyntax {
public:
    const char* LineEnd() const override { return "\n"; }
    std::string FileStart(const std::string&, const std::string&) const override { return ""; }
    std::string FileEnd(const std::string&) const override { return ""; }
    std::string Comment(const std::string& text) const override { return "; " + text + "\n"; }
    // The colon stays even before equ, e.g. "name: equ 5".
    std::string Constant(const std::string& name, std::uint64_t value) const override {
        return name + ": equ " + std::to_string(value) + "\n";
    }
    std::string Hex(std::uint8_t value) const override { return HexDigits("0x", value); }
    std::string BytesStart(const std::string& label, const std::string&, const std::string&) const override {
        return label + ":\n";
    }
    // Values are joined by a bare comma with no space, unlike sdas's ", ".
    std::string ByteRow(const std::vector<std::string>& values) const override {
        return "\tdefb " + Joined(values, ",") + "\n";
    }
    std::string BytesEnd() const override { return ""; }
    // The labels go out through RowsOf as defw words under the table's label.
    std::string AddressTable(const std::string& label, const std::string&, const std::vector<std::string>& labels,
                             const std::string&) const override {
        return label + ":\n" + RowsOf(labels, "\tdefw ", ",", "\n");
    }
};

}  // namespace

// A single instance, made on the first call and shared by every caller.
const DataSyntax& Z80asmDataSyntax() {
    static const Z80asmSyntax syntax;
    return syntax;
}

}  // namespace zxmaze
