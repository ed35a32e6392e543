/*
 * Keeps one task's life cycle under a single mutex: Scheduled, then Running, then Done or
 * Cancelled. The Timer brackets the run with beginRun() and endRun(), while other threads may
 * cancel, query or wait.
 */
#include "gaming/client/framework/ScheduledTask.h"

namespace gaming::client {

bool ScheduledTask::cancel(bool mayInterruptIfRunning) {
    std::lock_guard lock(mutex_);
    switch (state_) {
        case State::Scheduled:
            state_ = State::Cancelled;
            finished_ = true;
            doneCv_.notify_all();
            return true;
        case State::Running:
            if (mayInterruptIfRunning && interrupt_.stop_possible()) interrupt_.request_stop();
            // finished_ stays false because the run has not returned yet: isDone() is true from
            // here on, but waitDone() keeps waiting until endRun().
            state_ = State::Cancelled;
            return true;
        default:
            return false;
    }
}

ScheduledTask::State ScheduledTask::getState() const {
    std::lock_guard lock(mutex_);
    return state_;
}

bool ScheduledTask::isDone() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Done || state_ == State::Cancelled;
}

std::exception_ptr ScheduledTask::getException() const {
    std::lock_guard lock(mutex_);
    return error_;
}

bool ScheduledTask::waitDone(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return doneCv_.wait_for(lock, timeout, [this] { return finished_; });
}

bool ScheduledTask::beginRun(std::stop_source interrupt) {
    std::lock_guard lock(mutex_);
    // A cancel that came first wins: the state is Cancelled and the run is refused.
    if (state_ != State::Scheduled) return false;
    state_ = State::Running;
    interrupt_ = std::move(interrupt);
    return true;
}

void ScheduledTask::endRun(std::exception_ptr error) {
    std::lock_guard lock(mutex_);
    error_ = std::move(error);
    // A task cancelled during its run stays Cancelled, though its exception is still kept.
    if (state_ == State::Running) state_ = State::Done;
    interrupt_ = std::stop_source(std::nostopstate);
    finished_ = true;
    doneCv_.notify_all();
}

}  // namespace gaming::client
