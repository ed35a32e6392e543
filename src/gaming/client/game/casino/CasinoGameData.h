#pragma once

#include <optional>
#include <string>

#include "gaming/client/game/ClientGameData.h"
#include "gaming/client/messaging/ArgumentCodeEnum.h"
#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

// What every casino game keeps of its state as the server last reported it: the state code,
// the deal or spin in play, the player's balance and winnings, the actions open to the player
// and the paytable. The same record first carries the player's choices for a game to create.
class CasinoGameData : public ClientGameData {
public:
    using Amount = std::optional<Decimal>;
    using Text = std::optional<std::string>;

    const std::optional<ArgumentCodeEnum>& getCurrentStateCode() const { return currentStateCode; }
    const Text& getGameId() const { return gameId; }
    const Amount& getPlayerBalance() const { return playerBalance; }
    const Amount& getPlayerWinnings() const { return playerWinnings; }
    const Text& getPlayerActions() const { return playerActions; }
    const Text& getGamePaytable() const { return gamePaytable; }
    void setCurrentStateCode(std::optional<ArgumentCodeEnum> value) { currentStateCode = value; }
    void setGameId(Text value) { gameId = std::move(value); }
    void setPlayerBalance(Amount value) { playerBalance = std::move(value); }
    void setPlayerWinnings(Amount value) { playerWinnings = std::move(value); }
    void setPlayerActions(Text value) { playerActions = std::move(value); }
    void setGamePaytable(Text value) { gamePaytable = std::move(value); }

protected:
    CasinoGameData() = default;
    CasinoGameData(const CasinoGameData&) = default;
    CasinoGameData& operator=(const CasinoGameData&) = default;

private:
    std::optional<ArgumentCodeEnum> currentStateCode;
    Text gameId;
    Amount playerBalance;
    Amount playerWinnings;
    Text playerActions;
    Text gamePaytable;
};

}  // namespace gaming::client
