// The lobby panel's contacts: the contacts list below the game list, the
// server's answers to the player's tag requests and the contact menu's
// actions.

#include <algorithm>
#include <functional>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/GamePlayerTablePanel.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyFlashPanelDialogs.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/LobbyUi.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/MyClientTablePanel.h"
#include "gaming/client/lobby/contact/TagOptionsData.h"
#include "gaming/client/lobby/contact/TaggedPlayerEventData.h"
#include "gaming/client/lobby/contact/TaggedPlayerKeyData.h"
#include "gaming/client/lobby/contact/TaggedPlayerTablePanel.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/messaging/GameListMgr.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

using Rows = TablePanel::Rows;

// Strips spaces only, not tabs. In "  Ann " the first other character is at 2 and the last at 4,
// so substr(2, 3) gives "Ann".
std::string trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    // An empty or all-space text ends here; going on with npos as the start would make substr
    // throw.
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A contact's key is built in addTag as nickname, tag number and online mark, so "Ann|3|O" gives
// "Ann". Without a bar, find returns npos and the whole key comes back.
std::string firstPart(const std::string& key) {
    return key.substr(0, key.find('|'));
}

// The nickname cell of a contacts row: the online state comes first.
std::optional<std::string> nicknameCell(const TableRow& row) {
    // A row too short to have a nickname, or with that cell unset, yields none, so callers skip it
    // instead of reading past the cells.
    if (row.cells.size() < 2 || !row.cells[1]) return std::nullopt;
    return std::string(*row.cells[1]);
}

// Every change of the contacts list reads the rows, changes them and shows them in one UI task:
// the UI thread is the list's one owner, its tasks run in the order they were posted, and a
// repopulate there is shown at once, so each change starts from the rows of the one before. Two
// answers that arrive before the UI thread runs no longer start from the same rows, and the
// second no longer drops the first. Posted from the UI thread too, so that a change made there
// comes after those the workers posted before it. With `onlyListed`, a list not loaded yet is
// left alone.
void editContacts(const std::shared_ptr<TaggedPlayerTablePanel>& list, const char* name,
                  std::function<void(Rows&)> edit, bool onlyListed = false) {
    // Callers may pass a null list, as they do when the client table does not exist yet; nothing
    // is posted then.
    if (!list) return;
    // The queued task holds the list weakly, so a waiting change does not keep a closed panel
    // alive; the lock inside the task then fails and the change is dropped.
    std::weak_ptr<TaggedPlayerTablePanel> weakList = list;
    try {
        // The edit runs after this function has returned, so it must own what it uses: the callers
        // in this file capture nickname, tag and state by value.
        GameClient::forceRunAsAsync(name, [weakList, edit = std::move(edit), onlyListed] {
            auto target = weakList.lock();
            if (!target) return;
            auto shown = target->getTableRowData();
            if (!shown && onlyListed) return;
            // The edit works on a new vector, so the rows being shown are not altered while it
            // runs. The copy is shallow, though: row.key is a shared pointer, and a copied row
            // still points at the same key object.
            auto rows = std::make_shared<Rows>();
            if (shown) *rows = *shown;
            edit(*rows);
            target->repopulate(rows);
        });
    } catch (const std::exception& e) {
        // The display is gone: the client is closing and no list is shown any more.
        LogMgr::writeToLog(name, e);
    }
}

}  // namespace

// ---- Finding contacts ----

std::shared_ptr<TaggedPlayerKeyData> LobbyFlashPanel::getPlayerTagKeyData(const std::string& nickname) {
    auto list = myClientTable ? myClientTable->getTaggedPlayers() : nullptr;
    // Reads the rows as they are now. A change posted by editContacts that has not run yet is not
    // seen here.
    auto rows = list ? list->getTableRowData() : nullptr;
    if (!rows) return nullptr;
    // Nicknames are compared without regard to case, so "ann" finds the row keyed "Ann|3|O". The
    // first match decides.
    for (const TableRow& row : *rows)
        if (row.key &&
            StringUtils::equalsIgnoreCase(std::string_view(firstPart(row.key->getKey())), nickname))
            return std::dynamic_pointer_cast<TaggedPlayerKeyData>(row.key);
    return nullptr;
}

