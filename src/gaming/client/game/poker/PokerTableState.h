#pragma once

#include <optional>
#include <string>

#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

class GameType;

// What the table's command builders read of, and write back to, the poker
// table panel. The panel owns one and hands it to the builders from its own
// worker, the only thread that touches it.
struct PokerTableState {
    // The table's game.
    const GameType* gameType = nullptr;
    // At a mixed table, the game of the hand in play; none elsewhere.
    const GameType* multiGameType = nullptr;
    // The table's minimum bet and limit letter, kept from the start-up command.
    std::optional<Decimal> minBet;
    std::optional<std::string> gameLimitType;
    // The tag list last sent with the options command.
    std::optional<std::string> currentTagOptions;

    // The game being dealt: the mixed table's current game when set, else
    // the table's game.
    const GameType* currentGameType() const { return multiGameType ? multiGameType : gameType; }
};

}  // namespace gaming::client
