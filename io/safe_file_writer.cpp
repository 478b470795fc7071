#include "io/safe_file_writer.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "core/maze_error.hpp"
#include "io/file_signals.hpp"
#include "io/io_error.hpp"

namespace zxmaze {
namespace {

[[noreturn]] void Fail(int errnoValue) { throw MazeError(IoErrorMessage(errnoValue)); }

// Closes on every path out, so a failure never leaks the descriptor (AT_FDCWD, being negative, is
// never closed).
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    void Reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes now and reports the error of the close, which may be the first sign of a failed write.
    int Close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A descriptor of the folder holding `path`, or -1 with errno. The working folder is AT_FDCWD,
// which needs no descriptor of its own: two system calls fewer for each file written there.
int OpenFolderOf(const std::string& path) {
    if (path.find('/') == std::string::npos) return AT_FDCWD;
    return ::open(FolderOf(path).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes everything, also to a descriptor someone else made non-blocking (then it waits).
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd ready{fd, POLLOUT, 0};
                ::poll(&ready, 1, -1);
                continue;
            }
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// The errors with which a folder or a file says "not by you": the file is then written in place.
bool IsRefusal(int errnoValue) { return errnoValue == EACCES || errnoValue == EPERM || errnoValue == EROFS; }

// --- Descriptors the process already has ------------------------------------------------------

// "/dev/stdout", "/dev/stderr", "/dev/fd/N" and "/proc/self/fd/N" name a descriptor the process
// already holds, open for writing. A new open of them would be a second description of the file
// without its append mode or offset (a file the shell opened with ">>" would be written from its
// start, and replacing it would lose it), so, as a shell does, the bytes go to that descriptor.
// A name whose descriptor is closed or read-only is left to the plain open.
std::optional<int> HeldDescriptor(const std::string& path) {
    int fd = -1;
    if (path == "/dev/stdout") fd = 1;
    if (path == "/dev/stderr") fd = 2;
    for (const std::string prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.starts_with(prefix)) continue;
        const std::string number = path.substr(prefix.size());
        if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        fd = std::stoi(number);
    }
    if (fd < 0) return std::nullopt;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return std::nullopt;
    return fd;
}

// The bytes to write: one text, or a source of pieces. The text takes no virtual call, so a write
// of plain bytes never depends on anything but the system calls it makes.
struct Bytes {
    std::string_view text;
    FileSource* source = nullptr;

    std::uint64_t Size() const { return source != nullptr ? source->Size() : text.size(); }
};

// Writes every byte from the start. 0 or errno.
int WriteSource(int fd, const Bytes& bytes) {
    if (bytes.source == nullptr) return WriteAll(fd, bytes.text);
    bytes.source->Rewind();
    for (std::string_view piece = bytes.source->Next(); !piece.empty(); piece = bytes.source->Next()) {
        if (const int error = WriteAll(fd, piece)) return error;
    }
    return 0;
}

// Written as it is, where it is: no truncation (it may be appending) and no sync.
void WriteOnHeldDescriptor(int fd, const Bytes& bytes) {
    if (const int error = WriteSource(fd, bytes)) Fail(error);
}

// --- In place --------------------------------------------------------------------------------

// Makes sure a regular file can take `size` bytes before any of its bytes change: the space is
// reserved (without changing the file's size, so the old bytes stay as they are) where the file
// system can, and checked against the free space where it cannot; a file-size limit is checked
// too. 0 or the errno the write would have met (ENOSPC, EDQUOT, EFBIG).
int ReserveSize(int fd, std::uint64_t size) {
    if (size == 0) return 0;
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && size > limit.rlim_cur) {
        return EFBIG;
    }
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) return 0;
    const int error = errno;
    if (error != EOPNOTSUPP && error != ENOSYS && error != EINVAL) return error;
    struct stat info {};
    struct statvfs disk {};
    if (::fstat(fd, &info) != 0 || ::fstatvfs(fd, &disk) != 0) return 0;  // nothing to go by: the write decides
    const auto held = static_cast<std::uintmax_t>(info.st_blocks) * 512;
    const auto free = static_cast<std::uintmax_t>(disk.f_bavail) * disk.f_frsize;
    return size > held && size - held > free ? ENOSPC : 0;
}

