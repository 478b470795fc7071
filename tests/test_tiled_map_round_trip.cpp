// Tiled maps of real runs: written, read back, and every file zxmaze makes of the maze compared
// with the generated run's; maps edited as a designer would; the layer in every encoding Tiled saves.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "export/listing.hpp"
#include "support/temp_dir.hpp"
#include "support/tiled_maze.hpp"
#include "tiled/tiled_map_reader.hpp"
#include "tiled/tmx_map_writer.hpp"

namespace zxmaze::testing {
namespace {

// Sizes, hall settings and both node modes; some chosen for what their mazes hold: unreached halls
// whose numbers list as boxes, type-2 walls, pillars and enemies (small mazes with many halls), a
// pillar on a closed cell of hall 4 (123), halls running past an odd-width maze, the start cell
// under an unreached hall (the 5 x 3 and 2 x 2 mazes of the default halls).
const std::vector<MazeRun> kRuns = {
    {0, "128", "64", "50", "5", false},  {42, "128", "64", "50", "5", true},  {3, "37", "20", "50", "5", false},
    {11, "128", "128", "20", "12", false}, {5, "2", "2", "0", "5", false},    {1, "20", "10", "10", "8", false},
    {124, "20", "10", "10", "8", false}, {276, "20", "10", "10", "8", false},
    {2, "20", "10", "10", "8", true},    {7, "7", "5", "10", "8", false},     {8, "9", "9", "30", "12", true},
    {123, "20", "10", "10", "8", false}, {9, "128", "2", "5", "3", false},   {4, "3", "128", "5", "3", true},
    {3, "5", "3", "50", "5", false, true}, {1, "2", "2", "50", "5", false, true},
};

std::string MapOf(const TileGrid& tiles) { return FormatTmxMap(tiles, {{"Seed", "1"}}); }

TileGrid ReadBack(const TempDir& dir, const std::string& name, const std::string& text) {
    WriteFile(dir.Path() / name, text);
    return ReadTiledMap(dir.File(name));
}

TEST(TiledMap, EveryFileOfAMapReadBackEqualsTheGeneratedRuns) {
    TempDir dir;
    std::set<MazeTile> seen;
    bool rightOfMazeSeen = false;
    for (const MazeRun& run : kRuns) {
        SCOPED_TRACE(Describe(run));
        const GeneratedMaze maze = GenerateRun(run);
        const TileGrid back = ReadBack(dir, "maze.tmx", MapOf(maze.tiles));
        EXPECT_EQ(back.cells, maze.tiles.cells);
        EXPECT_EQ(back.rightOfMaze, maze.tiles.rightOfMaze);
        ExpectSameFiles(FilesOfTiles(back), maze.files, !run.startUnderHall);
        seen.insert(maze.tiles.cells.begin(), maze.tiles.cells.end());
        rightOfMazeSeen = rightOfMazeSeen || !maze.tiles.rightOfMaze.empty();
    }
    // The table reaches every tile, and a hall past the right edge.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kMazeTileCount));
    EXPECT_TRUE(rightOfMazeSeen);
}

// The map is written as text, with no XML library, so that the web page writes it too. pugixml, the
// library that reads it, loads it and saves it again in the same layout: the bytes must not change,
// which holds every tag, indent, attribute and escape to what an XML writer makes of the same tree.
// Properties with every byte, among them the three that need an entity (& < ") and the two that do
// not (> '), and maps with and without the column right of the maze and with no property at all.
TEST(TiledMap, TheWrittenTextIsWhatAnXmlLibraryWritesOfIt) {
    std::string everyByte;
    for (int byte = 1; byte < 256; ++byte) everyByte += static_cast<char>(byte);
    const std::vector<std::vector<MapProperty>> propertySets = {
        {},
        {{"Seed", "1"}},
        {{"Seed", "18446744073709551615"}, {"Every", everyByte}, {"Quotes", "a\"b'c<d>e&f&amp;"}},
    };
    for (const MazeRun& run : {kRuns[0], kRuns[2], kRuns[4], kRuns[12]}) {
        const GeneratedMaze maze = GenerateRun(run);
        for (const auto& properties : propertySets) {
            SCOPED_TRACE(Describe(run) + ", " + std::to_string(properties.size()) + " properties");
            const std::string text = FormatTmxMap(maze.tiles, properties);
            pugi::xml_document document;
            ASSERT_TRUE(document.load_string(text.c_str(), pugi::parse_default | pugi::parse_declaration));
            std::ostringstream again;
            document.save(again, " ", pugi::format_indent, pugi::encoding_utf8);
            EXPECT_EQ(text, again.str());
        }
    }
}

// Each tile's listing text is that of the values it stands for: the element tiles for the values the
// listing reads as them, the unreached-hall tiles for every hall number.
TEST(TiledMap, TilesListAsTheCellValuesTheyStandFor) {
    const CodeTexts codes = {"c", "w", "p", "W", "e", "b"};
    const auto listing = [&](std::uint8_t value) {
        auto grid = std::make_unique<MazeGrid>();
        grid->At(0, 0) = value;
        return FormatListing(*grid, 1, 0, FileCoding::BytePerCell, codes);
    };
    for (int value = 0; value < 256; ++value) {
        const auto v = static_cast<std::uint8_t>(value);
        SCOPED_TRACE(value);
        const TileMeaning& element = MeaningOf(TileListedAs(v));
        EXPECT_FALSE(element.unreachedHall);
        EXPECT_EQ(listing(element.listedValue), listing(v));
        if (value < 2) continue;
        const TileMeaning& hall = MeaningOf(TileOfCell(v, v, CellCode::Wall1));
        EXPECT_TRUE(hall.unreachedHall);
        EXPECT_EQ(hall.shownAs, CellCode::Wall1);
        EXPECT_EQ(listing(hall.listedValue), listing(v));
    }
}

// A designer's edits: cells changed in the layer's text give a listing changed in exactly those cells.
TEST(TiledMap, AnEditedMapListsExactlyTheEditedCells) {
    TempDir dir;
    const GeneratedMaze maze = GenerateRun({42, "20", "10", "10", "5", false});
    const std::string text = MapOf(maze.tiles);
    // (x, y) -> new tile: open a wall, close a corridor, put an enemy and a box.
    const std::map<std::pair<int, int>, MazeTile> edits = {
        {{0, 0}, MazeTile::Corridor}, {{1, 1}, MazeTile::Wall2}, {{19, 9}, MazeTile::Enemy}, {{7, 4}, MazeTile::Box}};
    const auto dataAt = text.find("<data encoding=\"csv\">") + 21;
    const auto dataEnd = text.find("</data>");
    std::vector<std::string> ids;
    const std::regex number("[0-9]+");
    const std::string csv = text.substr(dataAt, dataEnd - dataAt);
    for (auto it = std::sregex_iterator(csv.begin(), csv.end(), number); it != std::sregex_iterator(); ++it) {
        ids.push_back(it->str());
    }
    ASSERT_EQ(ids.size(), 200u);
    for (const auto& [cell, tile] : edits) ids[static_cast<std::size_t>(cell.second * 20 + cell.first)] = std::to_string(static_cast<int>(tile) + 1);
    std::string edited;
    for (std::size_t i = 0; i < ids.size(); ++i) edited += ids[i] + (i + 1 < ids.size() ? (i % 20 == 19 ? ",\n" : ",") : "\n");
    const std::string editedText = text.substr(0, dataAt) + "\n" + edited + text.substr(dataEnd);

    const std::string before = maze.files.listingByte;
    const std::string after = FilesOfTiles(ReadBack(dir, "edited.tmx", editedText)).listingByte;
    // Rows of "#0N" entries after the two header lines.
    const auto entries = [](const std::string& listing) {
        std::vector<std::string> rows;
        std::size_t at = listing.find("defb ");
        while (at != std::string::npos) {
            const auto end = listing.find("\r\n", at);
            rows.push_back(listing.substr(at + 5, end - at - 5));
            at = listing.find("defb ", end);
        }
        return rows;
    };
    const auto beforeRows = entries(before);
    const auto afterRows = entries(after);
    ASSERT_EQ(beforeRows.size(), 10u);
    ASSERT_EQ(afterRows.size(), 10u);
    const std::map<MazeTile, std::string> codeOf = {{MazeTile::Corridor, "#00"}, {MazeTile::Wall2, "#03"},
                                                    {MazeTile::Enemy, "#04"}, {MazeTile::Box, "#05"}};
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            const std::string was = beforeRows[static_cast<std::size_t>(y)].substr(static_cast<std::size_t>(x) * 4, 3);
            const std::string is = afterRows[static_cast<std::size_t>(y)].substr(static_cast<std::size_t>(x) * 4, 3);
            const auto edit = edits.find({x, y});
            EXPECT_EQ(is, edit == edits.end() ? was : codeOf.at(edit->second)) << "cell " << x << ", " << y;
        }
    }
    EXPECT_NE(before, after);
}

