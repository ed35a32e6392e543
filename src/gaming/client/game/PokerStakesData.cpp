/*
 * Compares two stakes levels by limit letter, then by one amount that both have.
 */
#include "gaming/client/game/PokerStakesData.h"

namespace gaming::client {

namespace {

// std::string::compare may return any positive or negative int, while compareTo promises -1, 0 or
// 1.
int sign(int value) {
    return (value > 0) - (value < 0);
}

}  // namespace

int PokerStakesData::compareTo(const PokerStakesData& other) const {
    if (gameLimitType.has_value() != other.gameLimitType.has_value()) return gameLimitType ? 1 : -1;
    if (gameLimitType) {
        // Character by character, as the letters are sent.
        if (int byLetter = sign(gameLimitType->compare(*other.gameLimitType))) return byLetter;
    }
    // Equal min bets end the comparison with 0; the buy-ins are then not consulted.
    if (minBet && other.minBet) return minBet->compareTo(*other.minBet);
    if (buyIn && other.buyIn) return buyIn->compareTo(*other.buyIn);
    return 0;
}

}  // namespace gaming::client
