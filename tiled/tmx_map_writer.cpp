#include "tiled/tmx_map_writer.hpp"

#include "tiled/map_names.hpp"
#include "tiled/tileset_pixels.hpp"

namespace zxmaze {
namespace {

// The map is written as text, without an XML library, so that the web page's engine writes the same
// bytes: the layout is the one pugixml's indented output has (one space per level, " />" closing an
// empty element), and a test holds the two to each other.

// A property's text as printable ASCII: other bytes as \xHH, a backslash as \\.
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

// An attribute's value between double quotes: printable ASCII, of which three characters need
// their entities.
std::string AttributeText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

class TmxText {
public:
    // `<name a="v" ...`; the element is then closed by Empty() or Open().
    void Start(int depth, std::string_view name) {
        text_.append(static_cast<std::size_t>(depth), ' ');
        text_ += '<';
        text_ += name;
    }
    void Attribute(std::string_view name, std::string_view value) {
        text_ += ' ';
        text_ += name;
        text_ += "=\"";
        text_ += AttributeText(value);
        text_ += '"';
    }
    void Attribute(std::string_view name, int value) { Attribute(name, std::to_string(value)); }
    void Empty() { text_ += " />\n"; }
    void Open() { text_ += ">\n"; }
    void Close(int depth, std::string_view name) {
        text_.append(static_cast<std::size_t>(depth), ' ');
        text_ += "</";
        text_ += name;
        text_ += ">\n";
    }
    void Property(int depth, std::string_view name, std::string_view value) {
        Start(depth, "property");
        Attribute("name", name);
        Attribute("value", PrintableText(value));
        Empty();
    }
    void Raw(std::string_view text) { text_ += text; }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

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
    TmxText out;
    out.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    out.Start(0, "map");
    out.Attribute("version", "1.8");
    out.Attribute("orientation", "orthogonal");
    out.Attribute("renderorder", "right-down");
    out.Attribute("width", tiles.columns);
    out.Attribute("height", tiles.rows);
    out.Attribute("tilewidth", kTilePixels);
    out.Attribute("tileheight", kTilePixels);
    out.Attribute("infinite", 0);
    out.Attribute("nextlayerid", 2);
    out.Attribute("nextobjectid", 1);
    out.Open();

    if (!properties.empty() || !tiles.rightOfMaze.empty()) {
        out.Start(1, "properties");
        out.Open();
        for (const MapProperty& property : properties) out.Property(2, property.name, property.value);
        if (!tiles.rightOfMaze.empty()) {
            std::string ids;
            for (const MazeTile tile : tiles.rightOfMaze) {
                if (!ids.empty()) ids += ',';
                ids += std::to_string(static_cast<int>(tile));
            }
            out.Property(2, kRightOfMazeProperty, ids);
        }
        out.Close(1, "properties");
    }

    out.Start(1, "tileset");
    out.Attribute("firstgid", 1);
    out.Attribute("name", kTilesetName);
    out.Attribute("tilewidth", kTilePixels);
    out.Attribute("tileheight", kTilePixels);
    out.Attribute("tilecount", kMazeTileCount);
    out.Attribute("columns", kMazeTileCount);
    out.Open();
    out.Start(2, "image");
    out.Attribute("source", kTilesetImageFile);
    out.Attribute("width", kTilePixels * kMazeTileCount);
    out.Attribute("height", kTilePixels);
    out.Empty();
    for (int id = 0; id < kMazeTileCount; ++id) {
        out.Start(2, "tile");
        out.Attribute("id", id);
        out.Open();
        out.Start(3, "properties");
        out.Open();
        out.Property(4, "element", MeaningOf(static_cast<MazeTile>(id)).name);
        out.Close(3, "properties");
        out.Close(2, "tile");
    }
    out.Close(1, "tileset");

    out.Start(1, "layer");
    out.Attribute("id", 1);
    out.Attribute("name", "maze");
    out.Attribute("width", tiles.columns);
    out.Attribute("height", tiles.rows);
    out.Open();
    out.Start(2, "data");
    out.Attribute("encoding", "csv");
    out.Raw(">");
    out.Raw(LayerCsv(tiles));
    out.Raw("</data>\n");
    out.Close(1, "layer");
    out.Close(0, "map");
    return out.Take();
}

}  // namespace zxmaze
