/*
 * Splits a contact row's key at "|" into tag number and online state, from which the row's colour
 * and icon are then chosen.
 */
#include "gaming/client/lobby/contact/TaggedPlayerKeyData.h"

#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/lobby/LobbyPanelQueries.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

TaggedPlayerKeyData::TaggedPlayerKeyData(std::string key) : TableKeyData(key, false) {
    // The base part is already built here, so this runs the override below, which the base
    // constructor could not reach.
    updateKey(key);
}

TaggedPlayerKeyData::TaggedPlayerKeyData(std::string key, int32_t tagId, bool online)
    : TableKeyData(std::move(key), false), online(online), tagId(tagId) {}

void TaggedPlayerKeyData::updateKey(const std::string& key) {
    setKey(key);
    const StringUtils::PieceViews parts = StringUtils::splitViews(key, "|");
    // A shorter key replaces the key text but keeps the earlier tag number and online flag.
    if (parts.size() < 3) return;
    if (parts[1]) {
        // "ann|3|O" gives tag 3; "ann|x|O" leaves the tag number as it was.
        if (auto id = NumberUtils::tryParseInt(*parts[1])) setTagId(*id);
    }
    // The listing marks an online contact by the state's first letter, as the
    // contacts list's online column does.
    setOnline(parts[2] && parts[2]->starts_with("O"));
}

std::optional<QColor> TaggedPlayerKeyData::getRowForeground() const {
    if (isOnline()) return FlashConstants::COLOR_BLUE;
    return std::nullopt;
}

std::shared_ptr<QPixmap> TaggedPlayerKeyData::getRowImage(LobbyPanelQueries* lobby) const {
    return lobby ? lobby->getTagImage(getTagId()) : nullptr;
}

}  // namespace gaming::client
