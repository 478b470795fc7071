/*
 * Emulates a 48K Spectrum for tests. A z80ex CPU runs over a 64 KiB array whose first 16 KiB hold
 * the ROM, and its callbacks drop ROM writes, answer port reads with the tape's EAR level and
 * record the border colour. Time is counted in T-states: each frame raises one interrupt and then
 * steps instructions up to the frame boundary. Tests build it from a ROM image, load a tape or
 * poke bytes, run frames or press keys, and then read memory, screen text or a picture.
 */
#include "support/spectrum_machine.hpp"

#include <libspectrum.h>
#include <z80ex/z80ex.h>

#include <array>
#include <stdexcept>

namespace zxmaze::testing {
namespace {

// Frames end on multiples of this count of T-states.
constexpr std::uint32_t kFrameTStates = 69888;
constexpr std::uint16_t kRamStart = 16384;
// System variables of the 48K ROM.
constexpr std::uint16_t kLastKey = 23560;
constexpr std::uint16_t kFlags = 23611;
constexpr std::uint8_t kNewKeyFlag = 0x20;
constexpr std::uint16_t kCharacterSet = 23606;  // 256 below the character set's space
constexpr std::uint16_t kScreen = 16384;

struct TapeDeleter {
    void operator()(libspectrum_tape* tape) const { libspectrum_tape_free(tape); }
};

}  // namespace

struct SpectrumMachine::State {
    std::array<std::uint8_t, 65536> memory{};
    Z80EX_CONTEXT* cpu = nullptr;
    std::uint64_t now = 0;  // T-states since power on, at the start of the current instruction
    std::unique_ptr<libspectrum_tape, TapeDeleter> tape;
    bool playing = false;
    // On the same clock as now; PlayTape sets it to now, so the first edge is taken at once.
    std::uint64_t nextEdge = 0;  // when the EAR level next changes
    bool ear = false;
    std::uint8_t border = 7;

    // Moves the tape on to T-state `time`, changing the EAR level at each edge passed.
    void PlayUntil(std::uint64_t time) {
        // Each edge's length is added to nextEdge, so edge times stay exact however late the port
        // is read; one call may pass several edges.
        while (playing && nextEdge <= time) {
            libspectrum_dword length = 0;
            int flags = 0;
            if (libspectrum_tape_get_next_edge(&length, &flags, tape.get()) != LIBSPECTRUM_ERROR_NONE) {
                throw std::runtime_error("libspectrum cannot play the tape");
            }
            if (flags & LIBSPECTRUM_TAPE_FLAGS_LEVEL_LOW) {
                ear = false;
            } else if (flags & LIBSPECTRUM_TAPE_FLAGS_LEVEL_HIGH) {
                ear = true;
            } else if (!(flags & LIBSPECTRUM_TAPE_FLAGS_NO_EDGE)) {
                ear = !ear;
            }
            if (flags & LIBSPECTRUM_TAPE_FLAGS_TAPE) playing = false;
            nextEdge += length;
        }
    }
};

namespace {

Z80EX_BYTE ReadMemory(Z80EX_CONTEXT*, Z80EX_WORD address, int, void* data) {
    return static_cast<SpectrumMachine::State*>(data)->memory[address];
}

void WriteMemory(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void* data) {
    // Writes below 16384 are dropped, so the ROM bytes never change.
    if (address >= kRamStart) static_cast<SpectrumMachine::State*>(data)->memory[address] = value;
}

// Port 0xFE (any even port): no key held down (bits 0-4 high), the EAR level in bit 6.
Z80EX_BYTE ReadPort(Z80EX_CONTEXT* cpu, Z80EX_WORD port, void* data) {
    if (port & 1) return 0xFF;
    auto* state = static_cast<SpectrumMachine::State*>(data);
    // The tape is brought to the T-state inside the current instruction at which the port is read,
    // so edges are seen where they fall.
    state->PlayUntil(state->now + static_cast<std::uint64_t>(z80ex_op_tstate(cpu)));
    return static_cast<Z80EX_BYTE>(0xBF | (state->ear ? 0x40 : 0));
}

// Port 0xFE (any even port): the border's colour in bits 0-2.
void WritePort(Z80EX_CONTEXT*, Z80EX_WORD port, Z80EX_BYTE value, void* data) {
    if (!(port & 1)) static_cast<SpectrumMachine::State*>(data)->border = value & 7;
}
Z80EX_BYTE ReadInterruptVector(Z80EX_CONTEXT*, void*) { return 0xFF; }

}  // namespace

SpectrumMachine::SpectrumMachine(const std::string& rom) : state_(std::make_unique<State>()) {
    // libspectrum is started once per process; if that fails, every construction throws.
    static const bool started = libspectrum_init() == LIBSPECTRUM_ERROR_NONE;
    if (!started) throw std::runtime_error("libspectrum cannot start");
    if (rom.size() != kRamStart) throw std::runtime_error("a 48K ROM image holds 16384 bytes");
    std::copy(rom.begin(), rom.end(), state_->memory.begin());
    State* state = state_.get();
    state->cpu = z80ex_create(ReadMemory, state, WriteMemory, state, ReadPort, state, WritePort, state,
                              ReadInterruptVector, state);
}

SpectrumMachine::~SpectrumMachine() { z80ex_destroy(state_->cpu); }

void SpectrumMachine::RunFrames(int frames) {
    State& state = *state_;
    for (int frame = 0; frame < frames; ++frame) {
        // The end is the next frame boundary after now: now 100000 gives 139776. Overrun past a
        // boundary shortens the next frame, because its end is worked out again from the new now.
        const std::uint64_t end = (state.now / kFrameTStates + 1) * kFrameTStates;
        // The interrupt comes first in each frame, and the T-states z80ex reports for it count
        // toward the frame.
        state.now += static_cast<std::uint64_t>(z80ex_int(state.cpu));
        while (state.now < end) state.now += static_cast<std::uint64_t>(z80ex_step(state.cpu));
    }
}

void SpectrumMachine::Press(std::uint8_t code) {
    state_->memory[kLastKey] = code;
    state_->memory[kFlags] |= kNewKeyFlag;
    // Waits up to 50 frames for the running program to clear the new-key bit, then runs two more
    // frames so it can act on the key.
    for (int frame = 0; frame < 50 && (state_->memory[kFlags] & kNewKeyFlag); ++frame) RunFrames(1);
    RunFrames(2);
}

void SpectrumMachine::PlayTape(const std::string& tapImage) {
    State& state = *state_;
    state.tape.reset(libspectrum_tape_alloc());
    const auto* bytes = reinterpret_cast<const libspectrum_byte*>(tapImage.data());
    if (libspectrum_tape_read(state.tape.get(), bytes, tapImage.size(), LIBSPECTRUM_ID_TAPE_TAP, nullptr) !=
        LIBSPECTRUM_ERROR_NONE) {
        throw std::runtime_error("libspectrum cannot read the tape image");
    }
    state.playing = true;
    state.nextEdge = state.now;
}

bool SpectrumMachine::TapePlaying() const { return state_->playing; }

std::uint8_t SpectrumMachine::Peek(std::uint16_t address) const { return state_->memory[address]; }

void SpectrumMachine::Poke(std::uint16_t address, const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Addresses wrap at 64 KiB, and bytes aimed at the ROM are skipped.
        const std::size_t at = (address + i) & 0xFFFF;
        if (at >= kRamStart) state_->memory[at] = static_cast<std::uint8_t>(bytes[i]);
    }
}

