#pragma once

// A 48K ZX Spectrum for the tests, as far as loading from tape needs one: the Z80 (libz80ex), a
// ROM image, 48K of RAM, the 50 Hz interrupt, the keyboard as the ROM's own key buffer, and the
// EAR input played from a tape image's edges (libspectrum). No screen timing or contention: the
// ROM's tape routine counts only its own T-states.
#include <cstdint>
#include <memory>
#include <string>

namespace zxmaze::testing {

class SpectrumMachine {
public:
    // `rom` is the 16384 bytes of the ROM image.
    explicit SpectrumMachine(const std::string& rom);
    ~SpectrumMachine();
    SpectrumMachine(const SpectrumMachine&) = delete;
    SpectrumMachine& operator=(const SpectrumMachine&) = delete;

    // Runs `frames` fiftieths of a second.
    void RunFrames(int frames);
    // Hands `code` to the ROM as the key just pressed (its key buffer LAST_K, with the flag that a
    // new key is there), then runs until the ROM has taken it.
    void Press(std::uint8_t code);
    // Starts playing a .tap image into the EAR input.
    void PlayTape(const std::string& tapImage);
    bool TapePlaying() const;

    std::uint8_t Peek(std::uint16_t address) const;
    std::string Bytes(std::uint16_t address, std::size_t length) const;
    // Text row `row` (0-23) of the screen, read back through the ROM's character set; '?' where a
    // cell holds no character of it.
    std::string ScreenRow(int row) const;
    std::uint64_t TStates() const;

    // The machine's memory, processor and tape, known only to the emulation's own file.
    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace zxmaze::testing
