#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace gaming::client {

// Runs a program as a child process: an argument vector (never a shell), the
// environment and working folder of the client, standard input from
// /dev/null, standard error discarded. Its standard output is read up to a
// bound; a child that outlives the time-out or writes past the bound is
// killed. Throws std::runtime_error when the program cannot be started.
class ProcessRunner {
public:
    struct Result {
        std::string output;  // standard output as read (at most maxOutput bytes)
        int exitCode = -1;   // -1 when killed or ended by a signal
        bool timedOut = false;
        bool truncated = false;  // output went past maxOutput
    };

    static Result run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      std::chrono::milliseconds timeout, size_t maxOutput, bool readOutput = true);
};

}  // namespace gaming::client
