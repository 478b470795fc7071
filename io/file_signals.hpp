#pragma once

namespace zxmaze {

// Two signals would end the process in the middle of writing a file, before it could say what
// went wrong: past a file-size limit (ulimit -f), and writing into a pipe whose reader has gone (a
// FIFO as the listing). Ignored, the write fails with EFBIG ("Disk full") or EPIPE ("Broken pipe")
// instead, and the run stops with that message like any other file error. Call once at start-up.
void ReportFileErrorsInsteadOfSignals();

// While one lives and is armed, the temporary file `name` in the folder open as `folder` is
// removed when SIGINT, SIGTERM, SIGHUP or SIGQUIT arrives; the signal then does what it did before
// (for most programs: end the process, with the signal as its status). Signals the process
// ignores stay ignored. The writer keeps one armed while its temporary file has a name; a few may
// live at once (the files of a call made ready together, up to kMaxPendingRemovals), on one thread.
inline constexpr int kMaxPendingRemovals = 8;

class RemoveOnSignal {
public:
    RemoveOnSignal();
    ~RemoveOnSignal();
    RemoveOnSignal(const RemoveOnSignal&) = delete;
    RemoveOnSignal& operator=(const RemoveOnSignal&) = delete;

    // `name` must be shorter than 64 bytes; it is copied. Arm before the name is made.
    void Arm(int folder, const char* name);
    void Disarm();

private:
    int slot_ = -1;  // its place among the pending removals; -1 when all were taken (nothing removed)
};

// While one lives, the handlers that RemoveOnSignal needs stay installed between files, so a call
// that writes a thousand files installs them once instead of twice per file (eight system calls
// each time). A signal that arrives while no temporary file is armed does what it did before.
class RemovalHandlersKept {
public:
    RemovalHandlersKept();
    ~RemovalHandlersKept();
    RemovalHandlersKept(const RemovalHandlersKept&) = delete;
    RemovalHandlersKept& operator=(const RemovalHandlersKept&) = delete;
};

}  // namespace zxmaze