// Gives the "tag" text for a contact, or none when the contact is not listed, has no tag, or the
// options are not loaded.
std::optional<std::string> LobbyFlashPanel::getPlayerTag(const std::string& nickname) {
    auto key = getPlayerTagKeyData(nickname);
    std::shared_ptr<ClientOptionsData> opts = options();
    auto lobbyOptions = opts ? opts->getLobbyOptions() : nullptr;
    auto tags = lobbyOptions ? lobbyOptions->getTagOptions() : nullptr;
    // Tag number 0 counts as untagged, so such a contact gives none although it is listed.
    if (!key || key->getTagId() == 0 || !tags) return std::nullopt;
    // Tag numbers start at 1 and positions at 0: tag 3 is looked up at position 2. The range check
    // below also stops numbers the options do not cover.
    const int32_t position = key->getTagId() - 1;
    // The tag options are in tag-number order.
    if (position < 0 || position >= static_cast<int32_t>(tags->size()) || !(*tags)[position])
        return std::nullopt;
    // The number in the text is taken from the option found, not from the contact's key.
    return "tag" + std::to_string((*tags)[position]->getTagId());
}

// Finds the option by tag number through getTagOptionsData instead of by position as getPlayerTag
// does. The text may be missing even when the option exists.
std::optional<std::string> LobbyFlashPanel::getTagName(const std::string& nickname) {
    auto key = getPlayerTagKeyData(nickname);
    std::shared_ptr<ClientOptionsData> opts = options();
    auto lobbyOptions = opts ? opts->getLobbyOptions() : nullptr;
    // The key is tested before its tag number is read; an unlisted contact leaves tag null, and
    // the result is none.
    auto tag = (key && lobbyOptions) ? lobbyOptions->getTagOptionsData(key->getTagId()) : nullptr;
    return tag ? tag->getTagText() : std::nullopt;
}

// Takes a tag number from 1 to 7, not a position, and returns null for anything else.
std::shared_ptr<QPixmap> LobbyFlashPanel::getTagImage(int32_t tagId) {
    std::shared_ptr<ClientOptionsData> opts = options();
    auto lobbyOptions = opts ? opts->getLobbyOptions() : nullptr;
    auto tags = lobbyOptions ? lobbyOptions->getTagOptions() : nullptr;
    // The size is checked before any element is read: with fewer than seven options no tag gets an
    // image, not even a low one. The checks on tagId keep tagId - 1 within 0 to 6.
    if (!tags || tags->size() < 7 || tagId < 1 || tagId > 7 || !(*tags)[tagId - 1]) return nullptr;
    ImageMgr* images = ImageMgr::getInstance();
    // The icon is chosen by the option's tag index, which is a separate value from the tag number
    // used to find the option.
    return images ? images->getTagIcon((*tags)[tagId - 1]->getTagIndex()) : nullptr;
}

// True only when three settings agree: the client's general contact notice is on, the contact is
// listed with a tag above 0, and that tag's own option asks for the notice.
bool LobbyFlashPanel::notifyWhenTaggedPlayerLogin(const std::string& nickname) {
    if (!hub || !hub->notifyContactOnline()) return false;
    auto key = getPlayerTagKeyData(nickname);
    if (!key || key->getTagId() <= 0) return false;
    auto lobbyOptions = hub->getLobbyOptions();
    auto tag = lobbyOptions ? lobbyOptions->getTagOptionsData(key->getTagId()) : nullptr;
    return tag && tag->notifyWhenOnline();
}

// ---- The server's answers ----

void LobbyFlashPanel::addTag(const std::string& nickname, const std::string& tagId, bool online) {
    auto list = myClientTable ? myClientTable->getTaggedPlayers() : nullptr;
    // Unlike updateTaggedPlayer and removeTaggedPlayer, this stops altogether without a list: no
    // event is raised and the player list is not refreshed.
    if (!list) return;
    // Runs even when the list has not been loaded, since onlyListed is left false; the new contact
    // is then its only row.
    editContacts(list, "LobbyFlashPanel addTag", [nickname, tagId, online](Rows& rows) {
        // A contact listed already is replaced, never doubled.
        std::erase_if(rows, [&nickname](const TableRow& row) {
            return row.key &&
                   StringUtils::equalsIgnoreCase(std::string_view(firstPart(row.key->getKey())), nickname);
        });
        TableRow row;
        // For "Ann", tag "3" and online the key becomes "Ann|3|O"; offline it ends in "X".
        // firstPart relies on the nickname coming first.
        row.key = std::make_shared<TaggedPlayerKeyData>(nickname + "|" + tagId + "|" + (online ? "O" : "X"));
        // The order of the cells matters: nicknameCell reads position 1 and refreshTaggedPlayer
        // writes the state at position 0.
        row.cells = {online ? LobbyTableUtils::ONLINE_TEXT() : LobbyTableUtils::OFFLINE_TEXT(), nickname};
        rows.push_back(std::move(row));
    });
    // The event carries the nickname and tag itself, because the row change above is only posted
    // and may not have run yet.
    ClientEventMgr::createNewEvent(ClientEventType::CHANGE_TAGGED_PLAYER,
                                   TaggedPlayerEventData(nickname, tagId));
    if (playerList) playerList->refresh();
}

