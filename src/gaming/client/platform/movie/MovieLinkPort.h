#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>

namespace gaming::client::movie {

// The port of the movie listener, published by the listener once it is bound (0: none), so
// that a movie runtime can let its movies' sockets reach it.
inline std::atomic<int32_t>& movieLinkPort() {
    static std::atomic<int32_t> port{0};
    return port;
}

// The local ports of the connections the engine's own socket bridge opens to the listener, while
// they are open: the listener tells the links of the client's own movies from other connections.
// The bridge holds each port bound from before it connects until it has closed, so no other
// process can connect from it meanwhile.
class OwnLinks {
public:
    static OwnLinks& instance() {
        static OwnLinks links;
        return links;
    }
    void opened(uint16_t port) {
        std::lock_guard g(lock_);
        ports_.insert(port);
    }
    void closed(uint16_t port) {
        std::lock_guard g(lock_);
        ports_.erase(port);
    }
    bool contains(uint16_t port) const {
        std::lock_guard g(lock_);
        return ports_.count(port) > 0;
    }

private:
    mutable std::mutex lock_;
    std::set<uint16_t> ports_;
};

}  // namespace gaming::client::movie
