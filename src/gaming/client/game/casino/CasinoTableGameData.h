#pragma once

#include <optional>

#include "gaming/client/game/ClientGameData.h"
#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

// A casino table to create (blackjack, Caribbean stud, roulette): the bet
// limits and the smallest chip the player chose.
class CasinoTableGameData : public ClientGameData {
public:
    using Amount = std::optional<Decimal>;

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
