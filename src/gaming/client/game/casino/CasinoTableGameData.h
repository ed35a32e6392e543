#pragma once

#include <optional>

#include "gaming/client/game/casino/CasinoGameData.h"

namespace gaming::client {

// A casino table (blackjack, Caribbean stud, roulette): the bet limits and the smallest chip,
// chosen by the player for a game to create, then as the server reports them.
class CasinoTableGameData : public CasinoGameData {
public:
    const Amount& getMinBet() const { return minBet; }
    const Amount& getMaxBet() const { return maxBet; }
    const Amount& getMinChipValue() const { return minChipValue; }
    void setMinBet(Amount value) { minBet = std::move(value); }
    void setMaxBet(Amount value) { maxBet = std::move(value); }
    void setMinChipValue(Amount value) { minChipValue = std::move(value); }

protected:
    CasinoTableGameData() = default;
    CasinoTableGameData(const CasinoTableGameData&) = default;
    CasinoTableGameData& operator=(const CasinoTableGameData&) = default;

private:
    Amount minBet;
    Amount maxBet;
    Amount minChipValue;
};

}  // namespace gaming::client
