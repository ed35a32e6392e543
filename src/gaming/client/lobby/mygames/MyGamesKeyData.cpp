/*
 * Builds the key text for a row of the player's games and picks the row's colour, icon and game
 * type id from its state.
 */
#include "gaming/client/lobby/mygames/MyGamesKeyData.h"

#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/image/ImageMgr.h"

namespace gaming::client {

std::string MyGamesKeyData::gameKey(int64_t instanceId, int64_t gameNumber, bool tournament) {
    // Instance 12 with game number 3 gives "12|3", while table 12 gives just "12", so the two
    // cannot be confused.
    if (tournament) return std::to_string(instanceId) + "|" + std::to_string(gameNumber);
    return std::to_string(instanceId);
}

std::optional<QColor> MyGamesKeyData::getRowForeground() const {
    return isWaitingLook() ? FlashConstants::COLOR_RED : FlashConstants::COLOR_BLUE;
}

std::shared_ptr<QPixmap> MyGamesKeyData::getRowImage(LobbyPanelQueries*) const {
    return isWaitingLook() ? ImageMgr::WAITING_ICON : ImageMgr::PLAYING_ICON;
}

int32_t MyGamesKeyData::getGameTypeId() const {
    return gameType ? gameType->getRealMoneyGameTypeId() : 0;
}

}  // namespace gaming::client
