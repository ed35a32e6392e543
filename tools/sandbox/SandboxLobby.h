#pragma once
// The sandbox site's game lists: ring games of every category, tournaments, sit-and-gos,
// backgammon matches and a table's players, answered in the
// game-list servers' frame. Requests it has nothing for get the "nothing to list" result.

#include <string>

#include "support/GameListServer.h"

namespace sandbox {

class SandboxLobby {
public:
    static testsupport::GameListServer::Reply answer(const testsupport::GameListServer::Request& request);

    // The tables of the first hold'em grid, of every limit.
    static std::string ringGames();
    // The ring games of one game-list category (empty listing for an unknown one).
    static std::string ringGames(const std::string& category);
    static std::string sitAndGos();
    static std::string backgammonGames();
    static std::string tournaments();
    static std::string players();
    static constexpr int ONLINE_PLAYERS = 137;
};

}  // namespace sandbox
