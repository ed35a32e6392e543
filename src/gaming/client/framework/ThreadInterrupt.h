#pragma once

#include <chrono>
#include <functional>
#include <stop_token>

namespace gaming::client {

// The interrupt of the calling thread. Worker threads (ClientThread, timer and
// executor threads) install their stop token for the length of their body, so
// that blocking waits anywhere below them (queues, sleeps) wake when the
// thread is interrupted. Threads that installed nothing are never interrupted.
class ThreadInterrupt {
public:
    // The calling thread's token; a token with no stop state when none is set.
    static std::stop_token current();
    static bool isInterrupted();
    // Throws InterruptedException when the calling thread has been interrupted.
    static void check();
    // Sleeps for the given time; throws InterruptedException as soon as the
    // calling thread is interrupted (also when it already was).
    static void sleep(std::chrono::milliseconds duration);
    // Sleeps until `done` holds, looking every `look`, for at most `bound`; true when it held.
    // Interrupted as sleep is.
    static bool sleepUntil(const std::function<bool()>& done, std::chrono::milliseconds bound,
                           std::chrono::milliseconds look);

    // Installs a token for the calling thread while in scope.
    class Scope {
    public:
        explicit Scope(std::stop_token token);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::stop_token previous_;
    };
};

}  // namespace gaming::client
