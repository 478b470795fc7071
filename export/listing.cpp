#include "export/listing.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "export/code_field_by_cell.hpp"

namespace zxmaze {
namespace {

// The text for each of the 256 cell values.
std::array<std::string_view, 256> TextByValue(const CodeTexts& texts) {
    std::array<std::string_view, 256> table{};
    for (std::size_t value = 0; value < table.size(); ++value) table[value] = texts[IndexOf(kCodeFieldByCell[value])];
    return table;
}

// Appends short texts fast: each text is copied as one fixed-size block from a padded slot, and the
// write position then moves on by its real length. Longer texts go the ordinary way.
class ListingBuffer {
public:
    static constexpr std::size_t kSlot = 16;

    explicit ListingBuffer(std::size_t size) : out_(size + kSlot, '\0') {}

    void Append(std::string_view text) {
        std::memcpy(&out_[length_], text.data(), text.size());
        length_ += text.size();
    }
    void Append(const std::array<char, kSlot>& slot, std::size_t size) {
        std::memcpy(&out_[length_], slot.data(), kSlot);  // the slack at the end takes the overhang
        length_ += size;
    }
    void Put(char c) { out_[length_++] = c; }
    std::string Finish() {
        out_.resize(length_);
        return std::move(out_);
    }

private:
    std::string out_;
    std::size_t length_ = 0;
};

// A text ready for ListingBuffer: in a padded slot when it fits.
struct Piece {
    std::string text;
    std::array<char, ListingBuffer::kSlot> slot{};
    bool fits = false;

    explicit Piece(std::string value) : text(std::move(value)), fits(text.size() <= ListingBuffer::kSlot) {
        if (fits) std::memcpy(slot.data(), text.data(), text.size());
    }
    void AppendTo(ListingBuffer& buffer) const {
        if (fits) {
            buffer.Append(slot, text.size());
        } else {
            buffer.Append(text);
        }
    }
};

std::string Header(int lastX, int lastY) {
    return "; maze " + std::to_string(lastX + 1) + "x" + std::to_string(lastY + 1) + "\r\n\r\n";
}

bool AllOneCharacter(const CodeTexts& texts) {
    return std::all_of(texts.begin(), texts.end(), [](const std::string& text) { return text.size() == 1; });
}

// With every text one character long, each entry of a row is four characters ("#0" and the text, or
// "#" and the texts of a pair, then a comma), so each is written as one 4-byte store, row by row;
// the last entry's comma makes way for the line end.
std::string FormatOneCharacterListing(const MazeGrid& grid, int lastX, int lastY, FileCoding coding,
                                      const CodeTexts& texts) {
    const auto table = TextByValue(texts);
    const bool bytePerCell = coding == FileCoding::BytePerCell;
    // Each cell value's entry as it lies in memory: "#0c," in the byte coding; in the half-byte
    // coding the left cell's "#c" and the right cell's "c," (shifted into place), or-ed together.
    std::array<std::uint32_t, 256> left{};
    std::array<std::uint32_t, 256> right{};
    const auto bytes = [](char b0, char b1, char b2, char b3) {
        const auto byte = [](char c, int at) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << (8 * at);
        };
        return byte(b0, 0) | byte(b1, 1) | byte(b2, 2) | byte(b3, 3);
    };
    for (std::size_t value = 0; value < table.size(); ++value) {
        const char c = table[value][0];
        left[value] = bytePerCell ? bytes('#', '0', c, ',') : bytes('#', c, '\0', ',');
        right[value] = bytes('\0', '\0', c, '\0');
    }

