#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zxmaze {

// Writes `bytes` as the whole content of the file at `path`, as opening it for writing and
// emptying it would, with the kernel deciding what may be written; and, where that keeps the file
// what it is, atomically, so that it holds either the new bytes whole or its previous content:
// - permission bits that grant no write (none of 0222) refuse it, even to a user who could
//   override them; otherwise the kernel's verdict on opening it for writing decides;
// - a missing file is made as a temporary file beside it and renamed into place (0666 less the
//   umask); a link to a missing file creates that file through the link;
// - a regular file with one name, in a folder that takes a new file, whose owner, group, whole mode
//   and extended attributes (ACLs among them) can be given to a new file, and whose name can be
//   renamed over, is replaced in the same way; any other regular file (hard-linked, another user's
//   in a shared folder, mounted on its name, ...) is written in place and synced, its new size
//   reserved first (a full disk or file-size limit refuses it with the old bytes whole) and the
//   catchable signals held until the sync;
// - a device, FIFO, socket or terminal is written in place; a FIFO without a reader fails at once;
// - /dev/stdout, /dev/stderr, /dev/fd/N and /proc/self/fd/N write on that descriptor of the process.
// Throws MazeError with the user's message (IoErrorMessage) on failure; no temporary file is left,
// also when SIGINT, SIGTERM, SIGHUP or SIGQUIT end the process in the middle.
void WriteFileSafely(const std::string& path, std::string_view bytes);

// Bytes given in pieces, so that a large file need not be held in memory at once: the writer may
// read them more than once (a replacement that turns out impossible is written in place instead).
class FileSource {
public:
    virtual ~FileSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Back to the first piece.
    virtual void Rewind() = 0;
    // The next piece; an empty one after the last. Throws MazeError when the bytes cannot be read.
    virtual std::string_view Next() = 0;
};

// The same, with the bytes of `bytes`.
void WriteFileSafely(const std::string& path, FileSource& bytes);

// A file written as WriteFileSafely writes it, in two steps, so that the files of one call can
// change together: made ready, it has everything done that may fail for want of room, rights or a
// reader (the new bytes in a temporary file beside the file, synced, with the file's owner, mode and
// attributes; a file that is written in place opened and its new size reserved; a device or FIFO
// opened); committed, its bytes are put in place (a rename; the writing of a file kept in place, of a
// device, of a descriptor of the process). One that goes without Commit leaves the file as it was and
// no temporary file. The bytes are read when made ready or when committed: they must live until then.
class PreparedFile {
public:
    // Throws MazeError with the user's message when the file cannot be made ready.
    PreparedFile(const std::string& path, std::string_view bytes);
    PreparedFile(const std::string& path, FileSource& bytes);
    ~PreparedFile();
    PreparedFile(const PreparedFile&) = delete;
    PreparedFile& operator=(const PreparedFile&) = delete;

    // Whether the bytes go to a device, a pipe, a terminal or a descriptor of the process: nothing
    // there is kept as it was, and only the writing tells whether it takes them.
    bool Stream() const;

    // Puts the bytes in place; once. Throws MazeError with the user's message.
    void Commit();

    struct Plan;  // what was made ready; the writer's own

private:
    std::unique_ptr<Plan> plan_;
};

}  // namespace zxmaze
