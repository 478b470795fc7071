// --scr: the maze as the Spectrum's screen memory, read back plainly. Each of the 256 x 192 pixels'
// colour is worked out from the Spectrum's layout (thirds, pixel lines, text rows; the attribute
// of its 8 x 8 cell), and compared with what the picture's cells (read from --png of the same run)
// give by the documented rules: squares of 8, 4, 2 or 1 pixels, centred; at 8 the picture's colours
// as paper, below it blue ink on bright white in each element's pattern.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/cli_call.hpp"
#include "support/png_digest.hpp"
#include "support/temp_dir.hpp"

namespace zxmaze::testing {
namespace {

// A Spectrum colour: 0-7 (black, blue, red, magenta, green, cyan, yellow, white) and bright.
struct Colour {
    int colour;
    bool bright;
    bool operator==(const Colour&) const = default;
};

constexpr Colour kBrightWhite{7, true};
constexpr Colour kBrightBlue{1, true};

// The colour a pixel of a SCREEN$ shows.
Colour PixelOf(const std::string& screen, int x, int y) {
    const int third = y / 64;
    const int textRow = (y % 64) / 8;
    const int line = y % 8;
    const auto byte = static_cast<std::uint8_t>(screen.at(static_cast<std::size_t>(third * 2048 + line * 256 + textRow * 32 + x / 8)));
    const auto attribute = static_cast<std::uint8_t>(screen.at(static_cast<std::size_t>(6144 + (y / 8) * 32 + x / 8)));
    const bool ink = (byte & (0x80 >> (x % 8))) != 0;
    return {ink ? attribute & 7 : (attribute >> 3) & 7, (attribute & 0x40) != 0};
}

// The elements as the picture paints them.
enum class Element { Corridor, Wall1, Wall2, Pillar, Enemy, Box };

Element ElementOf(const unsigned char* rgb) {
    const std::array<unsigned char, 3> c = {rgb[0], rgb[1], rgb[2]};
    if (c == std::array<unsigned char, 3>{255, 255, 255}) return Element::Corridor;
    if (c == std::array<unsigned char, 3>{0, 0, 255}) return Element::Wall1;
    if (c == std::array<unsigned char, 3>{0, 0, 0}) return Element::Wall2;
    if (c == std::array<unsigned char, 3>{128, 128, 128}) return Element::Pillar;
    if (c == std::array<unsigned char, 3>{255, 0, 0}) return Element::Enemy;
    if (c == std::array<unsigned char, 3>{255, 255, 0}) return Element::Box;
    ADD_FAILURE() << "a colour the picture does not paint";
    return Element::Corridor;
}

// The picture's colours as the Spectrum has them nearest: grey is plain white beside bright white.
Colour PaperOf(Element element) {
    switch (element) {
        case Element::Corridor: return kBrightWhite;
        case Element::Wall1: return kBrightBlue;
        case Element::Wall2: return {0, false};
        case Element::Pillar: return {7, false};
        case Element::Enemy: return {2, true};
        case Element::Box: return {6, true};
    }
    return kBrightWhite;
}

// Whether the pixel at (dx, dy) of a cell's square of `size` is ink.
bool InkAt(Element element, int size, int dx, int dy) {
    const bool solid = element == Element::Wall1 || element == Element::Wall2 || element == Element::Pillar;
    if (size == 1 || solid || element == Element::Corridor) return solid;
    const bool left = dx < size / 2;
    const bool top = dy < size / 2;
    return element == Element::Enemy ? left == top : left != top;  // \ for an enemy, / for a box
}

struct ScreenCase {
    int columns;
    int rows;
    int size;  // pixels a cell
};

// Each size at its largest and just past it, and the smallest maze.
const ScreenCase kCases[] = {
    {2, 2, 8}, {32, 24, 8}, {33, 20, 4}, {64, 48, 4}, {50, 49, 2}, {128, 96, 2}, {128, 97, 1}, {100, 128, 1},
};

TEST(ScreenImage, EveryPixelShowsThePicturesCell) {
    for (const ScreenCase& screenCase : kCases) {
        SCOPED_TRACE(std::to_string(screenCase.columns) + " x " + std::to_string(screenCase.rows));
        TempDir dir;
        const CliCall call =
            RunCliIn(dir.Path(), {"--seed", "11", "--columns", std::to_string(screenCase.columns), "--rows",
                                  std::to_string(screenCase.rows), "--enemies-left", "10", "--boxes", "10", "--png",
                                  "m.png", "--scr", "m.scr"});
        ASSERT_EQ(call.status, 0) << call.err;
        const std::string screen = ReadFile(dir.Path() / "m.scr");
        ASSERT_EQ(screen.size(), 6912u);
        int width = 0, height = 0;
        const std::vector<unsigned char> picture = DecodePngRgb((dir.Path() / "m.png").string(), width, height);
        ASSERT_EQ(width, 600);

        const int size = screenCase.size;
        int left = (256 - screenCase.columns * size) / 2;
        int top = (192 - screenCase.rows * size) / 2;
        if (size == 8) {
            left -= left % 8;
            top -= top % 8;
        }
        std::array<int, 6> seen{};
        int wrong = 0;
        for (int y = 0; y < 192; ++y) {
            for (int x = 0; x < 256; ++x) {
                const int cx = (x - left) / size;
                const int cy = (y - top) / size;
                Colour expected = kBrightWhite;
                if (x >= left && y >= top && cx < screenCase.columns && cy < screenCase.rows) {
                    // The picture's cells are 4 x 4 pixels from its top left.
                    const Element element = ElementOf(&picture[static_cast<std::size_t>((cy * 4 * 600 + cx * 4) * 3)]);
                    ++seen[static_cast<std::size_t>(element)];
                    if (size == 8) {
                        expected = PaperOf(element);
                    } else {
                        expected = InkAt(element, size, (x - left) % size, (y - top) % size) ? kBrightBlue : kBrightWhite;
                    }
                }
                if (!(PixelOf(screen, x, y) == expected) && ++wrong <= 3) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is colour " << PixelOf(screen, x, y).colour
                                  << ", not " << expected.colour;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        if (screenCase.columns * screenCase.rows > 100) {
            // The seed and settings give every element somewhere, so every rule was held to.
            for (int count : seen) EXPECT_GT(count, 0);
        }
    }
}

}  // namespace
}  // namespace zxmaze::testing
