#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zxmaze {

inline constexpr unsigned kDefaultTapeStart = 32768;

// One CODE file on tape: what `LOAD "" CODE` loads to `start`.
struct TapeFile {
    std::string name;  // at most 10 characters, as a tape header holds
    std::uint16_t start = 0;
    std::string bytes;
};

// The tape name of run `run`'s data: the label, cut so that the run number fits in 10 characters.
std::string TapeName(const std::string& label, std::uint64_t run);

// Why `size` bytes cannot be loaded at `start`, or nothing when they fit below 65536 (and in the
// header's 16-bit length).
std::optional<std::string> TapeStartProblem(unsigned start, std::size_t size);

// A .tap image: for each file a standard header block (type CODE, name, length, start) and a data
// block, as the Spectrum's SAVE writes them. Written by libspectrum. Throws MazeError if it fails.
std::string MakeTapeImage(const std::vector<TapeFile>& files);

}  // namespace zxmaze
