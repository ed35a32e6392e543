#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gaming/client/lobby/mygames/MyGamesKeyData.h"

namespace gaming::client {

class NotificationResponseListener;

// What the notification handling and the tray icon need of the client hub,
// its lobby window and panels, the cashier and the player's open games. The
// hub implements it; tests give their own. Called on the dispatcher thread
// (events) and on the UI thread (tray).
class NotificationHub {
public:
    // One entry of the player's open games: its key and its label.
    using OpenGame = std::pair<MyGamesKeyData, std::string>;

    virtual ~NotificationHub() = default;

    // Options.
    virtual bool showSystemTray() const = 0;
    virtual bool bringToFront() const = 0;
    virtual void setBringToFront(bool on) = 0;
    virtual bool notifyContactOnline() const = 0;
    virtual void setNotifyContactOnline(bool on) = 0;
    virtual std::string getDefaultPokerViewType() const = 0;

    // Session.
    virtual int64_t getLastNotificationId() const = 0;
    virtual void setLastNotificationId(int64_t id) = 0;
    virtual std::string getToken() const = 0;
    virtual std::optional<std::string> getClientProperty(const std::string& name) const = 0;
    // The room's name, the tray icon's tool tip.
    virtual std::string getRoomName() const = 0;
    // Asks the server for the user's details (GET_USER).
    virtual void getUserFromAuthServer() = 0;

    // Opens a web address the one way the client opens them all (the lobby
    // window's); nothing without a lobby window.
    virtual void openURL(const std::string& url) = 0;

    // The lobby window as the listener of notification boxes; none without one.
    virtual std::shared_ptr<NotificationResponseListener> getLobbyListener() = 0;
    virtual void displayLobbyOptions(int tab) = 0;
    // The lobby's close question.
    virtual void promptWindowClose() = 0;

    // The lobby movie panel; each does nothing without one.
    virtual bool hasLobbyPanel() const = 0;
    virtual void refreshTaggedPlayer(const std::string& nickname, bool online) = 0;
    virtual bool notifyWhenTaggedPlayerLogin(const std::string& nickname) = 0;
    virtual std::optional<std::string> getTagName(const std::string& nickname) = 0;
    virtual void endTournament(int64_t tournamentId, int64_t secondId) = 0;
    virtual void refreshMyGames() = 0;
    virtual void displayTournamentDetails(const MyGamesKeyData& key) = 0;
    virtual void joinSelectedGame(int64_t instanceId, int32_t serverId, int32_t gameType,
                                  const std::string& viewType, const std::optional<std::string>& password,
                                  int32_t windowMode, int32_t layoutMode) = 0;

    // The cashier panel asks again for payment options, deposit information,
    // pending transactions and history, in that order; false without one.
    virtual bool refreshCashier() = 0;

    // The player's open games; none while there is no open-games manager.
    virtual std::optional<std::vector<OpenGame>> getAllGames() = 0;
};

}  // namespace gaming::client
