/*
 * Reads the tileset files a map names and returns each file's tileset name. NameOf normalises the
 * path under the map's folder and answers from names_ when that file was read before. It refuses a
 * new file past kMostFiles, or a path that exists but is not a regular file. Otherwise it reads
 * the file and parses it as JSON or XML, chosen by its first character. Each new path is appended
 * to paths_ in first-named order.
 */
#include "tiled/tileset_files.hpp"

#include <sys/stat.h>

#include <pugixml.hpp>

#include <new>

#include "core/maze_error.hpp"
#include "tiled/json_tree.hpp"
#include "tiled/map_file_readers.hpp"
#include "tiled/map_text_nul.hpp"

namespace zxmaze {
namespace {

// A map named as a tileset (the map itself, say) is no tileset: its name would be read as ''.
std::string NameInJson(const std::string& text, const std::string& what) {
    // A parse error gets the file's description as a prefix, so the message names the tileset and
    // not only the JSON problem.
    const JsonTree tileset = [&] {
        try {
            return JsonTree(text);
        } catch (const MazeError& error) {
            throw MazeError(what + ": " + error.Message());
        }
    }();
    const JsonTree::Node& root = tileset.Root();
    const JsonTree::Node* type = tileset.Find(root, "type");
    if (type != nullptr && type->kind == JsonTree::Kind::Text && type->text == "map") {
        throw MazeError(what + " is a map, not a tileset");
    }
    // Tiled wrote no "type" before 1.2; where there is one, it names a tileset.
    if (type != nullptr && (type->kind != JsonTree::Kind::Text || type->text != "tileset")) {
        throw MazeError(what + " is not a tileset: its \"type\" is not \"tileset\"");
    }
    const JsonTree::Node* name = tileset.Find(root, "name");
    // A tileset with no text "name" yields an empty name, so its tiles never count as zxmaze's.
    return name != nullptr && name->kind == JsonTree::Kind::Text ? name->text : std::string();
}

std::string NameInXml(const std::string& text, const std::string& what) {
    try {
        // NULs are refused before pugixml parses, since a NUL in the name would cut it short
        // wherever it is handed on as a C string.
        RefuseNulInXml(text);
    } catch (const MazeError& error) {
        throw MazeError(what + ": " + error.Message());
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    // Running out of memory is rethrown as bad_alloc rather than reported as broken XML.
    if (parsed.status == pugi::status_out_of_memory) throw std::bad_alloc();
    if (!parsed) {
        throw MazeError(what + " is broken XML: " + parsed.description() + " at byte " + std::to_string(parsed.offset));
    }
    const pugi::xml_node tileset = document.child("tileset");
    if (!tileset) {
        throw MazeError(what + (document.child("map") ? " is a map, not a tileset"
                                                      : " is not a tileset: it has no <tileset> element"));
    }
    return tileset.attribute("name").as_string();
}

std::string NameInText(const std::string& text, const std::string& what) {
    return LooksLikeJson(text) ? NameInJson(text, what) : NameInXml(text, what);
}

}  // namespace

std::string TilesetFiles::NameOf(const std::string& source) {
    // One file by any spelling of its name ("t.tsx", "./t.tsx"): read once.
    const std::string path = (folder_ / source).lexically_normal().string();
    if (const auto known = names_.find(path); known != names_.end()) return known->second;
    const std::string what = "its tileset '" + source + "'";
    // The limit is checked only for a path not yet read, so naming one file many times never
    // reaches it.
    if (names_.size() == kMostFiles) {
        throw MazeError("the map names more than " + std::to_string(kMostFiles) + " tileset files, which no map needs");
    }
    struct stat info {};
    // When stat fails, as for a missing file, this check is passed over and ReadWholeFile reports
    // the open error. A directory or device is refused before it is read.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) throw MazeError(what + " is not a regular file");
    const std::string name = NameInText(ReadWholeFile(path, what), what);
    names_.emplace(path, name);
    paths_.push_back(path);
    return name;
}

}  // namespace zxmaze