void LobbyFlashPanel::updateTaggedPlayer(const std::string& nickname, const std::string& tagId) {
    auto list = myClientTable ? myClientTable->getTaggedPlayers() : nullptr;
    editContacts(
        list, "LobbyFlashPanel updateTaggedPlayer",
        [nickname, tagId](Rows& rows) {
            for (const TableRow& row : rows) {
                auto key = std::dynamic_pointer_cast<TaggedPlayerKeyData>(row.key);
                auto cell = nicknameCell(row);
                // Matches by the nickname cell, and skips rows whose key is no contact key, since
                // the tag number is stored in the key.
                if (!key || !cell || !StringUtils::equalsIgnoreCase(std::string_view(*cell), nickname))
                    continue;
                // A tag text that is no number leaves the contact's tag as it was. The row's cells
                // need no change, as they hold only state and nickname.
                if (auto id = NumberUtils::tryParseInt(tagId)) key->setTagId(*id);
                // One match is enough, because addTag keeps a nickname from being listed twice.
                break;
            }
        },
        true);
    ClientEventMgr::createNewEvent(ClientEventType::CHANGE_TAGGED_PLAYER,
                                   TaggedPlayerEventData(nickname, tagId));
    if (playerList) playerList->refresh();
}

void LobbyFlashPanel::removeTaggedPlayer(const std::string& nickname) {
    auto list = myClientTable ? myClientTable->getTaggedPlayers() : nullptr;
    editContacts(
        list, "LobbyFlashPanel removeTaggedPlayer",
        [nickname](Rows& rows) {
            auto found = std::find_if(rows.begin(), rows.end(), [&nickname](const TableRow& row) {
                auto cell = nicknameCell(row);
                return cell && StringUtils::equalsIgnoreCase(std::string_view(*cell), nickname);
            });
            // Erasing end() would be undefined, so a nickname that is not listed leaves the rows
            // alone.
            if (found != rows.end()) rows.erase(found);
        },
        true);
    if (playerList) playerList->refresh();
    ClientEventMgr::createNewEvent(ClientEventType::REMOVE_TAGGED_PLAYER,
                                   TaggedPlayerEventData(nickname, ""));
}

// ---- The player's actions ----

void LobbyFlashPanel::addContact() {
    const std::optional<LobbyFlashPanelDialogs::ContactAnswer> answer =
        dialogs->askNewContact(lobbyShell(), hub);
    // Cancelling the box is no error: nothing is said and nothing is sent.
    if (!answer) return;
    // The nickname may be missing altogether; it is treated like one of spaces only and gets the
    // message below.
    const std::string nickname = trimmed(answer->first.value_or(""));
    if (nickname.empty()) {
        showLobbyMessage("00142", "00377");
        return;
    }
    // A contact listed already is refused here, in any letter case, before the server is asked.
    if (getPlayerTagKeyData(nickname)) {
        LogMgr::displayMessage(hub ? hub->getLobby() : nullptr, nullptr, LanguageMgr::text("00141"),
                               LobbyUi::withNickname("00378", nickname));
        return;
    }
    // Only the request goes out here. The list itself changes in addTag, once the answer has come.
    if (hub && hub->getAuthProcessor()) hub->getAuthProcessor()->addTag(nickname, answer->second);
}

