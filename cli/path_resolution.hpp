#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace zxmaze {

// A file as the kernel tells files apart.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// Where writing to a path lands, as opening it would resolve it.
struct ResolvedPath {
    // The folder resolved to its real path and the last name followed through its symbolic links:
    // a dangling link leads to the file that opening it for writing would create.
    std::string place;
    // The file there now, if any.
    std::optional<FileIdentity> existing;
    bool regular = false;  // the existing file is a regular file, a FIFO or a socket: one writer at a time
    // The existing file is a device that takes every write and keeps none of it (/dev/null, /dev/zero):
    // several outputs may name it, since writing it twice loses nothing.
    bool discards = false;
    // A descriptor of this process named by /dev/stdout, /dev/fd/N, /proc/self/fd/N (or a link to one).
    std::optional<int> descriptor;
};

// Resolves `path` once, with no write: realpath for the folder, the links of the last name one by
// one. A folder that does not exist is kept as written (made absolute, "." and ".." folded): the
// write there fails by itself.
ResolvedPath ResolvePath(const std::string& path);

// The real path of a folder; where it is missing, the folder as written, made absolute and folded.
std::string RealFolder(const std::string& folder);

// The identity of a file that exists (following links; "-" is standard input), or nothing.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Standard output's file, when it is open for writing; nothing when it is closed or read-only.
std::optional<FileIdentity> StandardOutputIdentity();

// Whether descriptor 1 is open for writing (a closed stdout is kept taken by a read-only /dev/null).
bool StandardOutputWritable();

}  // namespace zxmaze
