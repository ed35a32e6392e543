// The player's notes on other players (the notes file) and the tag asked for with them.

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "gaming/client/GameClient.h"
#include "gaming/client/GameClientConstants.h"
#include "gaming/client/GameClientSupport.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/contact/UpdateIgnoreUserData.h"
#include "gaming/client/lobby/contact/UpdatePlayerNoteData.h"
#include "gaming/client/utils/EncryptedProperties.h"

namespace gaming::client {

namespace fs = std::filesystem;

using game_client_detail::parseDecimal;

void GameClient::loadNotes() {
    fs::path file = dataFile(GameClientConstants::NOTES);
    // With the error code overload a failing file check does not throw; it counts as no file, and
    // the notes in memory stay as they are.
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    try {
        notes->load(file);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

void GameClient::storeNotes() {
    try {
        notes->store(dataFile(GameClientConstants::NOTES));
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

// Folds a missing and an empty nickname into one case. The note methods put this name in front of
// their keys, so without it they neither read nor write a note.
std::optional<std::string> GameClient::nickKey() const {
    auto nick = getNickName();
    if (!nick || nick->empty()) return std::nullopt;
    return nick;
}

std::optional<std::string> GameClient::loadPlayerNotes(const std::string& nickname) const {
    auto own = nickKey();
    if (!own) return std::nullopt;
    // The key is the player's own nickname directly followed by the other player's: for "ann"
    // looking at "bob" it is "annbob". Each local player thus has notes of their own in the one
    // file.
    return notes->getProperty(*own + nickname);
}

bool GameClient::isPlayerIgnored(const std::string& nickname) const {
    auto own = nickKey();
    if (!own) return false;
    // The ignore flag sits beside the note, under the same key with a suffix. Only the exact text
    // "true" counts as ignored; a missing entry reads as not ignored.
    return notes->getProperty(*own + nickname + std::string(GameClientConstants::IGNORE_PLAYER)) == "true";
}

// Handles three independent wishes in one call. An absent note deletes the stored one, while an
// absent ignore flag or tag leaves that part untouched. Note and flag need the player's own
// nickname and go to the notes file; the tag goes to the authentication processor and is handled
// even without that nickname.
void GameClient::savePlayerNotes(const std::string& nickname, const std::optional<std::string>& tag,
                                 const std::optional<std::string>& note,
                                 const std::optional<std::string>& ignored) {
    auto own = nickKey();
    bool changed = false;
    if (own) {
        const std::string key = *own + nickname;
        auto stored = notes->getProperty(key);
        // A note equal to the stored one matches neither branch, so it causes no event and no file
        // write. An empty text is still a note and is stored, not removed.
        if (note && note != stored) {
            notes->setProperty(key, *note);
            broadcastPlayerNotes(nickname, note);
            changed = true;
        } else if (!note && stored) {
            notes->remove(key);
            broadcastPlayerNotes(nickname, std::nullopt);
            changed = true;
        }
        if (ignored) {
            bool wish = *ignored == "true";
            const std::string ignoreKey = key + std::string(GameClientConstants::IGNORE_PLAYER);
            bool now = isPlayerIgnored(nickname);
            if (now && !wish) {
                notes->remove(ignoreKey);
                broadcastIgnoreUser(nickname, false);
                changed = true;
            } else if (!now && wish) {
                notes->setProperty(ignoreKey, "true");
                broadcastIgnoreUser(nickname, true);
                changed = true;
            }
        }
        // One write covers both the note and the flag, and none is made when neither changed.
        if (changed) storeNotes();
    }

    if (!tag || *tag == "undefined") return;
    const std::optional<int32_t> current = getPlayerTagId(nickname);
    if (*tag == "none") {
        if (current && authProcessor) authProcessor->deleteTag(nickname);
        return;
    }
    // An empty nickname counts as blank too, since all_of is true for an empty range. The unsigned
    // char parameter matters because isspace is undefined for negative values.
    bool blank =
        std::all_of(nickname.begin(), nickname.end(), [](unsigned char c) { return std::isspace(c); });
    if (blank) {
        LogMgr::displayMessage(nullptr, nullptr, LanguageMgr::text("00142"), LanguageMgr::text("00112"));
        return;
    }
    // The first three characters are skipped and the rest is read as a decimal: "tag12" gives 12,
    // while "tag" alone has no number and is logged. The range is tested before the cast below
    // narrows the value to 32 bits.
    auto number = tag->size() > 3 ? parseDecimal(tag->substr(3)) : std::nullopt;
    if (!number || *number < INT32_MIN || *number > INT32_MAX) {
        LogMgr::writeToLog("Tag is not a tag number : " + *tag);
        return;
    }
    const auto id = static_cast<int32_t>(*number);
    // An untagged player has an empty current id, which never equals a number, so the call goes on
    // to addTag. A player who already has this tag needs no request.
    if (current == id || !authProcessor) return;
    if (current) {
        authProcessor->updateTag(nickname, id);
    } else {
        authProcessor->addTag(nickname, id);
    }
}

void GameClient::broadcastPlayerNotes(const std::string& nickname, const std::optional<std::string>& note) {
    ClientEventMgr::createNewEvent(ClientEventType::NOTES_UPDATE, UpdatePlayerNoteData(nickname, note));
}

void GameClient::broadcastIgnoreUser(const std::string& nickname, bool ignore) {
    ClientEventMgr::createNewEvent(ClientEventType::IGNORE_USER_UPDATE,
                                   UpdateIgnoreUserData(nickname, ignore));
}

}  // namespace gaming::client
