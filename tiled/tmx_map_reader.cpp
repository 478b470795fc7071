#include <pugixml.hpp>

#include "core/maze_error.hpp"
#include "tiled/map_file_readers.hpp"
#include "tiled/map_layer.hpp"
#include "tiled/map_names.hpp"

namespace zxmaze {
namespace {

// Tile layers anywhere in the map, also inside groups.
void CollectTileLayers(pugi::xml_node parent, std::vector<pugi::xml_node>& layers) {
    for (pugi::xml_node child : parent.children()) {
        if (std::string_view(child.name()) == "layer") layers.push_back(child);
        if (std::string_view(child.name()) == "group") CollectTileLayers(child, layers);
    }
}

std::vector<TilesetStart> ReadTilesets(pugi::xml_node map, TilesetFiles& files) {
    std::vector<TilesetStart> tilesets;
    for (pugi::xml_node tileset : map.children("tileset")) {
        const pugi::xml_attribute source = tileset.attribute("source");
        const std::string name = source ? files.NameOf(source.as_string()) : tileset.attribute("name").as_string();
        tilesets.push_back({tileset.attribute("firstgid").as_llong(), name == kTilesetName});
    }
    return tilesets;
}

// The tile numbers of a layer's data; with no encoding, one <tile gid="..."/> element per cell.
std::vector<std::uint32_t> ReadLayerNumbers(pugi::xml_node data, std::size_t cellCount) {
    if (data.child("chunk")) throw MazeError("the tile layer is stored in chunks, as only infinite maps are");
    const std::string_view encoding = data.attribute("encoding").as_string();
    if (!encoding.empty()) {
        return DecodeLayerData(data.child_value(), encoding, data.attribute("compression").as_string(), cellCount);
    }
    std::vector<std::uint32_t> numbers;
    for (pugi::xml_node tile : data.children("tile")) numbers.push_back(tile.attribute("gid").as_uint());
    if (numbers.size() != cellCount) {
        throw MazeError("the tile layer holds " + std::to_string(numbers.size()) + " cells, the map has " +
                        std::to_string(cellCount));
    }
    return numbers;
}

}  // namespace

TileGrid ReadTmxMap(std::string_view text, TilesetFiles& files) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        throw MazeError(std::string("broken XML: ") + parsed.description() + " at byte " +
                        std::to_string(parsed.offset));
    }
    const pugi::xml_node map = document.child("map");
    if (!map) throw MazeError("not a Tiled map: it has no <map> element");

    const std::int64_t columns = map.attribute("width").as_llong();
    const std::int64_t rows = map.attribute("height").as_llong();
    CheckMapShape(columns, rows, map.attribute("infinite").as_int() != 0);

    std::vector<pugi::xml_node> layers;
    CollectTileLayers(map, layers);
    if (layers.size() != 1) {
        throw MazeError("the map has " + std::to_string(layers.size()) + " tile layers; zxmaze reads maps with one");
    }
    const pugi::xml_node layer = layers.front();
    if (layer.attribute("width").as_llong() != columns || layer.attribute("height").as_llong() != rows) {
        throw MazeError("the tile layer's size differs from the map's");
    }

    const std::vector<TilesetStart> tilesets = ReadTilesets(map, files);
    const auto cellCount = static_cast<std::size_t>(columns * rows);
    TileGrid tiles = TilesOfLayer(ReadLayerNumbers(layer.child("data"), cellCount), static_cast<int>(columns),
                                  static_cast<int>(rows), tilesets);

    for (pugi::xml_node property : map.child("properties").children("property")) {
        if (property.attribute("name").as_string() == kRightOfMazeProperty && columns % 2 == 1) {
            tiles.rightOfMaze = ParseRightOfMaze(property.attribute("value").as_string(), tiles.rows);
        }
    }
    return tiles;
}

}  // namespace zxmaze
