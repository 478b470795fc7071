#include <nlohmann/json.hpp>

#include <algorithm>
#include <type_traits>

#include "core/maze_error.hpp"
#include "tiled/map_file_readers.hpp"
#include "tiled/map_layer.hpp"
#include "tiled/map_names.hpp"

namespace zxmaze {
namespace {

using Json = nlohmann::json;

// The most values and the deepest nesting a map of zxmaze's size needs (a value per cell, room for a
// designer's objects); a file beyond them is refused before its tree is built.
constexpr std::size_t kMostValues = 100000;
constexpr std::size_t kDeepest = 64;

// Counts a JSON text's values and nesting without building anything; stops at the first excess.
class JsonSize : public nlohmann::json_sax<Json> {
public:
    std::string problem;

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Value() && Deeper(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return --depth_, true; }
    bool start_array(std::size_t) override { return Value() && Deeper(); }
    bool end_array() override { return --depth_, true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        problem = std::string("broken JSON: ") + error.what();
        return false;
    }

private:
    bool Value() {
        if (++values_ <= kMostValues) return true;
        problem = "the map has more than " + std::to_string(kMostValues) + " JSON values, which no map needs";
        return false;
    }
    bool Deeper() {
        if (++depth_ <= kDeepest) return true;
        problem = "the map nests JSON deeper than " + std::to_string(kDeepest) + " levels, which no map needs";
        return false;
    }
    std::size_t values_ = 0;
    std::size_t depth_ = 0;
};

// The member `key` of `object` (`owner` names it: "the map's", "a tileset's") as T, or `fallback`
// when it is missing. Of another type, a problem: numbers are whole numbers as written, never a
// fraction, an exponent or "-0" rounded or cast.
template <typename T>
T Member(const Json& object, const char* key, T fallback, const char* owner) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return fallback;
    const auto wrong = [&](const char* what) {
        return MazeError(std::string(owner) + " \"" + key + "\" is not " + what);
    };
    if constexpr (std::is_same_v<T, std::int64_t>) {
        if (found->is_number_unsigned() && found->get<std::uint64_t>() <= 0xFFFFFFFFu) return found->get<T>();
        if (found->is_number_integer() && !found->is_number_unsigned() && found->get<std::int64_t>() < 0 &&
            found->get<std::int64_t>() >= -0xFFFFFFFFll) {
            return found->get<T>();
        }
        throw wrong("a whole number");
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!found->is_boolean()) throw wrong("true or false");
        return found->get<bool>();
    } else {
        if (!found->is_string()) throw wrong("a text");
        return found->get<T>();
    }
}

// Tile layers anywhere in the map, also inside groups nested to any depth, in the order of the file.
std::vector<const Json*> CollectTileLayers(const Json& map) {
    std::vector<const Json*> layers;
    std::vector<const Json*> pending = {&map};
    while (!pending.empty()) {
        const Json& parent = *pending.back();
        pending.pop_back();
        const auto found = parent.find("layers");
        if (found == parent.end() || !found->is_array()) continue;
        for (auto layer = found->rbegin(); layer != found->rend(); ++layer) {
            if (!layer->is_object()) continue;
            const std::string type = Member<std::string>(*layer, "type", "", "a layer's");
            if (type == "tilelayer") layers.push_back(&*layer);
            if (type == "group") pending.push_back(&*layer);
        }
    }
    std::reverse(layers.begin(), layers.end());
    return layers;
}

std::vector<TilesetStart> ReadTilesets(const Json& map, TilesetFiles& files) {
    std::vector<TilesetStart> tilesets;
    const auto found = map.find("tilesets");
    if (found == map.end() || !found->is_array()) return tilesets;
    for (const Json& tileset : *found) {
        if (!tileset.is_object()) continue;
        const std::string source = Member<std::string>(tileset, "source", "", "a tileset's");
        std::string name =
            source.empty() ? Member<std::string>(tileset, "name", "", "a tileset's") : files.NameOf(source);
        const bool ours = name == kTilesetName;
        if (tilesets.size() == TilesetFiles::kMostFiles) {
            throw MazeError("the map has more than " + std::to_string(TilesetFiles::kMostFiles) +
                            " tilesets, which no map needs");
        }
        tilesets.push_back({Member<std::int64_t>(tileset, "firstgid", 0, "a tileset's"), ours, std::move(name)});
    }
    return tilesets;
}

constexpr const char* kLayer = "the tile layer's";

// A value for a message, never printed whole: a nested value's text could be as long as the file.
std::string ShownValue(const Json& value) {
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        return number == 0 ? "-0" : std::to_string(number);
    }
    if (value.is_number_float()) return "a number with a fraction or exponent";
    return std::string("a value of type ") + value.type_name();
}

std::vector<std::uint32_t> ReadLayerNumbers(const Json& layer, std::size_t cellCount) {
    if (layer.contains("chunks")) throw MazeError("the tile layer is stored in chunks, as only infinite maps are");
    const auto data = layer.find("data");
    if (data != layer.end() && data->is_string()) {
        return DecodeLayerData(data->get<std::string>(), Member<std::string>(layer, "encoding", "base64", kLayer),
                               Member<std::string>(layer, "compression", "", kLayer), cellCount);
    }
    if (data == layer.end() || !data->is_array()) throw MazeError("the tile layer holds no data");
    std::vector<std::uint32_t> numbers;
    if (data->size() != cellCount) {
        throw MazeError("the tile layer holds " + std::to_string(data->size()) + " cells, the map has " +
                        std::to_string(cellCount));
    }
    numbers.reserve(cellCount);
    for (const Json& number : *data) {
        if (!number.is_number_unsigned() || number.get<std::uint64_t>() > 0xFFFFFFFFu) {
            throw MazeError("the tile layer's data holds " + ShownValue(number) + ", not a tile number");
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
    JsonSize size;
    if (!Json::sax_parse(text, &size)) throw MazeError(size.problem);
    const Json map = Json::parse(text);
    if (!map.is_object() || Member<std::string>(map, "type", "", "the map's") != "map") {
        throw MazeError("not a Tiled map: its \"type\" is not \"map\"");
    }

    const auto columns = Member<std::int64_t>(map, "width", 0, "the map's");
    const auto rows = Member<std::int64_t>(map, "height", 0, "the map's");
    CheckMapShape(columns, rows, Member<bool>(map, "infinite", false, "the map's"));

    const std::vector<const Json*> layers = CollectTileLayers(map);
    if (layers.size() != 1) {
        throw MazeError("the map has " + std::to_string(layers.size()) + " tile layers; zxmaze reads maps with one");
    }
    const Json& layer = *layers.front();
    if (Member<std::int64_t>(layer, "width", 0, kLayer) != columns ||
        Member<std::int64_t>(layer, "height", 0, kLayer) != rows) {
        throw MazeError("the tile layer's size differs from the map's");
    }

    const std::vector<TilesetStart> tilesets = ReadTilesets(map, files);
    const auto cellCount = static_cast<std::size_t>(columns * rows);
    TileGrid tiles =
        TilesOfLayer(ReadLayerNumbers(layer, cellCount), static_cast<int>(columns), static_cast<int>(rows), tilesets);

    const auto properties = map.find("properties");
    if (properties != map.end() && properties->is_array() && columns % 2 == 1) {
        for (const Json& property : *properties) {
            if (property.is_object() &&
                Member<std::string>(property, "name", "", "a property's") == kRightOfMazeProperty) {
                tiles.rightOfMaze =
                    ParseRightOfMaze(Member<std::string>(property, "value", "", "a property's"), tiles.rows);
            }
        }
    }
    return tiles;
}

}  // namespace zxmaze
