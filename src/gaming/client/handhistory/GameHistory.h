#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/handhistory/History.h"
#include "gaming/client/handhistory/PokerPlayerHistory.h"
#include "gaming/client/handhistory/RoundHistory.h"
#include "gaming/client/utils/DateUtils.h"

namespace gaming::client {

class GameType;

// One hand at one table, filled by the table while the hand runs and handed
// to the hand-history writer when it ends. Touched by one thread at a time:
// the table's worker, then the writer.
class GameHistory : public History, public std::enable_shared_from_this<GameHistory> {
public:
    using Players = std::map<std::string, std::shared_ptr<PokerPlayerHistory>>;

    GameHistory(std::optional<std::string> gameIdentifier, std::optional<std::string> handIdentifier,
                std::optional<std::string> gameName, const GameType* gameType, bool realMoney,
                std::optional<std::string> gameStakes);

    // A hand is written by the kind of game it is (PokerGameHistory); the base has no text.
    std::optional<std::string> toXMLString() const override { return std::nullopt; }  // written by its kind

    // Rounds: a new one is added (not made current); the current one changes when the
    // name differs, ignoring case.
    RoundHistory& addRound(const std::string& roundId);
    void setCurrentRound(const std::string& roundId);
    RoundHistory* getRound(const std::string& roundId);
    const std::vector<RoundHistory>& getRounds() const { return rounds; }

    void playerAction(const std::string& actionType, std::optional<std::string> amount,
                      std::optional<std::string> player, std::optional<std::string> text);
    void playerAction(const std::string& actionType, std::optional<std::string> amount,
                      std::optional<std::string> player) {
        playerAction(actionType, std::move(amount), std::move(player), std::nullopt);
    }
    void playerAction(const std::string& actionType, std::optional<std::string> player) {
        playerAction(actionType, std::nullopt, std::move(player), std::nullopt);
    }
    void playerAction(const std::string& actionType) {
        playerAction(actionType, std::nullopt, std::nullopt, std::nullopt);
    }
    // Records an action under the record's current number without advancing it.
    void sequencePlayerAction(int32_t sequence, const std::string& actionType,
                              std::optional<std::string> amount, std::optional<std::string> player,
                              std::optional<std::string> text);

    // Cards go to the current round; without one they are dropped.
    void addCards(std::optional<std::string> player, std::optional<std::string> type,
                  std::optional<std::string> cards, std::optional<std::string> handDescription);
    void addCards(std::optional<std::string> player, std::optional<std::string> type,
                  std::optional<std::string> cards) {
        addCards(std::move(player), std::move(type), std::move(cards), std::nullopt);
    }
    // An award goes to the current round; without one a round "NA" takes it.
    void winner(std::optional<std::string> amount, std::optional<std::string> player,
                std::optional<std::string> potNumber, std::optional<std::string> potType,
                std::optional<std::string> handDescription, bool unCalledPot);
    void disconnected(std::optional<std::string> player) { playerAction("DISCONNECTED", std::move(player)); }
    void reconnected(std::optional<std::string> player) { playerAction("RECONNECTED", std::move(player)); }

    // Copies the players, so that later changes at the table leave the record as it was.
    void setPlayers(const Players& players);
    const Players& getPlayers() const { return players; }
    bool isHistoryForId(const std::optional<std::string>& gameId, const std::optional<std::string>& handId,
                        const std::optional<std::string>& name) const;
    // Hands the record to the writer, when there is one.
    void finalise();

    const std::optional<std::string>& getGameIdentifier() const { return gameIdentifier; }
    const std::optional<std::string>& getHandIdentifier() const { return handIdentifier; }
    const std::optional<std::string>& getGameName() const { return gameName; }
    const std::optional<std::string>& getGameStakes() const { return gameStakes; }
    const GameType* getGameType() const { return gameType; }
    DateUtils::Date getStartTime() const { return startTime; }
    void setStartTime(DateUtils::Date t) { startTime = t; }
    bool isRealMoney() const { return realMoney; }
    bool isControl() const { return control; }
    void setControl(bool v) { control = v; }

protected:
    std::optional<std::string> gameIdentifier;
    std::optional<std::string> handIdentifier;
    std::optional<std::string> gameName;
    const GameType* gameType;
    std::optional<std::string> gameStakes;
    DateUtils::Date startTime;
    Players players;
    std::vector<RoundHistory> rounds;
    // Index into rounds; -1 for none.
    int currentRound = -1;
    int32_t roundSequence = 0;
    int32_t actionSequence = 0;
    bool realMoney;
    bool control = false;
};

}  // namespace gaming::client
