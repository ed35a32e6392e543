/*
 * Splits a contact's game row key into ids, a private flag and a game type, and derives the row's
 * colour and icon from them.
 */
#include "gaming/client/lobby/contact/ContactGameKeyData.h"

#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/utils/IllegalArgumentException.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

ContactGameKeyData::ContactGameKeyData(std::string key) : TableKeyData(key, false) {
    // During construction this call runs this class's own updateKey, even for a further derived
    // object.
    updateKey(key);
}

void ContactGameKeyData::updateKey(const std::string& key) {
    setKey(key);
    const StringUtils::PieceViews parts = StringUtils::splitViews(key, "|");
    // The new key is already stored here, but a short one leaves the parsed fields as they were.
    // In "12|7|P|3" the instance is "12", the server "7", the game private and the type id 3.
    if (parts.size() < 4) return;
    instanceId = parts[0] ? std::optional<std::string>(std::in_place, *parts[0]) : std::nullopt;
    gameServerId = parts[1] ? std::optional<std::string>(std::in_place, *parts[1]) : std::nullopt;
    privateGame = parts[2] == "P";
    const std::optional<int32_t> id = parts[3] ? NumberUtils::tryParseInt(*parts[3]) : std::nullopt;
    if (!id) return;
    // The ids and private flag are already updated when an unknown type id throws.
    const GameType* type = GameType::fromID(*id);
    if (!type) throw IllegalArgumentException("No game type of id " + std::to_string(*id));
    gameType = type;
    setTournament(type->isTournament());
    playMoneyGame = !type->isRealMoneyGameTypeId(*id);
    setBackgammon(type == &GameType::BACKGAMMON);
}

std::optional<QColor> ContactGameKeyData::getRowForeground() const {
    // An unknown game type counts as not play money here and gets no special colour.
    if (playMoneyGame.value_or(false)) return FlashConstants::PLAY_GAMES();
    return std::nullopt;
}

std::shared_ptr<QPixmap> ContactGameKeyData::getRowImage(LobbyPanelQueries*) const {
    return privateGame ? ImageMgr::PASSWORD_ICON : nullptr;
}

}  // namespace gaming::client
