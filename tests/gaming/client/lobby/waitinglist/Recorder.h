#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What a manager sent, in order, with a wait for the next line.
class Recorder {
public:
    void record(std::string line) {
        {
            std::lock_guard g(lock);
            lines.push_back(std::move(line));
        }
        changed.notify_all();
    }
    void clear() {
        std::lock_guard g(lock);
        lines.clear();
    }
    // Waits until there are at least n lines (at most two seconds) and returns them all.
    std::vector<std::string> waitFor(size_t n) {
        std::unique_lock g(lock);
        changed.wait_for(g, std::chrono::seconds(2), [&] { return lines.size() >= n; });
        return lines;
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
};
