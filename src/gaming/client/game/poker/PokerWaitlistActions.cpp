// The table movie's waiting-list buttons. The worker takes the table's particulars; the dialogs
// run on the UI thread over the table's window, and the player's choice goes through the
// waiting-list manager, which sends one request at a time. A cancelled dialog puts the movie's
// waiting-list offer back as it was.
#include "gaming/client/game/poker/PokerWaitlistActions.h"

#include <QWidget>
#include <memory>
#include <mutex>

#include "gaming/client/GameClient.h"
#include "gaming/client/cashier/CashierFlashPanel.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/flash/FlashPanelRunnable.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/poker/PokerFlashPanel.h"
#include "gaming/client/game/poker/PokerTableMessages.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/waitinglist/JoinWaitingListWindow.h"
#include "gaming/client/lobby/waitinglist/LeaveWaitingListWindow.h"
#include "gaming/client/window/Window.h"

namespace gaming::client {

namespace {

using WaitlistTask = FlashPanelTask<PokerFlashPanel>;

}  // namespace

PokerWaitlistTable PokerFlashPanel::waitlistTable() const {
    PokerWaitlistTable table;
    table.instanceId = instanceID;
    table.serverId = getServerId();
    table.tableName = getGameName().value_or("");
    table.gameType = state.gameType;
    table.gameLimitType = state.gameLimitType.value_or("");
    table.minBet = state.minBet.value_or(Decimal());
    table.maxPlayers = maxPlayers;
    return table;
}

void PokerFlashPanel::requestAddToWaitlist() {
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    parent->runAsAsync(
        ClientRunnable::make("PokerFlashPanel requestAddToWaitlist", [weak, table = waitlistTable()] {
            if (auto self = std::static_pointer_cast<PokerFlashPanel>(weak.lock()))
                self->joinWaitingList(table);
        }));
}

void PokerFlashPanel::requestRemoveFromWaitlist() {
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    parent->runAsAsync(
        ClientRunnable::make("PokerFlashPanel requestRemoveFromWaitlist", [weak, table = waitlistTable()] {
            if (auto self = std::static_pointer_cast<PokerFlashPanel>(weak.lock()))
                self->leaveWaitingList(table);
        }));
}

namespace {

// The top-level window of the table's window, which the dialogs open over.
QWidget* topLevelOf(FlashWindow* flashWindow) {
    auto* window = dynamic_cast<Window*>(flashWindow);
    QWidget* shell = window ? window->getShell() : nullptr;
    return shell ? shell->window() : nullptr;
}

}  // namespace

void PokerFlashPanel::joinWaitingList(const PokerWaitlistTable& table) {
    const bool real = isRealMoney();
    if (real && client && !client->isRealMoneyPlayer()) {
        auto lobby = client->getLobby();
        auto cashier = lobby ? lobby->getCashierFlashPanel() : nullptr;
        // Real-money lists are for real-money players: one with nothing in his wallet is told so.
        if (cashier && cashier->getRealWalletBalance() == "0.00") {
            auto* window = dynamic_cast<Window*>(getWindow());
            LogMgr::displayMessage(window ? window->weak_from_this().lock() : nullptr, nullptr,
                                   LanguageMgr::text(LanguageConstants::MSG_00141),
                                   LanguageMgr::text(LanguageConstants::MSG_00789));
            return;
        }
    }
    JoinWaitingListWindow dialog(topLevelOf(getWindow()), table.instanceId, table.serverId, table.tableName,
                                 table.gameType, table.gameLimitType, table.minBet, table.maxPlayers, real,
                                 false);
    dialog.open();
    if (dialog.isJoinSpecificWaitingListOnly() || dialog.isJoinUsingCriteria())
        dialog.sendWaitingListRequests();
    else
        showWaitlistAgain(false);
}

void PokerFlashPanel::leaveWaitingList(const PokerWaitlistTable& table) {
    LeaveWaitingListWindow dialog(topLevelOf(getWindow()), table.instanceId, table.serverId, table.tableName,
                                  table.gameType, table.gameLimitType, table.minBet, isRealMoney());
    dialog.open();
    if (dialog.isLeaveSpecificWaitingListOnly() || dialog.isLeaveAllWaitingLists() ||
        dialog.isLeaveWaitingListsAtThisStake())
        dialog.sendWaitingListRequests();
    else
        showWaitlistAgain(true);
}

void PokerFlashPanel::showWaitlistAgain(bool listed) {
    // The offer's shown state is the worker's: the command is made there.
    execute(std::make_shared<WaitlistTask>(
        shared_from_this(), "PokerFlashPanel showWaitlist", [listed](PokerFlashPanel& p) {
            p.queue(PokerTableMessages::getShowWaitlistMsg(p.waitingListDisplayed, listed));
        }));
}

}  // namespace gaming::client
