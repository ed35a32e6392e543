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
    if (parts[2] == "true") setPrivateGame(true);
    // Only a real-money mark changes the flag: a backgammon row is never marked play money by its
    // key (its money column says which it is).
    if (parts[3] == "true") setPlayMoneyGame(false);
}

}  // namespace gaming::client
