/*
 * Starts a program in a forked child, after the child has set its descriptors, folder, file size
 * limit and user. The parent then reads stdout and stderr together with poll. Reading ends when
 * both pipes close, when the deadline passes, or at the first line when readOneLine is set. Last,
 * it reaps the child and records how it ended.
 */
#include "support/program_run.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace zxmaze::testing {

ProcessRun RunProgram(const std::string& program, const std::filesystem::path& dir,
                      const std::vector<std::string>& args, const ProcessSetup& setup) {
    int out[2];
    int err[2];
    // Both pipe ends are close-on-exec, so the program keeps only the dup2 copies. A failure here
    // returns a run with status -1.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
    std::vector<std::string> storage = {program};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        if (setup.stdoutFd == -2) {
            ::close(1);
        } else {
            ::dup2(setup.stdoutFd >= 0 ? setup.stdoutFd : out[1], 1);  // the copies lose close-on-exec
        }
        ::dup2(setup.stderrFd >= 0 ? setup.stderrFd : err[1], 2);
        if (setup.stdinFd >= 0) ::dup2(setup.stdinFd, 0);
        ::signal(SIGPIPE, SIG_DFL);
        // Exit codes 120 to 123 each name the set-up step that failed in the child.
        if (::chdir(dir.c_str()) != 0) ::_exit(120);
        if (setup.fileSizeLimit) {
            const rlimit limit{*setup.fileSizeLimit, *setup.fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(121);
        }
        if (setup.user) {
            // group is read whenever user is set, so both must be given together.
            if (::setgroups(0, nullptr) != 0 || ::setgid(*setup.group) != 0 || ::setuid(*setup.user) != 0) ::_exit(122);
        }
        ::execv(argv[0], argv.data());
        ::_exit(123);
    }
    ::close(out[1]);
    ::close(err[1]);
    ProcessRun run;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&run.out, &run.err};
    int open = 2;
    // The minute counts from the start of reading. Each poll waits at most a second, so the
    // deadline is still checked when nothing arrives.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (open > 0 && std::chrono::steady_clock::now() < deadline && ::poll(fds, 2, 1000) >= 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) texts[i]->append(buffer, static_cast<std::size_t>(got));
            // Closing the stdout pipe early makes the program's next write raise SIGPIPE, which
            // the child set to its default action.
            if (got <= 0 || (i == 0 && setup.readOneLine && run.out.find('\n') != std::string::npos)) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // When the deadline cut reading short, the kill lets the waitpid below return.
    if (open > 0) ::kill(child, SIGKILL);  // it ran on although its reader had gone
    for (auto& fd : fds) {
        if (fd.fd >= 0) ::close(fd.fd);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}

}  // namespace zxmaze::testing
