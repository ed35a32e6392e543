#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gaming/client/table/TableKeyData.h"
#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

class GameType;

// The key of one row of the player's games: a table he plays at or waits for, or a tournament
// he registers for, is registered in, leaves or plays. The key text is the tournament's
// instance id and game number joined by "|", or the table's instance id.
class MyGamesKeyData : public TableKeyData {
public:
    MyGamesKeyData() : TableKeyData("", false) {}
    explicit MyGamesKeyData(std::string key) : TableKeyData(std::move(key), false) {}
    MyGamesKeyData(const MyGamesKeyData&) = default;
    MyGamesKeyData& operator=(const MyGamesKeyData&) = default;

    // The game key of a game: "<instance>|<number>" for a tournament, "<instance>" otherwise.
    static std::string gameKey(int64_t instanceId, int64_t gameNumber, bool tournament);

    void updateKey(const std::string& text) override { setKey(text); }

    // Red with the waiting icon while the player waits or is (being) registered; blue with
    // the playing icon while he plays.
    std::optional<QColor> getRowForeground() const override;
    std::shared_ptr<QPixmap> getRowImage(LobbyPanelQueries* lobby) const override;
    bool isWaitingLook() const { return waiting_ || registered_ || registering_; }

    bool waiting() const { return waiting_; }
    void setWaiting(bool v) { waiting_ = v; }
    int32_t getGameServerId() const { return gameServerId; }
    void setGameServerId(int32_t v) { gameServerId = v; }
    int64_t getInstanceId() const { return instanceId; }
    void setInstanceId(int64_t v) { instanceId = v; }
    int64_t getGameNumber() const { return gameNumber; }
    void setGameNumber(int64_t v) { gameNumber = v; }
    const GameType* getGameType() const { return gameType; }
    void setGameType(const GameType* v) { gameType = v; }
    // The game type's id for requests: the real-money id, 0 without a type.
    int32_t getGameTypeId() const;
    const std::string& getTableName() const { return tableName; }
    void setTableName(std::string v) { tableName = std::move(v); }
    const std::string& getRingGameLimitType() const { return ringGameLimitType; }
    void setRingGameLimitType(std::string v) { ringGameLimitType = std::move(v); }
    const Decimal& getRingGameMinBet() const { return ringGameMinBet; }
    void setRingGameMinBet(const Decimal& v) { ringGameMinBet = v; }
    bool registered() const { return registered_; }
    void setRegistered(bool v) { registered_ = v; }
    bool isTournamentPlaying() const { return tournamentPlaying; }
    void setTournamentPlaying(bool v) { tournamentPlaying = v; }
    bool isRegistering() const { return registering_; }
    void setRegistering(bool v) { registering_ = v; }
    bool isDeregistering() const { return deRegistering; }
    void setDeregistering(bool v) { deRegistering = v; }
    bool isRingGameRealMoney() const { return ringGameRealMoney; }
    void setRingGameRealMoney(bool v) { ringGameRealMoney = v; }

private:
    bool waiting_ = false;
    int32_t gameServerId = -1;
    int64_t instanceId = -1;
    int64_t gameNumber = -1;
    const GameType* gameType = nullptr;
    std::string tableName;
    std::string ringGameLimitType;
    Decimal ringGameMinBet;
    bool registered_ = false;
    bool tournamentPlaying = false;
    bool registering_ = false;
    bool deRegistering = false;
    bool ringGameRealMoney = false;
};

}  // namespace gaming::client
