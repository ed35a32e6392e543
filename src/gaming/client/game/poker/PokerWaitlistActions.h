#pragma once

#include <cstdint>
#include <string>

#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

class GameType;

// What the waiting-list dialogs of a poker table are made for: the table as its worker knew it
// when the movie asked, carried to the UI thread.
struct PokerWaitlistTable {
    int64_t instanceId = 0;
    int32_t serverId = 0;
    std::string tableName;
    const GameType* gameType = nullptr;
    std::string gameLimitType;
    Decimal minBet;
    int32_t maxPlayers = 0;
};

}  // namespace gaming::client
