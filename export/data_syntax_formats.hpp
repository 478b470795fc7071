#pragma once

// What the four syntaxes share, for their own files only.
#include <cstdint>
#include <string>
#include <vector>

#include "export/data_syntax.hpp"

namespace zxmaze {

const DataSyntax& AsmDataSyntax();
const DataSyntax& Z80asmDataSyntax();
const DataSyntax& SdasDataSyntax();
const DataSyntax& CDataSyntax();

// `prefix` and the byte's two hexadecimal digits, in capitals.
std::string HexDigits(const char* prefix, std::uint8_t value);
std::string Joined(const std::vector<std::string>& values, const char* separator);
// `values` in rows of eight: each row `start`, the values joined by `separator`, then `end`.
std::string RowsOf(const std::vector<std::string>& values, const char* start, const char* separator, const char* end);

}  // namespace zxmaze
