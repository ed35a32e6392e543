/*
 * Runs queued tasks one after another, in the order given, on one thread of its own. The queue and
 * the shutdown and termination flags share one mutex and one condition variable. After shutdown()
 * the loop still empties the queue; shutdownNow() hands the waiting tasks back and interrupts the
 * running one.
 */
#include "gaming/client/framework/SingleThreadExecutor.h"

#include <pthread.h>

#include <stdexcept>

#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/RejectedExecutionException.h"
#include "gaming/client/framework/ThreadInterrupt.h"

namespace gaming::client {

SingleThreadExecutor::SingleThreadExecutor(std::string name) : name_(std::move(name)) {
    thread_ = std::jthread([this](std::stop_token token) { loop(std::move(token)); });
}

SingleThreadExecutor::~SingleThreadExecutor() {
    shutdownNow();
    // Waits for a running task to return, since the loop uses this object's members.
    if (thread_.joinable()) thread_.join();
}

void SingleThreadExecutor::execute(std::shared_ptr<ClientRunnable> task) {
    if (!task) throw std::invalid_argument("SingleThreadExecutor: no task");
    {
        std::lock_guard lock(mutex_);
        // Checked under the same lock as the push, so no task enters the queue after a shutdown
        // has emptied it.
        if (shutdown_) throw RejectedExecutionException(name_ + " has been shut down");
        queue_.push_back(std::move(task));
    }
    cv_.notify_one();
}

void SingleThreadExecutor::execute(std::string name, std::function<void()> fn) {
    execute(ClientRunnable::make(std::move(name), std::move(fn)));
}

void SingleThreadExecutor::shutdown() {
    {
        std::lock_guard lock(mutex_);
        shutdown_ = true;
    }
    cv_.notify_all();
}

std::vector<std::shared_ptr<ClientRunnable>> SingleThreadExecutor::shutdownNow() {
    std::vector<std::shared_ptr<ClientRunnable>> unrun;
    {
        std::lock_guard lock(mutex_);
        shutdown_ = true;
        unrun.assign(queue_.begin(), queue_.end());
        queue_.clear();
    }
    // Must be called without mutex_: the stop callback in loop() runs on this thread and locks it.
    thread_.request_stop();
    cv_.notify_all();
    return unrun;
}

bool SingleThreadExecutor::isShutdown() const {
    std::lock_guard lock(mutex_);
    return shutdown_;
}

bool SingleThreadExecutor::isTerminated() const {
    std::lock_guard lock(mutex_);
    return terminated_;
}

bool SingleThreadExecutor::awaitTermination(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // Only waits: unless a shutdown was asked for, the loop does not end and the timeout runs out.
    return cv_.wait_for(lock, timeout, [this] { return terminated_; });
}

void SingleThreadExecutor::runQueued(ClientRunnable& task, const std::string& executorName) {
    try {
        task.run();
    } catch (const InterruptedException&) {
        // Interrupted by shutdownNow.
    } catch (...) {
        LogMgr::writeToLog("Exception in task " + task.getName() + " of " + executorName,
                           std::current_exception());
    }
}

void SingleThreadExecutor::loop(std::stop_token token) {
    // Linux takes at most 15 characters here and rejects a longer name, so it is cut.
    pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
    ThreadInterrupt::Scope scope(token);
    // A stop wakes the wait; registered once rather than at every wait.
    std::stop_callback wake(token, [this] {
        std::lock_guard lock(mutex_);
        cv_.notify_all();
    });
    std::unique_lock lock(mutex_);
    while (true) {
        cv_.wait(lock, [&] { return shutdown_ || !queue_.empty() || token.stop_requested(); });
        if (queue_.empty() || token.stop_requested()) break;  // shut down with nothing left, or at once
        auto task = std::move(queue_.front());
        queue_.pop_front();
        // Unlocked during the run, so a task may itself call execute() or shutdown().
        lock.unlock();
        runQueued(*task, name_);
        // Released before locking again, so a task destroyed here does not run its destructor
        // under mutex_.
        task.reset();
        lock.lock();
    }
    terminated_ = true;
    cv_.notify_all();
}

}  // namespace gaming::client
