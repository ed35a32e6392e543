/*
 * Keeps a game row's name and limit type packed in one string and derives the row's colours and
 * image from its state flags. The name fills the first gameNameLength characters and the limit
 * type the rest, so each setter must preserve the other's part.
 */
#include "gaming/client/lobby/LobbyTableKeyData.h"

#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/image/ImageMgr.h"

namespace gaming::client {

std::optional<std::string> LobbyTableKeyData::getGameLimitType() const {
    if (!hasGameLimitType) return std::nullopt;
    return gameTexts.substr(gameNameLength);
}

std::optional<std::string> LobbyTableKeyData::getGameName() const {
    if (!hasGameName) return std::nullopt;
    return gameTexts.substr(0, gameNameLength);
}

void LobbyTableKeyData::setGameLimitType(std::optional<std::string> value) {
    // Cutting back to the name drops the old limit type, so repeated calls don't pile up.
    gameTexts.resize(gameNameLength);
    hasGameLimitType = value.has_value();
    if (value) gameTexts += *value;
}

void LobbyTableKeyData::setGameName(std::optional<std::string> value) {
    std::string texts = value ? std::move(*value) : std::string();
    // The length is taken before the limit type is appended. Renaming "Alpha" with limit "N" to
    // "Hi" turns "AlphaN" (length 5) into "HiN" (length 2).
    const size_t length = texts.size();
    texts.append(gameTexts, gameNameLength);
    gameTexts = std::move(texts);
    gameNameLength = static_cast<uint32_t>(length);
    hasGameName = value.has_value();
}

std::optional<QColor> LobbyTableKeyData::getRowBackground() const {
    if (isSticky()) return FlashConstants::COLOR_PRETTY_BROWN;
    return std::nullopt;
}

std::optional<QColor> LobbyTableKeyData::getRowForeground() const {
    if (isSticky()) return FlashConstants::COLOR_WHITE;
    // The first match wins: a player both waiting and seated gets red.
    if (waiting || registered || registering) return FlashConstants::COLOR_RED;
    if (playing) return FlashConstants::COLOR_BLUE;
    if (playMoneyGame) return FlashConstants::PLAY_GAMES();
    return std::nullopt;
}

std::shared_ptr<QPixmap> LobbyTableKeyData::getRowImage(LobbyPanelQueries*) const {
    if (isSticky()) return ImageMgr::STICKY_ICON;
    if (waiting || registered || registering) return ImageMgr::WAITING_ICON;
    if (playing) return ImageMgr::PLAYING_ICON;
    if (privateGame) return ImageMgr::PASSWORD_ICON;
    return nullptr;
}

}  // namespace gaming::client
