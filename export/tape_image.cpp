#include "export/tape_image.hpp"

#include <libspectrum.h>

#include <memory>
#include <mutex>

#include "core/maze_error.hpp"

namespace zxmaze {
namespace {

constexpr std::size_t kNameLength = 10;
constexpr std::uint8_t kHeaderFlag = 0x00;
constexpr std::uint8_t kDataFlag = 0xFF;
constexpr std::uint8_t kCodeFile = 3;
constexpr libspectrum_dword kPauseMilliseconds = 1000;

void Check(libspectrum_error error, const char* what) {
    if (error != LIBSPECTRUM_ERROR_NONE) throw MazeError(std::string("libspectrum cannot ") + what);
}

void StartLibspectrum() {
    static std::once_flag started;
    std::call_once(started, [] { Check(libspectrum_init(), "start"); });
}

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

// The 17 bytes of a CODE header: type, name padded with spaces, length, start, and 32768 in the
// second parameter, as SAVE "name" CODE writes it.
std::string CodeHeader(const TapeFile& file) {
    std::string header(1, static_cast<char>(kCodeFile));
    std::string name = file.name.substr(0, kNameLength);
    name.resize(kNameLength, ' ');
    header += name;
    Put16(header, static_cast<unsigned>(file.bytes.size()));
    Put16(header, file.start);
    Put16(header, 32768);
    return header;
}

struct TapeDeleter {
    void operator()(libspectrum_tape* tape) const { libspectrum_tape_free(tape); }
};

void AppendBlock(libspectrum_tape* tape, const std::string& bytes) {
    libspectrum_tape_block* block = libspectrum_tape_block_alloc(LIBSPECTRUM_TAPE_BLOCK_ROM);
    auto* data = libspectrum_new(libspectrum_byte, bytes.size());
    std::copy(bytes.begin(), bytes.end(), data);
    libspectrum_tape_block_set_data_length(block, bytes.size());
    libspectrum_tape_block_set_data(block, data);  // the block owns the data from here
    libspectrum_tape_block_set_pause(block, kPauseMilliseconds);
    libspectrum_tape_append_block(tape, block);  // and the tape the block
}

}  // namespace

std::string TapeName(const std::string& label, std::uint64_t run) {
    std::string number = std::to_string(run);
    if (number.size() > kNameLength) number = number.substr(number.size() - kNameLength);
    return label.substr(0, kNameLength - number.size()) + number;
}

std::optional<std::string> TapeStartProblem(unsigned start, std::size_t size) {
    if (size > 65535) return "a tape file holds at most 65535 bytes, not " + std::to_string(size);
    if (start + size <= 65536) return std::nullopt;
    return std::to_string(size) + " bytes loaded at " + std::to_string(start) + " would pass the end of memory (65535)";
}

std::string MakeTapeImage(const std::vector<TapeFile>& files) {
    StartLibspectrum();
    std::unique_ptr<libspectrum_tape, TapeDeleter> tape(libspectrum_tape_alloc());
    for (const TapeFile& file : files) {
        AppendBlock(tape.get(), TapeBlock(kHeaderFlag, CodeHeader(file)));
        AppendBlock(tape.get(), TapeBlock(kDataFlag, file.bytes));
    }
    libspectrum_byte* buffer = nullptr;
    std::size_t length = 0;
    Check(libspectrum_tape_write(&buffer, &length, tape.get(), LIBSPECTRUM_ID_TAPE_TAP), "write the tape");
    std::string image(reinterpret_cast<const char*>(buffer), length);
    libspectrum_free(buffer);
    return image;
}

}  // namespace zxmaze
