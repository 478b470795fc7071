#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zxmaze {

// The tileset files a map names (TSX or JSON, beside the map): each distinct file read once, only
// regular files, and no more of them than a map can use.
class TilesetFiles {
public:
    // More tilesets than any map of zxmaze's tiles needs: its own, and a few a designer added.
    static constexpr std::size_t kMostFiles = 64;

    explicit TilesetFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The name of the tileset in the file `source` (relative to the map's folder). Throws MazeError.
    std::string NameOf(const std::string& source);

    // The paths of the files read, in the order first named.
    const std::vector<std::string>& Paths() const { return paths_; }

private:
    std::filesystem::path folder_;
    std::map<std::string, std::string> names_;  // by the path read
    std::vector<std::string> paths_;
};

}  // namespace zxmaze
