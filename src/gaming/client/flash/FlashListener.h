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
    // The same for the links of the client's own movies through the engine's socket bridge
    // (OwnLinks). Every movie's page runs on the renderer's one thread: while another page starts
    // the engine, or on a busy machine a hidden page's frame comes late, a movie may connect and
    // send its id many seconds apart; closed meanwhile, its table would never link (a movie does
    // not connect again). As long as a hidden page is kept awake for an unanswered text.
    std::chrono::milliseconds ownIdTimeout{60000};
    // Connections that may wait for their id at once (each holds a thread); a connection beyond
    // it closes the one that has waited longest. A movie sends its id as soon as it connects.
    size_t maxWaitingForId = 16;
    // The same for the links of the client's own movies through the engine's socket bridge
    // (OwnLinks): after the engine's renderer restarts, every movie links again at once.
    size_t maxOwnWaitingForId = 256;
    // What a movie may have sent that its panel has not yet handled (the panel still has it to
    // do): past it the link is read no further until the panel has caught up. A movie linked
    // straight to the listener then waits, its texts in the socket; an engine movie's texts
    // gather in the client's bridge, which closes the link of a movie that floods past its own
    // bound (MovieSocketBridge::MAX_UNSENT_BYTES): the engine's web socket cannot be paused.
    size_t maxUnhandledBytes = 64 << 20;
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
    using Waiting = std::deque<std::weak_ptr<FlashProcessor>>;
    // Makes room for one more connection waiting for its id among these (listener thread only).
    void boundWaitingForId(Waiting& waiting, size_t bound);

    FlashHub* const hub;
    const FlashLinkLimits limits;
    std::atomic<bool> connected{false};
    std::mutex socketLock;
    int serverSocket = -1;
    std::atomic<int32_t> port{0};
    std::atomic<uint64_t> refused{0};
    Waiting waitingForId;      // the oldest first
    Waiting ownWaitingForId;   // the engine's bridge's, the oldest first
    bool crowdLogged = false;  // the crowd of waiting connections was logged; until it thins
};

}  // namespace gaming::client
