// The listing's own dialect, which pasmo and sjasmplus assemble: "#" hexadecimal, "equ", labels
// on their own line with a colon, CR LF. Labels and constants stand in the first column and every
// directive is indented: sjasmplus reads whatever starts a line as a label.
#include "export/data_syntax_formats.hpp"

namespace zxmaze {
namespace {

class AsmSyntax : public DataSyntax {
public:
    const char* LineEnd() const override { return "\r\n"; }
    std::string FileStart(const std::string&, const std::string&) const override { return ""; }
    std::string FileEnd(const std::string&) const override { return ""; }
    std::string Comment(const std::string& text) const override { return "; " + text + "\r\n"; }
    std::string Constant(const std::string& name, std::uint64_t value) const override {
        return name + " equ " + std::to_string(value) + "\r\n";
    }
    std::string Hex(std::uint8_t value) const override { return HexDigits("#0", value); }
    std::string BytesStart(const std::string& label, const std::string&, const std::string&) const override {
        return label + ":\r\n";
    }
    std::string ByteRow(const std::vector<std::string>& values) const override {
        return "\tdefb " + Joined(values, ",") + "\r\n";
    }
    std::string BytesEnd() const override { return ""; }
    std::string AddressTable(const std::string& label, const std::string&, const std::vector<std::string>& labels,
                             const std::string&) const override {
        return label + ":\r\n" + RowsOf(labels, "\tdw ", ",", "\r\n");
    }
};

}  // namespace

const DataSyntax& AsmDataSyntax() {
    static const AsmSyntax syntax;
    return syntax;
}

}  // namespace zxmaze
