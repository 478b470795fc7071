#pragma once

// A 48K ZX Spectrum for the tests, as far as loading from tape needs one: the Z80 (libz80ex), a
// ROM image, 48K of RAM, the 50 Hz interrupt, the keyboard as the ROM's own key buffer, and the
// EAR input played from a tape image's edges (libspectrum), the border's colour. No screen timing
// or contention: the ROM's tape routine counts only its own T-states.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    // Puts `bytes` into RAM from `address` (the ROM stays as it is).
    void Poke(std::uint16_t address, const std::string& bytes);
    std::string Bytes(std::uint16_t address, std::size_t length) const;
    // Text row `row` (0-23) of the screen, read back through the ROM's character set; '?' where a
    // cell holds no character of it.
    std::string ScreenRow(int row) const;
    std::uint64_t TStates() const;
    // The picture the machine shows: the 256 x 192 screen inside a border of kBorder pixels, as
    // RGB triples, rows from the top (FLASH shown in its first phase).
    static constexpr int kBorder = 32;
    static constexpr int kPictureWidth = 256 + 2 * kBorder;
    static constexpr int kPictureHeight = 192 + 2 * kBorder;
    std::vector<std::uint8_t> PictureRgb() const;

    // The machine's memory, processor and tape, known only to the emulation's own file.
    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace zxmaze::testing
