#pragma once

#include <optional>
#include <string>

#include "gaming/client/table/TableKeyData.h"

namespace gaming::client {

class GameType;

// The key of a row of the games the player's contacts sit at: instance id,
// server id, private flag ("P") and game type id joined with "|". The game
// type decides the tournament, backgammon and play-money flags.
class ContactGameKeyData : public TableKeyData {
public:
    // Throws IllegalArgumentException for a game type id of no known game.
    explicit ContactGameKeyData(std::string key);

    // With at least four parts: ids, private flag and game type. A game type
    // id that is no number leaves the game type and its flags unset; one of
    // no known game throws IllegalArgumentException.
    void updateKey(const std::string& text) override;

    std::optional<QColor> getRowForeground() const override;
    std::shared_ptr<QPixmap> getRowImage(LobbyPanelQueries* lobby) const override;

    const std::optional<std::string>& getInstanceId() const { return instanceId; }
    const std::optional<std::string>& getGameServerId() const { return gameServerId; }
    const GameType* getGameType() const { return gameType; }
    bool isPrivateGame() const { return privateGame; }
    // None until the game type is known.
    std::optional<bool> isPlayMoneyGame() const { return playMoneyGame; }

private:
    std::optional<std::string> instanceId;
    std::optional<std::string> gameServerId;
    const GameType* gameType = nullptr;
    bool privateGame = false;
    std::optional<bool> playMoneyGame;
};

}  // namespace gaming::client
