#include "gaming/client/lobby/backgammon/BackgammonGameKeyData.h"

#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

BackgammonGameKeyData::BackgammonGameKeyData(std::string key) : LobbyTableKeyData(key) {
    updateKey(key);
}

void BackgammonGameKeyData::updateKey(const std::string& key) {
    setKey(key);
    const StringUtils::PieceViews parts = StringUtils::splitViews(key, "|");
    if (parts.size() < 4) return;
    setPrivateGame(parts[2] == "true");
    setPlayMoneyGame(parts[3] != "true");
}

}  // namespace gaming::client
