#include "tiled/tmx_map_writer.hpp"

#include <pugixml.hpp>

#include <sstream>

#include "tiled/tileset_image.hpp"

namespace zxmaze {
namespace {

std::string PrintableText(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
        }
    }
    return out;
}

void AddProperty(pugi::xml_node properties, std::string_view name, std::string_view value) {
    pugi::xml_node property = properties.append_child("property");
    property.append_attribute("name").set_value(std::string(name).c_str());
    property.append_attribute("value").set_value(PrintableText(value).c_str());
}

void AddIntAttribute(pugi::xml_node node, const char* name, int value) { node.append_attribute(name).set_value(value); }

// The tile ids of the layer, in CSV as Tiled writes it: a line per row, a comma after every cell
// but the last.
std::string LayerCsv(const TileGrid& tiles) {
    std::string csv = "\n";
    for (int y = 0; y < tiles.rows; ++y) {
        for (int x = 0; x < tiles.columns; ++x) {
            csv += std::to_string(static_cast<int>(tiles.At(x, y)) + 1);  // 0 is "no tile": ids start at 1
            if (x + 1 < tiles.columns || y + 1 < tiles.rows) csv += ',';
        }
        csv += '\n';
    }
    return csv;
}

}  // namespace

std::string FormatTmxMap(const TileGrid& tiles, const std::vector<MapProperty>& properties) {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");

    pugi::xml_node map = document.append_child("map");
    map.append_attribute("version").set_value("1.8");
    map.append_attribute("orientation").set_value("orthogonal");
    map.append_attribute("renderorder").set_value("right-down");
    AddIntAttribute(map, "width", tiles.columns);
    AddIntAttribute(map, "height", tiles.rows);
    AddIntAttribute(map, "tilewidth", kTilePixels);
    AddIntAttribute(map, "tileheight", kTilePixels);
    AddIntAttribute(map, "infinite", 0);
    AddIntAttribute(map, "nextlayerid", 2);
    AddIntAttribute(map, "nextobjectid", 1);

    pugi::xml_node mapProperties = map.append_child("properties");
    for (const MapProperty& property : properties) AddProperty(mapProperties, property.name, property.value);
    if (!tiles.rightOfMaze.empty()) {
        std::string ids;
        for (const MazeTile tile : tiles.rightOfMaze) {
            if (!ids.empty()) ids += ',';
            ids += std::to_string(static_cast<int>(tile));
        }
        AddProperty(mapProperties, kRightOfMazeProperty, ids);
    }
    if (mapProperties.first_child().empty()) map.remove_child(mapProperties);

    pugi::xml_node tileset = map.append_child("tileset");
    AddIntAttribute(tileset, "firstgid", 1);
    tileset.append_attribute("name").set_value(std::string(kTilesetName).c_str());
    AddIntAttribute(tileset, "tilewidth", kTilePixels);
    AddIntAttribute(tileset, "tileheight", kTilePixels);
    AddIntAttribute(tileset, "tilecount", kMazeTileCount);
    AddIntAttribute(tileset, "columns", kMazeTileCount);
    pugi::xml_node image = tileset.append_child("image");
    image.append_attribute("source").set_value(std::string(kTilesetImageFile).c_str());
    AddIntAttribute(image, "width", kTilePixels * kMazeTileCount);
    AddIntAttribute(image, "height", kTilePixels);
    for (int id = 0; id < kMazeTileCount; ++id) {
        pugi::xml_node tile = tileset.append_child("tile");
        AddIntAttribute(tile, "id", id);
        AddProperty(tile.append_child("properties"), "element", MeaningOf(static_cast<MazeTile>(id)).name);
    }

    pugi::xml_node layer = map.append_child("layer");
    AddIntAttribute(layer, "id", 1);
    layer.append_attribute("name").set_value("maze");
    AddIntAttribute(layer, "width", tiles.columns);
    AddIntAttribute(layer, "height", tiles.rows);
    pugi::xml_node data = layer.append_child("data");
    data.append_attribute("encoding").set_value("csv");
    data.text().set(LayerCsv(tiles).c_str());

    std::ostringstream out;
    document.save(out, " ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

}  // namespace zxmaze
