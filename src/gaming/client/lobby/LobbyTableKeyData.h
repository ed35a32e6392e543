#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gaming/client/table/TableKeyData.h"
#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

// The key of a lobby game row: a table, tournament or backgammon match, with
// the player's own relation to it (waiting, playing, registered ...), which
// decides the row's colours and image. The kinds of game rows take their
// fields apart from the key text in their own updateKey; this one reads
// nothing.
class LobbyTableKeyData : public TableKeyData {
public:
    explicit LobbyTableKeyData(std::string key) : TableKeyData(std::move(key), false) {}

    void updateKey(const std::string& text) override { (void)text; }

    // Sticky rows stand out most; then the player's own waiting lists and
    // registrations, then his seats, then play money.
    std::optional<QColor> getRowBackground() const override;
    std::optional<QColor> getRowForeground() const override;
    std::shared_ptr<QPixmap> getRowImage(LobbyPanelQueries* lobby) const override;

    int64_t getGameInstanceId() const { return gameInstanceId; }
    std::optional<std::string> getGameLimitType() const;
    std::optional<std::string> getGameName() const;
    // The limit letter without a copy of it, for the filters that read it on
    // every row of a listing.
    std::optional<std::string_view> gameLimitTypeView() const {
        if (!hasGameLimitType) return std::nullopt;
        return std::string_view(gameTexts).substr(gameNameLength);
    }
    int64_t getGameNumber() const { return gameNumber; }
    int32_t getGameServerId() const { return gameServerId; }
    int32_t getGameTypeId() const { return gameTypeId; }
    int32_t getMaxPlayers() const { return maxPlayers; }
    const std::optional<Decimal>& getMinBet() const { return minBet; }
    bool isFullTable() const { return fullTable; }
    bool isPlayMoneyGame() const { return playMoneyGame; }
    bool isPlaying() const { return playing; }
    bool isPrivateGame() const { return privateGame; }
    bool isRegisterDelay() const { return registerDelay; }
    bool isRegisterable() const { return registerable; }
    bool isRegistered() const { return registered; }
    bool isRegistering() const { return registering; }
    bool isWaiting() const { return waiting; }

    void setFullTable(bool value) { fullTable = value; }
    void setGameInstanceId(int64_t value) { gameInstanceId = value; }
    void setGameLimitType(std::optional<std::string> value);
    void setGameName(std::optional<std::string> value);
    void setGameNumber(int64_t value) { gameNumber = value; }
    void setGameServerId(int32_t value) { gameServerId = value; }
    void setGameTypeId(int32_t value) { gameTypeId = value; }
    void setMaxPlayers(int32_t value) { maxPlayers = value; }
    void setMinBet(std::optional<Decimal> value) { minBet = value; }
    void setPlayMoneyGame(bool value) { playMoneyGame = value; }
    void setPlaying(bool value) { playing = value; }
    void setPrivateGame(bool value) { privateGame = value; }
    void setRegisterDelay(bool value) { registerDelay = value; }
    void setRegisterable(bool value) { registerable = value; }
    void setRegistered(bool value) { registered = value; }
    void setRegistering(bool value) { registering = value; }
    void setWaiting(bool value) { waiting = value; }

private:
    // Flags, then counts, then texts: a listing makes one key per row, and
    // ordered by size the fields leave no padding between them.
    bool privateGame = false;
    bool playMoneyGame = false;
    bool waiting = false;
    bool playing = false;
    bool registering = false;
    bool registerable = false;
    bool registered = false;
    bool registerDelay = false;
    bool fullTable = false;
    bool hasGameName = false;
    bool hasGameLimitType = false;
    int32_t gameServerId = -1;
    int32_t gameTypeId = -1;
    int32_t maxPlayers = -1;
    uint32_t gameNameLength = 0;
    int64_t gameInstanceId = -1;
    int64_t gameNumber = -1;
    // The game's name, then its limit letter: two short texts held in one
    // string's own room, where two strings of their own took twice that.
    std::string gameTexts;
    std::optional<Decimal> minBet;
};

}  // namespace gaming::client
