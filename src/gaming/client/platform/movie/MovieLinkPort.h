#pragma once

#include <atomic>
#include <cstdint>

namespace gaming::client::movie {

// The port of the movie listener, published by the listener once it is bound (0: none), so
// that a movie runtime can let its movies' sockets reach it.
inline std::atomic<int32_t>& movieLinkPort() {
    static std::atomic<int32_t> port{0};
    return port;
}

}  // namespace gaming::client::movie
