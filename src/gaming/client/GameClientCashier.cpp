// The hub's forwarding to the lobby window's cashier panel and the extension bar's balance.

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/cashier/CashierFlashPanel.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lobby/LobbyWindow.h"

namespace gaming::client {

void GameClient::processCreditMessage(std::shared_ptr<Message> message) {
    try {
        sendMessageToRouter(std::move(message));
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

std::shared_ptr<CashierFlashPanel> GameClient::getCashierFlashPanel() const {
    auto lobby = getLobby();
    return lobby ? lobby->getCashierFlashPanel() : nullptr;
}

void GameClient::disableCashierUserDetails() {
    if (auto cashier = getCashierFlashPanel()) cashier->disableUserDetails();
}

void GameClient::updateCashierUserDetails(const User& details) {
    if (auto cashier = getCashierFlashPanel()) cashier->updateUserDetails(details);
}

void GameClient::updateCashierWalletBalance(const std::optional<std::string>& balance, bool realMoney) {
    if (auto cashier = getCashierFlashPanel()) cashier->updateWalletBalance(balance, realMoney);
}

void GameClient::updateExtensionBalance(const std::optional<Decimal>& balance, bool realMoney) {
    if (!balance) return;
    if (auto bar = ExtensionBarMgr::getInstance()) bar->updateBalance(balance->toString(), realMoney);
}

bool GameClient::refreshCashier() {
    // A closing client asks the server for nothing more.
    if (closing.load()) return false;
    auto cashier = getCashierFlashPanel();
    if (!cashier) return false;
    // After a server's payment notice, in this order (the cashier's own
    // refresh asks in another).
    cashier->requestUserPaymentOptions();
    cashier->requestDepositInfo();
    cashier->requestTransactionsPending();
    cashier->requestHistory();
    return true;
}

}  // namespace gaming::client
