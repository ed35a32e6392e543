/*
 * Splits the text of a player row's key into nickname and status, and finds the row's picture in
 * two lookups through the lobby: nickname to tag, then tag number to image.
 */
#include "gaming/client/lobby/GamePlayerKeyData.h"

#include "gaming/client/lobby/LobbyPanelQueries.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

// A tag is written "tag" and its number.
constexpr size_t TAG_PREFIX_LENGTH = 3;

}  // namespace

GamePlayerKeyData::GamePlayerKeyData(std::string key) : TableKeyData(key, false) {
    updateKey(key);
}

void GamePlayerKeyData::updateKey(const std::string& key) {
    setKey(key);
    const StringUtils::PieceViews parts = StringUtils::splitViews(key, "|");
    // A shorter text still replaces the key, but the nickname and status of the previous key stay.
    if (parts.size() < 3) return;
    nickName = parts[1] ? std::optional<std::string>(std::in_place, *parts[1]) : std::nullopt;
    status = parts[2] ? std::optional<std::string>(std::in_place, *parts[2]) : std::nullopt;
}

std::shared_ptr<QPixmap> GamePlayerKeyData::getRowImage(LobbyPanelQueries* lobby) const {
    if (!lobby || !nickName) return nullptr;
    const std::optional<std::string> tag = lobby->getPlayerTag(*nickName);
    // "tag12" gives the number 12; "tag" alone has no number and gives no picture.
    if (!tag || tag->size() <= TAG_PREFIX_LENGTH) return nullptr;
    const std::optional<int32_t> number =
        NumberUtils::tryParseInt(std::string_view(*tag).substr(TAG_PREFIX_LENGTH));
    if (!number) return nullptr;
    return lobby->getTagImage(*number);
}

}  // namespace gaming::client