// Blocks the signals that can be caught for as long as it lives: from the moment a file written in
// place starts to change until it is synced, only SIGKILL (or a power cut) can leave it torn.
class CatchableSignalsBlocked {
public:
    CatchableSignalsBlocked() {
        sigset_t all;
        sigfillset(&all);
        ::pthread_sigmask(SIG_BLOCK, &all, &before_);
    }
    CatchableSignalsBlocked(const CatchableSignalsBlocked&) = delete;
    CatchableSignalsBlocked& operator=(const CatchableSignalsBlocked&) = delete;
    ~CatchableSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

private:
    sigset_t before_{};
};

// A regular file written in place, in two steps. Ready: a full disk or a file-size limit refuses it
// here, with the old bytes whole. Emptying the file first would give back the space just reserved,
// so the new bytes are written over the old ones and the file is cut to their length afterwards,
// flushed to disk, with the catchable signals held meanwhile.
void ReserveInPlace(FileDescriptor& file, const Bytes& bytes) {
    if (const int error = ReserveSize(file.Get(), bytes.Size())) Fail(error);
}

void WriteOverInPlace(FileDescriptor& file, const Bytes& bytes) {
    {
        const CatchableSignalsBlocked blocked;
        if (const int error = WriteSource(file.Get(), bytes)) Fail(error);
        if (::ftruncate(file.Get(), static_cast<off_t>(bytes.Size())) != 0) Fail(errno);
        if (::fsync(file.Get()) != 0) Fail(errno);
    }
    if (const int error = file.Close()) Fail(error);
}

// A device, FIFO, socket or terminal, written as it is (syncing them fails although the write
// worked). The open did not wait for a FIFO's reader; writing may.
void MakeBlocking(FileDescriptor& file) {
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) Fail(errno);
}

void WriteStream(FileDescriptor& file, const Bytes& bytes) {
    if (const int error = WriteSource(file.Get(), bytes)) Fail(error);
    if (const int error = file.Close()) Fail(error);
}

// --- The temporary file ----------------------------------------------------------------------

// A new file in a folder that takes the place of a name only by Commit(), and is gone on every
// other way out. Unnamed (O_TMPFILE) while it is written, where the file system has that and
// /proc can give it a name afterwards, so a process killed meanwhile leaves nothing; otherwise
// named from the start. The name is short and of one length whatever the target's (a target's
// name of 255 bytes leaves no room for a suffix), and holds the process number, so no other
// writer ever takes it: .zxmaze-PPPPPPPP-NNNN.tmp. From the moment it has a name until it is
// renamed, the ending signals remove it before they end the process.
class TemporaryFile {
public:
    // 0 or the errno of the creation. New files get 0666 less the umask, as a plain create gives.
    int Create(int folder) {
        folder_ = folder;
        file_.Reset(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (file_.Get() >= 0) {
            if (::access(SelfLink().c_str(), F_OK) == 0) return 0;
            file_.Reset(-1);  // no /proc: it could never be named
        } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return errno;
        }
        for (int attempt = 0;; ++attempt) {
            SetName(attempt);
            file_.Reset(::openat(folder, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (file_.Get() >= 0) return 0;
            const int error = errno;
            name_.clear();
            guard_.Disarm();
            if (error != EEXIST) return error;
        }
    }

    int Get() const { return file_.Get(); }

    // Names the file if it has no name yet, and renames it to `target` in its folder. 0 or errno.
    int Commit(const std::string& target) {
        if (name_.empty()) {
            for (int attempt = 0; name_.empty(); ++attempt) {
                SetName(attempt);
                if (::linkat(AT_FDCWD, SelfLink().c_str(), folder_, name_.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
                const int error = errno;
                name_.clear();
                guard_.Disarm();
                if (error != EEXIST) return error;
            }
        }
        if (const int error = file_.Close()) return error;
        if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0) return errno;
        name_.clear();
        guard_.Disarm();
        return 0;
    }

    ~TemporaryFile() {
        if (!name_.empty()) ::unlinkat(folder_, name_.c_str(), 0);
    }

private:
    std::string SelfLink() const { return "/proc/self/fd/" + std::to_string(file_.Get()); }

    void SetName(int attempt) {
        char name[32];
        std::snprintf(name, sizeof name, ".zxmaze-%08x-%04x.tmp", static_cast<unsigned>(::getpid()),
                      static_cast<unsigned>(attempt) & 0xFFFFU);
        name_ = name;
        guard_.Arm(folder_, name);  // before the name exists, so that no moment is left uncovered
    }

    int folder_ = -1;
    FileDescriptor file_;
    std::string name_;
    RemoveOnSignal guard_;
};

// Makes a temporary file in `folder` and writes `bytes` into it. 0 or errno.
int FillTemporary(TemporaryFile& temporary, int folder, const Bytes& bytes) {
    if (const int error = temporary.Create(folder)) return error;
    return WriteSource(temporary.Get(), bytes);
}

// --- What makes a file what it is: owner, mode, extended attributes (ACLs among them) ---------

// The names of a file's extended attributes; none where the file system has none.
std::optional<std::vector<std::string>> AttributeNames(int fd) {
    std::vector<char> list;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            if (errno == ENOTSUP) return std::vector<std::string>{};
            return std::nullopt;
        }
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got >= 0) {
            list.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) return std::nullopt;  // grew meanwhile: ask again
    }
    std::vector<std::string> names;
    for (auto at = list.begin(); at != list.end();) {
        const auto end = std::find(at, list.end(), '\0');
        names.emplace_back(at, end);
        at = end == list.end() ? end : end + 1;
    }
    return names;
}

