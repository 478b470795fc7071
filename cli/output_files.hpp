#pragma once

#include <cstdint>
#include <string>

namespace zxmaze {

// Every "{n}" in `pattern` replaced by the run number.
std::string ForRun(const std::string& pattern, std::uint64_t run);

// Writes one of a run's files besides the listing; its errors name the file, as the listing's do
// not: "cannot write <what> '<path>': <message>".
void WriteExtraFile(const char* what, const std::string& path, const std::string& bytes);

}  // namespace zxmaze
