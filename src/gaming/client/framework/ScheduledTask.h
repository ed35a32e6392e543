#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <stop_token>

#include "gaming/client/framework/ClientRunnable.h"

namespace gaming::client {

class Timer;

// The handle of a task scheduled on the Timer: lets the caller cancel it, see
// whether it ran and read the exception it ended with.
class ScheduledTask {
public:
    enum class State { Scheduled, Running, Done, Cancelled };

    explicit ScheduledTask(std::shared_ptr<ClientRunnable> task) : task_(std::move(task)) {}

    // Cancels a task that has not started: it will never run (true). A running
    // task is interrupted when mayInterruptIfRunning, and counts as cancelled
    // (true). A finished or already cancelled task: false.
    bool cancel(bool mayInterruptIfRunning = false);

    State getState() const;
    bool isCancelled() const { return getState() == State::Cancelled; }
    // Ran to its end (normally or with an exception) or was cancelled.
    bool isDone() const;
    // The exception the task's run() ended with; none if it did not throw.
    std::exception_ptr getException() const;
    const std::shared_ptr<ClientRunnable>& getTask() const { return task_; }
    // Waits until isDone(); false when the time ran out first.
    bool waitDone(std::chrono::milliseconds timeout) const;

private:
    friend class Timer;
    // Timer side: moves Scheduled to Running; false when cancelled meanwhile.
    bool beginRun(std::stop_source interrupt);
    void endRun(std::exception_ptr error);

    const std::shared_ptr<ClientRunnable> task_;
    mutable std::mutex mutex_;
    mutable std::condition_variable doneCv_;
    State state_ = State::Scheduled;
    bool finished_ = false;  // set when the run has returned, also for a task cancelled while running
    std::stop_source interrupt_{std::nostopstate};
    std::exception_ptr error_;
};

}  // namespace gaming::client
