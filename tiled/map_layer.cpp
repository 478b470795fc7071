/*
 * Turns a Tiled tile layer's text into zxmaze's tile grid. DecodeLayerData reads CSV or base64
 * (raw, zlib or gzip) and yields exactly cellCount 32-bit tile numbers. TilesOfLayer then drops
 * each number's flip flags and maps it through the tilesets' sorted first numbers to a tile of the
 * 'zxmaze' tileset. StrictInteger, CheckMapShape and ParseRightOfMaze check the map's numbers, its
 * size and the extra column property. Bad input throws a MazeError that names the problem and cuts
 * an offending part to 20 characters.
 */
#include "tiled/map_layer.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <new>
#include <optional>

#include "core/maze_error.hpp"
#include "tiled/map_names.hpp"

namespace zxmaze {
namespace {

// The flags Tiled keeps in a tile number's top bits: flipped each way, rotated (hexagonal maps).
constexpr std::uint32_t kFlipFlags = 0xF0000000u;

// Text that is empty or all white space gives an empty view.
std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// StrictInteger already refuses '+', leading zeros and more than 18 digits; this also refuses
// anything outside 0 to 0xFFFFFFFF, so "-1" and "4294967296" both fail.
std::optional<std::uint32_t> ParseNumber(std::string_view text) {
    const auto number = StrictInteger(text);
    if (!number || *number < 0 || *number > 0xFFFFFFFF) return std::nullopt;
    return static_cast<std::uint32_t>(*number);
}

// Calls `take` with each part between commas, trimmed, without keeping them all at once.
template <typename Take>
void ForEachPart(std::string_view text, Take take) {
    // A trailing comma yields a last empty part: "1,2," gives "1", "2" and "", and the empty part
    // then fails as a number.
    for (std::size_t from = 0;;) {
        const auto comma = text.find(',', from);
        take(Trimmed(text.substr(from, comma == std::string_view::npos ? text.npos : comma - from)));
        if (comma == std::string_view::npos) return;
        from = comma + 1;
    }
}

std::vector<std::uint32_t> DecodeCsv(std::string_view text, std::size_t cellCount) {
    std::vector<std::uint32_t> numbers;
    // Checked first so that an empty layer gets its own message rather than a complaint about an
    // empty part.
    if (Trimmed(text).empty()) throw MazeError("the tile layer holds no data");
    numbers.reserve(cellCount);
    ForEachPart(text, [&](std::string_view part) {
        const auto number = ParseNumber(part);
        if (!number) {
            throw MazeError("the tile layer's CSV data holds '" + std::string(part.substr(0, 20)) +
                            (part.size() > 20 ? "...'" : "'") + ", not a tile number");
        }
        // Checked before pushing, so oversized data stops at the first extra number and never
        // grows past cellCount.
        if (numbers.size() == cellCount) {
            throw MazeError("the tile layer holds more than the map's " + std::to_string(cellCount) + " cells");
        }
        numbers.push_back(*number);
    });
    if (numbers.size() != cellCount) {
        throw MazeError("the tile layer holds " + std::to_string(numbers.size()) + " cells, the map has " +
                        std::to_string(cellCount));
    }
    return numbers;
}

// Base64 as in RFC 4648, the only form Tiled writes; white space between the characters is skipped.
std::string DecodeBase64(std::string_view text) {
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    std::uint32_t bits = 0;
    int bitCount = 0;
    int padding = 0;
    // Each character adds 6 bits, and a byte is emitted whenever 8 are waiting. "TWE=" gives 6,
    // then 12 (one byte, 4 left), then 10 (another byte, 2 left), so two bytes and one padding
    // character.
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const auto value = kAlphabet.find(c);
        // A character after any '=' is refused, so padding can only close the text.
        if (value == std::string_view::npos || padding > 0) throw MazeError("the tile layer's base64 data is broken");
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes += static_cast<char>((bits >> bitCount) & 0xFFu);
        }
    }
    // What is left over must be the zero bits of a last, padded group.
    if (bitCount >= 6 || (bits & ((1u << bitCount) - 1u)) != 0 || padding > 2) {
        // For example, five characters give 30 bits: three bytes and 6 bits that no padded group
        // leaves, so the text is refused.
        throw MazeError("the tile layer's base64 data is broken");
    }
    return bytes;
}

// Whether `rest` starts as a stream of the format `kind` ("zlib" or "gzip") does: a zlib header (deflate,
// its check bits right) or the gzip magic bytes.
bool StartsAStream(std::string_view rest, std::string_view kind) {
    // A header takes two bytes.
    if (rest.size() < 2) return false;
    const auto first = static_cast<unsigned char>(rest[0]);
    const auto second = static_cast<unsigned char>(rest[1]);
    if (kind == "gzip") return first == 0x1F && second == 0x8B;
    // A deflate zlib header has method 8 in CMF's low bits and CMF*256+FLG divisible by 31: 0x78
    // 0x9C gives 30876, which is 31 times 996.
    return (first & 0x0Fu) == 8 && (first * 256u + second) % 31 == 0;
}

