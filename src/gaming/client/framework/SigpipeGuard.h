#pragma once

#include <signal.h>

namespace gaming::client {

// A write to a socket or pipe whose reader has gone raises SIGPIPE, which would end the process.
// The signal is held back on the calling thread for the guard's scope and a pending one is
// consumed, so the write sees EPIPE instead.
class SigpipeGuard {
public:
    SigpipeGuard();
    ~SigpipeGuard();
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

private:
    sigset_t pipeSet{};
    sigset_t previous{};
    bool wasPending = false;
};

}  // namespace gaming::client
