#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/messaging/ArgumentCodeEnum.h"

namespace gaming::client {

class Extension;
class FlashPanel;
class FlashWindow;
class Message;
class NotificationResponseListener;

// The movie panel's view of the sound options carried by an options update.
struct FlashSoundOptions {
    int32_t gameVolume = 0;
    bool gameSoundMuted = false;
};

// What the movie link and the movie panels need of the client hub and of the
// lobby, game, window and extension-bar services. The hub implements it;
// tests give their own.
class FlashHub {
public:
    virtual ~FlashHub() = default;

    // Hub state.
    virtual int32_t getFlashPort() const = 0;
    virtual std::string getMovieQuality() const = 0;
    virtual std::string getToken() const = 0;
    virtual int64_t getSessionId() const = 0;
    virtual std::optional<std::string> getClientProperty(const std::string& name) const = 0;
    virtual bool isLobbyMute() const = 0;
    virtual bool isGameMute() const = 0;

    // Hub actions.
    virtual void promptLogout() = 0;
    virtual void sendMessageToRouter(std::shared_ptr<Message> message) = 0;
    // The "flashError" box over the window (or the active or lobby window).
    virtual void handleFlashException(FlashWindow* window, const std::exception& e) = 0;
    // Runs the task on the UI thread (at once when called there).
    virtual void runAsAsync(std::shared_ptr<ClientRunnable> task) = 0;

    // Movie panels by their place, for the link.
    virtual std::shared_ptr<FlashPanel> getLobbyFlashPanel() = 0;
    virtual std::shared_ptr<FlashPanel> getCashierFlashPanel() = 0;
    virtual std::shared_ptr<FlashPanel> getLoginFlashPanel() = 0;
    virtual std::shared_ptr<FlashPanel> findFlashPanel(int64_t id) = 0;
    // The extension-bar panel of the window with that id; none without window.
    virtual std::shared_ptr<FlashPanel> getExtensionBarFlashPanel(int64_t windowId) = 0;

    // Windows and the lobby.
    virtual FlashWindow* getActiveWindow() = 0;
    virtual void displayLobby(const std::optional<std::string>& name) = 0;
    virtual void displayCashier(const std::optional<std::string>& name) = 0;
    virtual void displayLobbyOptions(int tab) = 0;
    virtual void openURL(const std::string& url) = 0;
    virtual void closeContainerAsync(int64_t panelId) = 0;
    // The lobby drops the game from the player's games.
    virtual void leaveLobbyGame(int64_t instanceId) = 0;
    // The news ticker's list; none without ticker.
    virtual std::optional<std::string> getNewsList(bool gameNews) = 0;
    virtual void attentionExtension(Extension& extension, bool attention) = 0;
    // The sound options of an options update's data; none when it holds none.
    virtual std::optional<FlashSoundOptions> soundOptionsOf(const class ClientEvent& event) = 0;

    // Game processor.
    virtual void sendUpdatePlayer(int64_t instanceId, int32_t serverId, bool watching,
                                  std::optional<ArgumentCodeEnum> currentState) = 0;
    virtual void leaveGameSilent(const std::shared_ptr<FlashPanel>& panel, int64_t instanceId,
                                 bool realMoney) = 0;

    // Boxes. The title is a language key; the message is the text shown.
    // `window` null: over the active window, else the lobby window. False
    // when no window can show it. A null listener makes the hub the listener
    // of an error box.
    virtual bool displayMessage(FlashWindow* window, const std::string& titleKey, const std::string& message,
                                const std::optional<std::string>& callBack, bool okCancel,
                                NotificationResponseListener* listener, bool modal) = 0;
    virtual void displayError(FlashWindow* window, const std::string& titleKey, const std::string& callBack,
                              const std::string& message, NotificationResponseListener* listener) = 0;
    // A box over the lobby window only.
    virtual bool displayLobbyMessage(const std::string& titleKey, const std::string& message) = 0;
};

}  // namespace gaming::client