std::optional<std::vector<char>> AttributeValue(int fd, const std::string& name) {
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) return std::nullopt;
        std::vector<char> value(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return value;
        }
        if (errno != ERANGE) return std::nullopt;
    }
}

// The inode flags a user sets with chattr that say how the file is to be kept (+d no dump, +A no
// access times, +S synchronous writes, compression, copy-on-write): the replacement gets them. False
// where it cannot take them; the file is then written in place, which keeps them.
bool CopyInodeFlags(int from, int to) {
    constexpr int kKept = FS_NODUMP_FL | FS_NOATIME_FL | FS_SYNC_FL | FS_COMPR_FL | FS_NOCOMP_FL | FS_NOCOW_FL;
    int flags = 0;
    if (::ioctl(from, FS_IOC_GETFLAGS, &flags) != 0) return errno == ENOTTY || errno == EOPNOTSUPP || errno == EINVAL;
    const int wanted = flags & kKept;
    if (wanted == 0) return true;
    int now = 0;
    if (::ioctl(to, FS_IOC_GETFLAGS, &now) != 0) return false;
    now |= wanted;
    if (::ioctl(to, FS_IOC_SETFLAGS, &now) != 0) return false;
    return ::ioctl(to, FS_IOC_GETFLAGS, &now) == 0 && (now & kKept) == wanted;
}

// Gives the replacement the file's owner and group, its whole mode (setuid, setgid and sticky
// too) and its extended attributes, and nothing else (not an ACL inherited from the folder).
// False where that is not allowed or not possible: the file is then not replaced. Done after the
// bytes are written, since a write by a user without root rights clears the setuid bits.
bool CopyIdentity(int from, const struct stat& info, int to) {
    const auto names = AttributeNames(from);
    const auto inherited = AttributeNames(to);
    if (!names || !inherited) return false;
    for (const auto& name : *inherited) {
        if (std::find(names->begin(), names->end(), name) == names->end() && ::fremovexattr(to, name.c_str()) != 0) {
            return false;
        }
    }
    struct stat now {};
    if (::fstat(to, &now) != 0) return false;
    if ((now.st_uid != info.st_uid || now.st_gid != info.st_gid) && ::fchown(to, info.st_uid, info.st_gid) != 0) {
        return false;
    }
    if (::fchmod(to, info.st_mode & 07777) != 0) return false;
    for (const auto& name : *names) {
        const auto value = AttributeValue(from, name);
        if (!value || ::fsetxattr(to, name.c_str(), value->data(), value->size(), 0) != 0) return false;
    }
    if (!CopyInodeFlags(from, to)) return false;
    // The system may drop a setgid bit quietly (a group the user is not in): look.
    if (::fstat(to, &now) != 0) return false;
    return now.st_uid == info.st_uid && now.st_gid == info.st_gid && now.st_mode == info.st_mode;
}

