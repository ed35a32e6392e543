#pragma once
// The sandbox site's quick start: the game-list servers answer the random-game search with the
// sandbox table, and the router reserves any seat asked for there, so that the player is seated
// at the table that deals (SandboxTables).

#include <functional>
#include <string>

#include "support/GameListServer.h"
#include "support/TestRouter.h"

namespace sandbox {

class SandboxQuickStart {
public:
    static constexpr int SEAT = 3;

    using GameList =
        std::function<testsupport::GameListServer::Reply(const testsupport::GameListServer::Request&)>;
    // The random-game search answered here, every other request by `others`.
    static GameList withRandomGames(GameList others);
    // The random-game answer: one record of the sandbox table.
    static std::string randomGames();
    // The router's part: RESERVE at the sandbox table.
    static testsupport::TestRouter::Responder responder();
};

}  // namespace sandbox
