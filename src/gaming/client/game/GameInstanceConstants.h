#pragma once

#include <cstdint>

namespace gaming::client {

// The one-letter codes of a game instance as servers and listings send them:
// limit types, a player's state in a game, the kind of game and the state of
// the instance; and the seat-reservation timer.
class GameInstanceConstants {
public:
    GameInstanceConstants() = delete;

    static constexpr const char* FIXED_LIMIT = "F";
    static constexpr const char* NO_LIMIT = "N";
    static constexpr const char* POT_LIMIT = "P";

    static constexpr const char* PLAYER_STATUS_PLAYING = "P";
    static constexpr const char* PLAYER_STATUS_WAITING = "A";
    static constexpr const char* PLAYER_STATUS_WATCHING = "W";

    static constexpr const char* PLAYER_VS_CASINO = "C";
    static constexpr const char* PLAYER_VS_PLAYER = "P";

    static constexpr const char* STATUS_FINISHED = "F";
    static constexpr const char* STATUS_PLAYING = "P";
    static constexpr const char* STATUS_PROBLEM = "X";

    static constexpr int32_t RESERVE_TIMER_VALUE = 60;
};

}  // namespace gaming::client