// --- Where the file is -------------------------------------------------------------------------

// Follows symbolic links to the name they finally reach, or nothing. This only finds where the
// file that the kernel opened sits: the name is checked against that file before anything is done
// there, so it is still the kernel that decides which links may be followed.
std::optional<std::string> FinalName(std::string path) {
    constexpr int kMaxLinks = 40;  // as the kernel's own limit
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
        if (!S_ISLNK(info.st_mode)) return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) return std::nullopt;
        target.resize(static_cast<std::size_t>(length));
        path = target.starts_with('/') || path.find('/') == std::string::npos ? target : FolderOf(path) + "/" + target;
    }
    return std::nullopt;
}

// The folder holding the opened file `info` under the name `name`, where it can be found.
struct Place {
    FileDescriptor folder;
    std::string name;
};

bool FindPlace(const std::string& path, const struct stat& info, Place& place) {
    const auto final = FinalName(path);
    if (!final) return false;
    place.folder.Reset(OpenFolderOf(*final));
    place.name = NameOf(*final);
    struct stat there {};
    return place.folder.Get() != -1 &&
           ::fstatat(place.folder.Get(), place.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
           there.st_dev == info.st_dev && there.st_ino == info.st_ino;
}

// --- The ways, each in two steps -----------------------------------------------------------

enum class Way {
    Descriptor,  // a descriptor the process holds: written on it
    Stream,      // a device, FIFO, socket or terminal: written as it is
    InPlace,     // a regular file that cannot be replaced: its size reserved, then written over
    Replace,     // a regular file replaced by a temporary file beside it
    Create,      // a new file: a temporary file named into place
};

}  // namespace

// What PreparedFile made ready. The place (and its folder) outlives the temporary file made in it.
struct PreparedFile::Plan {
    Bytes bytes;
    Way way = Way::Stream;
    int descriptor = -1;  // Way::Descriptor
    FileDescriptor file;  // the plain open: Stream, InPlace, and Replace's fallback
    Place place;          // Replace and Create: where the temporary file goes and the name it takes
    std::optional<TemporaryFile> temporary;
    bool madeThroughLink = false;  // InPlace: the plain open made the file `place` names; gone unless committed
    bool committed = false;

    ~Plan();
};

