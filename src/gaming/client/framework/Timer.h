#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <vector>

#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/framework/ScheduledTask.h"

namespace gaming::client {

// The shared pool for delayed one-shot work: a fixed number of threads (five
// for the shared instance) that run each task once its delay has passed.
// Tasks due at the same time start together, up to the pool's size; the rest
// start as threads become free, earliest due first, then in scheduling order.
// The pool's threads are not client workers (not in "Client Threads").
class Timer {
public:
    // The shared instance, created with 5 threads on first call. It lives for
    // the rest of the process; once shut down it stays so.
    static Timer& getInstance();

    explicit Timer(int size);
    // Shuts the pool down (as shutdownNow) and waits for its threads.
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Runs task once on a pool thread after delayMillis (a delay of 0 or less
    // counts as 1 millisecond). Throws RejectedExecutionException after
    // shutdownNow. An exception from the task is kept in the handle and logged.
    std::shared_ptr<ScheduledTask> scheduleTimer(int64_t delayMillis, std::shared_ptr<ClientRunnable> task);
    std::shared_ptr<ScheduledTask> scheduleTimer(int64_t delayMillis, std::string name,
                                                 std::function<void()> fn);

    // Stops the pool at once: running tasks are interrupted, queued ones are
    // dropped and returned (in due order; cancelled ones are left out).
    std::vector<std::shared_ptr<ClientRunnable>> shutdownNow();
    bool isShutdown() const;
    // Waits until every pool thread has ended after a shut-down.
    bool awaitTermination(std::chrono::milliseconds timeout);

    int getPoolSize() const { return static_cast<int>(workers_.size()); }

private:
    struct Entry {
        std::chrono::steady_clock::time_point due;
        uint64_t seq;
        std::shared_ptr<ScheduledTask> handle;
        bool operator>(const Entry& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    void workerLoop(std::stop_token token);

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue_;
    uint64_t nextSeq_ = 0;
    bool shutdown_ = false;
    int running_ = 0;  // worker loops not yet ended
    std::condition_variable_any terminated_;
    std::vector<std::jthread> workers_;
};

}  // namespace gaming::client
