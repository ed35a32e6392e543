// The lobby panel's lists beside the grid: the players of the selected game,
// the contacts and the player's own games, and when each of them shows.
#include "gaming/client/GameClient.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lobby/GamePlayerTablePanel.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/MyClientTablePanel.h"
#include "gaming/client/lobby/contact/TaggedPlayerTablePanel.h"
#include "gaming/client/lobby/quickstart/QuickStartPanel.h"
#include "gaming/client/messaging/GameListMgr.h"
#include "gaming/client/utils/DateUtils.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

// Stores the choices without touching the panels; showPlayersAndContacts applies them. Contacts
// are narrowed here by the hub's own setting, so a later change of that setting counts from the
// next call on.
void LobbyFlashPanel::setExtraTableDisplay(bool contacts, bool players, bool backgammonPlayers,
                                           bool quickStart) {
    showMyContactsGames = contacts && hub && hub->isShowMyContacts();
    showPlayerList = players;
    backgamonPlayerList = backgammonPlayers;
    showQuickStart = quickStart;
}

// Applies the stored flags. Quick start also needs a real money player, which is asked here and
// not when the flag was stored. The player list gets its column name before it shows, so it does
// not appear with the other game's heading.
void LobbyFlashPanel::showPlayersAndContacts() {
    if (myClientTable) myClientTable->show(showMyContactsGames.load());
    if (quickStart) quickStart->show(showQuickStart.load() && hub && hub->isRealMoneyPlayer());
    if (playerList) {
        playerList->updateColumnName(backgamonPlayerList.load());
        playerList->show(showPlayerList.load());
    }
}

// Leaves the stored flags as they are, so a later showPlayersAndContacts brings back the same
// lists.
void LobbyFlashPanel::hidePlayersAndContacts() {
    if (quickStart) quickStart->show(false);
    if (myClientTable) myClientTable->show(false);
    if (playerList) playerList->show(false);
}

void LobbyFlashPanel::refreshGamePlayerList() {
    refreshLobbyExtraTable(playerList, false);
}

// Both lists go through refreshLobbyExtraTable, which checks each one's own time stamp, so one may
// be fetched while the other is still fresh.
void LobbyFlashPanel::loadLobbyExtraTables() {
    if (myClientTable && myClientTable->getTaggedPlayers())
        refreshLobbyExtraTable(myClientTable->getTaggedPlayers(), true);
    refreshLobbyExtraTable(playerList, false);
}

// The displayed id of 0 also stops a fetch under way for an earlier game: its worker in
// repopulatePlayerList compares ids before it fills the list, and drops its rows.
void LobbyFlashPanel::clearPlayerList() {
    if (!playerList) return;
    playerList->setLastUpdated(DateUtils::nowMillis());
    playerList->setDisplayedInstanceId(0);
    playerList->repopulate(nullptr);
}

// The list passed in picks the branch by pointer identity; the flag is not used. Without a login
// nothing is fetched or cleared.
void LobbyFlashPanel::refreshLobbyExtraTable(const std::shared_ptr<FlashTablePanel>& list, bool) {
    if (!list || !hub || !hub->isLoggedIn()) return;
    const int64_t now = DateUtils::nowMillis();
    if (myClientTable &&
        list == std::static_pointer_cast<FlashTablePanel>(myClientTable->getTaggedPlayers())) {
        // With a last update at 10000 and a refresh of 5000, calls before 15000 end here.
        if (now < list->getLastUpdated() + getGameListRefresh()) return;
        list->setLastUpdated(now);
        refreshTaggedPlayers(true);
        return;
    }
    // The list is not null here, so passing this test also proves that playerList is set; the code
    // below uses it without another check.
    if (list != std::static_pointer_cast<FlashTablePanel>(playerList)) return;
    auto grid = getCurrentTable();
    if (!grid || !grid->isTableVisible()) {
        clearPlayerList();
        return;
    }
    const int32_t gridId = grid->getTableId();
    const bool ring = LobbyTableUtils::isRingGameTable(gridId);
    const bool backgammon = LobbyTableUtils::isBackgammon(gridId);
    // The player list is filled for ring game and backgammon grids; on another grid the rows of an
    // earlier selection must not stay.
    if (!ring && !backgammon) {
        clearPlayerList();
        return;
    }
    auto selection = grid->getCurrentSelection();
    if (!selection) {
        clearPlayerList();
        return;
    }
    // Field 0 is the instance id and field 2 is compared for ring games. A ring key "812|x|O|y"
    // goes on with game 812, while "812|x|C|y" clears the list. A key with too few fields or an
    // unreadable id leaves the list as it was.
    const StringUtils::Pieces fields = StringUtils::split(selection->getKey(), "|");
    if (fields.size() < 4) return;
    auto instanceId = fields[0] ? NumberUtils::tryParseLong(*fields[0]) : std::nullopt;
    if (!instanceId) return;
    if (ring && fields[2] != std::optional<std::string>("O")) {
        clearPlayerList();
        return;
    }
    // Only the game already displayed is held back by the interval; another id is fetched at once,
    // even straight after clearPlayerList.
    if (playerList->getDisplayedInstanceId() == *instanceId &&
        now < playerList->getLastUpdated() + getGameListRefresh())
        return;
    repopulatePlayerList(*instanceId, backgammon);
}

// The time and id are set before the worker starts, so the interval counts from the request: a
// slow fetch is not started again by each refresh, and a failed one is tried again after the
// interval. An id of 0 or less just empties the list.
void LobbyFlashPanel::repopulatePlayerList(int64_t instanceId, bool backgammon) {
    if (!playerList) return;
    playerList->setLastUpdated(DateUtils::nowMillis());
    playerList->setDisplayedInstanceId(instanceId);
    if (instanceId <= 0) {
        playerList->repopulate(nullptr);
        return;
    }
    std::weak_ptr<TablePanel> weakList = playerList;
    ClientThread::startNew("LobbyFlashPanel (getPlayerList)", hub, [weakList, instanceId, backgammon] {
        try {
            auto lists = GameListMgr::getInstance();
            if (!lists) return;
            auto rows =
                LobbyTableUtils::parseGamePlayersListing(lists->getGamePlayerList(instanceId), backgammon);
            // Locked only after the fetch, so the worker does not keep a closed list alive while
            // it waits; if the list is gone, the rows are dropped.
            auto target = std::static_pointer_cast<GamePlayerTablePanel>(weakList.lock());
            // A newer selection may have asked for another game meanwhile.
            if (rows && target && target->getDisplayedInstanceId() == instanceId)
                target->repopulate(std::make_shared<const LobbyTableUtils::Rows>(std::move(*rows)));
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    });
}

// The hub and the table both get the choice, so the two agree.
void LobbyFlashPanel::showOfflineContacts(bool show) {
    if (hub) hub->setShowOfflineContacts(show);
    if (myClientTable) myClientTable->showOfflineContacts(show);
}

void LobbyFlashPanel::showMyGamesListTable() {
    if (myClientTable) myClientTable->showMyGamesList();
}

void LobbyFlashPanel::showTaggedPlayersTable() {
    if (myClientTable) myClientTable->showTaggedPlayers();
}

}  // namespace gaming::client
