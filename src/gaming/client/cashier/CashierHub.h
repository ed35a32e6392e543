#pragma once

#include <cstdint>
#include <memory>

#include "gaming/client/utils/Decimal.h"

class QWidget;

namespace gaming::client {

class FlashPanel;
class GameClient;
class Message;
class User;

// What the cashier panel needs of the client hub beyond the movie host's
// services: the player, the credit requests, the authentication requests, the
// extension bar and the window that shows the panel. The hub implements it;
// tests give their own.
class CashierHub {
public:
    virtual ~CashierHub() = default;

    virtual std::shared_ptr<User> getUser() = 0;
    // The player's personal details are complete enough for real money.
    virtual bool userDetailsSupplied() = 0;
    // Hands a credit request to the router; a failure is logged and the request lost.
    virtual void processCreditMessage(std::shared_ptr<Message> message) = 0;
    // Asks the server for the player's details again (they arrive with the balances).
    virtual void getUserFromAuthServer() = 0;
    // Sends the player's edited personal details.
    virtual void updateUser(const User& user) = 0;

    // The extension bar of the panel's window.
    virtual void registerExtension(const std::shared_ptr<FlashPanel>& panel) = 0;
    virtual void setCurrentExtension(int64_t id) = 0;
    virtual void updateExtensionBalance(const Decimal& balance, bool realMoney) = 0;

    // The panel's window: brings the lobby movie to the front, notes the focus.
    virtual void showLobbyPanel() = 0;
    virtual void setInFocusPanel(const std::shared_ptr<FlashPanel>& panel) = 0;
    // The client the history grid reads its options from; may be null.
    virtual GameClient* getClient() = 0;
};

}  // namespace gaming::client
