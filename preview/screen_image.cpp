#include "preview/screen_image.hpp"

#include <cstdint>

namespace zxmaze {
namespace {

constexpr int kScreenWidth = 256;
constexpr int kScreenHeight = 192;
constexpr std::size_t kBitmapSize = 6144;
constexpr std::size_t kAttributeCount = 768;
constexpr std::uint8_t kBright = 0x40;

// An attribute byte: flash 0, bright, paper in bits 3-5, ink in bits 0-2.
constexpr std::uint8_t Attribute(bool bright, int paper, int ink) {
    return static_cast<std::uint8_t>((bright ? kBright : 0) | paper << 3 | ink);
}

constexpr int kBlack = 0, kBlue = 1, kRed = 2, kYellow = 6, kWhite = 7;

// The picture's colours in the Spectrum's: the nearest of its 15 to each.
std::uint8_t PaperOf(CellCode code) {
    switch (code) {
        case CellCode::Corridor: return Attribute(true, kWhite, kBlack);
        case CellCode::Wall1: return Attribute(true, kBlue, kBlack);
        case CellCode::Box: return Attribute(true, kYellow, kBlack);
        case CellCode::Wall2: return Attribute(false, kBlack, kBlack);
        case CellCode::Pillar: return Attribute(false, kWhite, kBlack);
        case CellCode::Enemy: return Attribute(true, kRed, kBlack);
    }
    return Attribute(true, kBlue, kBlack);
}

// Which quarters of a cell's square are ink, as bits: 1 top left, 2 top right, 4 bottom left,
// 8 bottom right.
unsigned InkQuarters(CellCode code) {
    switch (code) {
        case CellCode::Corridor: return 0;
        case CellCode::Enemy: return 1 | 8;
        case CellCode::Box: return 2 | 4;
        default: return 15;  // the walls, the pillar, a closed hall
    }
}

// The offset of pixel row `y`'s first byte: the screen's thirds are 2048 bytes apart, the eight pixel
// rows of a text row 256, the text rows of a third 32.
std::size_t RowOffset(int y) { return static_cast<std::size_t>((y & 0xC0) << 5 | (y & 0x07) << 8 | (y & 0x38) << 2); }

}  // namespace

std::string ScreenImage(const Picture& picture, int lastX, int lastY) {
    const int columns = lastX + 1;
    const int rows = lastY + 1;
    int cell = 8;
    while (cell > 1 && (columns * cell > kScreenWidth || rows * cell > kScreenHeight)) cell /= 2;
    int left = (kScreenWidth - columns * cell) / 2;
    int top = (kScreenHeight - rows * cell) / 2;
    std::string screen(kBitmapSize + kAttributeCount, '\0');
    if (cell == 8) {
        // Whole attribute cells: the colours alone draw the maze.
        left &= ~7;
        top &= ~7;
        for (std::size_t i = 0; i < kAttributeCount; ++i)
            screen[kBitmapSize + i] = static_cast<char>(PaperOf(CellCode::Corridor));
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                const std::size_t attribute = kBitmapSize + static_cast<std::size_t>((top / 8 + y) * 32 + left / 8 + x);
                screen[attribute] = static_cast<char>(PaperOf(picture.Block(x, y)));
            }
        }
        return screen;
    }
    for (std::size_t i = 0; i < kAttributeCount; ++i) {
        screen[kBitmapSize + i] = static_cast<char>(Attribute(true, kWhite, kBlue));
    }
    const int half = cell / 2;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            unsigned quarters = InkQuarters(picture.Block(x, y));
            if (cell == 1) quarters = quarters == 15 ? 15 : 0;  // one pixel shows only what is solid
            if (quarters == 0) continue;
            for (int dy = 0; dy < cell; ++dy) {
                for (int dx = 0; dx < cell; ++dx) {
                    const unsigned quarter = cell == 1 ? 1u : 1u << ((dy >= half ? 2 : 0) + (dx >= half ? 1 : 0));
                    if ((quarters & quarter) == 0) continue;
                    const int px = left + x * cell + dx;
                    const int py = top + y * cell + dy;
                    screen[RowOffset(py) + static_cast<std::size_t>(px / 8)] |= static_cast<char>(0x80 >> (px % 8));
                }
            }
        }
    }
    return screen;
}

}  // namespace zxmaze
