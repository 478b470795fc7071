#include "tiled/tileset_files.hpp"

#include <sys/stat.h>

#include <pugixml.hpp>

#include <new>

#include "core/maze_error.hpp"
#include "tiled/json_tree.hpp"
#include "tiled/map_file_readers.hpp"

namespace zxmaze {
namespace {

std::string NameInText(const std::string& text, const std::string& what) {
    if (LooksLikeJson(text)) {
        try {
            const JsonTree tileset(text);
            const JsonTree::Node* name = tileset.Find(tileset.Root(), "name");
            return name != nullptr && name->kind == JsonTree::Kind::Text ? name->text : std::string();
        } catch (const MazeError& error) {
            throw MazeError(what + ": " + error.what());
        }
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (parsed.status == pugi::status_out_of_memory) throw std::bad_alloc();
    if (!parsed) {
        throw MazeError(what + " is broken XML: " + parsed.description() + " at byte " + std::to_string(parsed.offset));
    }
    return document.child("tileset").attribute("name").as_string();
}

}  // namespace

std::string TilesetFiles::NameOf(const std::string& source) {
    // One file by any spelling of its name ("t.tsx", "./t.tsx"): read once.
    const std::string path = (folder_ / source).lexically_normal().string();
    if (const auto known = names_.find(path); known != names_.end()) return known->second;
    const std::string what = "its tileset '" + source + "'";
    if (names_.size() == kMostFiles) {
        throw MazeError("the map names more than " + std::to_string(kMostFiles) + " tileset files, which no map needs");
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) throw MazeError(what + " is not a regular file");
    const std::string name = NameInText(ReadWholeFile(path, what), what);
    names_.emplace(path, name);
    paths_.push_back(path);
    return name;
}

}  // namespace zxmaze
