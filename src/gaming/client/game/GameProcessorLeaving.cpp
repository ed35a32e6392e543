// A table torn down after the player left it, the game shut itself down or the player was moved
// to another table.

#include "gaming/client/GameClient.h"
#include "gaming/client/cashier/CashierFlashPanel.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/handhistory/HistoryConstants.h"
#include "gaming/client/handhistory/HistoryController.h"
#include "gaming/client/handhistory/PlayerHistoryMgr.h"
#include "gaming/client/lobby/mygames/LobbyGameActions.h"
#include "gaming/client/lobby/mygames/MyGamesMgr.h"
#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

// Queues the teardown and returns before anything has closed. The task carries only the id, the
// money flag and weak references, so if the processor is gone by then, nothing runs at all. If
// only the panel is gone, closeTable gets a null panel and still clears everything filed under the
// id.
void GameProcessor::leaveGame(const std::shared_ptr<FlashPanel>& panel, int64_t instanceId, bool realMoney) {
    // The task holds the panel weakly: a panel gone by then has nothing left to dispose.
    std::weak_ptr<GameProcessor> weak = weak_from_this();
    std::weak_ptr<FlashPanel> table = panel;
    GameClient::runAsAsync("GameProcessor leaveGame", [weak, table, instanceId, realMoney] {
        if (auto self = weak.lock()) self->closeTable(table.lock(), instanceId, realMoney, false);
    });
}

// Takes the same path as leaveGame but with silent set: closeTable then stores no history entry,
// does not refresh the user, and signals the chosen window even when it is the one that held the
// table.
void GameProcessor::leaveGameSilent(const std::shared_ptr<FlashPanel>& panel, int64_t instanceId,
                                    bool realMoney) {
    std::weak_ptr<GameProcessor> weak = weak_from_this();
    std::weak_ptr<FlashPanel> table = panel;
    GameClient::runAsAsync("GameProcessor leaveGameSilent", [weak, table, instanceId, realMoney] {
        if (auto self = weak.lock()) self->closeTable(table.lock(), instanceId, realMoney, true);
    });
}

// Does the whole local teardown by instanceId; the panel is needed only for its dispose and may be
// null. One try spans all the steps, so an exception in one of them is logged and the later ones
// are skipped. That makes the order of the steps matter to whoever adds one.
void GameProcessor::closeTable(const std::shared_ptr<FlashPanel>& panel, int64_t instanceId, bool realMoney,
                               bool silent) {
    try {
        if (!silent) {
            if (auto history = PlayerHistoryMgr::getInstance())
                history->storePlayerHistory(std::make_shared<HistoryController>(
                    std::to_string(instanceId), HistoryConstants::CONTROL_CLOSE_TABLE));
        }
        auto windows = WindowMgr::getInstance();
        // Looked up before closeContainer below, while the table can still be found under its id.
        std::shared_ptr<Window> holder = windows ? windows->findFlashPanelWindow(instanceId) : nullptr;
        std::shared_ptr<Window> show;
        // Picks the window to bring forward. With 2 containers in use the holder stays, as it
        // still has another one to show. With 1, the last displayed window is taken if it is not
        // showing this table. Otherwise, and also when no window holds the table, the choice falls
        // to the lobby.
        if (holder && holder->getGameContainerInUseCount() > 1) {
            show = holder;
        } else if (auto last = windows ? windows->getLastDisplayedWindow() : nullptr;
                   last && holder && !last->containsFlashPanel(instanceId)) {
            show = last;
        } else {
            show = lobbyWindow();
        }
        // A silent close keeps the window chosen above, but the mark is removed in both cases.
        if (auto games = MyGamesMgr::getInstance();
            games && games->wasLeaveGameRequestedFromMyGames(instanceId)) {
            // The player left from the lobby's own list: he is looking at the lobby, so it stays in front.
            if (!silent) show = lobbyWindow();
            // The mark must not outlive the table, also when the game closed itself meanwhile.
            games->removeGameIdFromMyGames(instanceId);
        }
        if (auto bar = ExtensionBarMgr::getInstance()) bar->deregisterExtension(instanceId);
        // In a normal close the holder is not signalled again when it stays in front; a silent
        // close signals it regardless. The pointer is tested because lobbyWindow may be what
        // filled it.
        if (show && (silent || show != holder)) show->signalActive();
        if (windows) {
            // Both calls are made because the panel may be in either place: initGameWindow files a
            // new panel as unassigned, and a table can be left before a window has taken it.
            windows->removeUnassignedFlashPanel(instanceId);
            windows->closeContainer(instanceId);
        }
        removeCashierGameBalance(instanceId, realMoney);
        if (!silent) refreshUser();
        // Comes after the windows have let go of the container. The pointer locked by the queued
        // task keeps the panel alive until this call returns.
        if (panel) panel->dispose();
        if (auto lobby = lobbyActions()) {
            lobby->leaveGame(instanceId);
            lobby->refreshMyGames();
        }
        LogMgr::writeToLog("Table " + std::to_string(instanceId) +
                           " left; open games: " + std::to_string(hub ? hub->getOpenGames() : 0));
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
    }
}

// Used by both teardown paths. The table is named by its id as text, so table 42 goes out as "42";
// without a hub or a cashier panel nothing is sent.
void GameProcessor::removeCashierGameBalance(int64_t instanceId, bool realMoney) const {
    // The cashier lists a balance per open table; the line of a table left goes with it.
    if (auto cashier = hub ? hub->getCashierFlashPanel() : nullptr)
        cashier->updateGameBalanceMsg(std::string("-1"), std::string(), std::to_string(instanceId),
                                      std::string(), realMoney);
}

// Teardown for a move to another table. No window is chosen here, as closeTable does, because the
// new table is the one brought forward. The work is queued, and the old panel is again held
// weakly.
void GameProcessor::leaveGame(const std::shared_ptr<FlashPanel>& panel, int64_t instanceId, bool realMoney,
                              int64_t newInstanceId) {
    std::weak_ptr<GameProcessor> weak = weak_from_this();
    std::weak_ptr<FlashPanel> table = panel;
    auto task = [weak, table, instanceId, realMoney, newInstanceId] {
        auto self = weak.lock();
        if (!self) return;
        try {
            if (auto bar = ExtensionBarMgr::getInstance()) {
                // The new table is activated while the old one is still registered; only then is
                // the old entry dropped.
                bar->activateExtension(newInstanceId);
                bar->deregisterExtension(instanceId);
            }
            if (auto windows = WindowMgr::getInstance()) windows->closeContainer(instanceId);
            self->removeCashierGameBalance(instanceId, realMoney);
            self->refreshUser();
            if (auto panel = table.lock()) panel->dispose();
        } catch (...) {
            LogMgr::writeToLog(std::current_exception());
        }
    };
    GameClient::runAsAsync("GameProcessor leaveGame(Transfer)", task);
}

}  // namespace gaming::client
