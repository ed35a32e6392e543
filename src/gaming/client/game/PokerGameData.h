#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gaming/client/game/ClientGameData.h"
#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

// A private poker ring game to create. The amounts are those of the stakes
// level the player chose: ante, bring-in and small blind 0.00 where the game
// has none; the min bet is the small bet of a limit game and the big blind of
// the others; the max bet is set for limit games only, the max buy-in for
// the others only.
class PokerGameData : public ClientGameData {
public:
    using Amount = std::optional<Decimal>;
    using Text = std::optional<std::string>;

    PokerGameData() = default;
    PokerGameData(const PokerGameData&) = default;
    PokerGameData& operator=(const PokerGameData&) = default;

    const Amount& getAnte() const { return ante; }
    const Amount& getBringIn() const { return bringIn; }
    const Text& getGameLimitType() const { return gameLimitType; }
    const Text& getListType() const { return listType; }
    const Amount& getMaxBet() const { return maxBet; }
    const Amount& getMaxBuyIn() const { return maxBuyIn; }
    int32_t getMaxPlayers() const { return maxPlayers; }
    const Amount& getMinBet() const { return minBet; }
    const Amount& getMinBuyIn() const { return minBuyIn; }
    const Text& getName() const { return name; }
    const Text& getPassword() const { return password; }
    const Amount& getSmallBlind() const { return smallBlind; }
    const Text& getStakes() const { return stakes; }
    const Text& getViewType() const { return viewType; }

    void setAnte(Amount value) { ante = std::move(value); }
    void setBringIn(Amount value) { bringIn = std::move(value); }
    void setGameLimitType(Text value) { gameLimitType = std::move(value); }
    void setListType(Text value) { listType = std::move(value); }
    void setMaxBet(Amount value) { maxBet = std::move(value); }
    void setMaxBuyIn(Amount value) { maxBuyIn = std::move(value); }
    void setMaxPlayers(int32_t value) { maxPlayers = value; }
    void setMinBet(Amount value) { minBet = std::move(value); }
    void setMinBuyIn(Amount value) { minBuyIn = std::move(value); }
    void setName(Text value) { name = std::move(value); }
    void setPassword(Text value) { password = std::move(value); }
    void setSmallBlind(Amount value) { smallBlind = std::move(value); }
    void setStakes(Text value) { stakes = std::move(value); }
    void setViewType(Text value) { viewType = std::move(value); }

private:
    Text name;
    Amount ante;
    Amount bringIn;
    Amount smallBlind;
    Amount minBet;
    Amount maxBet;
    int32_t maxPlayers = 0;
    Text password;
    Amount minBuyIn;
    Amount maxBuyIn;
    Text gameLimitType;  // "F", "N" or "P"
    Text viewType;
    Text listType;
    Text stakes;  // the stakes code of the level
};

}  // namespace gaming::client
