#pragma once
// A program started in the background (argument vector, no shell) that can be waited for with
// a time-out and ended by its id. Its output goes where ours goes, or to a file. It leads a
// process group of its own and dies with our process (support/Spawn.h).

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

class ChildProcess {
public:
    struct Status {
        bool exited = false;  // false: ended by a signal
        int code = -1;        // exit code, or the signal
    };

    // Throws std::runtime_error when the program cannot be started. extraEnv adds
    // "NAME=value" entries to our environment; output, when set, receives standard output and
    // error. With pipeInput the child reads what writeInput sends; otherwise nothing.
    ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& workDir,
                 const std::vector<std::string>& extraEnv = {}, const std::filesystem::path& output = {},
                 bool pipeInput = false);
    // Kills the child's whole process group (the child and what it started and left behind)
    // and reaps the child.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The status once the child has ended; none when it still runs after the time-out. The
    // ended child is reaped only by the destructor.
    std::optional<Status> wait(std::chrono::milliseconds timeout);
    bool running();
    void signal(int sig);
    bool writeInput(const std::string& text);
    // The child sees the end of its input.
    void closeInput();

private:
    pid_t pid_ = -1;
    int input_ = -1;
    std::optional<Status> status_;
};

}  // namespace sandbox
