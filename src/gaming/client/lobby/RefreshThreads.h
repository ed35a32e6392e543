#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "gaming/client/framework/ClientThread.h"

namespace gaming::client {

// The worker threads a lobby window started to fetch what it shows. A new one
// takes the place of those that have ended; joinAll waits for all that are
// left (tests and disposal). Thread-safe.
class RefreshThreads {
public:
    // Keeps a thread already started.
    void add(std::shared_ptr<ClientThread> thread) {
        start([&thread] { return std::move(thread); });
    }

    // Starts a thread with makeThread while the list is held, so that a
    // concurrent joinAll either waits for it or sees it.
    template <typename MakeThread>
    void start(MakeThread&& makeThread) {
        std::lock_guard guard(lock);
        std::erase_if(threads, [](const auto& t) { return !t || !t->isAlive(); });
        threads.push_back(std::forward<MakeThread>(makeThread)());
    }

    void joinAll() {
        std::vector<std::shared_ptr<ClientThread>> running;
        {
            std::lock_guard guard(lock);
            running.swap(threads);
        }
        for (auto& t : running)
            if (t) t->join();
    }

private:
    std::mutex lock;
    std::vector<std::shared_ptr<ClientThread>> threads;
};

}  // namespace gaming::client
