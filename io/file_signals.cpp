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

// A signal handler can reach nothing but globals, so the names to remove live here, one slot for
// each RemoveOnSignal there may be at once. The handler only reads a slot, and only while its
// `armed` says it is whole.
struct RemovalSlot {
    volatile std::sig_atomic_t armed = 0;
    int folder = -1;
    char name[64] = {};
    bool taken = false;  // by a living RemoveOnSignal; read and written on the writer's thread only
};

struct PendingRemoval {
    RemovalSlot slots[kMaxPendingRemovals];
    struct sigaction previous[kSignalCount] = {};
    bool installed[kSignalCount] = {};
    int users = 0;  // how many RemoveOnSignal and RemovalHandlersKept need the handlers
};

PendingRemoval pending;

// Async-signal-safe only: unlinkat, sigaction and raise. The signal is blocked while this runs,
// so the raised one waits until the handler returns and then meets the previous action.
void RemoveThenResignal(int signal) {
    for (RemovalSlot& slot : pending.slots) {
        if (slot.armed == 0) continue;
        ::unlinkat(slot.folder, slot.name, 0);
        slot.armed = 0;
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
    for (int i = 0; i < kMaxPendingRemovals; ++i) {
        RemovalSlot& slot = pending.slots[static_cast<std::size_t>(i)];
        if (slot.taken) continue;
        slot.taken = true;
        slot.armed = 0;
        slot_ = i;
        break;
    }
    Use();
}

RemoveOnSignal::~RemoveOnSignal() {
    if (slot_ >= 0) {
        pending.slots[static_cast<std::size_t>(slot_)].armed = 0;
        pending.slots[static_cast<std::size_t>(slot_)].taken = false;
    }
    Release();
}

RemovalHandlersKept::RemovalHandlersKept() { Use(); }

RemovalHandlersKept::~RemovalHandlersKept() { Release(); }

void RemoveOnSignal::Arm(int folder, const char* name) {
    if (slot_ < 0) return;
    RemovalSlot& slot = pending.slots[static_cast<std::size_t>(slot_)];
    slot.armed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.folder = folder;
    std::strncpy(slot.name, name, sizeof slot.name - 1);
    slot.name[sizeof slot.name - 1] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);  // the name is whole before it is armed
    slot.armed = 1;
}

void RemoveOnSignal::Disarm() {
    if (slot_ >= 0) pending.slots[static_cast<std::size_t>(slot_)].armed = 0;
}

}  // namespace zxmaze
