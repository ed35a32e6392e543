#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "gaming/client/framework/ClientThread.h"

namespace gaming::client {

class LobbyRefreshHost;

// Keeps the lobby current while it is on screen: every interval it refreshes
// the grid the player looks at, the open tournament details and the count of
// players online, and, until they have arrived, retries the announcements
// and the side-game information. Created with the lobby window, started when
// the lobby is loaded, stopped when the lobby window is disposed.
class LobbyRefreshProcessor : public ClientThread {
public:
    static constexpr const char* THREAD_NAME = "LobbyRefreshThread";
    static constexpr int64_t DEFAULT_INTERVAL = 15000;

    // An interval of zero or less would spin; it takes the default.
    LobbyRefreshProcessor(int64_t interval, GameClient* gameClient, std::weak_ptr<LobbyRefreshHost> host);

    std::chrono::milliseconds getInterval() const { return interval; }
    // Sets the stop flag and wakes the thread; it ends within one pass.
    void shutdown();

protected:
    void run() override;

private:
    // One pass; false when the host is gone.
    bool pass();

    const std::chrono::milliseconds interval;
    const std::weak_ptr<LobbyRefreshHost> host;
};

}  // namespace gaming::client
