/*
 * Keeps one stop token per thread and turns a stop request on it into an InterruptedException.
 * Scope puts a token in place and restores the one before it, so scopes nest; the sleeps wait on
 * whichever token is current.
 */
#include "gaming/client/framework/ThreadInterrupt.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "gaming/client/framework/InterruptedException.h"

namespace gaming::client {

namespace {
thread_local std::stop_token currentToken;
}

std::stop_token ThreadInterrupt::current() {
    return currentToken;
}

bool ThreadInterrupt::isInterrupted() {
    return currentToken.stop_requested();
}

void ThreadInterrupt::check() {
    if (currentToken.stop_requested()) throw InterruptedException();
}

void ThreadInterrupt::sleep(std::chrono::milliseconds duration) {
    check();
    std::mutex m;
    std::condition_variable_any cv;
    std::unique_lock lock(m);
    // The predicate never holds, so a spurious wake goes back to waiting; only the time or a stop
    // request ends the wait, and the check below tells which.
    cv.wait_for(lock, currentToken, duration, [] { return false; });
    check();
}

bool ThreadInterrupt::sleepUntil(const std::function<bool()>& done, std::chrono::milliseconds bound,
                                 std::chrono::milliseconds look) {
    using namespace std::chrono;
    const auto end = steady_clock::now() + bound;
    for (auto now = steady_clock::now();; now = steady_clock::now()) {
        if (done()) return true;
        if (now >= end) return false;
        // With a bound of 250 ms and a look of 100, the sleeps are about 100, 100 and 50.
        sleep(std::min(duration_cast<milliseconds>(end - now), look));
    }
}

ThreadInterrupt::Scope::Scope(std::stop_token token) : previous_(std::move(currentToken)) {
    currentToken = std::move(token);
}

ThreadInterrupt::Scope::~Scope() {
    currentToken = std::move(previous_);
}

}  // namespace gaming::client
