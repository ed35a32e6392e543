#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/cashier/WalletListener.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/game/backgammon/BackgammonMovieCommands.h"
#include "gaming/client/game/backgammon/BackgammonServerMessages.h"
#include "gaming/client/notification/NotificationResponseListener.h"

namespace gaming::client {

class GameClient;
class GameType;

// One backgammon game against another player: it hosts the backgammon movie
// in a game window, turns the movie's actions into game requests and the
// server's messages for the instance into movie texts. The rules, dice and
// scores are the server's; the panel keeps only the player's seat, the side
// the board is seen from and the last board.
//
// Every server message and every movie text is handled on the panel's single
// worker, in arrival order; the movie is started on the UI thread.
class BackgammonFlashPanel : public FlashPanel, public NotificationResponseListener, public WalletListener {
public:
    static constexpr const char* MOVIE_FILE = "extension/backgammon.dat";
    static constexpr int MOVIE_WIDTH = 800;
    static constexpr int MOVIE_HEIGHT = 572;
    // Messages kept while the movie starts; past this many the oldest go (logged).
    static constexpr size_t MAX_PRE_INIT_MESSAGES = 200;

    // `client` may be null (tests): then what only the client knows (options, the lobby and the
    // cashier, the open-game count) is taken as absent. `highlight` is not kept.
    BackgammonFlashPanel(FlashHub* hub, GameClient* client, FlashWindow* window, int64_t instanceID,
                         int32_t serverID, const GameType* gameType, std::optional<std::string> password,
                         bool highlight, int windowMode, int layoutMode);
    ~BackgammonFlashPanel() override;

    // --- FlashPanel.
    int64_t getId() const override { return instanceID; }
    std::string getName() const override { return name; }
    std::string getGameName() const { return gameName; }
    int32_t getServerId() const override { return serverID.load(); }
    int32_t getGameTypeId() const override;
    bool isRealMoney() const override { return realMoney.load(); }
    void setRealMoney(bool real) { realMoney = real; }
    bool isGroupMember(int32_t gameTypeId) const override;
    // The movie starts from the first successful join answer, never without one.
    void init() override {}  // starts from init(message)
    bool initDone() const override { return initDone_.load(); }
    void close() override;
    void dispose() override;
    void onTop(bool top) override;
    void onFocus() override;
    void processMessage(const std::shared_ptr<Message>& message) override;
    // The movie scales itself to its container.
    void resize(int, int) override {}                          // the movie scales itself
    bool requestsStateOnLag() const override { return true; }  // restarted from the server's state
    void onSocketCommand(const std::string& command, const std::string& text) override;
    void onSocketBroken() override;
    void onCloseClient() override;
    void handleEvent(const ClientEvent& event) override;
    void handleMoveGameNotify(const std::shared_ptr<Message>& message) override;
    void handleMoveGameSuccess(const std::shared_ptr<Message>& message) override;
    void buttonPressed(NotificationResponseListenerData& data) override;
    void walletUpdated(const std::string& balance) override;

    // The cashier's list of game balances: this game's balance, or its removal; only while the
    // player holds a seat.
    void updateCashierBalance(const std::string& balance);
    void removeCashierBalance();

    // Starts the movie for the message that opened the game (any thread; the work runs on the
    // UI thread). A second call while the first is under way changes nothing.
    void init(const std::shared_ptr<Message>& message);
    void startOnUiThread(const std::shared_ptr<Message>& message);
    // The movie runs: the opening message is handled again, then what waited for it (worker).
    void onMovieStarted(const std::shared_ptr<Message>& message);

    // --- Worker side (public for the tests that drive the panel message by message).
    void handleServerMessage(const std::shared_ptr<Message>& message);
    void handleSocketCommand(const std::string& command, const std::string& text);
    void processActionFromMovie(const std::string& text);

    // --- Requests.
    void joinGame(int seat, const std::optional<std::string>& password);
    void leaveGame();
    void send(const BackgammonRequest& request);

    // A copy of the table state, for traces and tests.
    BackgammonTableState getTableState() const;
    size_t getPreInitMessageCount() const;

private:
    void applySteps(const BackgammonServerMessages::Steps& steps, const std::shared_ptr<Message>& message);
    void showActionMessage(const std::string& key);
    void refreshUser() const;
    void tellLobbyPlaying();

    GameClient* const client;
    const int64_t instanceID;
    std::atomic<int32_t> serverID;
    const std::optional<std::string> password;
    const GameType* const gameType;
    const std::string name;
    const std::string gameName;
    std::atomic<bool> realMoney{false};
    std::atomic<bool> initDone_{false};
    std::atomic<bool> initStarted{false};

    mutable std::mutex stateLock;
    // Written on the worker; read by the wallet and the cashier calls from other threads.
    BackgammonTableState state;
    std::vector<std::shared_ptr<Message>> preInitMessages;
};

}  // namespace gaming::client
