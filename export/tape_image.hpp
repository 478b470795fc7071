#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zxmaze {

inline constexpr unsigned kDefaultTapeStart = 32768;
// The screen's bitmap and attributes, as LOAD "" SCREEN$ loads them.
inline constexpr unsigned kScreenStart = 16384;
inline constexpr unsigned kScreenSize = 6912;

// One CODE file on tape: what `LOAD "" CODE` loads to `start`.
struct TapeFile {
    std::string name;  // at most 10 characters, as a tape header holds
    std::uint16_t start = 0;
    std::string bytes;
    // The loading screen (6912 bytes at 16384): the loader loads it with LOAD "" SCREEN$, and it
    // does not count for CLEAR.
    bool screen = false;
};

// The BASIC program a tape can start with.
struct TapeLoader {
    std::string name;                  // its name on tape
    std::optional<std::uint16_t> usr;  // RANDOMIZE USR this once every file is in: the game's start
};

// The tape name of run `run`'s data: the label, cut so that the run number fits in 10 characters.
std::string TapeName(const std::string& label, std::uint64_t run);

// Why `size` bytes cannot be loaded at `start`, or nothing when they fit in RAM: from 16384 (below
// lies the ROM) to 65535, within the header's 16-bit length, and with a loader above the screen and
// from LowestLoaderStart().
std::optional<std::string> TapeStartProblem(unsigned start, std::size_t size, bool loader = false);

// Why a block named `name` of `size` bytes at `start` cannot share memory with `other` (of
// `otherSize` bytes at `otherStart`), named `otherName`: "X-Y overlaps NAME (A-B)"; nothing when
// they are apart.
std::optional<std::string> OverlapProblem(unsigned start, std::size_t size, const std::string& otherName,
                                          unsigned otherStart, std::size_t otherSize);

// The lowest address a tape with a loader can load its CODE files to. The loader runs from BASIC's
// program area (from 23755) and sets RAMTOP just below the lowest file, and the ROM wants room under
// RAMTOP for the program (the longest a loader can be), its variables, the edit line, the workspace
// LOAD reads the header into, the 80 bytes it keeps free below the machine stack and the stack
// itself.
unsigned LowestLoaderStart();

// The loader's single line, as a 48K or 128K Spectrum stores it:
//   10 CLEAR clear: LOAD "" SCREEN$: POKE 23739,111: FOR i=1 TO n: LOAD "" CODE: NEXT i: RANDOMIZE USR usr
// LOAD "" SCREEN$ and the POKE, which keeps the ROM from printing over the loading screen, only with
// `screen`; one file is loaded by a plain LOAD "" CODE; RANDOMIZE USR only with `usr`. Each
// LOAD "" CODE loads the next file on the tape to the address its header holds.
std::string LoaderProgram(unsigned clear, bool screen, std::size_t codeFiles, std::optional<unsigned> usr);

// What a tape's loader says of the files after it, counted file by file in tape order: how many
// there are, how many CODE files it loads with LOAD "" CODE (a loading screen aside) and the lowest
// address they load to, and whether the first is the loading screen.
struct TapeContents {
    std::size_t files = 0;
    std::size_t codeFiles = 0;
    unsigned lowest = 65536;
    bool screen = false;

    void Add(const TapeFile& file);
};

// A tape in parts, for a tape written file by file (the CLI's tape of every run): the loader's two
// blocks for a tape of `contents`, which go first, and the two blocks of one file. MakeTapeImage is
// the loader's blocks (when there are files) and then each file's.
std::string TapeLoaderBlocks(const TapeLoader& loader, const TapeContents& contents);
std::string TapeFileBlocks(const TapeFile& file);

// A .tap image: for each file a standard header block (type CODE, name, length, start) and a data
// block, as the Spectrum's SAVE writes them, in the order given. With `loader`, a BASIC program goes
// first that starts itself at line 10, sets RAMTOP one below the lowest file (the screen aside), loads
// every file (a loading screen, which must come first, with LOAD "" SCREEN$) and calls `loader.usr`.
// The format is a plain sequence of blocks, each after its length, so it is written here directly, the
// same way for the CLI and the web page.
std::string MakeTapeImage(const std::vector<TapeFile>& files, const std::optional<TapeLoader>& loader = {});

}  // namespace zxmaze
