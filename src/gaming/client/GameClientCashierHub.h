/*
 * Declares the adapter that implements the cashier's interface on top of a single GameClient
 * pointer, fixed at construction.
 */
#pragma once

#include "gaming/client/cashier/CashierHub.h"

namespace gaming::client {

class GameClient;

// The hub as the cashier panel sees it.
class GameClientCashierHub : public CashierHub {
public:
    explicit GameClientCashierHub(GameClient* hub) : hub(hub) {}

    std::shared_ptr<User> getUser() override;
    bool userDetailsSupplied() override;
    void processCreditMessage(std::shared_ptr<Message> message) override;
    void getUserFromAuthServer() override;
    void updateUser(const User& user) override;
    void registerExtension(const std::shared_ptr<FlashPanel>& panel) override;
    void setCurrentExtension(int64_t id) override;
    void updateExtensionBalance(const Decimal& balance, bool realMoney) override;
    void showLobbyPanel() override;
    void setInFocusPanel(const std::shared_ptr<FlashPanel>& panel) override;
    GameClient* getClient() override { return hub; }

private:
    // Not owned, so the client must outlive this object. It may be null: the forwarding methods
    // check for that, but getClient hands the null on to its caller.
    GameClient* const hub;
};

}  // namespace gaming::client
