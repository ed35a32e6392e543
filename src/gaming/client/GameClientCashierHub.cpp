/*
 * Passes the cashier panel's requests on to the client hub, its authentication processor, the
 * lobby window or the extension bar. The target is looked up at the moment of the call, and a call
 * whose target is missing does nothing, or answers null or false. A skipped call is not repeated
 * later.
 */
#include "gaming/client/GameClientCashierHub.h"

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lobby/LobbyWindow.h"

namespace gaming::client {

std::shared_ptr<User> GameClientCashierHub::getUser() {
    return hub ? hub->getUser() : nullptr;
}

bool GameClientCashierHub::userDetailsSupplied() {
    return hub && hub->userDetailsSupplied();
}

void GameClientCashierHub::processCreditMessage(std::shared_ptr<Message> message) {
    if (hub) hub->processCreditMessage(std::move(message));
}

void GameClientCashierHub::getUserFromAuthServer() {
    // Either the hub or its processor can be missing; both cases end as a null auth, and the
    // request is dropped.
    if (auto* auth = hub ? hub->getAuthProcessor() : nullptr) auth->getUserFromAuthServer();
}

void GameClientCashierHub::updateUser(const User& user) {
    if (auto* auth = hub ? hub->getAuthProcessor() : nullptr) auth->updateUser(user);
}

void GameClientCashierHub::registerExtension(const std::shared_ptr<FlashPanel>& panel) {
    // The cashier loads with the lobby but is not brought forward by loading.
    if (auto bar = ExtensionBarMgr::getInstance(); bar && panel) bar->registerBackgroundExtension(*panel);
}

void GameClientCashierHub::setCurrentExtension(int64_t id) {
    if (auto bar = ExtensionBarMgr::getInstance()) bar->setCurrentExtension(id);
}

void GameClientCashierHub::updateExtensionBalance(const Decimal& balance, bool realMoney) {
    // The hub's method takes an optional balance and ignores an empty one; a Decimal passed from
    // here counts as present, zero included.
    if (hub) hub->updateExtensionBalance(balance, realMoney);
}

void GameClientCashierHub::showLobbyPanel() {
    // The task holds the lobby only weakly: a window destroyed before the task runs is not kept
    // alive by it, and the switch is skipped.
    std::weak_ptr<LobbyWindow> lobby = hub ? hub->getLobby() : nullptr;
    GameClient::runAsAsync("Cashier requestLeave", [lobby] {
        if (auto w = lobby.lock()) w->setActiveFlashPanel(FlashConstants::LOBBY_ID);
    });
}

void GameClientCashierHub::setInFocusPanel(const std::shared_ptr<FlashPanel>& panel) {
    if (auto lobby = hub ? hub->getLobby() : nullptr) lobby->setInFocusPanel(panel);
}

}  // namespace gaming::client