// `kind` "zlib" or "gzip". The data is one stream (one gzip member) and nothing after it: Tiled writes
// no more, and bytes after the end would otherwise be cells nobody sees.
std::string Inflate(const std::string& packed, std::string_view kind, std::size_t size) {
    // Adding 16 to the window bits makes zlib expect a gzip wrapper instead of a zlib one.
    const int windowBits = kind == "gzip" ? 15 + 16 : 15;
    z_stream stream{};
    // A failed initialization is treated as running out of memory.
    if (inflateInit2(&stream, windowBits) != Z_OK) throw std::bad_alloc();
    std::string bytes(size + 1, '\0');  // one byte more, to notice data longer than the map
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
    stream.avail_out = static_cast<uInt>(bytes.size());
    // One call with Z_FINISH into a buffer one byte larger than the map needs: a stream that fills
    // it without ending is longer than the map.
    const int result = inflate(&stream, Z_FINISH);
    // Read before inflateEnd ends the stream's state.
    const std::string message = stream.msg != nullptr ? stream.msg : "incomplete data";
    const std::size_t produced = bytes.size() - stream.avail_out;
    const bool tooLong = stream.avail_out == 0 && result != Z_STREAM_END;
    // The input bytes inflate left unconsumed, which lie after the stream's end.
    const std::string_view rest(packed.data() + (packed.size() - stream.avail_in), stream.avail_in);
    inflateEnd(&stream);
    if (result == Z_MEM_ERROR) throw std::bad_alloc();
    if (tooLong) throw MazeError("the tile layer holds more than the map's " + std::to_string(size / 4) + " cells");
    if (result != Z_STREAM_END) throw MazeError("the tile layer's compressed data is broken: " + message);
    // A following stream is recognised first, so it gets a clearer message than plain trailing
    // bytes.
    if (StartsAStream(rest, kind)) {
        const std::string unit = kind == "gzip" ? "member" : "stream";
        throw MazeError("the tile layer's " + std::string(kind) + " data holds a second " + unit +
                        " after the first; a layer's data is one " + unit);
    }
    if (!rest.empty()) {
        throw MazeError("the tile layer's " + std::string(kind) + " data goes on for " + std::to_string(rest.size()) +
                        (rest.size() == 1 ? " byte" : " bytes") + " after its stream's end");
    }
    // The output may still be short; DecodeBinary checks the exact size.
    bytes.resize(produced);
    return bytes;
}

std::vector<std::uint32_t> DecodeBinary(std::string_view text, std::string_view compression, std::size_t cellCount) {
    const std::string packed = DecodeBase64(text);
    std::string bytes;
    if (compression.empty()) {
        bytes = packed;
    } else if (compression == "zlib" || compression == "gzip") {
        bytes = Inflate(packed, compression, cellCount * 4);
    } else {
        throw MazeError("the tile layer's compression '" + std::string(compression) +
                        "' is not read (save the map with CSV, base64, zlib or gzip layer format)");
    }
    // Each cell takes 4 bytes: a 20 x 10 map needs 800.
    if (bytes.size() != cellCount * 4) {
        throw MazeError("the tile layer holds " + std::to_string(bytes.size()) + " bytes, the map's " +
                        std::to_string(cellCount) + " cells take " + std::to_string(cellCount * 4));
    }
    std::vector<std::uint32_t> numbers(cellCount);
    for (std::size_t i = 0; i < cellCount; ++i) {  // little-endian
        const auto byte = [&](std::size_t k) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[4 * i + k]));
        };
        // Little-endian: the bytes 01 00 00 80 give 0x80000001.
        numbers[i] = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    }
    return numbers;
}

}  // namespace

// Refuses "+5", "007", "-0" and anything over 18 digits; eighteen nines stay below 2^63, so the
// conversion below cannot overflow and its result need not be checked.
std::optional<std::int64_t> StrictInteger(std::string_view text) {
    const bool negative = text.starts_with('-');
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string_view::npos ||
        (digits.size() > 1 && digits[0] == '0') || (negative && digits == "0")) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return negative ? -value : value;
}

