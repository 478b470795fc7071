/*
 * Supports tests that carry mazes through Tiled maps and back. GenerateRun drives the maze
 * generator through a FakeHost with a run's settings and seed, then keeps both the tile grid and
 * every file zxmaze writes of the result. FilesOfTiles rebuilds the same files from the tiles
 * alone, and ExpectSameFiles compares the two sets. Both sides go through FilesOf, so listings,
 * binaries, picture and report are made with the same codings and code texts. WithLayerForm
 * rewrites a map's CSV layer into Tiled's other layer encodings, for tests of the reading side.
 */
#include "support/tiled_maze.hpp"

#include <zlib.h>

#include <memory>
#include <regex>

#include "export/binary_image.hpp"
#include "generator/maze_generator.hpp"
#include "preview/picture_pixels.hpp"
#include "run/maze_run.hpp"
#include "support/fake_host.hpp"

#include <gtest/gtest.h>

namespace zxmaze::testing {
namespace {

// Both sides of a comparison use this one table, so the texts only need to match each other.
const CodeTexts kCodes = {"0", "1", "2", "3", "4", "5"};

MazeFiles FilesOf(const MazeGrid& finished, const MazeGrid& grown, const Picture& picture, int lastX, int lastY) {
    MazeFiles files;
    files.listingByte = FormatListing(finished, lastX, lastY, FileCoding::BytePerCell, kCodes);
    files.listingHalfByte = FormatListing(finished, lastX, lastY, FileCoding::HalfBytePerCell, kCodes);
    files.binaryByte = AssembleBinaryImage(finished, lastX, lastY, FileCoding::BytePerCell, kCodes);
    files.binaryHalfByte = AssembleBinaryImage(finished, lastX, lastY, FileCoding::HalfBytePerCell, kCodes);
    files.pixels = PicturePixels(picture);
    files.report = FormatReportText(AnalyseMaze(finished, grown, picture, lastX, lastY));
    return files;
}

std::string Base64(const std::string& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = 0;
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        // Three bytes form one 24-bit group, with missing bytes counted as zero; the single byte
        // 0x4D gives the group 0x4D0000.
        for (std::size_t k = 0; k < 3; ++k) group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // n input bytes carry n + 1 characters and the rest are '='; for 0x4D0000 that is 'T', 'Q'
        // and then "==".
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

// `windowBits` 15 makes the zlib format, 31 the gzip format.
std::string Deflate(const std::string& bytes, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound sizes the output for the whole input, so one call with Z_FINISH writes the
    // entire stream; total_out then trims the spare room.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace

std::string WithLayerForm(const std::string& text, LayerForm form, bool flipSome) {
    const std::string open = "<data encoding=\"csv\">";
    const auto at = text.find(open);
    const auto end = text.find("</data>");
    // Only the first CSV layer is rewritten: the text between its opening tag and the first
    // "</data>" is taken as the tile numbers.
    const std::string csv = text.substr(at + open.size(), end - at - open.size());
    std::string raw;
    std::string tiles = "\n";
    const std::regex numberPattern("[0-9]+");
    for (auto it = std::sregex_iterator(csv.begin(), csv.end(), numberPattern); it != std::sregex_iterator(); ++it) {
        std::uint32_t number = static_cast<std::uint32_t>(std::stoul(it->str()));
        // The test runs before the tile's four bytes are appended, so tiles 0, 2, 4 and so on are
        // flagged, in both the binary and the XML forms.
        if (flipSome && raw.size() % 8 == 0) number |= 0x80000000u;  // flipped horizontally
        // Little-endian 32-bit: tile number 5 becomes the bytes 05 00 00 00.
        for (int k = 0; k < 4; ++k) raw += static_cast<char>(number >> (8 * k) & 0xFFu);
        tiles += "   <tile gid=\"" + std::to_string(number) + "\"/>\n";
    }
    std::string data;
    switch (form) {
        case LayerForm::Base64: data = "<data encoding=\"base64\">\n   " + Base64(raw) + "\n  "; break;
        case LayerForm::Zlib: data = "<data encoding=\"base64\" compression=\"zlib\">" + Base64(Deflate(raw, 15)); break;
        case LayerForm::Gzip: data = "<data encoding=\"base64\" compression=\"gzip\">" + Base64(Deflate(raw, 31)); break;
        case LayerForm::XmlTiles: data = "<data>" + tiles + "  "; break;
    }
    // The tail from `end` keeps the closing "</data>", so only the opening tag and the layer's
    // contents change.
    return text.substr(0, at) + data + text.substr(end);
}

GeneratedMaze GenerateRun(const MazeRun& run) {
    FakeHost host;
    // The settings go in as text; the one host serves as both of GenerateMaze's host arguments.
    host.settings[SettingField::Columns] = run.columns;
    host.settings[SettingField::Rows] = run.rows;
    host.settings[SettingField::HallCount] = run.halls;
    host.settings[SettingField::MaxHallSize] = run.maxHall;
    MazeGenerator generator;
    generator.SetRandomNodeMode(run.randomNode);
    GenerateMaze(generator, host, host, run.seed);
    const int lastX = generator.Settings().LastX;
    const int lastY = generator.Settings().LastY;
    auto shown = std::make_unique<MazeGrid>();
    // LastX and LastY are inclusive indices, so the loops run up to them with <=.
    for (int x = 0; x <= lastX; ++x) {
        for (int y = 0; y <= lastY; ++y) shown->At(x, y) = CellValue(generator.Preview().Block(x, y));
    }
    GeneratedMaze maze;
    // The tiles are made from the finished grid, the grid as it stood after growth and the grid
    // the preview shows, which can differ from the finished one.
    maze.tiles = TilesOfMaze(generator.Grid(), generator.GridAfterGrowth(), *shown, lastX, lastY);
    maze.files = FilesOf(generator.Grid(), generator.GridAfterGrowth(), generator.Preview(), lastX, lastY);
    return maze;
}

void ExpectSameFiles(const MazeFiles& got, const MazeFiles& want, bool withPicture) {
    EXPECT_EQ(got.listingByte, want.listingByte);
    EXPECT_EQ(got.listingHalfByte, want.listingHalfByte);
    EXPECT_EQ(got.binaryByte, want.binaryByte);
    EXPECT_EQ(got.binaryHalfByte, want.binaryHalfByte);
    if (withPicture) EXPECT_TRUE(got.pixels == want.pixels) << "the pictures differ";
    EXPECT_EQ(got.report, want.report);
}

MazeFiles FilesOfTiles(const TileGrid& tiles) {
    auto finished = std::make_unique<MazeGrid>();
    auto grown = std::make_unique<MazeGrid>();
    auto shown = std::make_unique<MazeGrid>();
    CellsOfTiles(tiles, *finished, *grown, *shown);
    Picture picture;
    // Painting starts from a cleared picture, so only the shown cells decide the pixels.
    picture.Clear();
    for (int x = 0; x < tiles.columns; ++x) {
        for (int y = 0; y < tiles.rows; ++y) {
            picture.PaintCell(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                              static_cast<CellCode>(shown->At(x, y)));
        }
    }
    // Columns and rows are counts, while FilesOf takes last indices: 37 columns give lastX 36,
    // matching the generator's LastX.
    return FilesOf(*finished, *grown, picture, tiles.columns - 1, tiles.rows - 1);
}

std::string Describe(const MazeRun& run) {
    return "seed " + std::to_string(run.seed) + ", " + run.columns + " x " + run.rows + ", halls " + run.halls +
           " up to " + run.maxHall + (run.randomNode ? ", random node" : ", newest node");
}

}  // namespace zxmaze::testing
