#pragma once

#include <atomic>

#include "gaming/client/notification/NotificationHub.h"

namespace gaming::client {

class GameClient;

// The hub as the notification handling and the tray icon see it.
class GameClientNotificationHub : public NotificationHub {
public:
    explicit GameClientNotificationHub(GameClient* hub) : hub(hub) {}

    bool showSystemTray() const override;
    bool bringToFront() const override { return bringToFront_.load(); }
    void setBringToFront(bool on) override { bringToFront_.store(on); }
    bool notifyContactOnline() const override { return notifyContactOnline_.load(); }
    void setNotifyContactOnline(bool on) override { notifyContactOnline_.store(on); }
    std::string getDefaultPokerViewType() const override;

    int64_t getLastNotificationId() const override;
    void setLastNotificationId(int64_t id) override;
    std::string getToken() const override;
    std::optional<std::string> getClientProperty(const std::string& name) const override;
    std::string getRoomName() const override;
    void getUserFromAuthServer() override;

    std::shared_ptr<NotificationResponseListener> getLobbyListener() override;
    void displayLobbyOptions(int) override {}
    void promptWindowClose() override;

    // The lobby movie comes with the lobby: until then there is no panel.
    bool hasLobbyPanel() const override { return false; }
    void refreshTaggedPlayer(const std::string&, bool) override {}
    bool notifyWhenTaggedPlayerLogin(const std::string&) override { return false; }
    std::optional<std::string> getTagName(const std::string&) override { return std::nullopt; }
    void endTournament(int64_t, int64_t) override {}
    void refreshMyGames() override {}
    void displayTournamentDetails(const MyGamesKeyData&) override {}
    void joinSelectedGame(int64_t, int32_t, int32_t, const std::string&, const std::optional<std::string>&,
                          int32_t, int32_t) override {}
    bool refreshCashier() override;
    std::optional<std::vector<OpenGame>> getAllGames() override { return std::nullopt; }

private:
    GameClient* const hub;
    std::atomic<bool> bringToFront_{true};
    std::atomic<bool> notifyContactOnline_{true};
};

}  // namespace gaming::client