// True for a well-formed integer longer than 18 digits, which tells a number too large for
// StrictInteger apart from text that is no integer.
bool IsLongInteger(std::string_view text) {
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    return digits.size() > 18 && digits[0] != '0' && digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// An infinite map is refused before its size is looked at; each side must lie within
// kSmallestMapSide to kLargestMapSide inclusive.
void CheckMapShape(std::int64_t columns, std::int64_t rows, bool infinite) {
    if (infinite) throw MazeError("the map is infinite; zxmaze reads maps of a fixed size");
    const auto inRange = [](std::int64_t side) { return side >= kSmallestMapSide && side <= kLargestMapSide; };
    if (!inRange(columns) || !inRange(rows)) {
        throw MazeError("the map's size " + std::to_string(columns) + " x " + std::to_string(rows) +
                        " is out of range: 2 to 128 cells each way");
    }
}

// The compression is used only with base64; CSV data ignores it.
std::vector<std::uint32_t> DecodeLayerData(std::string_view text, std::string_view encoding,
                                           std::string_view compression, std::size_t cellCount) {
    if (encoding == "csv") return DecodeCsv(text, cellCount);
    if (encoding == "base64") return DecodeBinary(text, compression, cellCount);
    throw MazeError("the tile layer's encoding '" + std::string(encoding) + "' is not read");
}

// The numbers are read in row order, so number i is cell (i % columns, i / columns).
TileGrid TilesOfLayer(const std::vector<std::uint32_t>& numbers, int columns, int rows,
                      const std::vector<TilesetStart>& tilesets) {
    // Checked before sorting, so every tileset's start is at least 1.
    for (const TilesetStart& tileset : tilesets) {
        if (tileset.firstGid < 1) throw MazeError("a tileset has no first tile number (firstgid)");
    }
    // Sorted by first number so that upper_bound can find a number's tileset.
    std::vector<TilesetStart> starts = tilesets;
    std::sort(starts.begin(), starts.end(),
              [](const TilesetStart& a, const TilesetStart& b) { return a.firstGid < b.firstGid; });
    TileGrid tiles;
    tiles.columns = columns;
    tiles.rows = rows;
    tiles.cells.reserve(numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // Dropping the flag bits lets a flipped tile count as its plain tile: 0x80000003 becomes
        // 3.
        const std::int64_t number = numbers[i] & ~kFlipFlags;
        const auto cell = [&] {
            return "cell (" + std::to_string(static_cast<int>(i) % columns) + ", " +
                   std::to_string(static_cast<int>(i) / columns) + ")";
        };
        // Number 0 is an empty cell, and every cell of a maze must hold a tile.
        if (number == 0) throw MazeError(cell() + " holds no tile");
        // A tile number belongs to the tileset with the greatest first number not above it.
        const auto after = std::upper_bound(starts.begin(), starts.end(), number,
                                            [](std::int64_t n, const TilesetStart& s) { return n < s.firstGid; });
        // Shown as Tiled shows a tile: its id within its tileset (the number less the first one).
        if (after == starts.begin()) {
            throw MazeError(cell() + " holds the tile number " + std::to_string(number) + ", which no tileset has");
        }
        // With tilesets starting at 1 and 11, number 12 lies past both starts, so the tileset
        // starting at 11 holds it, as tile 1.
        const TilesetStart& tileset = *std::prev(after);
        const std::int64_t id = number - tileset.firstGid;
        const std::string tile =
            cell() + " holds tile " + std::to_string(id) + " of " +
            (tileset.name.empty() ? "a tileset with no name" : "the tileset '" + tileset.name + "'");
        if (!tileset.ours) throw MazeError(tile + "; zxmaze reads the tiles of the tileset 'zxmaze'");
        if (id >= kMazeTileCount) {
            throw MazeError(tile + ", which has tiles 0 to " + std::to_string(kMazeTileCount - 1));
        }
        tiles.cells.push_back(static_cast<MazeTile>(id));
    }
    return tiles;
}

// One tile id per row, separated by commas; an empty text gives one empty part and fails as a
// number.
std::vector<MazeTile> ParseRightOfMaze(std::string_view text, int rows) {
    std::vector<MazeTile> column;
    ForEachPart(text, [&](std::string_view part) {
        const auto id = ParseNumber(part);
        if (!id || *id >= kMazeTileCount) {
            throw MazeError("the property " + std::string(kRightOfMazeProperty) + " holds '" +
                            std::string(part.substr(0, 20)) + "', not a tile id 0 to " +
                            std::to_string(kMazeTileCount - 1));
        }
        column.push_back(static_cast<MazeTile>(*id));
    });
    if (column.size() != static_cast<std::size_t>(rows)) {
        throw MazeError("the property " + std::string(kRightOfMazeProperty) + " holds " +
                        std::to_string(column.size()) + " tiles, the map has " + std::to_string(rows) + " rows");
    }
    return column;
}

}  // namespace zxmaze
