/*
 * Gives each test its own folder on disk, plus things built inside such a folder. TempDir makes a
 * unique folder with mkdtemp and deletes it, with everything in it, when destroyed. DeviceNode and
 * SmallDisk place a character device or a tmpfs mount in that folder, and the remaining functions
 * read, write and list its files. A SmallDisk has to be destroyed before its TempDir so the mount
 * is detached before the folder is removed; declaring it after the TempDir in one scope gives that
 * order.
 */
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace zxmaze::testing {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zxmaze-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so after success the string holds the folder it
    // made; on failure the constructor throws instead of leaving path_ empty.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    // Errors land here and are dropped: a destructor must not throw, so the cleanup is best
    // effort.
    std::error_code ignored;
    // Tests may leave read-only files and folders: make them writable so they can go.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // Links are skipped because permissions() follows them and would change their targets,
        // which may lie outside the folder.
        if (!it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
}

std::string DeviceNode(const TempDir& dir, const char* name, unsigned minor, const char* system) {
    const std::string path = dir.File(name);
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0) {
        // Making the node is not enough: opening it for writing shows it can really be used here.
        // If it cannot, the node is unlinked and the fallback is tried.
        const int fd = ::open(path.c_str(), O_WRONLY);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        ::unlink(path.c_str());
    }
    // Root never gets the system node, only a node of its own; any other user gets the system node
    // only when it is writable.
    if (::geteuid() != 0 && ::access(system, W_OK) == 0) return system;
    return "";
}

SmallDisk::SmallDisk(const TempDir& dir) : path_(dir.File("disk")) {
    std::filesystem::create_directory(path_);
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=64k") == 0;
    // strerror is read straight after the failing mount, before another call can change errno.
    if (!mounted_) why_ = std::strerror(errno);
}

SmallDisk::~SmallDisk() {
    // MNT_DETACH detaches the mount even while files in it are still open.
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

bool SmallDisk::MakeReadOnly() const {
    return ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> ListFolder(const std::filesystem::path& path) {
    std::vector<std::string> names;
    // directory_iterator gives no order, so the names are sorted to make comparisons stable.
    for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace zxmaze::testing
