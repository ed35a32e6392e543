#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gaming/client/messaging/ArgumentCodeEnum.h"

class QWidget;

namespace gaming::client {

class FlashPanel;
class FlashWindow;
class GameType;
class WalletListener;

// What a casino panel needs of the client beyond the movie hub: the open-games count, the
// cashier's wallet, the extension bar, the window it is placed in, the lobby's list of the
// player's games, the player's details and the game processor. The client's adapter
// (GameClientCasinoHub) answers on the real path; tests give their own.
class CasinoHub {
public:
    virtual ~CasinoHub() = default;

    virtual void incrementGameCount() = 0;
    virtual void decrementGameCount() = 0;

    // The cashier's wallet of one money type.
    virtual void addWalletUpdateListener(const std::shared_ptr<WalletListener>& listener, bool real) = 0;
    virtual void removeWalletUpdateListener(const std::shared_ptr<WalletListener>& listener, bool real) = 0;
    // Tells the cashier movie the game's own balance.
    virtual void updateGameBalance(const std::string& name, int64_t instanceId, const std::string& balance,
                                   bool real) = 0;

    // The extension bar.
    virtual void setExtensionTooltip(int64_t id, const std::optional<std::string>& toolTip) = 0;
    // Enters the panel on the bar of its window and makes it the active entry.
    virtual void registerExtension(FlashPanel& panel) = 0;
    virtual void setCurrentExtension(int64_t id) = 0;

    // The window a new panel goes into (UI thread). Takes the panel off the window manager's
    // unplaced panels and returns its window and the container its movie lives in; throws
    // when there is no window for it.
    struct Placement {
        FlashWindow* window = nullptr;
        QWidget* container = nullptr;
    };
    virtual Placement placePanel(const std::shared_ptr<FlashPanel>& panel) = 0;
    virtual void setInFocusPanel(const std::shared_ptr<FlashPanel>& panel) = 0;

    // The lobby.
    virtual void playGame(int64_t instanceId, const std::string& name, int32_t serverId,
                          const GameType* gameType) = 0;
    virtual void refreshMyGames() = 0;
    virtual void clearJoining() = 0;

    // The server and the game processor.
    virtual void getUserFromAuthServer() = 0;
    // Closes the game's panel and window after the player has left (any thread).
    virtual void leaveGame(const std::shared_ptr<FlashPanel>& panel, int64_t instanceId, bool realMoney) = 0;
    // Raises FLASHPANEL_DISPOSE for the panel on the event bus.
    virtual void disposePanel(const std::shared_ptr<FlashPanel>& panel) = 0;
    virtual std::string getSupportEmail() = 0;
};

}  // namespace gaming::client