void LobbyFlashPanel::deleteTag() {
    try {
        auto selected = myClientTable ? myClientTable->getCurrentlySelectedTag() : nullptr;
        // With nothing selected the nickname stays empty, so one test covers both a missing
        // selection and a key without a nickname.
        const std::string nickname = selected ? firstPart(selected->getKey()) : std::string();
        if (nickname.empty()) {
            showLobbyMessage("00141", "00394");
            return;
        }
        const std::string title = LanguageMgr::text("00395");
        const std::string message = LobbyUi::withNickname("00396", nickname);
        // The answer may come after this method has returned, so the callback takes copies of the
        // hub pointer and the nickname. It does not capture the panel.
        dialogs->confirmContactDeletion(hub, title, message, [hub = hub, nickname] {
            if (hub && hub->getAuthProcessor()) hub->getAuthProcessor()->deleteTag(nickname);
        });
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        showLobbyError("00397");
    }
}

void LobbyFlashPanel::updateTag(const TagOptionsData& tag) {
    auto selected = myClientTable ? myClientTable->getCurrentlySelectedTag() : nullptr;
    if (!selected) return;
    const std::string nickname = firstPart(selected->getKey());
    // Sends the number of the chosen tag for the selected contact; the row keeps its old tag until
    // updateTaggedPlayer runs.
    if (!nickname.empty() && hub && hub->getAuthProcessor())
        hub->getAuthProcessor()->updateTag(nickname, tag.getTagId());
}

void LobbyFlashPanel::listTaggedPlayerTables() {
    try {
        auto selected = myClientTable ? myClientTable->getCurrentlySelectedTag() : nullptr;
        if (!selected) {
            showLobbyMessage("00141", "00399");
            return;
        }
        const std::string nickname = firstPart(selected->getKey());
        dialogs->openContactTables(hub, lobbyShell(), nickname);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        showLobbyError("00399");
    }
}

void LobbyFlashPanel::refreshTaggedPlayers(bool initialLoad) {
    auto list = myClientTable ? myClientTable->getTaggedPlayers() : nullptr;
    // The listing is asked for by the player's own nickname, so without one there is nothing to
    // fetch.
    auto nick = hub ? hub->getNickName() : std::nullopt;
    if (!list || !nick) return;
    std::weak_ptr<TaggedPlayerTablePanel> weakList = list;
    // The fetch runs on a thread of its own, so the caller does not wait for it. Only the weak
    // list, the nickname and the flag go along, not the panel.
    ClientThread::startNew("LobbyFlashPanel (getTaggedPlayers)", hub, [weakList, nick, initialLoad] {
        try {
            auto lists = GameListMgr::getInstance();
            if (!lists) return;
            // The listing is fetched here; it is merged with the rows of that moment on the UI
            // thread, after every change posted before it.
            auto listing = lists->getTaggedPlayerList(*nick);
            if (!listing) return;  // nothing came: the rows stay as they are
            // If the list was closed during the fetch, lock gives null and editContacts returns at
            // once.
            editContacts(
                weakList.lock(), "LobbyFlashPanel getTaggedPlayers",
                [listing = std::move(listing), initialLoad](Rows& rows) {
                    // On a first load the parser gets no earlier rows; on a later refresh it gets
                    // the current ones to merge with. They are read inside the UI task, so they
                    // include changes made during the fetch.
                    std::optional<Rows> current;
                    if (!initialLoad) current = rows;
                    // A listing the parser cannot turn into rows leaves the present ones in place.
                    if (auto parsed = LobbyTableUtils::parseLobbyTaggedPlayersListing(listing, current))
                        rows = std::move(*parsed);
                });
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    });
}

void LobbyFlashPanel::refreshTaggedPlayer(const std::string& nickname, bool online) {
    auto list = myClientTable ? myClientTable->getTaggedPlayers() : nullptr;
    if (!list || !hub || !hub->isLoggedIn()) return;
    editContacts(list, "LobbyFlashPanel refreshTaggedPlayer", [nickname, online](Rows& rows) {
        for (TableRow& row : rows) {
            auto key = std::dynamic_pointer_cast<TaggedPlayerKeyData>(row.key);
            if (!key || !StringUtils::equalsIgnoreCase(std::string_view(firstPart(key->getKey())), nickname))
                continue;
            // The state is kept twice, in the key and in the first cell, and both are set here so
            // that they agree.
            key->setOnline(online);
            // A row without cells gets one first, so that position 0 exists when it is set.
            if (row.cells.empty()) row.cells.resize(1);
            row.cells.set(0, online ? LobbyTableUtils::ONLINE_TEXT() : LobbyTableUtils::OFFLINE_TEXT());
            break;
        }
    });
}

}  // namespace gaming::client
