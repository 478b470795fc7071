#include "export/tape_image.hpp"

#include <algorithm>

namespace zxmaze {
namespace {

constexpr std::size_t kNameLength = 10;
constexpr std::uint8_t kHeaderFlag = 0x00;
constexpr std::uint8_t kDataFlag = 0xFF;
constexpr std::uint8_t kProgramFile = 0;
constexpr std::uint8_t kCodeFile = 3;
constexpr unsigned kLowestRam = 16384;
// Where BASIC keeps its program on a 48K or 128K Spectrum without interface 1; below it lie the
// system variables, and below them the screen.
constexpr unsigned kProgramStart = 23755;
constexpr unsigned kScreenEnd = kScreenStart + kScreenSize;
// The loader's one variable: a FOR loop's control variable takes its letter, the value, the limit,
// the step (five bytes each), and the line and statement it loops to.
constexpr unsigned kLoaderVariables = 19;
// Above the program and its variables: the variables' end marker, the edit line, LOAD's 34 bytes of
// header workspace, the 50 bytes CLEAR asks for, the 80 bytes kept free under the stack and the
// stack of the ROM's LOAD, with room to spare.
constexpr unsigned kRoomAboveProgram = 300;
constexpr std::uint16_t kLoaderLine = 10;
// The BASIC tokens and characters of the loader's line.
constexpr char kClear = '\xFD';
constexpr char kLoad = '\xEF';
constexpr char kCode = '\xAF';
constexpr char kScreen = '\xAA';
constexpr char kFor = '\xEB';
constexpr char kTo = '\xCC';
constexpr char kNext = '\xF3';
constexpr char kRandomize = '\xF9';
constexpr char kPoke = '\xF4';
constexpr char kUsr = '\xC0';
constexpr char kNumberFollows = '\x0E';
constexpr char kLineEnd = '\x0D';
const std::string kEmptyName = "\"\"";
// The low byte of the upper screen's output routine in the channel table (its second channel,
// CHANS + 5), and the value that points it at a RET of the ROM (0x096F instead of 0x09F4 in the
// 48K ROM, which 128K machines and OpenSE BASIC keep): the ROM's "Bytes: name" lines, printed at the
// top of the upper screen for each file loaded, then leave the loading screen as it is.
constexpr unsigned kScreenOutputLow = 23739;
constexpr unsigned kSilentOutputLow = 111;
// A block as it goes on tape: the flag, the bytes, and the XOR of all of them as its checksum.
std::string TapeBlock(std::uint8_t flag, const std::string& body) {
    std::string block(1, static_cast<char>(flag));
    block += body;
    std::uint8_t sum = 0;
    for (char c : block) sum ^= static_cast<std::uint8_t>(c);
    return block + static_cast<char>(sum);
}

void Put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8 & 0xFF);
}

// The 17 bytes of a header: type, name padded with spaces, length, and the two parameters.
std::string Header(std::uint8_t type, const std::string& fileName, std::size_t length, unsigned first,
                   unsigned second) {
    std::string header(1, static_cast<char>(type));
    std::string name = fileName.substr(0, kNameLength);
    name.resize(kNameLength, ' ');
    header += name;
    Put16(header, static_cast<unsigned>(length));
    Put16(header, first);
    Put16(header, second);
    return header;
}

// A CODE header as SAVE "name" CODE writes it: the start, and 32768 in the second parameter.
std::string CodeHeader(const TapeFile& file) {
    return Header(kCodeFile, file.name, file.bytes.size(), file.start, 32768);
}

// A program header as SAVE "name" LINE 10 writes it: the line it starts at, and the length of the
// program without variables.
std::string ProgramHeader(const std::string& name, const std::string& program) {
    return Header(kProgramFile, name, program.size(), kLoaderLine, static_cast<unsigned>(program.size()));
}

// A number in a BASIC line: its digits as typed, then the value in the ROM's five-byte form for
// whole numbers (0, sign 0, the value low byte first, 0).
std::string BasicNumber(unsigned value) {
    std::string number = std::to_string(value) + kNumberFollows;
    number += std::string(2, '\0');
    Put16(number, value);
    return number + '\0';
}

// A block as a .tap image holds it: its length (16 bits, low byte first), then the block.
void AppendBlock(std::string& image, const std::string& block) {
    Put16(image, static_cast<unsigned>(block.size()));
    image += block;
}

}  // namespace

std::string TapeName(const std::string& label, std::uint64_t run) {
    std::string number = std::to_string(run);
    if (number.size() > kNameLength) number = number.substr(number.size() - kNameLength);
    return label.substr(0, kNameLength - number.size()) + number;
}

