#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/ThreadInterrupt.h"

namespace gaming::client {

// A first-in first-out queue shared between threads. The blocking operations
// wake with InterruptedException when the waiting thread is interrupted (its
// ThreadInterrupt token, or the token given explicitly).
template <typename T>
class BlockingQueue {
public:
    explicit BlockingQueue(std::size_t capacity = std::numeric_limits<std::size_t>::max())
        : capacity_(capacity == 0 ? 1 : capacity) {}

    BlockingQueue(const BlockingQueue&) = delete;
    BlockingQueue& operator=(const BlockingQueue&) = delete;

    // Adds at the tail, waiting while the queue is full.
    void put(T value) { put(std::move(value), ThreadInterrupt::current()); }
    void put(T value, std::stop_token token) {
        std::unique_lock lock(mutex_);
        if (!notFull_.wait(lock, token, [&] { return items_.size() < capacity_; }))
            throw InterruptedException();
        items_.push_back(std::move(value));
        notEmpty_.notify_one();
    }

    // Adds at the tail when there is room; false when the queue is full.
    bool offer(T value) {
        std::lock_guard lock(mutex_);
        if (items_.size() >= capacity_) return false;
        items_.push_back(std::move(value));
        notEmpty_.notify_one();
        return true;
    }

    // Removes the head, waiting until there is one.
    T take() { return take(ThreadInterrupt::current()); }
    T take(std::stop_token token) {
        std::unique_lock lock(mutex_);
        if (!notEmpty_.wait(lock, token, [&] { return !items_.empty(); })) throw InterruptedException();
        return popFront();
    }

    // Removes the head when there is one.
    std::optional<T> poll() {
        std::lock_guard lock(mutex_);
        if (items_.empty()) return std::nullopt;
        return popFront();
    }

    // Removes the head, waiting at most the given time; none after the time.
    std::optional<T> poll(std::chrono::milliseconds timeout) {
        return poll(timeout, ThreadInterrupt::current());
    }
    std::optional<T> poll(std::chrono::milliseconds timeout, std::stop_token token) {
        std::unique_lock lock(mutex_);
        bool ready = notEmpty_.wait_for(lock, token, timeout, [&] { return !items_.empty(); });
        if (ready) return popFront();
        if (token.stop_requested()) throw InterruptedException();
        return std::nullopt;
    }

    std::optional<T> peek() const {
        std::lock_guard lock(mutex_);
        if (items_.empty()) return std::nullopt;
        return items_.front();
    }

    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }
    bool isEmpty() const { return size() == 0; }

    void clear() {
        std::lock_guard lock(mutex_);
        items_.clear();
        notFull_.notify_all();
    }

    // Gives back an item that was taken but not used, ahead of the others and
    // whatever the capacity: a consumer that stops after taking must not lose it.
    void putBack(T value) {
        {
            std::lock_guard lock(mutex_);
            items_.push_front(std::move(value));
        }
        notEmpty_.notify_one();
    }

    // Removes and returns everything, in queue order.
    std::vector<T> drain() {
        std::lock_guard lock(mutex_);
        std::vector<T> out;
        out.reserve(items_.size());
        for (auto& item : items_) out.push_back(std::move(item));
        items_.clear();
        notFull_.notify_all();
        return out;
    }

private:
    T popFront() {
        T value = std::move(items_.front());
        items_.pop_front();
        notFull_.notify_one();
        return value;
    }

    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable_any notEmpty_;
    std::condition_variable_any notFull_;
    std::deque<T> items_;
};

}  // namespace gaming::client
