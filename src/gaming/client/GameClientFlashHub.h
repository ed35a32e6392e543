#pragma once

#include "gaming/client/flash/FlashHub.h"

namespace gaming::client {

class GameClient;
class Window;

// The hub as the movie link and the movie panels see it. A separate object
// because the panels' hand-off to the UI thread is an instance call while the
// hub's is static.
class GameClientFlashHub : public FlashHub {
public:
    explicit GameClientFlashHub(GameClient* hub) : hub(hub) {}

    int32_t getFlashPort() const override;
    std::string getMovieQuality() const override;
    std::string getToken() const override;
    int64_t getSessionId() const override;
    std::optional<std::string> getClientProperty(const std::string& name) const override;
    bool isLobbyMute() const override;
    bool isGameMute() const override;

    void promptLogout() override;
    void sendMessageToRouter(std::shared_ptr<Message> message) override;
    void handleFlashException(FlashWindow* window, const std::exception& e) override;
    void runAsAsync(std::shared_ptr<ClientRunnable> task) override;

    std::shared_ptr<FlashPanel> getLobbyFlashPanel() override;
    std::shared_ptr<FlashPanel> getCashierFlashPanel() override;
    std::shared_ptr<FlashPanel> getLoginFlashPanel() override;
    std::shared_ptr<FlashPanel> findFlashPanel(int64_t id) override;
    std::shared_ptr<FlashPanel> getExtensionBarFlashPanel(int64_t windowId) override;

    FlashWindow* getActiveWindow() override;
    void displayLobby(const std::optional<std::string>& name) override;
    void displayCashier(const std::optional<std::string>& name) override;
    void displayLobbyOptions(int tab) override;
    void openURL(const std::string& url) override;
    void closeContainerAsync(int64_t panelId) override;
    void leaveLobbyGame(int64_t instanceId) override;
    std::optional<std::string> getNewsList(bool gameNews) override;
    void attentionExtension(Extension& extension, bool attention) override;
    // The game volume and mute of the options record an options update carries.
    std::optional<FlashSoundOptions> soundOptionsOf(const ClientEvent& event) override;

    void sendUpdatePlayer(int64_t instanceId, int32_t serverId, bool watching,
                          std::optional<ArgumentCodeEnum> currentState) override;
    void leaveGameSilent(const std::shared_ptr<FlashPanel>& panel, int64_t instanceId,
                         bool realMoney) override;

    bool displayMessage(FlashWindow* window, const std::string& titleKey, const std::string& message,
                        const std::optional<std::string>& callBack, bool okCancel,
                        NotificationResponseListener* listener, bool modal) override;
    void displayError(FlashWindow* window, const std::string& titleKey, const std::string& callBack,
                      const std::string& message, NotificationResponseListener* listener) override;
    bool displayLobbyMessage(const std::string& titleKey, const std::string& message) override;

private:
    // The registered window behind a movie's window; else the active window,
    // else the lobby window.
    std::shared_ptr<Window> windowFor(FlashWindow* window) const;
    std::shared_ptr<NotificationResponseListener> listenerFor(NotificationResponseListener* listener) const;

    GameClient* const hub;
};

}  // namespace gaming::client
