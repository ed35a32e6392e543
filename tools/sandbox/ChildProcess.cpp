#include "ChildProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

extern char** environ;

namespace sandbox {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& workDir,
                           const std::vector<std::string>& extraEnv, const std::filesystem::path& output,
                           bool pipeInput) {
    if (argv.empty()) throw std::runtime_error("No program to start");
    int in[2] = {-1, -1};
    if (pipeInput && ::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("No pipe for " + argv[0]);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (pipeInput)
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    else
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (!output.empty()) {
        posix_spawn_file_actions_addopen(&fa, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&fa, 1, 2);
    }
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&fa, workDir.c_str());
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // An entry of extraEnv replaces ours of the same name: the first of two would win.
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const auto& x : extraEnv) replaced = replaced || x.compare(0, name.size(), name) == 0;
        if (!replaced) envStore.push_back(entry);
    }
    for (const auto& e : extraEnv) envStore.push_back(e);
    std::vector<char*> env;
    for (auto& e : envStore) env.push_back(e.data());
    env.push_back(nullptr);
    // The child starts with no signal blocked or ignored, whatever our threads do with theirs.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    int rc = posix_spawn(&pid_, args[0], &fa, &attr, args.data(), env.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    if (pipeInput) {
        ::close(in[0]);
        input_ = in[1];
    }
    if (rc != 0) {
        closeInput();
        throw std::runtime_error("Unable to start " + argv[0]);
    }
}

ChildProcess::~ChildProcess() {
    closeInput();
    if (running()) {
        ::kill(pid_, SIGKILL);
        wait(std::chrono::seconds(30));
    }
}

std::optional<ChildProcess::Status> ChildProcess::wait(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!status_) {
        int st = 0;
        pid_t r = ::waitpid(pid_, &st, WNOHANG);
        if (r == pid_) {
            Status s;
            s.exited = WIFEXITED(st);
            s.code = s.exited ? WEXITSTATUS(st) : WTERMSIG(st);
            status_ = s;
            break;
        }
        if (r < 0) {
            status_ = Status{};
            break;
        }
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
    return input_ >= 0;
}

void ChildProcess::closeInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
}

void ChildProcess::signal(int sig) {
    if (running()) ::kill(pid_, sig);
}

}  // namespace sandbox
