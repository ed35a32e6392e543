#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gaming/client/flash/FlashPanel.h"

class QWidget;

namespace gaming::client {

class GameClient;
class GameType;

// The lobby movie's panel in the lobby window, made once the player has
// logged in. Its start-up tells the movie the player's lobby settings, the
// server time and the announcements; afterwards the hub and the lobby's
// workers queue the online count, the time and the news for the movie.
class LobbyFlashPanel : public FlashPanel {
public:
    static constexpr int MOVIE_HEIGHT = 572;

    // Builds the panel and loads its movie (UI thread). A control that cannot
    // be made or a movie that cannot be loaded is told to the player; the
    // panel then exists without a working movie.
    static std::shared_ptr<LobbyFlashPanel> create(FlashHub* parent, GameClient* hub, FlashWindow* window,
                                                   QWidget* container);

    LobbyFlashPanel(FlashHub* parent, GameClient* hub, FlashWindow* window);
    ~LobbyFlashPanel() override = default;

    int64_t getId() const override { return id; }
    int32_t getServerId() const override { return -1; }
    std::string getName() const override { return "Lobby"; }
    int32_t getGameTypeId() const override { return 0; }
    bool isRealMoney() const override { return true; }
    // The lobby receives no game messages.
    void close() override {}
    void processMessage(const std::shared_ptr<Message>&) override {}
    void onFocus() override {}
    void resize(int, int) override {}

    // Queues the start-up texts, then marks the start-up done (UI thread).
    void init() override;
    bool initDone() const override { return initDone_.load(); }
    void onTop(bool top) override;
    void dispose() override;
    void onSocketCommand(const std::string& command, const std::string& text) override;

    // The start-up's first text: the lobby settings the movie opens with.
    std::string stateInitText() const;

    // Any thread.
    void setTime();
    void setOnlineUserCount(int32_t count);
    void showGameNews(bool show);
    // Sends the announcements of the player's class and of everybody, once
    // they have loaded (waits a few seconds for them on a worker).
    void sendAnnouncements();
    // The announcement text for the player's class, or empty while none have
    // loaded.
    std::string announcementText() const;

    // Sends the casino side games' stakes and numbers of hands on a worker,
    // fetching them first while the stakes manager has none.
    void sendSideGameInfoToLobby();
    void sendSideGameStakes();
    void sendSideGameNumberOfHands();
    // "name#min,max|min,max..." of one game's stakes levels; empty without levels.
    static std::string getLobbyStakesForGameTypeId(const std::string& name, const GameType& type,
                                                   int32_t numberOfHands, bool realMoney);
    // "name#hands|hands..." of one game's numbers of hands; empty without any.
    static std::string getLobbyNumberOfHandsForGameTypeId(const std::string& name, const GameType& type,
                                                          bool realMoney);

    // The player's games found at login. The lobby lists no games of the
    // player's own yet, so these only accept them.
    void registerTournament(int64_t instanceId, int64_t gameNumber, int32_t serverId,
                            const std::optional<std::string>& name);
    void playTournament(int64_t instanceId, int64_t gameNumber, int32_t serverId,
                        const std::optional<std::string>& name);
    void refreshMyGames();

    // One movie text, on the panel's worker.
    void handleSocketCommand(const std::string& command, const std::string& text);

private:
    GameClient* const hub;
    const int64_t id;
    std::atomic<bool> initDone_{false};
};

}  // namespace gaming::client
