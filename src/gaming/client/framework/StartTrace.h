#pragma once

// GC_START_TRACE=<file>: one line per step of the client's start and of its login, appended to
// the file as "<monotonic clock in seconds, to the ms> <step>[ <detail>]", for a driver
// (bench/idle) that tells where the time to the first screens goes. Without the variable each
// call is one test of a flag. Header only: the movie engine's module writes to the same file
// without linking the client. Details never carry what a user typed: steps name messages and
// movies, not values.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace gaming::client {

inline int startTraceFile() {
    static const int fd = [] {
        const char* path = std::getenv("GC_START_TRACE");
        return path && *path ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }();
    return fd;
}

inline void startTrace(std::string_view step, std::string_view detail = {}) {
    const int fd = startTraceFile();
    if (fd < 0) return;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    char stamp[32];
    const int n = std::snprintf(stamp, sizeof stamp, "%lld.%03ld ", static_cast<long long>(now.tv_sec),
                                now.tv_nsec / 1000000);
    std::string line(stamp, n > 0 ? static_cast<size_t>(n) : 0);
    line.append(step);
    if (!detail.empty()) line.append(" ").append(detail);
    line.push_back('\n');
    // One write per line with O_APPEND: lines of several threads and processes do not mix.
    (void)!::write(fd, line.data(), line.size());
}

}  // namespace gaming::client
