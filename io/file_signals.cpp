#include "io/file_signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace zxmaze {

void ReportFileErrorsInsteadOfSignals() {
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// A signal handler can reach nothing but globals, so the name to remove lives here, for the one
// RemoveOnSignal there may be. The handler only reads it, and only while `armed` says it is whole.
struct PendingRemoval {
    volatile std::sig_atomic_t armed = 0;
    int folder = -1;
    char name[64] = {};
    struct sigaction previous[kSignalCount] = {};
    bool installed[kSignalCount] = {};
    int users = 0;  // how many RemoveOnSignal and RemovalHandlersKept need the handlers
};

PendingRemoval pending;

// Async-signal-safe only: unlinkat, sigaction and raise. The signal is blocked while this runs,
// so the raised one waits until the handler returns and then meets the previous action.
void RemoveThenResignal(int signal) {
    if (pending.armed != 0) {
        ::unlinkat(pending.folder, pending.name, 0);
        pending.armed = 0;
    }
    for (int i = 0; i < kSignalCount; ++i) {
        if (kEndingSignals[i] == signal) ::sigaction(signal, &pending.previous[i], nullptr);
    }
    ::raise(signal);
}

void InstallHandlers() {
    struct sigaction action {};
    action.sa_handler = RemoveThenResignal;
    sigemptyset(&action.sa_mask);
    for (int signal : kEndingSignals) sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kSignalCount; ++i) {
        pending.installed[i] = false;
        if (::sigaction(kEndingSignals[i], nullptr, &pending.previous[i]) != 0) continue;
        if (pending.previous[i].sa_handler == SIG_IGN) continue;  // nohup and the like: stays ignored
        pending.installed[i] = ::sigaction(kEndingSignals[i], &action, nullptr) == 0;
    }
}

void RestoreHandlers() {
    for (int i = 0; i < kSignalCount; ++i) {
        if (pending.installed[i]) ::sigaction(kEndingSignals[i], &pending.previous[i], nullptr);
        pending.installed[i] = false;
    }
}

void Use() {
    if (pending.users++ == 0) InstallHandlers();
}

void Release() {
    if (--pending.users == 0) RestoreHandlers();
}

}  // namespace

RemoveOnSignal::RemoveOnSignal() {
    pending.armed = 0;
    Use();
}

RemoveOnSignal::~RemoveOnSignal() {
    pending.armed = 0;
    Release();
}

RemovalHandlersKept::RemovalHandlersKept() { Use(); }

RemovalHandlersKept::~RemovalHandlersKept() { Release(); }

void RemoveOnSignal::Arm(int folder, const char* name) {
    pending.armed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    pending.folder = folder;
    std::strncpy(pending.name, name, sizeof pending.name - 1);
    pending.name[sizeof pending.name - 1] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);  // the name is whole before it is armed
    pending.armed = 1;
}

void RemoveOnSignal::Disarm() { pending.armed = 0; }

}  // namespace zxmaze
