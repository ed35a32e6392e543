#pragma once

#include <stdexcept>

namespace gaming::client {

// Thrown by an interruptible wait (BlockingQueue, ThreadInterrupt::sleep) when
// the waiting thread has been interrupted. Workers catch it and read their
// shutdown flag.
class InterruptedException : public std::runtime_error {
public:
    InterruptedException() : std::runtime_error("interrupted") {}
};

}  // namespace gaming::client
