#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

// The stakes of one casino game type.
struct GameStakesData {
    int32_t gameTypeId = 0;
    int32_t numberOfHands = 0;
    std::optional<Decimal> minBet;
    std::optional<Decimal> maxBet;

    // The record of a listing "gameTypeId|numberOfHands|minBet|maxBet"; none
    // for none or for another number of fields. An empty amount stays none;
    // an empty or malformed number throws.
    static std::optional<GameStakesData> getListData(const std::optional<std::string>& text);
    static constexpr int numberOfListFields() { return 4; }

    // Ascending by game type, hands, min bet, max bet; amounts by value, a
    // missing amount before any present one.
    int compareTo(const GameStakesData& other) const;
    // Same game type and hands, both amounts present and equal by value.
    bool equals(const GameStakesData& other) const;

    int32_t getGameTypeId() const { return gameTypeId; }
    int32_t getNumberOfHands() const { return numberOfHands; }
    const std::optional<Decimal>& getMinBet() const { return minBet; }
    const std::optional<Decimal>& getMaxBet() const { return maxBet; }
    void setGameTypeId(int32_t value) { gameTypeId = value; }
    void setNumberOfHands(int32_t value) { numberOfHands = value; }
    void setMinBet(std::optional<Decimal> value) { minBet = std::move(value); }
    void setMaxBet(std::optional<Decimal> value) { maxBet = std::move(value); }
};

}  // namespace gaming::client