    const std::size_t entries =
        bytePerCell ? static_cast<std::size_t>(lastX + 1) : static_cast<std::size_t>(lastX / 2 + 1);
    const std::string header = Header(lastX, lastY);
    const std::size_t rowLength = 5 + 4 * entries - 1 + 2;  // "defb ", entries, no comma after the last, CR LF
    std::string out(header.size() + static_cast<std::size_t>(lastY + 1) * rowLength, '\0');
    std::memcpy(out.data(), header.data(), header.size());
    for (int y = 0; y <= lastY; ++y) {
        char* row = out.data() + header.size() + static_cast<std::size_t>(y) * rowLength;
        std::memcpy(row, "defb ", 5);
        char* entry = row + 5;
        // Cell (x, y) is a column's stride on from (x - 1, y).
        const std::uint8_t* cell = grid.Cell(0, y);
        constexpr std::ptrdiff_t kStep = MazeGrid::kColumnStride;
        if (bytePerCell) {
            // Two entries per store.
            std::size_t k = 0;
            for (; k + 2 <= entries; k += 2, entry += 8, cell += 2 * kStep) {
                const std::uint64_t pair = left[cell[0]] | std::uint64_t{left[cell[kStep]]} << 32;
                std::memcpy(entry, &pair, sizeof pair);
            }
            if (k < entries) std::memcpy(entry, &left[cell[0]], 4);
        } else {
            // With an odd width the right cell of the last pair lies right of the maze.
            for (std::size_t k = 0; k < entries; ++k, entry += 4, cell += 2 * kStep) {
                const std::uint32_t word = left[cell[0]] | right[cell[kStep]];
                std::memcpy(entry, &word, sizeof word);
            }
        }
        std::memcpy(row + rowLength - 2, "\r\n", 2);
    }
    return out;
}

}  // namespace

std::string FormatListing(const MazeGrid& grid, int lastX, int lastY, FileCoding coding, const CodeTexts& texts) {
    if (AllOneCharacter(texts)) return FormatOneCharacterListing(grid, lastX, lastY, coding, texts);
    const bool bytePerCell = coding == FileCoding::BytePerCell;
    // Each code text's entry: "#0" and the text in the byte coding; in the half-byte coding the left
    // cell of a pair brings "#" and its text, the right one only its text. One piece per code text,
    // not per cell value, so a long text is held twice, not 512 times.
    std::vector<Piece> left;
    std::vector<Piece> right;
    left.reserve(texts.size());
    right.reserve(texts.size());
    for (const std::string& text : texts) {
        left.emplace_back((bytePerCell ? "#0" : "#") + text);
        right.emplace_back(text);
    }
    std::array<const Piece*, 256> leftByValue{};
    std::array<const Piece*, 256> rightByValue{};
    for (std::size_t value = 0; value < leftByValue.size(); ++value) {
        leftByValue[value] = &left[IndexOf(kCodeFieldByCell[value])];
        rightByValue[value] = &right[IndexOf(kCodeFieldByCell[value])];
    }

    // The listing's exact size, from how often each value stands where: no room is set aside that
    // the listing does not use (with a long code text that would be many times the listing).
    const std::string header = Header(lastX, lastY);
    const auto rows = static_cast<std::size_t>(lastY + 1);
    const auto commasPerRow = static_cast<std::size_t>(bytePerCell ? lastX : lastX / 2);
    std::size_t size = header.size() + rows * (std::string_view("defb \r\n").size() + commasPerRow);
    for (int y = 0; y <= lastY; ++y) {
        if (bytePerCell) {
            for (int x = 0; x <= lastX; ++x) size += leftByValue[grid.At(x, y)]->text.size();
        } else {
            for (int k = 0; k <= lastX / 2; ++k) {
                size += leftByValue[grid.At(2 * k, y)]->text.size() + rightByValue[grid.At(2 * k + 1, y)]->text.size();
            }
        }
    }

    ListingBuffer out(size);
    out.Append(header);
    for (int y = 0; y <= lastY; ++y) {
        out.Append("defb ");
        if (bytePerCell) {
            for (int x = 0; x <= lastX; ++x) {
                leftByValue[grid.At(x, y)]->AppendTo(out);
                if (x < lastX) out.Put(',');
            }
        } else {
            for (int k = 0; k <= lastX / 2; ++k) {
                leftByValue[grid.At(2 * k, y)]->AppendTo(out);
                rightByValue[grid.At(2 * k + 1, y)]->AppendTo(out);  // with an odd width: the column right of the maze
                if (2 * k + 1 < lastX) out.Put(',');
            }
        }
        out.Append("\r\n");
    }
    return out.Finish();
}

}  // namespace zxmaze
