/*
 * Keeps one write descriptor per path for character devices: it is opened on the first Write and
 * reused by every later one. A path that is no device is stored as -1, so later calls return false
 * without looking again. The destructor closes every held descriptor.
 */
#include "io/held_devices.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/maze_error.hpp"
#include "io/io_error.hpp"

namespace zxmaze {
namespace {

[[noreturn]] void Fail(int errnoValue) { throw MazeError(IoErrorMessage(errnoValue)); }

// The device open for writing, as WriteFileSafely opens one: permission bits that grant no write
// refuse it; the open does not wait (a modem line), and the writes then do.
int OpenDevice(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) Fail(errno);
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if ((info.st_mode & 0222) == 0) {
        error = EACCES;
    } else {
        const int flags = ::fcntl(fd, F_GETFL);
        // Clearing O_NONBLOCK makes later writes wait rather than fail with EAGAIN; if either
        // fcntl fails, the descriptor is closed before the throw.
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) error = errno;
    }
    if (error != 0) {
        ::close(fd);
        Fail(error);
    }
    return fd;
}

}  // namespace

HeldDevices::~HeldDevices() {
    for (const auto& [path, fd] : descriptors_) {
        if (fd >= 0) ::close(fd);
    }
}

bool HeldDevices::Write(const std::string& path, std::string_view bytes) {
    auto found = descriptors_.find(path);
    if (found == descriptors_.end()) {
        struct stat info {};
        // lstat, not stat, so a symbolic link to a device counts as no device and the call returns
        // false.
        const bool device = ::lstat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
        if (device && (info.st_mode & 0222) == 0) Fail(EACCES);
        found = descriptors_.emplace(path, device ? OpenDevice(path) : -1).first;
    }
    const int fd = found->second;
    if (fd < 0) return false;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            // An interrupted write is retried, and a short write leaves the rest for the next
            // pass.
            if (errno == EINTR) continue;
            Fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace zxmaze
