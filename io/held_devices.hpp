#pragma once

#include <map>
#include <string>
#include <string_view>

namespace zxmaze {

// The character devices (/dev/null, a terminal) that a call writes run after run under one name,
// each opened once, as WriteFileSafely opens a device, and then written in place every run: a
// device has no content to replace, so it needs no temporary file and no sync, and opening it
// again for every run would cost six system calls a run. Only a name that is itself the device
// node is held; a link to one (/dev/stdout, /dev/fd/N) is left to WriteFileSafely, which writes
// on the descriptor it names. Closed when this goes: a device takes or refuses the bytes at the write
// itself, so the close has nothing left to report.
class HeldDevices {
public:
    HeldDevices() = default;
    ~HeldDevices();
    HeldDevices(const HeldDevices&) = delete;
    HeldDevices& operator=(const HeldDevices&) = delete;

    // Writes `bytes` to the device named `path` and returns true; false, having written nothing,
    // when `path` names no character device (the caller then writes it as a file). What a path is
    // is looked at once per call. Throws MazeError with the user's message when the device cannot
    // be opened or written.
    bool Write(const std::string& path, std::string_view bytes);

private:
    std::map<std::string, int> descriptors_;  // per path: the open device, or -1 for no device
};

}  // namespace zxmaze
