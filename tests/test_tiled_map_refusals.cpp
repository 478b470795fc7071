// Maps zxmaze cannot take: each refused with a message naming the file and the problem.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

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

std::string Repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

std::string Zlib(const std::string& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
             static_cast<uLong>(bytes.size()));
    packed.resize(size);
    return packed;
}

std::string Gzip(const std::string& bytes) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string packed(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

// Tile numbers as a layer's binary data holds them, 4 bytes each, little-endian.
std::string CellBytes(std::initializer_list<std::uint8_t> tiles) {
    std::string bytes;
    for (const std::uint8_t tile : tiles) bytes += std::string(1, static_cast<char>(tile)) + std::string(3, '\0');
    return bytes;
}

std::string Base64(const std::string& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            group = group << 8 | (i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        }
        const std::size_t shown = std::min<std::size_t>(3, bytes.size() - i) + 1;  // the rest is padding
        for (std::size_t k = 0; k < 4; ++k) text += k < shown ? kAlphabet[(group >> (18 - 6 * k)) & 63] : '=';
    }
    return text;
}

struct Refusal {
    const char* name;
    std::string text;
    std::string message;  // after "map '<file>': "
    std::string tileset = "";  // the file t.tsx beside the map, when not empty
};

// A 2 x 2 JSON map with `tilesets` and a good layer, and `more` members.
std::string JsonMap(const std::string& tilesets, const std::string& more = "") {
    return R"({"type": "map", "width": 2, "height": 2, "tilesets": [)" + tilesets + "]," + more +
           R"( "layers": [{"type": "tilelayer", "width": 2, "height": 2, "data": [2, 2, 2, 1]}]})";
}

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
     "cell (0, 1) holds tile 11 of the tileset 'zxmaze', which has tiles 0 to 10"},
    {"empty cell", Map(kTileset + Layer("2,0,\n2,1")), "cell (1, 0) holds no tile"},
    {"another tileset", Map(R"(<tileset firstgid="1" name="dungeon" tilecount="11"/>)" + kGoodLayer),
     "cell (0, 0) holds tile 1 of the tileset 'dungeon'; zxmaze reads the tiles of the tileset 'zxmaze'"},
    {"no tileset", Map(kGoodLayer), "cell (0, 0) holds the tile number 2, which no tileset has"},
    {"tile below every tileset", Map(R"(<tileset firstgid="5" name="zxmaze"/>)" + kGoodLayer),
     "cell (0, 0) holds the tile number 2, which no tileset has"},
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
     "the tile layer holds 12 bytes, the map's 4 cells take 16"},
    {"base64 with an extra byte", Map(kTileset + Layer("AgAAAAIAAAACAAAAAQAAAAA=", R"(encoding="base64")")),
     "the tile layer holds 17 bytes, the map's 4 cells take 16"},
    {"zlib longer than the map", Map(kTileset + Layer(Base64(Zlib(std::string(20, '\x02'))), R"(encoding="base64" compression="zlib")")),
     "the tile layer holds more than the map's 4 cells"},
    {"CSV longer than the map", Map(kTileset + Layer("2,2,2,1,1")), "the tile layer holds more than the map's 4 cells"},
    {"broken zlib", Map(kTileset + Layer("AgAAAAIAAAACAAAAAQAAAA==", R"(encoding="base64" compression="zlib")")),
     "the tile layer's compressed data is broken: incorrect header check"},
    // A layer's compressed data is one stream of its kind with nothing after it.
    {"zlib followed by junk",
     Map(kTileset + Layer(Base64(Zlib(CellBytes({2, 2, 2, 1})) + "junk"), R"(encoding="base64" compression="zlib")")),
     "the tile layer's zlib data goes on for 4 bytes after its stream's end"},
    {"two zlib streams",
     Map(kTileset + Layer(Base64(Zlib(CellBytes({2, 2})) + Zlib(CellBytes({2, 1}))), R"(encoding="base64" compression="zlib")")),
     "the tile layer's zlib data holds a second stream after the first; a layer's data is one stream"},
    {"two gzip members, the second with other cells",
     Map(kTileset + Layer(Base64(Gzip(CellBytes({2, 2, 2, 1})) + Gzip(CellBytes({1, 1, 1, 1}))),
                          R"(encoding="base64" compression="gzip")")),
     "the tile layer's gzip data holds a second member after the first; a layer's data is one member"},
    {"gzip followed by one byte",
     Map(kTileset + Layer(Base64(Gzip(CellBytes({2, 2, 2, 1})) + "\x1f"), R"(encoding="base64" compression="gzip")")),
     "the tile layer's gzip data goes on for 1 byte after its stream's end"},
    {"JSON with two zlib streams",
     R"({"type": "map", "width": 2, "height": 2, "tilesets": [{"firstgid": 1, "name": "zxmaze"}], "layers": [)"
     R"({"type": "tilelayer", "width": 2, "height": 2, "encoding": "base64", "compression": "zlib", "data": ")" +
         Base64(Zlib(CellBytes({2, 2})) + Zlib(CellBytes({2, 1}))) + R"("}]})",
     "the tile layer's zlib data holds a second stream after the first; a layer's data is one stream"},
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
     "cell (1, 1) holds tile 98 of the tileset 'zxmaze', which has tiles 0 to 10"},
    {"JSON size of the wrong type", R"({"type": "map", "width": "2", "height": 2})",
     "the map's \"width\" is not a whole number"},
    // Numbers are whole numbers as written: never rounded, cast or read in another base.
    {"fraction", Map(kTileset + kGoodLayer, R"(width="2.9" height="2")"), "the map's \"width\" is not a whole number"},
    {"hexadecimal", Map(kTileset + kGoodLayer, R"(width="0x2" height="2")"), "the map's \"width\" is not a whole number"},
    {"exponent", Map(kTileset + kGoodLayer, R"(width="2" height="2e0")"), "the map's \"height\" is not a whole number"},
    {"minus zero", Map(kTileset + kGoodLayer, R"(width="2" height="2" infinite="-0")"),
     "the map's \"infinite\" is not a whole number"},
    {"fraction of a first tile number", Map(R"(<tileset firstgid="1.5" name="zxmaze"/>)" + kGoodLayer),
     "a tileset's \"firstgid\" is not a whole number"},
    {"CSV tile as a fraction", Map(kTileset + Layer("2,2,2.0,1")), "the tile layer's CSV data holds '2.0', not a tile number"},
    {"XML tile in hexadecimal", Map(kTileset + Layer(R"(<tile gid="2"/><tile gid="2"/><tile gid="0x2"/><tile gid="1"/>)", "")),
     "a <tile>'s \"gid\" is not a whole number"},
    {"JSON fraction", R"({"type": "map", "width": 2.9, "height": 2})", "the map's \"width\" is not a whole number"},
    {"JSON exponent", R"({"type": "map", "width": 2, "height": 2e5})", "the map's \"height\" is not a whole number"},
    {"JSON huge exponent", R"({"type": "map", "width": 1e30, "height": 2})", "the map's \"width\" is not a whole number"},
    {"JSON minus zero", R"({"type": "map", "width": -0, "height": 2})", "the map's \"width\" is not a whole number"},
    {"JSON tileset's key named as the tileset's", R"({"type": "map", "width": 2, "height": 2, "tilesets": [{"firstgid": "1"}],)"
     R"( "layers": [{"type": "tilelayer", "width": 2, "height": 2, "data": [1, 1, 1, 1]}]})",
     "a tileset's \"firstgid\" is not a whole number"},
    {"JSON layer's data holding a fraction",
     R"({"type": "map", "width": 2, "height": 2, "tilesets": [{"firstgid": 1, "name": "zxmaze"}],)"
     R"( "layers": [{"type": "tilelayer", "width": 2, "height": 2, "data": [1, 1, 1, 1.0]}]})",
     "the tile layer's data holds a number with a fraction or exponent, not a tile number"},
    {"JSON layer's data holding a nested array, not printed",
     R"({"type": "map", "width": 2, "height": 2, "tilesets": [{"firstgid": 1, "name": "zxmaze"}],)"
     R"( "layers": [{"type": "tilelayer", "width": 2, "height": 2, "data": [1, 1, 1, [[[[1]]]]]}]})",
     "the tile layer's data holds an array, not a tile number"},
    {"JSON with a byte order mark, broken", "\xEF\xBB\xBF{\"type\": 1",
     "broken JSON: [json.exception.parse_error.101] parse error at line 1, column 14: syntax error while parsing object - "
     "unexpected end of input; expected '}'"},
    // A NUL character in any text of a map (a JSON \u0000, an XML &#0;, a NUL byte) would end the text
    // early where it is handed on; the whole text is shown.
    {"JSON tileset file with a NUL", JsonMap(R"({"firstgid": 1, "source": "a\u0000b"})"),
     "the text 'a\\x00b' of \"source\" holds a NUL character"},
    {"JSON tileset name with a NUL", JsonMap(R"({"firstgid": 1, "name": "zxmaze\u0000x"})"),
     "the text 'zxmaze\\x00x' of \"name\" holds a NUL character"},
    {"JSON property with a NUL", JsonMap(R"({"firstgid": 1, "name": "zxmaze"})", R"( "properties": [{"name": "note", "value": "\u0000"}],)"),
     "the text '\\x00' of \"value\" holds a NUL character"},
    {"JSON text in an array with a NUL", JsonMap(R"({"firstgid": 1, "name": "zxmaze"})", R"( "notes": ["ab\u0000"],)"),
     "the text 'ab\\x00' holds a NUL character"},
    {"JSON key with a NUL", JsonMap(R"({"firstgid": 1, "name": "zxmaze"})", R"( "a\u0000b": 1,)"),
     "the key 'a\\x00b' holds a NUL character"},
    {"XML tileset name with &#0;", Map(R"(<tileset firstgid="1" name="zxmaze&#0;x"/>)" + kGoodLayer),
     "the text 'zxmaze\\x00x' of \"name\" holds a NUL character"},
    {"XML property with &#x0000;", Map(R"(<properties><property name="note" value='a&#x0000;&amp;'/></properties>)" + kTileset + kGoodLayer),
     "the text 'a\\x00&amp;' of \"value\" holds a NUL character"},
    {"XML references that wrap to NUL in 32 bits", Map(R"(<tileset firstgid="1" name="zxmaze&#4294967296;&#x100000000;"/>)" + kGoodLayer),
     "the text 'zxmaze\\x00\\x00' of \"name\" holds a NUL character"},
    {"XML layer data with a NUL byte", Map(kTileset + Layer("2,2," + std::string(1, '\0') + "2,1")),
     "the text '2,2,\\x002,1' of <data> holds a NUL character"},
    {"XML NUL byte outside any text", Map(kTileset + kGoodLayer + "<objectgroup" + std::string(1, '\0') + "/>"),
     "the file holds a NUL byte at byte 394, which XML does not allow"},
    {"XML tileset file with a NUL", Map(R"(<tileset firstgid="1" source="t.tsx"/>)" + kGoodLayer),
     "its tileset 't.tsx': the text 'zxmaze\\x00' of \"name\" holds a NUL character",
     R"(<tileset name="zxmaze&#0;"/>)"},
    // Numbers past 64 bits are whole numbers too large, not fractions.
    {"JSON tile number past 64 bits",
     R"({"type": "map", "width": 2, "height": 2, "tilesets": [{"firstgid": 1, "name": "zxmaze"}],)"
     R"( "layers": [{"type": "tilelayer", "width": 2, "height": 2, "data": [1, 1, 1, 18446744073709551617]}]})",
     "the tile layer's data holds 18446744073709551617, which is larger than any tile number (4294967295)"},
    {"JSON tile number past 32 bits",
     R"({"type": "map", "width": 2, "height": 2, "tilesets": [{"firstgid": 1, "name": "zxmaze"}],)"
     R"( "layers": [{"type": "tilelayer", "width": 2, "height": 2, "data": [1, 1, 1, 4294967296]}]})",
     "the tile layer's data holds 4294967296, which is larger than any tile number (4294967295)"},
    {"JSON width past 64 bits", R"({"type": "map", "width": 18446744073709551617, "height": 2})",
     "the map's \"width\" is 18446744073709551617, which is too large"},
    {"JSON first tile number far below 0", JsonMap(R"({"firstgid": -99999999999999999999, "name": "zxmaze"})"),
     "a tileset's \"firstgid\" is -99999999999999999999, which is too small"},
    {"XML height past 64 bits", Map(kTileset + kGoodLayer, R"(width="2" height="99999999999999999999")"),
     "the map's \"height\" is 99999999999999999999, which is too large"},
    // A tileset that is no tileset says so, rather than being a tileset named ''.
    {"map naming itself as its tileset", Map(R"(<tileset firstgid="1" source="map.tmx"/>)" + kGoodLayer),
     "its tileset 'map.tmx' is a map, not a tileset"},
    {"JSON map naming itself as its tileset", JsonMap(R"({"firstgid": 1, "source": "map.tmx"})"),
     "its tileset 'map.tmx' is a map, not a tileset"},
    {"tileset file of another kind", Map(R"(<tileset firstgid="1" source="t.tsx"/>)" + kGoodLayer),
     "its tileset 't.tsx' is not a tileset: it has no <tileset> element", "<template/>"},
    {"JSON tileset file of another kind", Map(R"(<tileset firstgid="1" source="t.tsx"/>)" + kGoodLayer),
     "its tileset 't.tsx' is not a tileset: its \"type\" is not \"tileset\"", R"({"type": "template"})"},
    {"tileset with no name", Map(R"(<tileset firstgid="1" tilecount="11"/>)" + kGoodLayer),
     "cell (0, 0) holds tile 1 of a tileset with no name; zxmaze reads the tiles of the tileset 'zxmaze'"},
    // Sizes no map needs are refused before a tree is built; nesting is never followed by recursion.
    {"JSON nested deeper than any map", "{\"a\":" + std::string(60000, '[') + std::string(60000, ']') + "}",
     "the map nests JSON deeper than 64 levels, which no map needs"},
    {"JSON with more values than any map", "{\"a\":[" + Repeated("0,", 100000) + "0]}",
     "the map has more than 100000 JSON values, which no map needs"},
    {"XML with more elements than any map", Map(Repeated("<a/>", 100001)),
     "the map has more than 100000 XML elements, which no map needs"},
    {"groups nested 20000 deep", Map(kTileset + Repeated("<group>", 20000) + Layer("2,2,\n12,1") + Repeated("</group>", 20000)),
     "cell (0, 1) holds tile 11 of the tileset 'zxmaze', which has tiles 0 to 10"},
    {"more tilesets than any map", Map(Repeated(R"(<tileset firstgid="1" name="x"/>)", 65) + kGoodLayer),
     "the map has more than 64 tilesets, which no map needs"},
    {"tileset file that is no regular file", Map(R"(<tileset firstgid="1" source="/dev/zero"/>)" + kGoodLayer),
     "its tileset '/dev/zero' is not a regular file"},
};

TEST(TiledMapRefusals, EachNamesTheFileAndTheProblem) {
    TempDir dir;
    for (const Refusal& refusal : kRefusals) {
        SCOPED_TRACE(refusal.name);
        const std::string path = dir.File("map.tmx");
        WriteFile(path, refusal.text);
        if (!refusal.tileset.empty()) WriteFile(dir.File("t.tsx"), refusal.tileset);
        try {
            ReadTiledMap(path);
            ADD_FAILURE() << "read";
        } catch (const MazeError& error) {
            EXPECT_EQ(error.Message(), "map '" + path + "': " + refusal.message);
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
        EXPECT_STREQ(error.what(), "map '/dev/zero': the file is larger than 4 MiB, which no map is");
    }
}

// A tileset file named by several tilesets is read once, and reported once as a file the map read.
TEST(TiledMapReading, ReadsEachTilesetFileOnce) {
    TempDir dir;
    WriteFile(dir.File("t.tsx"), R"(<tileset name="zxmaze" tilecount="11"/>)");
    const std::string path = dir.File("map.tmx");
    WriteFile(path, Map(R"(<tileset firstgid="1" source="t.tsx"/><tileset firstgid="12" source="./t.tsx"/>)"
                        R"(<tileset firstgid="30" source="t.tsx"/>)" +
                        Layer("2,2,\n31,1")));
    std::vector<std::string> tilesets;
    const TileGrid tiles = ReadTiledMap(path, &tilesets);
    EXPECT_EQ(tiles.cells, (std::vector<MazeTile>{MazeTile::Wall1, MazeTile::Wall1, MazeTile::Wall1, MazeTile::Corridor}));
    EXPECT_EQ(tilesets, std::vector<std::string>{dir.File("t.tsx")});
}

// What Tiled may leave in a map that zxmaze does not need: flip flags, other layers, properties.
TEST(TiledMapRefusals, FlipFlagsAndOtherLayersAreNoProblem) {
    TempDir dir;
    const std::string path = dir.File("map.tmx");
    // Character references other than NUL are read; one in a comment is not.
    WriteFile(path, Map("<!-- &#0; --><properties><property name=\"note\" value=\"x&#10;&#x20;\"/></properties>" + kTileset +
                        "<objectgroup id=\"2\" name=\"notes\"><object id=\"1\" x=\"3\" y=\"4\"/></objectgroup>" +
                        Layer("2147483650,1073741826,\n536870914,1")));
    const TileGrid tiles = ReadTiledMap(path);
    EXPECT_EQ(tiles.cells, (std::vector<MazeTile>{MazeTile::Wall1, MazeTile::Wall1, MazeTile::Wall1, MazeTile::Corridor}));
}

}  // namespace
}  // namespace zxmaze::testing
