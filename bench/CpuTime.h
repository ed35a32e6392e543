#pragma once
// Processor time, which a benchmark compares where the wall clock of a shared machine would count
// the waits for a core.
#include <ctime>

namespace cputime {

inline double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
// Of every thread of the process.
inline double processSeconds() {
    return seconds(CLOCK_PROCESS_CPUTIME_ID);
}
// Of the calling thread.
inline double threadSeconds() {
    return seconds(CLOCK_THREAD_CPUTIME_ID);
}

}  // namespace cputime
