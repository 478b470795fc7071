// Maps zxmaze cannot take: each refused with a message naming the file and the problem.
#include <gtest/gtest.h>

#include "core/maze_error.hpp"
#include "support/temp_dir.hpp"
#include "tiled/tiled_map_reader.hpp"

namespace zxmaze::testing {
namespace {

const std::string kTileset =
    R"(<tileset firstgid="1" name="zxmaze" tilewidth="8" tileheight="8" tilecount="11" columns="11">)"
    R"(<image source="zxmaze-tiles.png" width="88" height="8"/></tileset>)";

// A 2 x 2 map around `inside` (tilesets and layers), with map attributes `attributes`.
std::string Map(const std::string& inside, const std::string& attributes = R"(width="2" height="2")") {
    return R"(<?xml version="1.0" encoding="UTF-8"?><map version="1.8" orientation="orthogonal" )" + attributes +
           R"( tilewidth="8" tileheight="8">)" + inside + "</map>";
}

std::string Layer(const std::string& data, const std::string& attributes = R"(encoding="csv")",
                  const std::string& size = R"(width="2" height="2")") {
    return R"(<layer id="1" name="maze" )" + size + "><data " + attributes + ">" + data + "</data></layer>";
}

const std::string kGoodLayer = Layer("2,2,\n2,1");

struct Refusal {
    const char* name;
    std::string text;
    std::string message;  // after "map '<file>': "
};

const std::vector<Refusal> kRefusals = {
    {"broken XML", "<map width=\"2\"", "broken XML: Error parsing start element tag at byte 13"},
    {"not a map", "<?xml version=\"1.0\"?><tileset/>", "not a Tiled map: it has no <map> element"},
    {"infinite", Map(kTileset + kGoodLayer, R"(width="2" height="2" infinite="1")"),
     "the map is infinite; zxmaze reads maps of a fixed size"},
    {"too narrow", Map(kTileset + kGoodLayer, R"(width="1" height="2")"),
     "the map's size 1 x 2 is out of range: 2 to 128 cells each way"},
    {"too tall", Map(kTileset + kGoodLayer, R"(width="2" height="129")"),
     "the map's size 2 x 129 is out of range: 2 to 128 cells each way"},
    {"no size", Map(kTileset + kGoodLayer, ""), "the map's size 0 x 0 is out of range: 2 to 128 cells each way"},
    {"two layers", Map(kTileset + kGoodLayer + kGoodLayer), "the map has 2 tile layers; zxmaze reads maps with one"},
    {"a layer in a group too", Map(kTileset + kGoodLayer + "<group>" + kGoodLayer + "</group>"),
     "the map has 2 tile layers; zxmaze reads maps with one"},
    {"no layer", Map(kTileset + "<objectgroup id=\"2\"/>"), "the map has 0 tile layers; zxmaze reads maps with one"},
    {"layer of another size", Map(kTileset + Layer("2,2,2,1,1,1", R"(encoding="csv")", R"(width="3" height="2")")),
     "the tile layer's size differs from the map's"},
    {"unknown tile", Map(kTileset + Layer("2,2,\n12,1")),
     "cell (0, 1) holds tile 12, which is none of zxmaze's 11 tiles"},
    {"empty cell", Map(kTileset + Layer("2,0,\n2,1")), "cell (1, 0) holds no tile"},
    {"another tileset", Map(R"(<tileset firstgid="1" name="dungeon" tilecount="11"/>)" + kGoodLayer),
     "cell (0, 0) holds tile 2, which is none of zxmaze's 11 tiles"},
    {"no tileset", Map(kGoodLayer), "cell (0, 0) holds tile 2, which is none of zxmaze's 11 tiles"},
    {"tileset without firstgid", Map(R"(<tileset name="zxmaze" tilecount="11"/>)" + kGoodLayer),
     "a tileset has no first tile number (firstgid)"},
    {"missing tileset file", Map(R"(<tileset firstgid="1" source="gone.tsx"/>)" + kGoodLayer),
     "its tileset 'gone.tsx' cannot be read: No such file or directory"},
    {"too few cells", Map(kTileset + Layer("2,2,2")), "the tile layer holds 3 cells, the map has 4"},
    {"not a number", Map(kTileset + Layer("2,2,x,1")),
     "the tile layer's CSV data holds 'x', not a tile number"},
    {"no data", Map(kTileset + Layer("")), "the tile layer holds no data"},
    {"broken base64", Map(kTileset + Layer("AgAAAAIAAAACAAAAAQAA*A==", R"(encoding="base64")")),
     "the tile layer's base64 data is broken"},
    {"short base64", Map(kTileset + Layer("AgAAAAIAAAACAAAA", R"(encoding="base64")")),
     "the tile layer holds 3 cells, the map has 4"},
    {"broken zlib", Map(kTileset + Layer("AgAAAAIAAAACAAAAAQAAAA==", R"(encoding="base64" compression="zlib")")),
     "the tile layer's compressed data is broken: incorrect header check"},
    {"zstd", Map(kTileset + Layer("KLUv/SAQ", R"(encoding="base64" compression="zstd")")),
     "the tile layer's compression 'zstd' is not read (save the map with CSV, base64, zlib or gzip layer format)"},
    {"chunks", Map(kTileset + Layer("<chunk x=\"0\" y=\"0\" width=\"2\" height=\"2\">2,2,2,1</chunk>", "")),
     "the tile layer is stored in chunks, as only infinite maps are"},
    {"right column of another height",
     Map("<properties><property name=\"CellsRightOfMaze\" value=\"0,1\"/></properties>" + kTileset +
             Layer("2,2,2,\n2,1,1,\n2,2,2", R"(encoding="csv")", R"(width="3" height="3")"),
         R"(width="3" height="3")"),
     "the property CellsRightOfMaze holds 2 tiles, the map has 3 rows"},
    {"broken JSON", R"({"type": "map", "width": 2,)", "broken JSON: [json.exception.parse_error.101] parse error at "
                                                       "line 1, column 28: syntax error while parsing object key - "
                                                       "unexpected end of input; expected string literal"},
    {"JSON infinite", R"({"type": "map", "width": 2, "height": 2, "infinite": true, "layers": []})",
     "the map is infinite; zxmaze reads maps of a fixed size"},
    {"JSON of another kind", R"({"type": "tileset", "name": "zxmaze"})", "not a Tiled map: its \"type\" is not \"map\""},
    {"JSON unknown tile",
     R"({"type": "map", "width": 2, "height": 2, "tilesets": [{"firstgid": 1, "name": "zxmaze"}],)"
     R"( "layers": [{"type": "tilelayer", "width": 2, "height": 2, "data": [1, 1, 1, 99]}]})",
     "cell (1, 1) holds tile 99, which is none of zxmaze's 11 tiles"},
    {"JSON size of the wrong type", R"({"type": "map", "width": "2", "height": 2})",
     "the map's \"width\" has the wrong type"},
};

TEST(TiledMapRefusals, EachNamesTheFileAndTheProblem) {
    TempDir dir;
    for (const Refusal& refusal : kRefusals) {
        SCOPED_TRACE(refusal.name);
        const std::string path = dir.File("map.tmx");
        WriteFile(path, refusal.text);
        try {
            ReadTiledMap(path);
            ADD_FAILURE() << "read";
        } catch (const MazeError& error) {
            EXPECT_EQ(std::string(error.what()), "map '" + path + "': " + refusal.message);
        }
    }
}

TEST(TiledMapRefusals, AMissingFileIsNamed) {
    try {
        ReadTiledMap("no/such/map.tmx");
        ADD_FAILURE() << "read";
    } catch (const MazeError& error) {
        EXPECT_STREQ(error.what(), "map 'no/such/map.tmx': the file cannot be read: No such file or directory");
    }
}

// A device that never ends is no map either.
TEST(TiledMapRefusals, AFileLargerThanAnyMapIsNotReadToTheEnd) {
    try {
        ReadTiledMap("/dev/zero");
        ADD_FAILURE() << "read";
    } catch (const MazeError& error) {
        EXPECT_STREQ(error.what(), "map '/dev/zero': the file is larger than 64 MiB, which no map is");
    }
}

// What Tiled may leave in a map that zxmaze does not need: flip flags, other layers, properties.
TEST(TiledMapRefusals, FlipFlagsAndOtherLayersAreNoProblem) {
    TempDir dir;
    const std::string path = dir.File("map.tmx");
    WriteFile(path, Map("<properties><property name=\"note\" value=\"x\"/></properties>" + kTileset +
                        "<objectgroup id=\"2\" name=\"notes\"><object id=\"1\" x=\"3\" y=\"4\"/></objectgroup>" +
                        Layer("2147483650,1073741826,\n536870914,1")));
    const TileGrid tiles = ReadTiledMap(path);
    EXPECT_EQ(tiles.cells, (std::vector<MazeTile>{MazeTile::Wall1, MazeTile::Wall1, MazeTile::Wall1, MazeTile::Corridor}));
}

}  // namespace
}  // namespace zxmaze::testing
