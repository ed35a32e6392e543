#pragma once

#include <malloc.h>

namespace gaming::client {

// The allocator's thresholds, set once at start-up before any thread is made.
//
// They are fixed at glibc's own ceilings rather than left to move with the
// last block freed: a game list of many rows frees tens of megabytes at once
// when the next listing replaces it. With moving thresholds the freed top of
// the heap went back to the system after each refresh, and the next listing
// faulted it in again page by page (a hundred thousand rows: some 20,000 page
// faults, more than half of the refresh). Blocks under 32 MB now come from
// the heap, and up to 128 MB freed at its top is kept for the next refresh;
// a client that never holds that much keeps no more than before.
inline void applyAllocatorSettings() {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
}

}  // namespace gaming::client
