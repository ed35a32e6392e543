/*
 * Answers the code under test from values that a test sets in the public members, and turns the
 * requests made of it into lines of text that calls() returns in the order they arrived. The log
 * is guarded by a mutex, and the three values that have both a getter and a setter in the
 * interface are atomic. The remaining members have no lock, so set and read them while no other
 * thread is using the hub.
 */
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gaming/client/notification/NotificationHub.h"

// The hub, lobby and cashier as notification handling sees them: options and session values to
// set, and a log of every action asked of it ("getUser", "refreshTaggedPlayer amy 1", ...).
class NotificationTestHub : public gaming::client::NotificationHub {
public:
    bool tray = true;
    bool lobbyPanel = true;
    bool cashierPanel = true;
    std::atomic<bool> front{true};
    std::atomic<bool> contactOnline{true};
    std::atomic<int64_t> lastId{0};
    std::string token = "TOK123";
    std::map<std::string, std::string> properties;
    std::set<std::string> notifyFor;              // tagged players the player wants to hear of
    std::map<std::string, std::string> tagNames;  // nickname -> tag name
    // No value and an empty list are different answers: getAllGames() gives nullopt until a test
    // assigns a vector, even one without games.
    std::optional<std::vector<OpenGame>> games;
    std::shared_ptr<gaming::client::NotificationResponseListener> lobbyListener;
    // Kept apart from the log: openURL adds nothing to calls(), so a test of an address has to
    // look here.
    std::vector<std::string> opened;  // addresses handed to openURL

    std::vector<std::string> calls() const {
        // The copy is made under the lock, so the caller can walk through it while other threads
        // go on recording.
        std::lock_guard l(m);
        return log;
    }
    void clear() {
        std::lock_guard l(m);
        log.clear();
    }

    bool showSystemTray() const override { return tray; }
    bool bringToFront() const override { return front.load(); }
    void setBringToFront(bool on) override {
        front = on;
        // to_string writes the bool as a digit, so switching it on logs "setBringToFront 1" and
        // switching it off logs "setBringToFront 0".
        record("setBringToFront " + std::to_string(on));
    }
    bool notifyContactOnline() const override { return contactOnline.load(); }
    void setNotifyContactOnline(bool on) override {
        contactOnline = on;
        record("setNotifyContactOnline " + std::to_string(on));
    }
    std::string getDefaultPokerViewType() const override { return "classic"; }
    int64_t getLastNotificationId() const override { return lastId.load(); }
    // Leaves no log line; a test reads lastId to see what was stored.
    void setLastNotificationId(int64_t id) override { lastId = id; }
    std::string getToken() const override { return token; }
    std::optional<std::string> getClientProperty(const std::string& name) const override {
        auto it = properties.find(name);
        if (it == properties.end()) return std::nullopt;
        return it->second;
    }
    std::string getRoomName() const override { return "Test Room"; }
    void getUserFromAuthServer() override { record("getUser"); }
    std::shared_ptr<gaming::client::NotificationResponseListener> getLobbyListener() override {
        return lobbyListener;
    }
    void displayLobbyOptions(int tab) override { record("displayLobbyOptions " + std::to_string(tab)); }
    void promptWindowClose() override { record("promptWindowClose"); }
    void openURL(const std::string& url) override { opened.push_back(url); }
    bool hasLobbyPanel() const override { return lobbyPanel; }
    void refreshTaggedPlayer(const std::string& nickname, bool online) override {
        record("refreshTaggedPlayer " + nickname + " " + std::to_string(online));
    }
    bool notifyWhenTaggedPlayerLogin(const std::string& nickname) override {
        return notifyFor.count(nickname) > 0;
    }
    std::optional<std::string> getTagName(const std::string& nickname) override {
        auto it = tagNames.find(nickname);
        if (it == tagNames.end()) return std::nullopt;
        return it->second;
    }
    void endTournament(int64_t a, int64_t b) override {
        record("endTournament " + std::to_string(a) + " " + std::to_string(b));
    }
    void refreshMyGames() override { record("refreshMyGames"); }
    void displayTournamentDetails(const gaming::client::MyGamesKeyData& key) override {
        record("displayTournamentDetails " + std::to_string(key.getInstanceId()));
    }
    void joinSelectedGame(int64_t instanceId, int32_t serverId, int32_t gameType, const std::string& viewType,
                          const std::optional<std::string>& password, int32_t windowMode,
                          int32_t layoutMode) override {
        // The order is instance, server, game type, view type, password, window mode, layout mode.
        // Joining 5 on server 2 with type 1, "classic", no password and modes 0 and 3 logs "join 5
        // 2 1 classic - 0 3".
        record("join " + std::to_string(instanceId) + " " + std::to_string(serverId) + " " +
               std::to_string(gameType) + " " + viewType + " " + password.value_or("-") + " " +
               std::to_string(windowMode) + " " + std::to_string(layoutMode));
    }
    bool refreshCashier() override {
        // Without a cashier panel the request is refused: the caller gets false and the log stays
        // as it was.
        if (cashierPanel) record("refreshCashier");
        return cashierPanel;
    }
    std::optional<std::vector<OpenGame>> getAllGames() override { return games; }

private:
    // Takes the lock itself, so it must not be called while m is held: std::mutex cannot be locked
    // twice by one thread.
    void record(std::string s) {
        std::lock_guard l(m);
        log.push_back(std::move(s));
    }
    // Mutable so that calls(), which is const, can lock it.
    mutable std::mutex m;
    std::vector<std::string> log;
};
