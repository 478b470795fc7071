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

// Why `size` bytes cannot be loaded at `start`, or nothing when they fit in RAM: from 16384 (below
// lies the ROM) to 65535, within the header's 16-bit length, and with a loader from
// LowestLoaderStart().
std::optional<std::string> TapeStartProblem(unsigned start, std::size_t size, bool loader = false);

// The lowest address a tape with a loader can load its CODE files to. The loader runs from BASIC's
// program area (from 23755) and sets RAMTOP just below the data, and the ROM wants room under RAMTOP
// for the program, its variables, the edit line, the workspace LOAD reads the header into, the
// 80 bytes it keeps free below the machine stack and the stack itself.
unsigned LowestLoaderStart();

// The BASIC loader of a tape whose first CODE file loads to `start`: the single line
// 10 CLEAR start-1: LOAD "" CODE, as a 48K or 128K Spectrum stores it.
std::string LoaderProgram(unsigned start);

// A .tap image: for each file a standard header block (type CODE, name, length, start) and a data
// block, as the Spectrum's SAVE writes them. With `loaderName`, a BASIC program of that name goes
// first that starts itself at line 10 and loads the first file (LoaderProgram); the other files stay
// on the tape for the game to load. The format is a plain sequence of blocks, each after its length, so
// it is written here directly, the same way for the CLI and the web page.
std::string MakeTapeImage(const std::vector<TapeFile>& files, const std::optional<std::string>& loaderName = {});

}  // namespace zxmaze
