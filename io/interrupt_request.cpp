#include "io/interrupt_request.hpp"

#include <csignal>

namespace zxmaze {
namespace {

// A signal handler can reach nothing but globals: the flag and the action to restore live here,
// for the one InterruptRequest there may be.
volatile std::sig_atomic_t asked = 0;
struct sigaction previous {};
bool installed = false;

// Async-signal-safe only: sigaction and raise. SIGINT is blocked while this runs, so the raised
// one waits until the handler returns and then meets the previous action.
void NoteInterrupt(int signal) {
    if (asked == 0) {
        asked = 1;
        return;
    }
    ::sigaction(signal, &previous, nullptr);
    ::raise(signal);
}

}  // namespace

InterruptRequest::InterruptRequest() {
    asked = 0;
    installed = false;
    if (::sigaction(SIGINT, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    installed = ::sigaction(SIGINT, &action, nullptr) == 0;
}

InterruptRequest::~InterruptRequest() {
    if (installed) ::sigaction(SIGINT, &previous, nullptr);
    installed = false;
}

bool InterruptRequest::Asked() const { return asked != 0; }

}  // namespace zxmaze
