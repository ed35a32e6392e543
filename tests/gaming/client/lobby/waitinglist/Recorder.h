#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What a manager sent, in order and when (on the sending thread's clock), with a wait for the
// next line.
class Recorder {
public:
    using Clock = std::chrono::steady_clock;
    void record(std::string line) {
        {
            std::lock_guard g(lock);
            lines.push_back(std::move(line));
            times.push_back(Clock::now());
        }
        changed.notify_all();
    }
    void clear() {
        std::lock_guard g(lock);
        lines.clear();
        times.clear();
    }
    // Waits until there are at least n lines (a minute at most: only a hang takes that long) and
    // returns them all.
    std::vector<std::string> waitFor(size_t n) {
        std::unique_lock g(lock);
        changed.wait_for(g, std::chrono::seconds(60), [&] { return lines.size() >= n; });
        return lines;
    }
    // When each line was recorded.
    std::vector<Clock::time_point> recordedAt() {
        std::lock_guard g(lock);
        return times;
    }
    // The lines after a short pause: for checking that nothing more was sent.
    std::vector<std::string> settled() {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::lock_guard g(lock);
        return lines;
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> lines;
    std::vector<Clock::time_point> times;
};
