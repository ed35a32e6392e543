#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "gaming/client/framework/ClientThread.h"

namespace gaming::client {

class FlashHub;
class FlashProcessor;

// Limits of the movie link.
struct FlashLinkLimits {
    // A longer text from a movie closes its link.
    size_t maxTextBytes = 1 << 20;
    // A connection that has not sent its panel id by then is closed.
    std::chrono::milliseconds idTimeout{5000};
    // Connections that may wait for their id at once (each holds a thread); a connection beyond
    // it closes the one that has waited longest. A movie sends its id as soon as it connects.
    size_t maxWaitingForId = 16;
};

// The one listening socket for the movies: bound to 127.0.0.1 on a port the
// system chooses; every accepted connection from a process of the same user
// gets its own FlashProcessor.
class FlashListener : public ClientThread {
public:
    explicit FlashListener(FlashHub* parent, FlashLinkLimits limits = {});
    ~FlashListener() override;

    // 0 when binding failed.
    int32_t getPort() const { return port.load(); }
    bool isConnected() const { return connected.load(); }
    // Ends the accept loop; the thread ends within a fraction of a second.
    void shutdown();
    void closeSocket();

    // Connections refused because their peer belongs to another user.
    uint64_t getRefusedCount() const { return refused.load(); }

protected:
    void run() override;

private:
    // Makes room for one more connection waiting for its id (listener thread only).
    void boundWaitingForId();

    FlashHub* const hub;
    const FlashLinkLimits limits;
    std::atomic<bool> connected{false};
    std::mutex socketLock;
    int serverSocket = -1;
    std::atomic<int32_t> port{0};
    std::atomic<uint64_t> refused{0};
    std::deque<std::weak_ptr<FlashProcessor>> waitingForId;  // the oldest first
    bool crowdLogged = false;  // the crowd of waiting connections was logged; until it thins
};

}  // namespace gaming::client
