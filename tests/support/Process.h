#pragma once
// Runs a program as a child process for tests: argument vector, working
// folder, extra environment, a time-out after which the child and what it
// started are killed, and its standard output and error collected. The child
// leads its own process group and dies with the test (Spawn.h).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Spawn.h"

namespace testsupport {

struct ProcessResult {
    bool exited = false;  // ended on its own (not killed by the time-out)
    int exitCode = -1;    // exit status when exited normally
    int signal = 0;       // signal that ended it, if any
    std::string out;
    std::string err;
    rusage usage{};  // the child's own resources (its processor time, its peak memory)
};

// User and system processor seconds of a finished child.
inline double cpuSeconds(const rusage& u) {
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& workDir,
                                int timeoutSeconds, const std::vector<std::string>& extraEnv = {}) {
    ProcessResult r;
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return r;
    SpawnRequest request;
    request.argv = argv;
    request.workDir = workDir;
    request.env = environmentWith(extraEnv);
    request.output = outPipe[1];
    request.error = errPipe[1];
    const pid_t pid = spawnOwned(request);
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid < 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        r.err = "spawn failed";
        return r;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    bool outOpen = true, errOpen = true, killed = false;
    char buf[4096];
    while (outOpen || errOpen) {
        pollfd fds[2] = {{outOpen ? outPipe[0] : -1, POLLIN, 0}, {errOpen ? errPipe[0] : -1, POLLIN, 0}};
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count());
        if (left <= 0) {
            killGroup(pid);
            killed = true;
            break;
        }
        if (poll(fds, 2, left) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                (i == 0 ? outOpen : errOpen) = false;
            } else {
                (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
            }
        }
    }
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    while (true) {
        pid_t w = wait4(pid, &status, killed ? 0 : WNOHANG, &r.usage);
        if (w == pid) break;
        if (w < 0) return r;
        if (std::chrono::steady_clock::now() > deadline) {
            killGroup(pid);
            killed = true;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (WIFEXITED(status)) {
        r.exited = !killed;
        r.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.signal = WTERMSIG(status);
    }
    return r;
}

}  // namespace testsupport
