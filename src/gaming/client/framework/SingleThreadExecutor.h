#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gaming/client/framework/ClientRunnable.h"

namespace gaming::client {

// One thread that runs the tasks handed to it one at a time, in the order they
// were handed over. An exception from a task is logged and the next task runs.
class SingleThreadExecutor {
public:
    explicit SingleThreadExecutor(std::string name);
    // Shuts down at once (as shutdownNow) and waits for the thread.
    ~SingleThreadExecutor();
    SingleThreadExecutor(const SingleThreadExecutor&) = delete;
    SingleThreadExecutor& operator=(const SingleThreadExecutor&) = delete;

    const std::string& getName() const { return name_; }

    // Queues the task; throws RejectedExecutionException after a shut-down.
    void execute(std::shared_ptr<ClientRunnable> task);
    void execute(std::string name, std::function<void()> fn);

    // Runs what is queued, then ends; refuses new tasks from now on.
    void shutdown();
    // Ends at once: interrupts the running task, returns the queued ones.
    std::vector<std::shared_ptr<ClientRunnable>> shutdownNow();
    bool isShutdown() const;
    // Shut down and the thread has ended.
    bool isTerminated() const;
    bool awaitTermination(std::chrono::milliseconds timeout);

    // Runs one task taken from the queue of the executor named: an interruption (a shutdownNow)
    // ends it quietly, any other failure is logged, and the executor goes on with the next.
    static void runQueued(ClientRunnable& task, const std::string& executorName);

private:
    void loop(std::stop_token token);

    const std::string name_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::shared_ptr<ClientRunnable>> queue_;
    bool shutdown_ = false;
    bool terminated_ = false;
    std::jthread thread_;
};

}  // namespace gaming::client
