/*
 * Runs delayed tasks on a fixed set of threads that share one queue, ordered by due time.
 * scheduleTimer adds an entry and wakes the workers; a worker waits until the head is due, takes
 * it off and runs it without the lock. mutex_ guards the queue, the shut-down flag and the count
 * of loops still running.
 */
#include "gaming/client/framework/Timer.h"

#include <pthread.h>

#include <stdexcept>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/RejectedExecutionException.h"
#include "gaming/client/framework/ThreadInterrupt.h"

namespace gaming::client {

Timer& Timer::getInstance() {
    // Never destroyed: tasks may still be scheduled while the process ends.
    static Timer* timer = new Timer(5);
    return *timer;
}

Timer::Timer(int size) {
    if (size < 1) size = 1;
    // Set before the first worker starts, because each loop counts itself down as it ends.
    running_ = size;
    workers_.reserve(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) {
        workers_.emplace_back([this](std::stop_token token) { workerLoop(std::move(token)); });
    }
}

Timer::~Timer() {
    shutdownNow();
    for (auto& w : workers_) {
        if (w.joinable()) w.join();
    }
}

std::shared_ptr<ScheduledTask> Timer::scheduleTimer(int64_t delayMillis,
                                                    std::shared_ptr<ClientRunnable> task) {
    if (!task) throw std::invalid_argument("Timer: no task");
    if (delayMillis <= 0) delayMillis = 1;
    auto handle = std::make_shared<ScheduledTask>(std::move(task));
    {
        std::lock_guard lock(mutex_);
        if (shutdown_) throw RejectedExecutionException("Timer has been shut down");
        queue_.push(
            {std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMillis), nextSeq_++, handle});
    }
    // Workers may be asleep until a later due time, so they must look at the head again.
    wake_.notify_all();
    return handle;
}

std::shared_ptr<ScheduledTask> Timer::scheduleTimer(int64_t delayMillis, std::string name,
                                                    std::function<void()> fn) {
    return scheduleTimer(delayMillis, ClientRunnable::make(std::move(name), std::move(fn)));
}

std::vector<std::shared_ptr<ClientRunnable>> Timer::shutdownNow() {
    std::vector<std::shared_ptr<ClientRunnable>> unrun;
    {
        std::lock_guard lock(mutex_);
        // Set under the same lock that empties the queue: scheduleTimer tests the flag there, so
        // no entry can slip in afterwards. It also comes before the stop requests, so a worker
        // they wake finds it set and leaves its loop.
        shutdown_ = true;
        while (!queue_.empty()) {
            auto handle = queue_.top().handle;
            queue_.pop();
            if (handle->cancel(false)) unrun.push_back(handle->getTask());
        }
    }
    // Interrupts the running tasks through each worker's stop token.
    for (auto& w : workers_) w.request_stop();
    wake_.notify_all();
    return unrun;
}

bool Timer::isShutdown() const {
    std::lock_guard lock(mutex_);
    return shutdown_;
}

// Without a shut-down the loops go on, so this waits out the timeout and returns false.
bool Timer::awaitTermination(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return terminated_.wait_for(lock, timeout, [this] { return running_ == 0; });
}

void Timer::workerLoop(std::stop_token token) {
    pthread_setname_np(pthread_self(), "Timer");
    ThreadInterrupt::Scope scope(token);
    std::unique_lock lock(mutex_);
    while (!shutdown_) {
        if (queue_.empty()) {
            wake_.wait(lock, token, [this] { return shutdown_ || !queue_.empty(); });
            continue;
        }
        auto due = queue_.top().due;
        if (std::chrono::steady_clock::now() < due) {
            // Wakes early when a nearer task arrives: asleep for a head due in 500 ms, a worker
            // sees a new one due in 20 ms and starts over with that. The due time is a copy, since
            // the head can change while the wait has released the lock.
            wake_.wait_until(lock, token, due,
                             [this, due] { return shutdown_ || queue_.empty() || queue_.top().due < due; });
            continue;
        }
        auto handle = queue_.top().handle;
        queue_.pop();
        // The worker's own token interrupts the task; the handle's cancel uses
        // a source of its own, so that cancelling one task leaves the worker.
        std::stop_source taskStop;
        if (!handle->beginRun(taskStop)) continue;
        // A task may itself call scheduleTimer, which takes this lock.
        lock.unlock();
        std::exception_ptr error;
        {
            // If the worker was already stopped, this callback runs at once, so the task starts
            // out interrupted. The block ends the forwarding before taskStop goes away.
            std::stop_callback forward(token, [&taskStop] { taskStop.request_stop(); });
            ThreadInterrupt::Scope taskScope(taskStop.get_token());
            try {
                handle->getTask()->run();
            } catch (...) {
                error = std::current_exception();
            }
        }
        if (error) LogMgr::writeToLog("Exception in timer task " + handle->getTask()->getName(), error);
        handle->endRun(error);
        lock.lock();
    }
    --running_;
    terminated_.notify_all();
}

}  // namespace gaming::client
