/*
 * Works out, without writing, where a write to a path would land and which file is already there,
 * so that outputs can be compared before any file is made. ResolvePath follows the last name's
 * links itself, one hop at a time, and resolves each folder with RealFolder. Names of this
 * process's descriptors are caught and examined with fstat. Identity is device and inode, so hard
 * links and other names of one file compare equal.
 */
#include "cli/path_resolution.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace zxmaze {
namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own limit

// "/a/b" -> "/a" and "b"; "b" -> "." and "b".
std::pair<std::string, std::string> Split(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The descriptor a resolved place names: "/proc/<this process>/fd/N" (also "/proc/self/fd" and
// "/dev/fd", which realpath leads there).
std::optional<int> DescriptorOf(const std::string& folder, const std::string& name) {
    static const std::string ownFolder = "/proc/" + std::to_string(::getpid()) + "/fd";
    if (folder != ownFolder && folder != "/proc/self/fd" && folder != "/dev/fd") return std::nullopt;
    // At most nine digits, so stoi always fits an int: "/dev/fd/01" gives 1, and "/dev/fd/x" gives
    // nothing.
    if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoi(name);
}

std::optional<FileIdentity> IdentityOfStat(const struct stat& info) { return FileIdentity{info.st_dev, info.st_ino}; }

// Character devices and folders give false, so a terminal named by two outputs is not taken as one
// file they would both replace.
bool OneWriterAtATime(mode_t mode) { return S_ISREG(mode) || S_ISFIFO(mode) || S_ISSOCK(mode); }

// Linux's memory devices null (1, 3) and zero (1, 5), whatever their names: both discard every write.
bool Discards(const struct stat& info) {
    return S_ISCHR(info.st_mode) && major(info.st_rdev) == 1 && (minor(info.st_rdev) == 3 || minor(info.st_rdev) == 5);
}

}  // namespace

std::string RealFolder(const std::string& folder) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr), &std::free);
    if (real) return real.get();
    std::error_code error;
    const auto absolute = std::filesystem::absolute(folder, error);
    // When absolute fails, the folder is folded as written. A missing "out/../x/" from "/w"
    // becomes "/w/x/", and then "/w/x" once the trailing slash is dropped.
    std::string folded = (error ? std::filesystem::path(folder) : absolute).lexically_normal().string();
    if (folded.size() > 1 && folded.back() == '/') folded.pop_back();
    return folded;
}

ResolvedPath ResolvePath(const std::string& path) {
    ResolvedPath resolved;
    std::string at = path;
    if (at == "/dev/stdout") at = "/dev/fd/1";
    // Up to kMaxLinks + 1 hops. Each hop resolves its folder afresh, since a link's target may lie
    // in another folder with links of its own.
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        const auto [folder, name] = Split(at);
        const std::string realFolder = RealFolder(folder);
        if (name.empty() || name == "." || name == "..") {
            resolved.place = RealFolder(at);  // a folder: the write fails by itself
            return resolved;
        }
        resolved.place = realFolder == "/" ? "/" + name : realFolder + "/" + name;
        if (const auto descriptor = DescriptorOf(realFolder, name)) {
            resolved.descriptor = descriptor;
            struct stat info {};
            if (::fstat(*descriptor, &info) == 0) {
                resolved.existing = IdentityOfStat(info);
                resolved.regular = OneWriterAtATime(info.st_mode);
                resolved.discards = Discards(info);
            }
            return resolved;
        }
        struct stat info {};
        // A missing name leaves existing empty: the write would create the file at place.
        if (::lstat(resolved.place.c_str(), &info) != 0) return resolved;  // to be made here
        if (!S_ISLNK(info.st_mode)) {
            resolved.existing = IdentityOfStat(info);
            resolved.regular = OneWriterAtATime(info.st_mode);
            resolved.discards = Discards(info);
            return resolved;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(resolved.place.c_str(), target.data(), target.size());
        if (length < 0) return resolved;
        target.resize(static_cast<std::size_t>(length));
        // A relative target is read from the link's own folder: "../x" in a link in /a/b becomes
        // "/a/b/../x", which the next hop's RealFolder folds.
        at = target.starts_with('/') ? target : realFolder + "/" + target;
    }
    return resolved;  // a loop of links: opening fails by itself
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat info {};
    if ((path == "-" ? ::fstat(0, &info) : ::stat(path.c_str(), &info)) != 0) return std::nullopt;
    return IdentityOfStat(info);
}

bool StandardOutputWritable() {
    const int flags = ::fcntl(1, F_GETFL);
    // A descriptor opened read-only counts as not writable, and a closed one makes fcntl fail.
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

std::optional<FileIdentity> StandardOutputIdentity() {
    struct stat info {};
    if (!StandardOutputWritable() || ::fstat(1, &info) != 0) return std::nullopt;
    return IdentityOfStat(info);
}

}  // namespace zxmaze
