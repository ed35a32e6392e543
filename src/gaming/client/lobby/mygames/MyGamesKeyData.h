#pragma once

#include <cstdint>

namespace gaming::client {

// The key of one entry of the player's open games and tournaments.
struct MyGamesKeyData {
    bool tournament = false;
    bool waiting = false;
    bool registering = false;
    bool registered = false;
    int64_t instanceId = 0;
    int32_t gameServerId = 0;
    // A tournament's number; -1 for any other game.
    int64_t gameNumber = -1;
    // The game type by its id.
    int32_t gameType = 0;
};

}  // namespace gaming::client
