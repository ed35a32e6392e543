#include "gaming/client/GameClientNotificationHub.h"

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"

namespace gaming::client {

bool GameClientNotificationHub::showSystemTray() const {
    return hub->isShowSystemTray();
}

std::string GameClientNotificationHub::getDefaultPokerViewType() const {
    auto options = hub->getOptionsData();
    auto view = options ? options->getDefaultPokerViewType() : std::nullopt;
    return view.value_or("0");
}

int64_t GameClientNotificationHub::getLastNotificationId() const {
    return hub->getLastNotificationId();
}

void GameClientNotificationHub::setLastNotificationId(int64_t id) {
    hub->setLastNotificationId(id);
}

std::string GameClientNotificationHub::getToken() const {
    return hub->getToken();
}

std::optional<std::string> GameClientNotificationHub::getClientProperty(const std::string& name) const {
    return hub->getClientProperty(name);
}

std::string GameClientNotificationHub::getRoomName() const {
    return Casino::getRoomName();
}

void GameClientNotificationHub::getUserFromAuthServer() {
    if (auto* auth = hub->getAuthProcessor()) auth->getUserFromAuthServer();
}

std::shared_ptr<NotificationResponseListener> GameClientNotificationHub::getLobbyListener() {
    return hub->getLobby();
}

void GameClientNotificationHub::promptWindowClose() {
    if (auto lobby = hub->getLobby()) lobby->promptWindowClose();
}

bool GameClientNotificationHub::refreshCashier() {
    return hub->refreshCashier();
}

}  // namespace gaming::client
