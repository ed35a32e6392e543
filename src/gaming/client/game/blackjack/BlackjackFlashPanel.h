#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "gaming/client/cashier/WalletListener.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/game/blackjack/BlackjackAutoPlay.h"
#include "gaming/client/game/blackjack/BlackjackRequests.h"
#include "gaming/client/game/blackjack/BlackjackRound.h"
#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/notification/NotificationResponseListener.h"

namespace gaming::client {

class GameClient;
class GameType;

// The blackjack table: single-player blackjack against the house. It turns the movie's actions
// into requests to the game server, keeps the round as the server last told it and tells the
// movie what to show; it also keeps the player's autoplay options and strategy table and marks
// the deals made in autoplay.
//
// Server messages are handled on the game processor's worker, the movie's texts on the panel's
// own worker, the movie's start on the UI thread; the round is guarded by its own lock.
class BlackjackFlashPanel : public FlashPanel, public WalletListener, public NotificationResponseListener {
public:
    static constexpr const char* MOVIE_FILE = FlashConstants::BLACKJACK_MOVIE;
    static constexpr int MOVIE_WIDTH = 800;
    static constexpr int MOVIE_HEIGHT = 572;
    // The one copy of the built-in strategy table.
    static const std::string& DEFAULT_AUTOPLAY_STRATEGY() { return BlackjackAutoPlay::defaultStrategy(); }

    // `client` may be null (tests): the player's stored values, the cashier, the lobby and the
    // open-games count are then taken as absent.
    BlackjackFlashPanel(FlashHub* hub, GameClient* client, FlashWindow* window, int64_t instanceID,
                        int32_t serverID, const GameType* gameType, int windowMode, int layoutMode);
    ~BlackjackFlashPanel() override;

    // --- FlashPanel.
    int64_t getId() const override { return instanceID; }
    std::string getName() const override { return name; }
    int32_t getServerId() const override { return serverID.load(); }
    int32_t getGameTypeId() const override;
    bool isRealMoney() const override { return realMoney.load(); }
    bool isGroupMember(int32_t gameTypeId) const override;
    // The table starts from the server's first successful answer, never without one.
    void init() override {}  // starts from the first successful answer
    bool initDone() const override { return initDone_.load(); }
    void close() override;
    void dispose() override;
    void onTop(bool top) override;
    void onFocus() override;
    void processMessage(const std::shared_ptr<Message>& message) override;
    // The movie scales itself to its container.
    void resize(int, int) override {}  // the movie scales itself
    // A lagging movie is rebuilt from the server's state of the table.
    bool requestsStateOnLag() const override { return true; }  // asks for the table's state
    std::optional<ArgumentCodeEnum> getCurrentStateCode() const override;
    void onSocketCommand(const std::string& command, const std::string& text) override;
    void onSocketBroken() override;
    void onCloseClient() override;
    void handleEvent(const ClientEvent& event) override;
    void handleMoveGameNotify(const std::shared_ptr<Message>& message) override;
    void handleMoveGameSuccess(const std::shared_ptr<Message>& message) override;

    // --- WalletListener, NotificationResponseListener.
    void walletUpdated(const std::string& balance) override;
    void buttonPressed(NotificationResponseListenerData& data) override;

    // --- Worker side (public for the tests that drive the panel text by text).
    void handleSocketCommand(const std::string& command, const std::string& text);
    void processActionFromMovie(const std::string& text);
    void processStatus(const Message& message, bool initial);
    void processGameResponse(const Message& message);

    // --- Requests.
    void joinGame(const std::optional<Decimal>& buyIn, const std::optional<std::string>& password);
    void rebuy(const std::optional<Decimal>& amount);
    void withdraw(const std::optional<Decimal>& amount);
    void deal(const std::optional<Decimal>& bet, bool jackpot, const std::optional<Decimal>& bonus);
    void hit();
    void stand();
    void split();
    void surrender();
    void doubleDown(const std::optional<Decimal>& bet);
    void insure(bool take, const std::optional<Decimal>& amount);
    void leaveGame();

    // --- Autoplay.
    void autoPlayStart() { autoPlay.start(); }
    void autoPlayStop() { autoPlay.stop(); }
    bool isAutoPlay() const { return autoPlay.isAutoPlay(); }
    bool isAutoplayStrategySent() const { return autoPlay.isStrategySent(); }

    bool isAlreadyBoughtIn() const;
    std::optional<std::string> getInitialBet() const;

    // The "system state" commands of the movie (autoplay options and strategies); true when the
    // text was one of them.
    bool processStateFromMovie(const std::string& lowerText, const std::string& text);

private:
    using Text = std::optional<std::string>;

    BlackjackRequests::Header header();
    void send(const std::shared_ptr<Message>& message);
    void queue(const Text& text) { addMessageToList(text); }
    void queueAll(const std::vector<std::string>& texts);
    // The first successful answer: the movie is started on the UI thread with it.
    void startInit(const std::shared_ptr<Message>& message);
    void initOnUiThread(const std::shared_ptr<Message>& message);
    // Registration with the cashier, the extension bar and the lobby's list of the player's games.
    void sendStateInit();
    void tellCashierBalance(const Text& balance);
    void refreshUser();
    void disposeEvent();
    void clearJoining();
    void box(const std::string& text);
    Text storedStrategy() const;

    GameClient* const client;
    const int64_t instanceID;
    std::atomic<int32_t> serverID;
    const GameType* const gameType;
    const std::string name;
    std::atomic<bool> realMoney{false};
    std::atomic<bool> initDone_{false};
    std::atomic<bool> initStarted{false};
    std::atomic<bool> leaveConfirmed{false};
    std::atomic<bool> onWaitingList{false};
    std::atomic<bool> walletRegistered{false};

    mutable std::mutex roundLock;
    BlackjackRound round;
    BlackjackAutoPlay autoPlay;
};

}  // namespace gaming::client
