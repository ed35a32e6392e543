#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/ArgumentCodeEnum.h"

namespace gaming::client {

class Message;

// The blackjack table's copy of the round: what the server last said about the table, the
// dealer's and the player's hands and the actions offered, and the movie commands that show
// it. It decides nothing about the game: the server's answers are stored and forwarded.
//
// Not locked: the panel that owns it guards it.
class BlackjackRound {
public:
    using Text = std::optional<std::string>;

    // What one successful answer asks of the panel beside the movie commands.
    struct Outcome {
        std::vector<std::string> commands;
        // The player's details are to be fetched again from the authentication server.
        bool refreshUser = false;
    };

    // Applies a successful answer (the argument reading, the round's storage, the commands by
    // function and the end of the round). `initial` is the answer that opened the table.
    Outcome applyStatus(const Message& message, bool initial);

    // --- Movie commands; none (absent) where there is nothing to show.
    Text getCurrentPlayerBalanceMsg() const;
    Text getGameCurrentConstraintsMsg() const;
    Text getCurrentJackpotMsg() const;
    Text getCurrentJackpotBalanceMsg() const;
    Text getCurrentStateMsg() const;
    std::string getGameIdMsg() const;
    static std::string getReplayMsg() { return "game state replay"; }
    static std::string getCheckForBlackjackMsg() { return "game state checkForBlackjack"; }
    Text getDealerHandMsg(bool firstCardOnly) const;
    std::vector<std::string> getHandDescriptionMsg() const;
    Text getSplitHandMsg() const;
    // Also takes the bet of the hand to act as the bet a double or an insurance refers to.
    Text getCurrentPlayerActionsMsg();
    std::vector<std::string> getPlayerWinningsMsg() const;
    static std::string getNetWinningsMsg(const std::string& net);
    Text getInsuranceWinningsMsg() const;
    std::string getCurrentInsuranceMsg() const;
    static std::string getGameErrorMsg(const std::string& function, const std::string& code);
    static std::string getGameErrorMsg(const std::string& function);

    // --- State.
    void setName(std::string value) { name = std::move(value); }
    const Text& getGameName() const { return gameName; }
    std::optional<ArgumentCodeEnum> getCurrentStateCode() const { return currentStateCode; }
    void setCurrentStateCode(std::optional<ArgumentCodeEnum> code) { currentStateCode = code; }
    bool isAlreadyBoughtIn() const { return alreadyBoughtIn; }
    void setAlreadyBoughtIn(bool v) { alreadyBoughtIn = v; }
    const Text& getInitialBet() const { return initialBet; }
    void setInitialBet(Text bet) { initialBet = std::move(bet); }
    const Text& getInsurance() const { return insurance; }
    void setInsurance(Text value) { insurance = std::move(value); }
    const Text& getGameBalance() const { return gameBalance; }
    const Text& getGameId() const { return gameId; }
    const Text& getCurrentHand() const { return currentHand; }
    const Text& getPlayerActions() const { return playerActions; }
    int32_t getGameTypeId() const { return gameTypeId; }
    const std::vector<Argument>& getHands() const { return hands; }
    const std::optional<Argument>& getDealerHand() const { return dealerHand; }

private:
    // Forgets the round being played (a reopened table, the end of a round).
    void clearRound(bool keepState);

    std::string name;
    Text currentHand;
    std::optional<ArgumentCodeEnum> currentStateCode;
    Text gameBalance;
    Text gameName;
    int32_t gameTypeId = -1;
    Text gameId;
    Text minimumBet;
    Text maximumBet;
    Text minChipValue;
    Text gameTableRules;
    Text jackpotCurrentBetAmount;
    Text jackpotBalance;
    Text jackpotRules;
    std::optional<Argument> dealerHand;
    Text playerActions;
    Text insuranceWinnings;
    Text insurance;
    Text initialBet;
    std::vector<Argument> hands;
    std::vector<Argument> winnings;
    bool alreadyBoughtIn = false;
};

}  // namespace gaming::client
