/*
 * Reads the text of a Tiled TMX map into a TileGrid, refusing anything zxmaze cannot use. The text
 * is first capped by its count of '<' and checked for NUL bytes, then parsed with pugixml. The
 * map's size is checked, exactly one tile layer of the same size is required (groups are searched
 * too), and each tileset's first id and name are read. The layer's numbers, whether encoded or
 * written as <tile> elements, then become tiles through TilesOfLayer. Last, a right-of-maze
 * property is read, but only for maps with an odd number of columns.
 */
#include <pugixml.hpp>

#include <new>

#include <algorithm>

#include "core/maze_error.hpp"
#include "tiled/map_file_readers.hpp"
#include "tiled/map_layer.hpp"
#include "tiled/map_names.hpp"
#include "tiled/map_text_nul.hpp"

namespace zxmaze {
namespace {

// The most elements a map of zxmaze's size needs, with every cell a <tile> element and room for a
// designer's objects; a file with more is refused before its tree is built.
constexpr std::size_t kMostElements = 100000;

// An attribute that must be a number (0 where it is missing).
std::int64_t Number(pugi::xml_node node, const char* name, const char* owner) {
    // A missing attribute reads as 0, so a map without "infinite" counts as finite and a tileset
    // without "firstgid" starts at 0.
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) return 0;
    const std::string_view text = attribute.value();
    const auto number = StrictInteger(text);
    // When the text is not a strict integer but is a long run of digits, the message says which
    // way it overflowed, judged by a leading minus sign.
    if (!number && IsLongInteger(text)) {
        throw MazeError(std::string(owner) + " \"" + name + "\" is " + std::string(text) + ", which is too " +
                        (text.starts_with('-') ? "small" : "large"));
    }
    if (!number) throw MazeError(std::string(owner) + " \"" + name + "\" is not a whole number");
    return *number;
}

// Tile layers anywhere in the map, also inside groups nested to any depth, in the order of the file.
std::vector<pugi::xml_node> CollectTileLayers(pugi::xml_node map) {
    // Uses an explicit stack of groups rather than recursion, so deep nesting does not deepen the
    // call stack; only the number of layers found is used by ReadTmxMap.
    std::vector<pugi::xml_node> layers;
    std::vector<pugi::xml_node> pending = {map};
    while (!pending.empty()) {
        const pugi::xml_node parent = pending.back();
        pending.pop_back();
        for (pugi::xml_node child = parent.last_child(); child; child = child.previous_sibling()) {
            if (std::string_view(child.name()) == "layer") layers.push_back(child);
            if (std::string_view(child.name()) == "group") pending.push_back(child);
        }
    }
    return layers;
}

// External tilesets are named through `files` from their "source", and embedded ones by their
// "name" attribute. The flag marks the one whose name is kTilesetName.
std::vector<TilesetStart> ReadTilesets(pugi::xml_node map, TilesetFiles& files) {
    std::vector<TilesetStart> tilesets;
    for (pugi::xml_node tileset : map.children("tileset")) {
        const pugi::xml_attribute source = tileset.attribute("source");
        // The check runs before each push, so at most kMostFiles tilesets are kept and one more
        // throws.
        if (tilesets.size() == TilesetFiles::kMostFiles) {
            throw MazeError("the map has more than " + std::to_string(TilesetFiles::kMostFiles) +
                            " tilesets, which no map needs");
        }
        std::string name = source ? files.NameOf(source.as_string()) : tileset.attribute("name").as_string();
        const bool ours = name == kTilesetName;
        tilesets.push_back({Number(tileset, "firstgid", "a tileset's"), ours, std::move(name)});
    }
    return tilesets;
}

// The tile numbers of a layer's data; with no encoding, one <tile gid="..."/> element per cell.
std::vector<std::uint32_t> ReadLayerNumbers(pugi::xml_node data, std::size_t cellCount) {
    // Chunks are refused before the encoding is looked at.
    if (data.child("chunk")) throw MazeError("the tile layer is stored in chunks, as only infinite maps are");
    const std::string_view encoding = data.attribute("encoding").as_string();
    if (!encoding.empty()) {
        // The decoder is given cellCount, so an encoded layer is held to the map's size there too.
        return DecodeLayerData(data.child_value(), encoding, data.attribute("compression").as_string(), cellCount);
    }
    std::vector<std::uint32_t> numbers;
    for (pugi::xml_node tile : data.children("tile")) {
        const std::int64_t number = Number(tile, "gid", "a <tile>'s");
        // A gid must fit 32 bits unsigned. Values past that range, and negative ones, are refused
        // here rather than wrapped.
        if (number < 0 || number > 0xFFFFFFFF) throw MazeError("a <tile>'s \"gid\" is no tile number");
        numbers.push_back(static_cast<std::uint32_t>(number));
    }
    // For example, a 32 by 24 map needs exactly 768 <tile> elements, neither more nor fewer.
    if (numbers.size() != cellCount) {
        throw MazeError("the tile layer holds " + std::to_string(numbers.size()) + " cells, the map has " +
                        std::to_string(cellCount));
    }
    return numbers;
}

}  // namespace

TileGrid ReadTmxMap(std::string_view text, TilesetFiles& files) {
    // Every element starts with '<': their count is known before the tree is built.
    if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '<')) > kMostElements) {
        throw MazeError("the map has more than " + std::to_string(kMostElements) + " XML elements, which no map needs");
    }
    RefuseNulInXml(text);
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    // Running out of memory is passed on as std::bad_alloc, not as a map error.
    if (parsed.status == pugi::status_out_of_memory) throw std::bad_alloc();
    if (!parsed) {
        throw MazeError(std::string("broken XML: ") + parsed.description() + " at byte " +
                        std::to_string(parsed.offset));
    }
    const pugi::xml_node map = document.child("map");
    if (!map) throw MazeError("not a Tiled map: it has no <map> element");

    const std::int64_t columns = Number(map, "width", "the map's");
    const std::int64_t rows = Number(map, "height", "the map's");
    // The shape is checked here, before columns * rows is taken for the cell count below.
    CheckMapShape(columns, rows, Number(map, "infinite", "the map's") != 0);

    const std::vector<pugi::xml_node> layers = CollectTileLayers(map);
    if (layers.size() != 1) {
        throw MazeError("the map has " + std::to_string(layers.size()) + " tile layers; zxmaze reads maps with one");
    }
    const pugi::xml_node layer = layers.front();
    // A missing width or height on the layer reads as 0, and so differs from any accepted map
    // size.
    if (Number(layer, "width", "the tile layer's") != columns || Number(layer, "height", "the tile layer's") != rows) {
        throw MazeError("the tile layer's size differs from the map's");
    }

    const std::vector<TilesetStart> tilesets = ReadTilesets(map, files);
    const auto cellCount = static_cast<std::size_t>(columns * rows);
    TileGrid tiles = TilesOfLayer(ReadLayerNumbers(layer.child("data"), cellCount), static_cast<int>(columns),
                                  static_cast<int>(rows), tilesets);

    for (pugi::xml_node property : map.child("properties").children("property")) {
        // When the number of columns is even, the property is ignored and rightOfMaze stays as
        // TilesOfLayer left it.
        if (property.attribute("name").as_string() == kRightOfMazeProperty && columns % 2 == 1) {
            tiles.rightOfMaze = ParseRightOfMaze(property.attribute("value").as_string(), tiles.rows);
        }
    }
    return tiles;
}

}  // namespace zxmaze
