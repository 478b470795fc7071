#include "tiled/tiled_map_reader.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "core/maze_error.hpp"
#include "tiled/map_file_readers.hpp"

namespace zxmaze {

// About ten times the largest form Tiled saves a 128 x 128 map in (a <tile> element per cell with flip
// flags, some 460 KB): room for a designer's objects and notes, and it keeps a device or a pipe that
// never ends, or a crafted file, from filling the memory.
constexpr std::size_t kLargestFile = 4u << 20;

std::string ReadWholeFile(const std::filesystem::path& path, const std::string& what) {
    const auto fail = [&](int error) {
        return MazeError(what + " cannot be read: " + std::generic_category().message(error));
    };
    errno = 0;
    // "-" is standard input (a map piped in); the descriptor is copied so that closing leaves it open.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        path == "-" ? ::fdopen(::dup(0), "rb") : std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) throw fail(errno);
    std::string text;
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
        text.append(buffer, got);
        if (text.size() > kLargestFile) throw MazeError(what + " is larger than 4 MiB, which no map is");
    }
    if (std::ferror(file.get())) throw fail(errno != 0 ? errno : EIO);
    return text;
}

bool LooksLikeJson(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a UTF-8 byte order mark
    const auto first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{';
}

TileGrid ReadTiledMap(const std::string& path, std::vector<std::string>* tilesetPaths) {
    const std::string what = "map '" + path + "'";
    try {
        const std::string text = ReadWholeFile(path, "the file");
        TilesetFiles tilesets(std::filesystem::path(path).parent_path());
        TileGrid tiles = LooksLikeJson(text) ? ReadTmjMap(text, tilesets) : ReadTmxMap(text, tilesets);
        if (tilesetPaths != nullptr) *tilesetPaths = tilesets.Paths();
        return tiles;
    } catch (const MazeError& error) {
        throw MazeError(what + ": " + error.Message());
    }
}

}  // namespace zxmaze