// The file the plain open made through a link, never written: its name goes again, if it still
// names that file.
PreparedFile::Plan::~Plan() {
    if (committed || !madeThroughLink) return;
    struct stat made {};
    struct stat there {};
    if (::fstat(file.Get(), &made) == 0 &&
        ::fstatat(place.folder.Get(), place.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        made.st_dev == there.st_dev && made.st_ino == there.st_ino) {
        ::unlinkat(place.folder.Get(), place.name.c_str(), 0);
    }
}

namespace {

// Makes the temporary file that is to replace the regular file open as `target`, when the new one
// can be all that the old one was: one name (no other hard link to keep), same folder, owner, mode
// and attributes. False, with nothing left behind, where it cannot: the file is then written in
// place. Failures of the writing itself, such as a full disk, are thrown, and the file is kept as
// it was.
bool PrepareReplacement(PreparedFile::Plan& plan, const std::string& path, const struct stat& info) {
    if (info.st_nlink != 1) return false;
    if (!FindPlace(path, info, plan.place)) return false;
    plan.temporary.emplace();
    if (const int error = FillTemporary(*plan.temporary, plan.place.folder.Get(), plan.bytes)) {
        plan.temporary.reset();
        if (IsRefusal(error)) return false;  // the folder takes no new file
        Fail(error);
    }
    if (!CopyIdentity(plan.file.Get(), info, plan.temporary->Get())) {
        plan.temporary.reset();
        return false;
    }
    if (::fsync(plan.temporary->Get()) != 0) Fail(errno);
    return true;
}

// A regular file or another kind, open as `plan.file`: made ready to be written in place.
void PrepareInPlace(PreparedFile::Plan& plan, bool regular) {
    MakeBlocking(plan.file);
    plan.way = regular ? Way::InPlace : Way::Stream;
    if (regular) ReserveInPlace(plan.file, plan.bytes);
}

void Prepare(PreparedFile::Plan& plan, const std::string& path) {
    if (path.empty()) Fail(ENOENT);
    // A name ending in '/' can only be a folder: refuse it as opening it for writing would.
    if (path.back() == '/') Fail(EISDIR);
    if (const auto held = HeldDescriptor(path)) {
        plan.way = Way::Descriptor;
        plan.descriptor = *held;
        return;
    }
    // Permission bits that grant no write refuse it, even to a user who could override them.
    struct stat before {};
    if (::stat(path.c_str(), &before) == 0 && (before.st_mode & 0222) == 0) Fail(EACCES);

    // The plain open, without emptying the file yet: the kernel follows the links and decides on
    // access (owner, ACLs, read-only mounts, immutable files, protected links). Not waiting for a
    // FIFO's reader: without one it fails rather than hanging the run.
    plan.file.Reset(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (plan.file.Get() < 0) {
        if (errno != ENOENT) Fail(errno);
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            // A link to a file still to be made: the plain open creates it there, and the file is
            // removed again should the call not come to write it.
            plan.file.Reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
            if (plan.file.Get() < 0 || ::fstat(plan.file.Get(), &link) != 0) Fail(errno);
            plan.madeThroughLink = S_ISREG(link.st_mode) && link.st_size == 0 && FindPlace(path, link, plan.place);
            PrepareInPlace(plan, S_ISREG(link.st_mode));
            return;
        }
        // A file that does not exist yet appears whole or not at all.
        plan.way = Way::Create;
        plan.place.folder.Reset(OpenFolderOf(path));
        if (plan.place.folder.Get() == -1) Fail(errno);
        plan.place.name = NameOf(path);
        plan.temporary.emplace();
        if (const int error = FillTemporary(*plan.temporary, plan.place.folder.Get(), plan.bytes)) Fail(error);
        if (::fsync(plan.temporary->Get()) != 0) Fail(errno);
        return;
    }
    struct stat info {};
    if (::fstat(plan.file.Get(), &info) != 0) Fail(errno);
    if ((info.st_mode & 0222) == 0) Fail(EACCES);
    if (S_ISREG(info.st_mode) && PrepareReplacement(plan, path, info)) {
        plan.way = Way::Replace;
        return;
    }
    PrepareInPlace(plan, S_ISREG(info.st_mode));
}

void CommitPlan(PreparedFile::Plan& plan) {
    switch (plan.way) {
        case Way::Descriptor: WriteOnHeldDescriptor(plan.descriptor, plan.bytes); return;
        case Way::Stream: WriteStream(plan.file, plan.bytes); return;
        case Way::InPlace: WriteOverInPlace(plan.file, plan.bytes); return;
        case Way::Create:
            if (const int error = plan.temporary->Commit(plan.place.name)) Fail(error);
            return;
        case Way::Replace: {
            const int error = plan.temporary->Commit(plan.place.name);
            if (error == 0) return;
            // A rename the folder refuses, or a file mounted on its name (EBUSY): written in place.
            if (!IsRefusal(error) && error != EBUSY && error != EXDEV) Fail(error);
            plan.temporary.reset();
            PrepareInPlace(plan, true);
            WriteOverInPlace(plan.file, plan.bytes);
            return;
        }
    }
}

}  // namespace

PreparedFile::PreparedFile(const std::string& path, std::string_view bytes) : plan_(std::make_unique<Plan>()) {
    plan_->bytes = Bytes{bytes};
    Prepare(*plan_, path);
}

PreparedFile::PreparedFile(const std::string& path, FileSource& bytes) : plan_(std::make_unique<Plan>()) {
    plan_->bytes = Bytes{{}, &bytes};
    Prepare(*plan_, path);
}

PreparedFile::~PreparedFile() = default;

bool PreparedFile::Stream() const { return plan_->way == Way::Descriptor || plan_->way == Way::Stream; }

void PreparedFile::Commit() {
    plan_->committed = true;
    CommitPlan(*plan_);
}

void WriteFileSafely(const std::string& path, std::string_view bytes) { PreparedFile(path, bytes).Commit(); }

void WriteFileSafely(const std::string& path, FileSource& bytes) { PreparedFile(path, bytes).Commit(); }

}  // namespace zxmaze
