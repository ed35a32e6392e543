// The tags the player gave his contacts, as the server confirmed them.

#include "gaming/client/GameClientTags.h"

#include "gaming/client/GameClient.h"
#include "gaming/client/GameClientSupport.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyPanelQueries.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"

namespace gaming::client {

using game_client_detail::parseDecimal;

// Returns a copy made under the lock, so the caller can go on using it while another thread
// changes the map.
std::optional<GameClientTags::Contact> GameClientTags::find(const std::string& nickname) const {
    std::lock_guard g(lock);
    auto it = contacts.find(nickname);
    if (it == contacts.end()) return std::nullopt;
    return it->second;
}

// Replaces the whole record, tag and online state alike, where setTag and setOnline each leave the
// other field as it was.
void GameClientTags::put(const std::string& nickname, Contact contact) {
    std::lock_guard g(lock);
    contacts[nickname] = contact;
}

void GameClientTags::setTag(const std::string& nickname, int32_t tagId) {
    std::lock_guard g(lock);
    contacts[nickname].tagId = tagId;
}

void GameClientTags::setOnline(const std::string& nickname, bool online) {
    std::lock_guard g(lock);
    // Looked up with find because operator[] would insert a contact with tag 0, which
    // getPlayerTagId takes as known to be untagged and so would no longer ask the lobby.
    if (auto it = contacts.find(nickname); it != contacts.end()) it->second.online = online;
}

// The server's tag answers are kept by the hub, which the notes' tag step and
// the contact notices read, and shown by the lobby's contacts list.

void GameClient::removeTaggedPlayer(const std::string& nickName) {
    // Known untagged: the lobby's older view of the player no longer counts.
    contacts.put(nickName, GameClientTags::Contact{0, false});
    if (auto lobby = lobbyPanel()) lobby->removeTaggedPlayer(nickName);
}

void GameClient::addTag(const std::string& nickName, const std::string& tagId, bool online) {
    auto id = parseDecimal(tagId);
    // The range is checked before the cast to 32 bits: 2147483648 is logged and dropped here, and
    // neither the hub's record nor the lobby changes.
    if (!id || *id < INT32_MIN || *id > INT32_MAX) {
        LogMgr::writeToLog("Tag of " + nickName + " is not a number : " + tagId);
        return;
    }
    contacts.put(nickName, GameClientTags::Contact{static_cast<int32_t>(*id), online});
    if (auto lobby = lobbyPanel()) lobby->addTag(nickName, tagId, online);
}

// Unlike addTag this carries no online state, so a known contact keeps the one it has.
void GameClient::updateTaggedPlayer(const std::string& nickName, const std::string& tagId) {
    auto id = parseDecimal(tagId);
    if (!id || *id < INT32_MIN || *id > INT32_MAX) {
        LogMgr::writeToLog("Tag of " + nickName + " is not a number : " + tagId);
        return;
    }
    contacts.setTag(nickName, static_cast<int32_t>(*id));
    if (auto lobby = lobbyPanel()) lobby->updateTaggedPlayer(nickName, tagId);
}

// The hub's own record wins, even when it says untagged; the lobby is asked only about a player
// the hub has no record of.
std::optional<int32_t> GameClient::getPlayerTagId(const std::string& nickname) const {
    if (auto known = contacts.find(nickname)) {
        if (known->tagId > 0) return known->tagId;
        return std::nullopt;
    }
    // Players tagged in earlier sessions are known to the lobby's contacts list.
    auto panel = lobbyPanel();
    auto* queries = dynamic_cast<LobbyPanelQueries*>(panel.get());
    auto tag = queries ? queries->getPlayerTag(nickname) : std::nullopt;
    // The lobby gives the tag as text: "tag12" yields 12, while "12" without the prefix and "tag0"
    // both yield none.
    if (!tag || tag->rfind("tag", 0) != 0) return std::nullopt;
    auto id = parseDecimal(tag->substr(3));
    if (!id || *id <= 0 || *id > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(*id);
}

// A player the hub has no record of stays unrecorded, but the lobby is told all the same.
void GameClient::refreshTaggedPlayer(const std::string& nickname, bool online) {
    contacts.setOnline(nickname, online);
    if (auto lobby = lobbyPanel()) lobby->refreshTaggedPlayer(nickname, online);
}

// The general setting is tested first and overrules the tag's own; after that a missing tag,
// missing lobby options or missing tag data each mean no notice.
bool GameClient::notifyWhenTaggedPlayerLogin(const std::string& nickname) const {
    if (!notifyContactOnline()) return false;
    auto id = getPlayerTagId(nickname);
    auto lobby = getLobbyOptions();
    auto tag = (id && lobby) ? lobby->getTagOptionsData(*id) : nullptr;
    return tag && tag->notifyWhenOnline();
}

std::optional<std::string> GameClient::getTagName(const std::string& nickname) const {
    auto id = getPlayerTagId(nickname);
    auto lobby = getLobbyOptions();
    auto tag = (id && lobby) ? lobby->getTagOptionsData(*id) : nullptr;
    return tag ? tag->getTagText() : std::nullopt;
}

}  // namespace gaming::client
