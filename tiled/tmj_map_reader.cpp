/*
 * Reads a Tiled JSON map into a TileGrid. ReadTmjMap parses the text into a JsonTree and checks
 * the map's type, size and infinite flag. It requires exactly one tile layer, found anywhere among
 * nested groups, of the map's size. It then reads the tilesets, embedded or through TilesetFiles,
 * decodes the layer's numbers into tiles, and for an odd column count takes the right-of-maze
 * column from its map property. Member reads each typed field strictly.
 */
#include <algorithm>
#include <type_traits>

#include "core/maze_error.hpp"
#include "tiled/json_tree.hpp"
#include "tiled/map_file_readers.hpp"
#include "tiled/map_layer.hpp"
#include "tiled/map_names.hpp"

namespace zxmaze {
namespace {

using Node = JsonTree::Node;
using Kind = JsonTree::Kind;

constexpr const char* kLayer = "the tile layer's";

// A value for a message, never printed whole: a nested value's text could be as long as the file.
std::string ShownValue(const Node& value) {
    // Numbers are shown by their digits, and any other kind only by its kind's name, so an object
    // or array never spills into the message.
    if (value.kind == Kind::Unsigned) return std::to_string(value.magnitude);
    if (value.kind == Kind::Negative) return "-" + std::to_string(value.magnitude);
    if (value.kind == Kind::LargeInteger) return value.text;
    return KindName(value.kind);
}

// The member `key` of `object` (`owner` names it: "the map's", "a tileset's") as T, or `fallback`
// when it is missing or null. Of another type, a problem: numbers are whole numbers as written,
// never a fraction, an exponent or "-0" rounded or cast.
template <typename T>
T Member(const JsonTree& tree, const Node& object, const char* key, T fallback, const char* owner) {
    const Node* found = tree.Find(object, key);
    if (found == nullptr || found->kind == Kind::Null) return fallback;
    const auto wrong = [&](const char* what) {
        return MazeError(std::string(owner) + " \"" + key + "\" is not " + what);
    };
    if constexpr (std::is_same_v<T, std::int64_t>) {
        // Whole numbers pass here only within 32 bits either way. For example, a width of
        // 4294967295 passes and is then refused by CheckMapShape, while 4294967296 is reported as
        // too large.
        if (found->kind == Kind::Unsigned && found->magnitude <= 0xFFFFFFFFu) {
            return static_cast<std::int64_t>(found->magnitude);
        }
        if (found->kind == Kind::Negative && found->magnitude > 0 && found->magnitude <= 0xFFFFFFFFu) {
            return -static_cast<std::int64_t>(found->magnitude);
        }
        // A whole number past every map's sizes and tile numbers (-0 is no number Tiled writes).
        const bool negative = found->kind == Kind::Negative || found->text.starts_with('-');
        if ((found->kind == Kind::Negative && found->magnitude > 0) || found->kind == Kind::Unsigned ||
            found->kind == Kind::LargeInteger) {
            throw MazeError(std::string(owner) + " \"" + key + "\" is " + ShownValue(*found) + ", which is too " +
                            (negative ? "small" : "large"));
        }
        throw wrong("a whole number");
    } else if constexpr (std::is_same_v<T, bool>) {
        if (found->kind != Kind::Boolean) throw wrong("true or false");
        return found->boolean;
    } else {
        if (found->kind != Kind::Text) throw wrong("a text");
        return found->text;
    }
}

// Tile layers anywhere in the map, also inside groups nested to any depth, in the order of the file.
std::vector<const Node*> CollectTileLayers(const JsonTree& tree, const Node& map) {
    std::vector<const Node*> layers;
    // Groups are walked with a stack of pending nodes rather than by recursion, so the file's
    // nesting depth never deepens the call stack.
    std::vector<const Node*> pending = {&map};
    while (!pending.empty()) {
        const Node& parent = *pending.back();
        pending.pop_back();
        const Node* found = tree.Find(parent, "layers");
        if (found == nullptr || found->kind != Kind::Array) continue;
        const std::vector<const Node*> children = tree.Children(*found);
        for (auto layer = children.rbegin(); layer != children.rend(); ++layer) {
            if ((*layer)->kind != Kind::Object) continue;
            // A "type" that is not text throws here and stops the read. A missing one reads as ""
            // and the entry is ignored, as are layers of other types.
            const std::string type = Member<std::string>(tree, **layer, "type", "", "a layer's");
            if (type == "tilelayer") layers.push_back(*layer);
            if (type == "group") pending.push_back(*layer);
        }
    }
    std::reverse(layers.begin(), layers.end());
    return layers;
}

std::vector<TilesetStart> ReadTilesets(const JsonTree& tree, const Node& map, TilesetFiles& files) {
    std::vector<TilesetStart> tilesets;
    const Node* found = tree.Find(map, "tilesets");
    if (found == nullptr || found->kind != Kind::Array) return tilesets;
    for (const Node* tileset : tree.Children(*found)) {
        if (tileset->kind != Kind::Object) continue;
        // The count is checked before each object entry is added, so the 65th throws. Entries that
        // are not objects are skipped without being counted.
        if (tilesets.size() == TilesetFiles::kMostFiles) {
            throw MazeError("the map has more than " + std::to_string(TilesetFiles::kMostFiles) +
                            " tilesets, which no map needs");
        }
        const std::string source = Member<std::string>(tree, *tileset, "source", "", "a tileset's");
        // A tileset with a "source" lives in its own file: its name comes from that file, and the
        // entry's own "name" is not read.
        std::string name =
            source.empty() ? Member<std::string>(tree, *tileset, "name", "", "a tileset's") : files.NameOf(source);
        const bool ours = name == kTilesetName;
        tilesets.push_back({Member<std::int64_t>(tree, *tileset, "firstgid", 0, "a tileset's"), ours, std::move(name)});
    }
    return tilesets;
}

std::vector<std::uint32_t> ReadLayerNumbers(const JsonTree& tree, const Node& layer, std::size_t cellCount) {
    // A "chunks" member of any kind, even null, refuses the layer.
    if (tree.Find(layer, "chunks") != nullptr) {
        throw MazeError("the tile layer is stored in chunks, as only infinite maps are");
    }
    const Node* data = tree.Find(layer, "data");
    // Text data is Tiled's encoded form. "encoding" defaults to base64 and "compression" to none
    // when missing or null.
    if (data != nullptr && data->kind == Kind::Text) {
        return DecodeLayerData(data->text, Member<std::string>(tree, layer, "encoding", "base64", kLayer),
                               Member<std::string>(tree, layer, "compression", "", kLayer), cellCount);
    }
    if (data == nullptr || data->kind != Kind::Array) throw MazeError("the tile layer holds no data");
    // The count is checked before any entry is read; a 5 x 4 map, for example, needs exactly 20
    // entries.
    if (data->childCount != cellCount) {
        throw MazeError("the tile layer holds " + std::to_string(data->childCount) + " cells, the map has " +
                        std::to_string(cellCount));
    }
    std::vector<std::uint32_t> numbers;
    numbers.reserve(cellCount);
    for (std::uint32_t at = data->firstChild; at != JsonTree::kNone; at = tree.At(at).nextSibling) {
        const Node& number = tree.At(at);
        // A number above 4294967295 is called too large, whether it is an Unsigned past 32 bits or
        // a LargeInteger without a minus. Negatives and every other kind are reported as not a
        // tile number.
        const bool large = (number.kind == Kind::LargeInteger && !number.text.starts_with('-')) ||
                           (number.kind == Kind::Unsigned && number.magnitude > 0xFFFFFFFFu);
        if (large) {
            throw MazeError("the tile layer's data holds " + ShownValue(number) +
                            ", which is larger than any tile number (4294967295)");
        }
        if (number.kind != Kind::Unsigned) {
            throw MazeError("the tile layer's data holds " + ShownValue(number) + ", not a tile number");
        }
        numbers.push_back(static_cast<std::uint32_t>(number.magnitude));
    }
    return numbers;
}

}  // namespace

TileGrid ReadTmjMap(std::string_view text, TilesetFiles& files) {
    const JsonTree tree(text);
    const Node& map = tree.Root();
    // The root must be an object whose "type" is the text "map"; a "type" that is not text makes
    // Member throw its own message.
    if (map.kind != Kind::Object || Member<std::string>(tree, map, "type", "", "the map's") != "map") {
        throw MazeError("not a Tiled map: its \"type\" is not \"map\"");
    }

    const auto columns = Member<std::int64_t>(tree, map, "width", 0, "the map's");
    const auto rows = Member<std::int64_t>(tree, map, "height", 0, "the map's");
    // A missing or null width or height reads as 0, which CheckMapShape refuses as outside 2..128.
    CheckMapShape(columns, rows, Member<bool>(tree, map, "infinite", false, "the map's"));

    const std::vector<const Node*> layers = CollectTileLayers(tree, map);
    if (layers.size() != 1) {
        throw MazeError("the map has " + std::to_string(layers.size()) + " tile layers; zxmaze reads maps with one");
    }
    const Node& layer = *layers.front();
    if (Member<std::int64_t>(tree, layer, "width", 0, kLayer) != columns ||
        Member<std::int64_t>(tree, layer, "height", 0, kLayer) != rows) {
        throw MazeError("the tile layer's size differs from the map's");
    }

    const std::vector<TilesetStart> tilesets = ReadTilesets(tree, map, files);
    // CheckMapShape has bounded both sides to 2..128, so the product is at most 16384 cells.
    const auto cellCount = static_cast<std::size_t>(columns * rows);
    TileGrid tiles = TilesOfLayer(ReadLayerNumbers(tree, layer, cellCount), static_cast<int>(columns),
                                  static_cast<int>(rows), tilesets);

    const Node* properties = tree.Find(map, "properties");
    // The property is read only with an odd column count, the only case in which TilesOfMaze fills
    // rightOfMaze. A later property of the same name replaces an earlier one.
    if (properties != nullptr && properties->kind == Kind::Array && columns % 2 == 1) {
        for (const Node* property : tree.Children(*properties)) {
            if (property->kind == Kind::Object &&
                Member<std::string>(tree, *property, "name", "", "a property's") == kRightOfMazeProperty) {
                tiles.rightOfMaze =
                    ParseRightOfMaze(Member<std::string>(tree, *property, "value", "", "a property's"), tiles.rows);
            }
        }
    }
    return tiles;
}

}  // namespace zxmaze
