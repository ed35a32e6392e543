#pragma once

#include "gaming/client/game/casino/CasinoHub.h"

namespace gaming::client {

class GameClient;

// The casino panels' view of the running client: the hub's counters and cashier, the extension
// bar, the window manager, the lobby panel, the authentication and game processors and the
// event bus. A service that is not there (yet, or any more) is skipped.
class GameClientCasinoHub : public CasinoHub {
public:
    explicit GameClientCasinoHub(GameClient* client) : client(client) {}

    void incrementGameCount() override;
    void decrementGameCount() override;
    void addWalletUpdateListener(const std::shared_ptr<WalletListener>& listener, bool real) override;
    void removeWalletUpdateListener(const std::shared_ptr<WalletListener>& listener, bool real) override;
    void updateGameBalance(const std::string& name, int64_t instanceId, const std::string& balance,
                           bool real) override;
    void setExtensionTooltip(int64_t id, const std::optional<std::string>& toolTip) override;
    void registerExtension(FlashPanel& panel) override;
    void setCurrentExtension(int64_t id) override;
    Placement placePanel(const std::shared_ptr<FlashPanel>& panel) override;
    void setInFocusPanel(const std::shared_ptr<FlashPanel>& panel) override;
    void playGame(int64_t instanceId, const std::string& name, int32_t serverId,
                  const GameType* gameType) override;
    void refreshMyGames() override;
    void clearJoining() override;
    void getUserFromAuthServer() override;
    void leaveGame(const std::shared_ptr<FlashPanel>& panel, int64_t instanceId, bool realMoney) override;
    void disposePanel(const std::shared_ptr<FlashPanel>& panel) override;
    std::string getSupportEmail() override;

private:
    GameClient* const client;
};

}  // namespace gaming::client
