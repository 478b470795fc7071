#include "support/process_faults.hpp"

#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace zxmaze::testing {
namespace {

#if defined(__x86_64__)
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned kArch = 0;
#endif

std::string Why(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::string RefuseUnnamedTemporaryFiles() {
    if (kArch == 0) return "no seccomp filter written for this architecture";
    // The flags are the third argument of openat and the second of open; only their low 32 bits
    // hold flags, and those come first on a little-endian machine.
    // O_TMPFILE is a bit of its own together with O_DIRECTORY: only its own bit tells it apart.
    constexpr unsigned kUnnamedBit = static_cast<unsigned>(O_TMPFILE & ~O_DIRECTORY);
    constexpr auto kLow = [](int argument) {
        return static_cast<unsigned>(offsetof(seccomp_data, args) + static_cast<unsigned>(argument) * sizeof(__u64));
    };
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 0, 7),  // another architecture: allow
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 1, 0),
#ifdef __NR_open
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_open, 2, 4),
#else
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ~0U, 2, 4),
#endif
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kLow(2)),
        BPF_JUMP(BPF_JMP | BPF_JA, 1, 0, 0),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kLow(1)),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamedBit, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)),
    };
    // Jumps count from the instruction after them: 1 goes to 9 (allow) for another architecture;
    // 3 to 5 for openat; 4 to 7 for open, else to 9; 6 on to 8; 8 to 10 (deny) when O_TMPFILE is set.
    sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return Why("no_new_privs");
    if (::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) != 0) return Why("seccomp");
    return "";
}

std::string HideProc() {
    if (::unshare(CLONE_NEWNS) != 0) return Why("unshare(CLONE_NEWNS), needs root");
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return Why("making / private");
    if (::mount("none", "/proc", "tmpfs", MS_RDONLY, "size=4k") != 0) return Why("covering /proc");
    return "";
}

std::string BecomeNobody() {
    if (::geteuid() != 0) return "needs root to become nobody";
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) return Why("becoming nobody");
    return "";
}

}  // namespace zxmaze::testing
