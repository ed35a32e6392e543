#pragma once
// The sandbox site's game lists: a few ring games, tournaments and players, answered in the
// game-list servers' frame. Requests it has nothing for get the "nothing to list" result.

#include <string>

#include "support/GameListServer.h"

namespace sandbox {

class SandboxLobby {
public:
    static testsupport::GameListServer::Reply answer(const testsupport::GameListServer::Request& request);

    static std::string ringGames();
    static std::string tournaments();
    static std::string players();
    static constexpr int ONLINE_PLAYERS = 137;
};

}  // namespace sandbox
