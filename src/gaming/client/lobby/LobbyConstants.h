#pragma once

namespace gaming::client {

// The lobby movie's tabs shown before the player has chosen any.
class LobbyConstants {
public:
    LobbyConstants() = delete;

    static constexpr const char* DEFAULT_LOBBY_POKER_TAB = "texas|all";
    static constexpr const char* DEFAULT_LOBBY_TOURNAMENT_TAB = "scheduled|all";
};

}  // namespace gaming::client