// The layer in the other encodings Tiled saves, made from the CSV map (flip flags set on some
// cells, which change no element): the same maze comes back.
TEST(TiledMap, EveryLayerEncodingTiledSavesReadsTheSameMaze) {
    TempDir dir;
    const GeneratedMaze maze = GenerateRun({5, "21", "12", "8", "8", false});
    const std::string text = MapOf(maze.tiles);
    for (const LayerForm form : {LayerForm::Base64, LayerForm::Zlib, LayerForm::Gzip, LayerForm::XmlTiles}) {
        SCOPED_TRACE(static_cast<int>(form));
        const TileGrid back = ReadBack(dir, "encoded.tmx", WithLayerForm(text, form, true));
        EXPECT_EQ(back.cells, maze.tiles.cells);
        EXPECT_EQ(back.rightOfMaze, maze.tiles.rightOfMaze);
    }
}

// The tileset in a file of its own, starting after another tileset's tiles, as a designer may
// arrange it: ids count from the tileset's first number.
TEST(TiledMap, AnExternalTilesetAfterAnotherReadsTheSameMaze) {
    TempDir dir;
    const GeneratedMaze maze = GenerateRun({6, "16", "8", "5", "5", false});
    std::string text = MapOf(maze.tiles);
    const auto from = text.find(" <tileset");
    const auto to = text.find("</tileset>") + 11;
    std::string tileset = text.substr(from, to - from);
    tileset = std::regex_replace(tileset, std::regex(" firstgid=\"1\""), "");
    WriteFile(dir.Path() / "zxmaze.tsx", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + tileset);
    std::string csv = text.substr(text.find("<data encoding=\"csv\">"));
    std::string shifted;
    std::smatch match;
    const std::regex number("[0-9]+");
    const std::string data = csv.substr(21, csv.find("</data>") - 21);
    for (auto it = std::sregex_iterator(data.begin(), data.end(), number); it != std::sregex_iterator(); ++it) {
        shifted += (shifted.empty() ? "" : ",") + std::to_string(std::stoi(it->str()) + 100);
    }
    text = text.substr(0, from) + " <tileset firstgid=\"1\" name=\"props\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"100\" columns=\"10\"/>\n" +
           " <tileset firstgid=\"101\" source=\"zxmaze.tsx\"/>\n" + text.substr(to);
    const auto dataAt = text.find("<data encoding=\"csv\">") + 21;
    text = text.substr(0, dataAt) + shifted + text.substr(text.find("</data>"));
    EXPECT_EQ(ReadBack(dir, "maze.tmx", text).cells, maze.tiles.cells);
}

}  // namespace
}  // namespace zxmaze::testing
