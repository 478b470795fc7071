#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zxmaze {

// The toolchains zxmaze writes data for: asm is the listing pasmo (and the design's own listing)
// reads, z80asm is Debian's z80asm, sdas is sdcc's assembler sdasz80, c a C header.
enum class DataFormat { Asm, Z80asm, Sdas, C };

std::optional<DataFormat> DataFormatNamed(const std::string& name);

// How one toolchain spells the pieces of a data file. Every piece returns whole lines, ends
// included.
class DataSyntax {
public:
    virtual ~DataSyntax() = default;

    virtual const char* LineEnd() const = 0;
    // What opens and closes the file of the data labelled `label`; `fileName` tells this file from
    // every other file of the same label ("LEVEL_RUN3", "LEVEL_PACK").
    virtual std::string FileStart(const std::string& label, const std::string& fileName) const = 0;
    virtual std::string FileEnd(const std::string& fileName) const = 0;
    virtual std::string Comment(const std::string& text) const = 0;
    virtual std::string Constant(const std::string& name, std::uint64_t value) const = 0;
    // A byte as the data's values are written.
    virtual std::string Hex(std::uint8_t value) const = 0;
    // An array of bytes: its start under `label` (of `length` bytes, a constant expression), rows
    // of values written by Hex or as decimals, its end. `fileLabel` is the label of the file the
    // array is in (the pack's for its mazes).
    virtual std::string BytesStart(const std::string& label, const std::string& length,
                                   const std::string& fileLabel) const = 0;
    virtual std::string ByteRow(const std::vector<std::string>& values) const = 0;
    virtual std::string BytesEnd() const = 0;
    // An array of the addresses of `labels`, `count` (a constant) of them.
    virtual std::string AddressTable(const std::string& label, const std::string& count,
                                     const std::vector<std::string>& labels, const std::string& fileLabel) const = 0;
};

const DataSyntax& SyntaxOf(DataFormat format);

}  // namespace zxmaze
