#include <nlohmann/json.hpp>

#include "core/maze_error.hpp"
#include "tiled/map_file_readers.hpp"
#include "tiled/map_layer.hpp"
#include "tiled/map_names.hpp"

namespace zxmaze {
namespace {

using Json = nlohmann::json;

// The member `key` of `object` as T, or `fallback` when it is missing; of another type, a problem.
template <typename T>
T Member(const Json& object, const char* key, T fallback) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return fallback;
    try {
        return found->get<T>();
    } catch (const Json::exception&) {
        throw MazeError(std::string("the map's \"") + key + "\" has the wrong type");
    }
}

void CollectTileLayers(const Json& parent, std::vector<const Json*>& layers) {
    const auto found = parent.find("layers");
    if (found == parent.end() || !found->is_array()) return;
    for (const Json& layer : *found) {
        if (!layer.is_object()) continue;
        const std::string type = Member<std::string>(layer, "type", "");
        if (type == "tilelayer") layers.push_back(&layer);
        if (type == "group") CollectTileLayers(layer, layers);
    }
}

std::vector<TilesetStart> ReadTilesets(const Json& map, TilesetFiles& files) {
    std::vector<TilesetStart> tilesets;
    const auto found = map.find("tilesets");
    if (found == map.end() || !found->is_array()) return tilesets;
    for (const Json& tileset : *found) {
        if (!tileset.is_object()) continue;
        const std::string source = Member<std::string>(tileset, "source", "");
        const std::string name = source.empty() ? Member<std::string>(tileset, "name", "") : files.NameOf(source);
        tilesets.push_back({Member<std::int64_t>(tileset, "firstgid", 0), name == kTilesetName});
    }
    return tilesets;
}

std::vector<std::uint32_t> ReadLayerNumbers(const Json& layer, std::size_t cellCount) {
    if (layer.contains("chunks")) throw MazeError("the tile layer is stored in chunks, as only infinite maps are");
    const auto data = layer.find("data");
    if (data != layer.end() && data->is_string()) {
        return DecodeLayerData(data->get<std::string>(), Member<std::string>(layer, "encoding", "base64"),
                               Member<std::string>(layer, "compression", ""), cellCount);
    }
    if (data == layer.end() || !data->is_array()) throw MazeError("the tile layer holds no data");
    std::vector<std::uint32_t> numbers;
    for (const Json& number : *data) {
        if (!number.is_number_unsigned() || number.get<std::uint64_t>() > 0xFFFFFFFFu) {
            throw MazeError("the tile layer's data holds " + number.dump() + ", not a tile number");
        }
        numbers.push_back(number.get<std::uint32_t>());
    }
    if (numbers.size() != cellCount) {
        throw MazeError("the tile layer holds " + std::to_string(numbers.size()) + " cells, the map has " +
                        std::to_string(cellCount));
    }
    return numbers;
}

}  // namespace

TileGrid ReadTmjMap(std::string_view text, TilesetFiles& files) {
    Json map;
    try {
        map = Json::parse(text);
    } catch (const Json::parse_error& error) {
        throw MazeError(std::string("broken JSON: ") + error.what());
    }
    if (!map.is_object() || Member<std::string>(map, "type", "") != "map") {
        throw MazeError("not a Tiled map: its \"type\" is not \"map\"");
    }

    const auto columns = Member<std::int64_t>(map, "width", 0);
    const auto rows = Member<std::int64_t>(map, "height", 0);
    CheckMapShape(columns, rows, Member<bool>(map, "infinite", false));

    std::vector<const Json*> layers;
    CollectTileLayers(map, layers);
    if (layers.size() != 1) {
        throw MazeError("the map has " + std::to_string(layers.size()) + " tile layers; zxmaze reads maps with one");
    }
    const Json& layer = *layers.front();
    if (Member<std::int64_t>(layer, "width", 0) != columns || Member<std::int64_t>(layer, "height", 0) != rows) {
        throw MazeError("the tile layer's size differs from the map's");
    }

    const std::vector<TilesetStart> tilesets = ReadTilesets(map, files);
    const auto cellCount = static_cast<std::size_t>(columns * rows);
    TileGrid tiles =
        TilesOfLayer(ReadLayerNumbers(layer, cellCount), static_cast<int>(columns), static_cast<int>(rows), tilesets);

    const auto properties = map.find("properties");
    if (properties != map.end() && properties->is_array() && columns % 2 == 1) {
        for (const Json& property : *properties) {
            if (property.is_object() && Member<std::string>(property, "name", "") == kRightOfMazeProperty) {
                tiles.rightOfMaze = ParseRightOfMaze(Member<std::string>(property, "value", ""), tiles.rows);
            }
        }
    }
    return tiles;
}

}  // namespace zxmaze
