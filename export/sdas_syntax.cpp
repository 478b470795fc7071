// sdcc's assembler sdasz80: the data in the _CODE area where sdcc keeps its own constant data,
// labels and constants global ("::", "=="), so other modules link to them by name.
#include "export/data_syntax_formats.hpp"

namespace zxmaze {
namespace {

class SdasSyntax : public DataSyntax {
public:
    const char* LineEnd() const override { return "\n"; }
    std::string FileStart(const std::string& label, const std::string&) const override {
        return "\t.module " + label + "\n\t.area _CODE\n";
    }
    std::string FileEnd(const std::string&) const override { return ""; }
    std::string Comment(const std::string& text) const override { return "; " + text + "\n"; }
    std::string Constant(const std::string& name, std::uint64_t value) const override {
        return name + " == " + std::to_string(value) + "\n";
    }
    std::string Hex(std::uint8_t value) const override { return HexDigits("0x", value); }
    std::string BytesStart(const std::string& label, const std::string&, const std::string&) const override {
        return label + "::\n";
    }
    std::string ByteRow(const std::vector<std::string>& values) const override {
        return "\t.db " + Joined(values, ", ") + "\n";
    }
    std::string BytesEnd() const override { return ""; }
    std::string AddressTable(const std::string& label, const std::string&, const std::vector<std::string>& labels,
                             const std::string&) const override {
        return label + "::\n" + RowsOf(labels, "\t.dw ", ", ", "\n");
    }
};

}  // namespace

const DataSyntax& SdasDataSyntax() {
    static const SdasSyntax syntax;
    return syntax;
}

}  // namespace zxmaze
