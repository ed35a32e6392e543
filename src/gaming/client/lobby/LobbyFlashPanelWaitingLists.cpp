// The lobby panel's waiting lists: joining and leaving a full table's
// waiting lists from the selected grid row.
#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/cashier/CashierFlashPanel.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyFlashPanelDialogs.h"
#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/RingGameKeyData.h"
#include "gaming/client/lobby/waitinglist/JoinWaitingListWindow.h"
#include "gaming/client/lobby/waitinglist/LeaveWaitingListWindow.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

// Guards and runs the joining and leaving of waiting lists for the row selected in the current
// grid. Both no-argument entry points first call selectedWaitingListTable, which gives null for no
// selection, a tournament or a grid that holds no ring games, and they then stop. Joining goes on
// to check that the table is full, that the player has money for it and his class; leaving checks
// that he is on the list. Each path then builds a window on the stack, runs it through the dialogs
// object and lets that window send its requests.
std::shared_ptr<RingGameKeyData> LobbyFlashPanel::selectedWaitingListTable() {
    auto grid = getCurrentTable();
    auto selected = grid ? grid->getCurrentlySelectedItem() : nullptr;
    if (!selected) return nullptr;
    if (selected->isTournament()) {
        // Tournaments have no waiting lists: registering is the way in.
        showLobbyMessage("00142", "00388");
        return nullptr;
    }
    if (!LobbyTableUtils::isRingGameTable(grid->getTableId())) return nullptr;
    return std::dynamic_pointer_cast<RingGameKeyData>(selected);
}

void LobbyFlashPanel::joinWaitingList() {
    auto ring = selectedWaitingListTable();
    if (!ring) return;
    if (!ring->isFullTable()) {
        // Only full tables have waiting lists.
        LogMgr::displayMessage(
            hub ? hub->getLobby() : nullptr, nullptr, LanguageMgr::text("00141"),
            StringUtils::replaceAll(LanguageMgr::text("00788"), LanguageConstants::PARAM_GAME_NAME,
                                    ring->getGameName().value_or("")));
        return;
    }
    std::shared_ptr<const User> user = hub ? hub->getUser() : nullptr;
    // Play-money tables skip this check, and so does a user already marked as a real-money player.
    // Everyone else needs a cashier that reports real money available; a missing hub, lobby or
    // cashier counts as no money.
    if (!ring->isPlayMoneyGame() && !(user && user->isRealMoneyPlayer())) {
        auto lobby = hub ? hub->getLobby() : nullptr;
        auto cashier = lobby ? lobby->getCashierFlashPanel() : nullptr;
        if (!cashier || !cashier->hasRealMoneyAvailable()) {
            showLobbyMessage("00141", "00789");
            return;
        }
    }
    // Stands outside the money check, so it refuses class 4 at play-money tables too. With no user
    // at all the join goes on.
    if (user && user->getClassId() == 4) {
        showLobbyMessage("00141", "00816");
        return;
    }
    JoinWaitingListWindow window(lobbyShell(), ring->getGameInstanceId(), ring->getGameServerId(),
                                 ring->getGameName().value_or(""), GameType::fromID(ring->getGameTypeId()),
                                 ring->getGameLimitType().value_or(""), ring->getMinBet().value_or(Decimal()),
                                 ring->getMaxPlayers(), !ring->isPlayMoneyGame(), ring->isPrivateGame());
    // The order matters: the requests are sent from the window after its run has returned, so the
    // window has to outlive both calls.
    dialogs->runJoinWaitingList(window);
    window.sendWaitingListRequests();
}

void LobbyFlashPanel::leaveWaitingList() {
    auto ring = selectedWaitingListTable();
    if (!ring) return;
    // Asks the panel by instance id instead of reading the row key's own waiting flag.
    if (!isWaiting(ring->getGameInstanceId())) {
        showLobbyMessage("00142", "00051");
        return;
    }
    leaveWaitingList(ring->getGameInstanceId(), ring->getGameServerId(), ring->getGameName().value_or(""),
                     GameType::fromID(ring->getGameTypeId()), ring->getGameLimitType().value_or(""),
                     ring->getMinBet().value_or(Decimal()), !ring->isPlayMoneyGame());
}

// Takes plain values instead of a row, so it needs no selection, and it doesn't test isWaiting; a
// caller that cares must do so first.
void LobbyFlashPanel::leaveWaitingList(int64_t instanceId, int32_t serverId, const std::string& tableName,
                                       const GameType* gameType, const std::string& gameLimitType,
                                       const Decimal& minBet, bool realMoney) {
    // A standard exception from building the window, running it or sending the requests ends in
    // the log and doesn't reach the caller.
    try {
        LeaveWaitingListWindow window(lobbyShell(), instanceId, serverId, tableName, gameType, gameLimitType,
                                      minBet, realMoney);
        dialogs->runLeaveWaitingList(window);
        window.sendWaitingListRequests();
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

}  // namespace gaming::client
