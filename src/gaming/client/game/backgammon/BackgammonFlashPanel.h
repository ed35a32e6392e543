#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/game/backgammon/BackgammonMovieCommands.h"
#include "gaming/client/game/backgammon/BackgammonServerMessages.h"
#include "gaming/client/game/casino/CasinoFlashPanel.h"
#include "gaming/client/game/casino/CasinoGameData.h"

namespace gaming::client {

class GameClient;
class GameType;

// One backgammon game against another player: it hosts the backgammon movie
// in a game window, turns the movie's actions into game requests and the
// server's messages for the instance into movie texts. The rules, dice and
// scores are the server's; the panel keeps only the player's seat, the side
// the board is seen from and the last board.
//
// It stands on the casino games' panel for its life (the movie's start, the
// window and the extension bar, focus, boxes, moving servers, leaving and
// disposal) and for the movie's texts, and has its own server-message path:
// every server message and every movie text is handled on the panel's single
// worker, in arrival order, each message by its function.
class BackgammonFlashPanel : public CasinoFlashPanel {
public:
    static constexpr const char* MOVIE_FILE = "extension/backgammon.dat";
    // Messages kept while the movie starts; past this many the oldest go (logged).
    static constexpr size_t MAX_PRE_INIT_MESSAGES = 200;

    // `client` may be null (tests): then the player's options, the lobby and the cashier are
    // taken as absent. `highlight` is not kept.
    BackgammonFlashPanel(FlashHub* hub, std::shared_ptr<CasinoHub> casino, GameClient* client,
                         FlashWindow* window, int64_t instanceID, int32_t serverID, const GameType* gameType,
                         std::optional<std::string> password, bool highlight, int windowMode, int layoutMode);
    ~BackgammonFlashPanel() override;

    // --- FlashPanel.
    std::string getGameName() const { return gameName; }
    int32_t getGameTypeId() const override;
    bool isRealMoney() const override { return realMoney.load(); }
    void setRealMoney(bool real) { realMoney = real; }
    bool isGroupMember(int32_t gameTypeId) const override;
    void dispose() override;
    void processMessage(const std::shared_ptr<Message>& message) override;
    void onSocketBroken() override;
    void handleEvent(const ClientEvent& event) override;
    // A lagging movie is rebuilt from the server's state of the game.
    bool requestsStateOnLag() const override { return true; }  // replays the server's state
    // A box's answer is handled on the panel's worker, in turn with the game's messages.
    void buttonPressed(NotificationResponseListenerData& data) override;

    // The cashier's list of game balances: this game's balance, or its removal; only while the
    // player holds a seat.
    void updateCashierBalance(const std::string& balance);
    void removeCashierBalance();

    // --- Worker side (public for the tests that drive the panel message by message).
    void handleServerMessage(const std::shared_ptr<Message>& message);

    // --- Requests.
    void joinGame(int seat, const std::optional<std::string>& password);
    void leaveGame();
    void send(const BackgammonRequest& request);

    // A copy of the table state, for traces and tests.
    BackgammonTableState getTableState() const;
    bool isPlayerInGame() const override { return getTableState().holdsSeat(); }
    size_t getPreInitMessageCount() const;

protected:
    // --- The casino panel's hooks.
    CasinoGameData& gameData() override { return record; }
    const CasinoGameData& gameData() const override { return record; }
    // Backgammon's messages take their own path (processMessage), never the shared record step.
    void updateGameAttributesFromServerMsg(const Message&) override {}  // own message path
    void processGameSuccess(const Message&) override {}                 // own message path
    bool processGameAction(const std::string& title, const std::optional<std::string>& param) override;
    void queueFirstTexts() override;
    void startAfterMovieLoaded(const std::shared_ptr<Message>& first) override;
    bool processOtherMovieText(const std::string& text) override;
    // The lobby learns from the join answer whether the player sits or watches.
    bool tellsLobbyOnStart() const override { return false; }  // the seat decides, not the start
    // Only an acknowledgement or an error from the movie releases the next text.
    bool sendsNextAfterEveryText() const override { return false; }  // acknowledged texts only
    // The balance travels the other way: the panel tells the cashier its game's balance.
    bool usesWallet() const override { return false; }  // follows no wallet
    std::string_view walletBalanceCommand() const override { return "stateUpdateWallet"; }
    const MovieTextShape& fieldsText() const override { return MovieTexts::BACKGAMMON_FIELDS; }

private:
    // What the shared steps read of the game: its type and money.
    struct Record : CasinoGameData {
        Record() = default;
    };

    void applySteps(const BackgammonServerMessages::Steps& steps, const std::shared_ptr<Message>& message);
    void showActionMessage(const std::string& key);
    void tellLobbyPlaying();

    GameClient* const client;
    const int64_t instanceID;
    const std::optional<std::string> password;
    const std::string gameName;
    std::atomic<bool> realMoney{false};
    Record record;

    mutable std::mutex stateLock;
    // Written on the worker; read by the cashier calls from other threads.
    BackgammonTableState state;
    std::vector<std::shared_ptr<Message>> preInitMessages;
    // The message the movie was started with: handled first once the movie runs.
    std::shared_ptr<Message> openingMessage;
    bool movieRequested = false;
};

}  // namespace gaming::client
