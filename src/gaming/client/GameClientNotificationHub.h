#pragma once

#include "gaming/client/notification/NotificationHub.h"

namespace gaming::client {

class GameClient;

// The hub as the notification handling and the tray icon see it.
class GameClientNotificationHub : public NotificationHub {
public:
    explicit GameClientNotificationHub(GameClient* hub) : hub(hub) {}

    bool showSystemTray() const override;
    // The tray's two check items: kept in the lobby options and written with
    // the player's options.
    bool bringToFront() const override;
    void setBringToFront(bool on) override;
    bool notifyContactOnline() const override;
    void setNotifyContactOnline(bool on) override;
    std::string getDefaultPokerViewType() const override;

    int64_t getLastNotificationId() const override;
    void setLastNotificationId(int64_t id) override;
    std::string getToken() const override;
    std::optional<std::string> getClientProperty(const std::string& name) const override;
    std::string getRoomName() const override;
    void getUserFromAuthServer() override;

    std::shared_ptr<NotificationResponseListener> getLobbyListener() override;
    void displayLobbyOptions(int tab) override;
    void openURL(const std::string& url) override;
    void promptWindowClose() override;

    // The lobby movie comes with the lobby, once the player has logged in.
    bool hasLobbyPanel() const override;
    void refreshTaggedPlayer(const std::string& nickname, bool online) override;
    bool notifyWhenTaggedPlayerLogin(const std::string& nickname) override;
    std::optional<std::string> getTagName(const std::string& nickname) override;
    void endTournament(int64_t tournamentId, int64_t secondId) override;
    void refreshMyGames() override;
    void displayTournamentDetails(const MyGamesKeyData& key) override;
    // An open table comes forward; any other game is joined.
    void joinSelectedGame(int64_t instanceId, int32_t serverId, int32_t gameType, const std::string& viewType,
                          const std::optional<std::string>& password, int32_t windowMode,
                          int32_t layoutMode) override;
    bool refreshCashier() override;
    // The tables open in the client's windows, labelled with their names.
    std::optional<std::vector<OpenGame>> getAllGames() override;

private:
    GameClient* const hub;
};

}  // namespace gaming::client
