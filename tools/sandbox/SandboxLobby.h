#pragma once
// The sandbox site's game lists: ring games of every category, tournaments, sit-and-gos,
// backgammon matches and a table's players, answered in the
// game-list servers' frame. Requests it has nothing for get the "nothing to list" result.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/GameListServer.h"

namespace sandbox {

class SandboxLobby {
public:
    static testsupport::GameListServer::Reply answer(const testsupport::GameListServer::Request& request);

    // The tables of the first hold'em grid, of every limit.
    static std::string ringGames();
    // The ring games of one game-list category (empty listing for an unknown one).
    static std::string ringGames(const std::string& category);
    // The sit-and-gos as the sandbox starts with them.
    static std::string sitAndGos();
    // The sit-and-gos as they stand: each one's count of registered players as the counter
    // given below makes it (the player while he waits for its table), else as listed.
    static std::string sitAndGosNow();
    // The registered players of the sit-and-go with this id, given its listed count.
    using RegisteredCounter = int (*)(int64_t id, int listed);
    static void countRegisteredWith(RegisteredCounter counter);
    static std::string backgammonGames();
    static std::string tournaments();
    static std::string players();

    // One player of a ring table: seated with his chips, or on its waiting list at his place.
    struct TablePlayer {
        std::string name;
        std::string chips;
        int waitingPlace = 0;
    };
    // The players of the table with this id as the site's tables have them; none for a table
    // they do not deal.
    using PlayerReader = std::optional<std::vector<TablePlayer>> (*)(int64_t id);
    static void readPlayersWith(PlayerReader reader);
    // The ring games of a category as the tables stand: each one's seated and waiting players
    // as the reader gives them, else as listed.
    static std::string ringGamesNow(const std::string& category);
    // The player list of the table with this id as it stands (without a reader: players()).
    static std::string playersNow(int64_t id);
    static constexpr int ONLINE_PLAYERS = 137;
};

}  // namespace sandbox
