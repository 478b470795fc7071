#pragma once

namespace zxmaze {

// While one lives, Ctrl-C (SIGINT) does not end the process at once: the first only sets a flag
// that Asked() reads, so a long task can stop between two of its steps and leave every file it
// writes whole; a second does what SIGINT did before (the file writer's handler, which removes a
// temporary file and ends the process). A SIGINT the process ignores stays ignored. One at a time.
class InterruptRequest {
public:
    InterruptRequest();
    ~InterruptRequest();
    InterruptRequest(const InterruptRequest&) = delete;
    InterruptRequest& operator=(const InterruptRequest&) = delete;

    bool Asked() const;
};

}  // namespace zxmaze
