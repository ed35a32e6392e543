#pragma once
// The sandbox site's quick start: the game-list servers answer the random-game search with one of
// the lobby's dealing tables, and the router reserves the seat the bots leave free there, so that
// the player is seated at a table that plays (SandboxPokerTables) and asked for his buy-in.

#include <functional>
#include <string>

#include "support/GameListServer.h"
#include "support/TestRouter.h"

namespace sandbox {

class SandboxQuickStart {
public:
    static constexpr int SEAT = 3;
    // Gull Rock, a play-money hold'em table of the lobby at 1.00/2.00, whose buy-in a new
    // player's play money covers.
    static constexpr int64_t TABLE_ID = 1102;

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