unsigned LowestLoaderStart() {
    // The longest loader: every statement, every number of five digits.
    const std::size_t longest = LoaderProgram(65535, true, 65535, 65535).size();
    return kProgramStart + static_cast<unsigned>(longest) + kLoaderVariables + kRoomAboveProgram;
}

std::string LoaderProgram(unsigned clear, bool screen, std::size_t codeFiles, std::optional<unsigned> usr) {
    std::string body = kClear + BasicNumber(clear);
    if (screen) {
        body += std::string(":") + kLoad + kEmptyName + kScreen + ':' + kPoke + BasicNumber(kScreenOutputLow) + ',' +
                BasicNumber(kSilentOutputLow);
    }
    const std::string load = kLoad + kEmptyName + kCode;
    if (codeFiles == 1) {
        body += ':' + load;
    } else if (codeFiles > 1) {
        body += std::string(":") + kFor + "i=" + BasicNumber(1) + kTo + BasicNumber(static_cast<unsigned>(codeFiles)) +
                ':' + load + ':' + kNext + 'i';
    }
    if (usr) body += std::string(":") + kRandomize + kUsr + BasicNumber(*usr);
    body += kLineEnd;
    std::string line;
    line += static_cast<char>(kLoaderLine >> 8);  // the line number is the one number stored high byte first
    line += static_cast<char>(kLoaderLine & 0xFF);
    Put16(line, static_cast<unsigned>(body.size()));
    return line + body;
}

std::optional<std::string> TapeStartProblem(unsigned start, std::size_t size, bool loader) {
    if (start < kLowestRam) return "address " + std::to_string(start) + " lies in ROM (0-16383)";
    if (loader && start < kScreenEnd) {
        return "address " + std::to_string(start) + " lies in the screen (16384-" + std::to_string(kScreenEnd - 1) +
               "), which shows the loader's messages and a loading screen";
    }
    if (loader && start < LowestLoaderStart()) {
        return "the loader cannot make room for data at " + std::to_string(start) + ": BASIC needs the memory up to " +
               std::to_string(LowestLoaderStart() - 1);
    }
    if (size > 65535) return "a tape file holds at most 65535 bytes, not " + std::to_string(size);
    if (start + size <= 65536) return std::nullopt;
    return std::to_string(size) + " bytes loaded at " + std::to_string(start) + " would pass the end of memory (65535)";
}

std::optional<std::string> OverlapProblem(unsigned start, std::size_t size, const std::string& otherName,
                                          unsigned otherStart, std::size_t otherSize) {
    if (size == 0 || otherSize == 0 || start + size <= otherStart || otherStart + otherSize <= start) {
        return std::nullopt;
    }
    return std::to_string(size) + " bytes at " + std::to_string(start) + "-" + std::to_string(start + size - 1) +
           " overlap " + otherName + " at " + std::to_string(otherStart) + "-" +
           std::to_string(otherStart + otherSize - 1);
}

void TapeContents::Add(const TapeFile& file) {
    if (files++ == 0) screen = file.screen;
    if (file.screen) return;
    lowest = std::min<unsigned>(lowest, file.start);
    ++codeFiles;
}

std::string TapeLoaderBlocks(const TapeLoader& loader, const TapeContents& contents) {
    // RAMTOP goes one below the lowest file, so BASIC and the ROM's stack stay clear of them all.
    const std::string program = LoaderProgram(contents.lowest - 1, contents.screen, contents.codeFiles, loader.usr);
    std::string blocks;
    AppendBlock(blocks, TapeBlock(kHeaderFlag, ProgramHeader(loader.name, program)));
    AppendBlock(blocks, TapeBlock(kDataFlag, program));
    return blocks;
}

std::string TapeFileBlocks(const TapeFile& file) {
    std::string blocks;
    AppendBlock(blocks, TapeBlock(kHeaderFlag, CodeHeader(file)));
    AppendBlock(blocks, TapeBlock(kDataFlag, file.bytes));
    return blocks;
}

std::string MakeTapeImage(const std::vector<TapeFile>& files, const std::optional<TapeLoader>& loader) {
    std::string image;
    if (loader && !files.empty()) {
        TapeContents contents;
        for (const TapeFile& file : files) contents.Add(file);
        image = TapeLoaderBlocks(*loader, contents);
    }
    for (const TapeFile& file : files) image += TapeFileBlocks(file);
    return image;
}

}  // namespace zxmaze
