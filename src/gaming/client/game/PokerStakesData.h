#pragma once

#include <optional>
#include <string>

#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

// One named poker stakes level that the stakes manager offers; its amounts
// mean what those of the same names mean in PokerGameData.
class PokerStakesData {
public:
    using Amount = std::optional<Decimal>;
    using Text = std::optional<std::string>;

    // The order of the levels in a list: by limit letter ("F" before "N"
    // before "P"), then by min bet when both levels have one, else by buy-in
    // when both have one. A level without a letter comes before one with a
    // letter; two levels that none of these tell apart are equal.
    // -1, 0 or 1. The order is a consistent one among levels of one kind (all
    // with min bets, or all with buy-ins and no min bets), which is what a
    // stakes list holds; mixing the kinds can make it circular, so lists are
    // sorted with a stable sort that tolerates that.
    int compareTo(const PokerStakesData& other) const;

    const Amount& getBuyIn() const { return buyIn; }
    const Text& getGameLimitType() const { return gameLimitType; }
    const Amount& getMaxBet() const { return maxBet; }
    const Amount& getMaxBuyIn() const { return maxBuyIn; }
    const Amount& getMinBet() const { return minBet; }
    const Amount& getMinBuyIn() const { return minBuyIn; }
    const Text& getName() const { return name; }
    const Amount& getSmallBlind() const { return smallBlind; }

    void setBuyIn(Amount value) { buyIn = std::move(value); }
    void setGameLimitType(Text value) { gameLimitType = std::move(value); }
    void setMaxBet(Amount value) { maxBet = std::move(value); }
    void setMaxBuyIn(Amount value) { maxBuyIn = std::move(value); }
    void setMinBet(Amount value) { minBet = std::move(value); }
    void setMinBuyIn(Amount value) { minBuyIn = std::move(value); }
    void setName(Text value) { name = std::move(value); }
    void setSmallBlind(Amount value) { smallBlind = std::move(value); }

private:
    Text name;
    Amount smallBlind;
    Amount minBet;
    Amount maxBet;
    Amount buyIn;
    Amount minBuyIn;
    Amount maxBuyIn;
    Text gameLimitType;
};

}  // namespace gaming::client
