/*
 * Runs a child with its stdout and stderr on two pipes and gathers both until each reaches its
 * end, then reaps the child for its exit code. One poll loop serves both pipes, because reading
 * them in turn could leave the child blocked on a full one. The same loop uses the poll timeout to
 * send the optional signal on time.
 */
#include "support/Process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace hm::test {

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv, int signalAfterMs, int signal) {
    ProcessResult r;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return r;
    // The extra variables replace inherited ones of the same name.
    auto keyOf = [](const std::string& kv) { return kv.substr(0, kv.find('=')); };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        bool replaced = false;
        // With "A=2" in extraEnv an inherited "A=1" is dropped here, so the child sees A once.
        for (auto& x : extraEnv) replaced = replaced || keyOf(x) == keyOf(kv);
        if (!replaced) env.push_back(kv);
    }
    for (auto& e : extraEnv) env.push_back(e);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails; the caller sees exit code 127.
        _exit(127);
    }
    // While the parent held a write end open, read would never report the end of the output.
    close(outPipe[1]);
    close(errPipe[1]);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    char buf[4096];
    const auto start = std::chrono::steady_clock::now();
    // With no signal asked for, this counts as already sent and poll waits without a limit.
    bool signalled = signalAfterMs <= 0;
    while (open > 0) {
        int wait = -1;
        if (!signalled) {
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start)
                                     .count();
            if (elapsed >= signalAfterMs) {
                kill(pid, signal);
                signalled = true;
            } else {
                // For a signal at 500 ms with 120 ms gone, poll waits at most 380 ms; on timeout
                // the loop comes round and sends it.
                wait = static_cast<int>(signalAfterMs - elapsed);
            }
        }
        const int ready = poll(fds, 2, wait);
        if (ready == 0) continue;
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // POLLHUP can come without POLLIN, and the read that returns 0 is still needed to
            // close the pipe.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                // poll skips negative descriptors, so the other pipe can go on alone.
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by SIGTERM (15) gives 143.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

}  // namespace hm::test