std::string SpectrumMachine::Bytes(std::uint16_t address, std::size_t length) const {
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>(state_->memory[(address + i) & 0xFFFF]);
    return bytes;
}

std::string SpectrumMachine::ScreenRow(int row) const {
    const auto& memory = state_->memory;
    // Read little-endian. Being 256 below space, it puts code c's glyph at charset + 8*c, so space
    // sits at charset + 256.
    const unsigned charset =
        static_cast<unsigned>(memory[kCharacterSet]) | static_cast<unsigned>(memory[kCharacterSet + 1]) << 8U;
    std::string text;
    for (int column = 0; column < 32; ++column) {
        // The eight pixel rows of the cell: thirds of 2048 bytes, pixel rows 256 apart, text rows 32.
        std::array<std::uint8_t, 8> cell{};
        for (int line = 0; line < 8; ++line) {
            cell[static_cast<std::size_t>(line)] =
                memory[static_cast<std::size_t>(kScreen + (row / 8) * 2048 + line * 256 + (row % 8) * 32 + column)];
        }
        char found = '?';
        // Only codes 32 to 127 are tried; a cell that matches none of their glyphs reads '?'.
        for (int code = 32; code < 128 && found == '?'; ++code) {
            bool same = true;
            for (int line = 0; line < 8 && same; ++line) {
                same = memory[(charset + 8 * static_cast<unsigned>(code) + static_cast<unsigned>(line)) & 0xFFFF] ==
                       cell[static_cast<std::size_t>(line)];
            }
            if (same) found = static_cast<char>(code);
        }
        text += found;
    }
    // Trailing spaces are dropped, and an all-blank row gives "".
    const auto end = text.find_last_not_of(' ');
    return text.substr(0, end == std::string::npos ? 0 : end + 1);
}

std::uint64_t SpectrumMachine::TStates() const { return state_->now; }

std::vector<std::uint8_t> SpectrumMachine::PictureRgb() const {
    // Colours 0-7 (black, blue, red, magenta, green, cyan, yellow, white) at two brightnesses.
    const auto rgb = [](unsigned colour, bool bright) {
        const std::uint8_t on = bright ? 0xFF : 0xD7;
        // Red is bit 1, green bit 2 and blue bit 0 of the colour, so 6 gives red and green.
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(colour & 2 ? on : 0),
                                           static_cast<std::uint8_t>(colour & 4 ? on : 0),
                                           static_cast<std::uint8_t>(colour & 1 ? on : 0)};
    };
    const auto& memory = state_->memory;
    std::vector<std::uint8_t> picture;
    picture.reserve(static_cast<std::size_t>(kPictureWidth * kPictureHeight * 3));
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            const int sx = x - kBorder;
            const int sy = y - kBorder;
            // The border is never bright, and every pixel outside the 256 by 192 screen keeps it.
            std::array<std::uint8_t, 3> pixel = rgb(state_->border, false);
            if (sx >= 0 && sx < 256 && sy >= 0 && sy < 192) {
                // Pixel rows: thirds of 2048 bytes, rows of a character 256 apart, character rows 32.
                const auto pixels = memory[static_cast<std::size_t>(kScreen + (sy / 64) * 2048 + (sy % 8) * 256 +
                                                                    (sy / 8 % 8) * 32 + sx / 8)];
                const auto attribute = memory[static_cast<std::size_t>(kScreen + 6144 + (sy / 8) * 32 + sx / 8)];
                // Bit 7 is the leftmost pixel of the byte.
                const bool ink = (pixels >> (7 - sx % 8)) & 1;
                // Ink comes from attribute bits 0-2 and paper from bits 3-5, with bright in bit 6.
                // Bit 7 is not used here.
                pixel = rgb(ink ? attribute & 7U : attribute >> 3U & 7U, (attribute & 0x40) != 0);
            }
            picture.insert(picture.end(), pixel.begin(), pixel.end());
        }
    }
    return picture;
}

}  // namespace zxmaze::testing
