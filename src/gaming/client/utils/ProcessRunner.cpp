/*
 * Spawns one child with posix_spawn, drains its standard output through a pipe and reaps it, all
 * under a single deadline. The order is fixed: prepare file actions and arguments, read until end
 * of file, the limit or the deadline, then wait for the exit. The killed flag carries over from
 * reading to waiting, so the signal goes out at most once and no exit code is reported for a child
 * killed here.
 */
#include "gaming/client/utils/ProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace gaming::client {

ProcessRunner::Result ProcessRunner::run(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments,
                                         std::chrono::milliseconds timeout, size_t maxOutput,
                                         bool readOutput) {
    Result result;
    int pipeFds[2] = {-1, -1};
    // Both ends close on exec, so other children started meanwhile do not inherit them. The copy
    // that dup2 puts on descriptor 1 does not carry the flag and stays open in the child.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("Unable to create a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (readOutput) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The child gets none of the client's sockets or files.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    std::string path = program.string();
    std::vector<char*> argv;
    argv.push_back(path.data());
    // argv needs writable char pointers, so the arguments are copied. args must neither grow nor
    // go away before posix_spawn returns, as argv points into its strings.
    std::vector<std::string> args(arguments);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    // The error comes back as the return value and not in errno, hence strerror(rc) below.
    int rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        throw std::runtime_error("Cannot run program \"" + program.filename().string() +
                                 "\": " + std::strerror(rc));
    }

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool killed = false;
    auto killChild = [&] {
        if (!killed) ::kill(pid, SIGKILL);
        killed = true;
    };
    char buf[4096];
    bool open = readOutput;
    // End of file can arrive only because the parent has closed its own write end above.
    while (open) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            killChild();
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        // Waiting at most 1000 ms a turn keeps a very long time-out within int; the loop then
        // checks the deadline again.
        int pr = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
        if (pr < 0 && errno != EINTR) break;
        if (pr <= 0) continue;
        ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Output never exceeds maxOutput, so this cannot wrap. With maxOutput 5000 and two reads
        // of 4096, room is 5000 and then 904; the second read adds 904 bytes and sets truncated.
        size_t room = maxOutput - result.output.size();
        result.output.append(buf, std::min(room, static_cast<size_t>(n)));
        if (static_cast<size_t>(n) > room) {
            result.truncated = true;
            killChild();
            break;
        }
    }
    ::close(pipeFds[0]);

    int status = 0;
    // The child may still run after closing its output, or was never read from, so the exit is
    // polled against the same deadline.
    while (true) {
        pid_t w = ::waitpid(pid, &status, WNOHANG);
        if (w == pid) break;
        if (w < 0 && errno != EINTR) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            // A child already killed for writing too much does not count as timed out.
            result.timedOut = result.timedOut || !killed;
            killChild();
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!killed && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

}  // namespace gaming::client
