/*
 * Owns one child program from start to reaping: the constructor spawns it and the destructor kills
 * its group and collects it. In between, wait() polls and keeps the first end it sees in status_,
 * which running() and signal() consult through it. input_ holds the write end of the child's input
 * pipe, or -1 when there is none.
 */
#include "ChildProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

#include "support/Spawn.h"

namespace sandbox {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& workDir,
                           const std::vector<std::string>& extraEnv, const std::filesystem::path& output,
                           bool pipeInput) {
    if (argv.empty()) throw std::runtime_error("No program to start");
    int in[2] = {-1, -1};
    if (pipeInput && ::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("No pipe for " + argv[0]);
    testsupport::SpawnRequest request;
    request.argv = argv;
    request.workDir = workDir.string();
    request.env = testsupport::environmentWith(extraEnv);
    request.input = in[0];
    request.outputFile = output.string();
    pid_ = testsupport::spawnOwned(request);
    // Our copy of the read end must go, or writes would not fail once the child is gone. This
    // comes before the pid check so that a failed start leaks neither end.
    if (pipeInput) {
        ::close(in[0]);
        input_ = in[1];
    }
    if (pid_ < 0) {
        closeInput();
        throw std::runtime_error("Unable to start " + argv[0]);
    }
}

ChildProcess::~ChildProcess() {
    closeInput();
    // The whole group: what the child started and left behind goes with it. The child is not
    // reaped before this (wait only looks), so the group's id is still its own.
    testsupport::killGroup(pid_);
    wait(std::chrono::seconds(30));
    // Without a status waitpid could block, so it is skipped after the 30 seconds.
    if (status_) {
        int st = 0;
        ::waitpid(pid_, &st, 0);
    }
}

std::optional<ChildProcess::Status> ChildProcess::wait(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
        // Looks without reaping: the ended child keeps its id, and with it the group's, until
        // the destructor has ended the group.
        siginfo_t info{};
        int r;
        do {
            r = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT);
        } while (r < 0 && errno == EINTR);
        // With WNOHANG a child still running also gives 0, but leaves si_pid at the zero set
        // above.
        if (r == 0 && info.si_pid == pid_) {
            Status s;
            s.exited = info.si_code == CLD_EXITED;
            // Exit code 3 gives {true, 3}; death by SIGKILL gives {false, 9}.
            s.code = info.si_status;
            status_ = s;
            break;
        }
        if (r < 0) {
            // A failed look counts as ended, with code -1, so callers stop polling.
            status_ = Status{};
            break;
        }
        // Checked after the look, so a zero time-out still looks once.
        if (std::chrono::steady_clock::now() >= end) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
}

bool ChildProcess::running() {
    return !wait(std::chrono::milliseconds(0));
}

bool ChildProcess::writeInput(const std::string& text) {
    size_t done = 0;
    while (input_ >= 0 && done < text.size()) {
        ssize_t n = ::write(input_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    // False without an open pipe, even for empty text.
    return input_ >= 0;
}

void ChildProcess::closeInput() {
    if (input_ >= 0) ::close(input_);
    // Makes a second call harmless; the destructor always makes one.
    input_ = -1;
}

void ChildProcess::signal(int sig) {
    if (running()) ::kill(pid_, sig);
}

}  // namespace sandbox
