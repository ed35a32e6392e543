/*
 * Turns calls made through the CasinoHub interface into calls on the client's own services. The
 * one stored field is a raw client pointer, which may be null and is not owned here; managers and
 * processors are looked up at the moment of the call, so a service that appears later is picked up
 * without further wiring. Methods that return nothing drop the request silently when the service
 * they look up is missing. placePanel is the exception: it has to hand back a window, so it throws
 * instead.
 */
#include "gaming/client/game/casino/GameClientCasinoHub.h"

#include <QWidget>
#include <stdexcept>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/cashier/CashierFlashPanel.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lobby/mygames/LobbyGameActions.h"
#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

void GameClientCasinoHub::incrementGameCount() {
    if (client) client->incrementGameCount();
}

void GameClientCasinoHub::decrementGameCount() {
    if (client) client->decrementGameCount();
}

void GameClientCasinoHub::addWalletUpdateListener(const std::shared_ptr<WalletListener>& listener,
                                                  bool real) {
    // The conditional gives null both without a client and without a cashier, so this one test
    // covers both cases.
    if (auto cashier = client ? client->getCashierFlashPanel() : nullptr)
        cashier->addWalletUpdateListener(listener, real);
}

void GameClientCasinoHub::removeWalletUpdateListener(const std::shared_ptr<WalletListener>& listener,
                                                     bool real) {
    if (auto cashier = client ? client->getCashierFlashPanel() : nullptr)
        cashier->removeWalletUpdateListener(listener, real);
}

void GameClientCasinoHub::updateGameBalance(const std::string& name, int64_t instanceId,
                                            const std::string& balance, bool real) {
    if (auto cashier = client ? client->getCashierFlashPanel() : nullptr)
        cashier->updateGameBalanceMsg(std::string("+1"), name, std::to_string(instanceId), balance, real);
}

void GameClientCasinoHub::setExtensionTooltip(int64_t id, const std::optional<std::string>& toolTip) {
    if (auto bar = ExtensionBarMgr::getInstance()) bar->setExtensionTooltip(id, toolTip);
}

void GameClientCasinoHub::registerExtension(FlashPanel& panel) {
    if (auto bar = ExtensionBarMgr::getInstance()) {
        // The bar is given the panel first and is then told to activate it by id, so the order of
        // these two calls matters.
        bar->registerExtension(panel);
        bar->activateExtension(panel.getId());
    }
}

void GameClientCasinoHub::setCurrentExtension(int64_t id) {
    if (auto bar = ExtensionBarMgr::getInstance()) bar->setCurrentExtension(id);
}

CasinoHub::Placement GameClientCasinoHub::placePanel(const std::shared_ptr<FlashPanel>& panel) {
    auto windows = WindowMgr::getInstance();
    // Without a window manager or a panel there is no Placement to return, so the caller has to be
    // ready for a runtime_error here and after the window lookup.
    if (!windows || !panel) throw std::runtime_error("Internal error, unable to find Window for new game");
    const int64_t id = panel->getId();
    std::shared_ptr<Window> window = windows->getNewWindow(client, id, panel);
    // The panel's id leaves the unassigned list before the window is checked, so this happens on
    // the throwing path too.
    windows->removeUnassignedFlashPanel(id);
    if (!window) throw std::runtime_error("Internal error, unable to find Window for new game");
    // The panel and the Placement are given raw pointers, and the local shared_ptr ends with this
    // call. The window therefore lives on only while another owner holds it.
    panel->setWindow(window.get());
    return {window.get(), window->getNewGameContainer(id)};
}

void GameClientCasinoHub::setInFocusPanel(const std::shared_ptr<FlashPanel>& panel) {
    // The dynamic_cast yields null for a panel with no window and for one whose window is not a
    // client Window. In both cases, as for a null panel, focus is left as it is.
    if (auto* window = panel ? dynamic_cast<Window*>(panel->getWindow()) : nullptr)
        window->setInFocusPanel(panel);
}

void GameClientCasinoHub::playGame(int64_t instanceId, const std::string& name, int32_t serverId,
                                   const GameType* gameType) {
    if (auto actions = GameProcessor::lobbyActionsOf(client))
        actions->playGame(instanceId, name, serverId, gameType, &GameStatusType::PLAYING);
}

void GameClientCasinoHub::refreshMyGames() {
    if (auto actions = GameProcessor::lobbyActionsOf(client)) actions->refreshMyGames();
}

void GameClientCasinoHub::clearJoining() {
    if (client) client->clearJoining();
}

void GameClientCasinoHub::getUserFromAuthServer() {
    if (auto* auth = client ? client->getAuthProcessor() : nullptr) auth->getUserFromAuthServer();
}

void GameClientCasinoHub::leaveGame(const std::shared_ptr<FlashPanel>& panel, int64_t instanceId,
                                    bool realMoney) {
    if (auto games = GameProcessor::getInstance()) games->leaveGame(panel, instanceId, realMoney);
}

void GameClientCasinoHub::disposePanel(const std::shared_ptr<FlashPanel>& panel) {
    // Disposal is requested through an event, which is handed its own shared_ptr to the panel
    // rather than the caller's reference.
    ClientEventMgr::createNewEvent(ClientEventType::FLASHPANEL_DISPOSE, std::shared_ptr<FlashPanel>(panel),
                                   0);
}

std::string GameClientCasinoHub::getSupportEmail() {
    return Casino::getSupportEmail();
}

}  // namespace gaming::client
