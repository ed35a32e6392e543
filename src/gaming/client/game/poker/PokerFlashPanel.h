#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gaming/client/cashier/WalletListener.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/game/poker/PokerSetupMessages.h"
#include "gaming/client/game/poker/PokerTableState.h"
#include "gaming/client/handhistory/PokerGameHistory.h"
#include "gaming/client/handhistory/PokerPlayerHistory.h"
#include "gaming/client/messaging/ArgumentCodeEnum.h"
#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/notification/NotificationResponseListener.h"

namespace gaming::client {

class GameClient;
class GameType;
class TagOptionsData;
class ScheduledTask;
struct PokerWaitlistTable;

// One poker table: it hosts the table movie in a container of a game window,
// turns the server's messages for the table into movie commands (in the
// server's order, holding early or out-of-order ones and asking for a fresh
// snapshot when one is lost), turns the player's actions in the movie into
// requests, keeps the seated players and the record of the hand being played
// for the hand-history writer.
//
// Server messages and movie texts are handled on the panel's single worker;
// the movie is started and the window found on the UI thread.
//
// Its members are defined by concern: PokerFlashPanel.cpp (construction, start-up, client events,
// closing), PokerFlashPanelIntake.cpp (the server's messages in order and their small handlers),
// PokerStatus.cpp (the status handler), PokerFlashPanelCommands.cpp (the movie's texts and the
// requests they become), PokerFlashPanelPlayers.cpp (the seated players and what the movie is told
// and tells about them: seats, tags, notes, ignores), PokerFlashPanelOptions.cpp (options,
// backgrounds, wallet and cashier lines) and PokerSlowComputer.cpp.
class PokerFlashPanel : public FlashPanel, public NotificationResponseListener, public WalletListener {
public:
    static constexpr const char* MOVIE_FILE = "extension/pokergame.dat";
    static constexpr const char* MOVIE_DELAY_MSG = "game state testMovieDelay";
    static constexpr const char* MOVIE_DELAY_MSG_COMPLETE_CHECK = "testmoviedelay";
    static constexpr int MOVIE_WIDTH = 800;
    static constexpr int MOVIE_HEIGHT = 572;
    // How long a gap in the server's numbering is waited for, and how often a
    // snapshot request is repeated.
    static constexpr int64_t HELD_TIMEOUT_MS = 5000;
    static constexpr int64_t UPDATE_PLAYER_RESEND_MS = 5000;
    // Past this many held messages the table is rebuilt from a snapshot.
    static constexpr size_t MAX_HELD_MESSAGES = 200;

    // `client` may be null (tests): then what only the client knows (the player's nickname and
    // options, the open-table count) is taken as absent.
    PokerFlashPanel(FlashHub* hub, GameClient* client, FlashWindow* window, int64_t instanceID,
                    int32_t serverID, const GameType* gameType, std::optional<std::string> password,
                    std::optional<std::string> viewType, bool foreground, int windowMode, int layoutMode);
    ~PokerFlashPanel() override;

    // --- FlashPanel.
    int64_t getId() const override { return instanceID; }
    std::string getName() const override;
    int32_t getServerId() const override { return serverID.load(); }
    std::optional<std::string> getToolTip() const override;
    int32_t getGameTypeId() const override;
    bool isRealMoney() const override { return realMoney.load(); }
    bool isGroupMember(int32_t gameTypeId) const override;
    // A table starts from its first server message (init(message, hide)), never without one.
    void init() override {}  // starts from init(message, hide)
    bool initDone() const override { return initDone_.load(); }
    void close() override;
    void dispose() override;
    void onTop(bool top) override;
    void onFocus() override;
    void processMessage(const std::shared_ptr<Message>& message) override;
    // The table movie scales itself to its container; nothing to lay out here.
    void resize(int, int) override {}  // the movie scales itself
    // After a lag the table asks the server for a fresh snapshot rather than replaying.
    bool requestsStateOnLag() const override { return true; }  // asks for a snapshot
    std::optional<ArgumentCodeEnum> getCurrentStateCode() const override;
    void onSocketCommand(const std::string& command, const std::string& text) override;
    void onSocketBroken() override;
    void onCloseClient() override;
    void handleEvent(const ClientEvent& event) override;
    void handleMoveGameNotify(const std::shared_ptr<Message>& message) override;
    void handleMoveGameSuccess(const std::shared_ptr<Message>& message) override;
    void buttonPressed(NotificationResponseListenerData& data) override;

    // Starts the movie for the message that opened the table (any thread; the work runs on
    // the UI thread). A second call while the first is under way changes nothing.
    void init(const std::shared_ptr<Message>& message, bool hideAccolades);
    // The UI half of the start-up; then the worker applies the opening message.
    void startOnUiThread(const std::shared_ptr<Message>& message, bool hideAccolades);

    // The movie is linked: the opening message is applied, then what was held (worker).
    void onMovieStarted(const std::shared_ptr<Message>& message);

    // --- Worker side (public for the tests that drive the panel message by message).
    void intake(const std::shared_ptr<Message>& message);
    void processStatus(const std::shared_ptr<Message>& message);
    void handleSocketCommand(const std::string& command, const std::string& text);
    void processActionFromMovie(const std::string& text);
    // Fires when a gap has been open for the whole wait with no message after it.
    void onHeldTimeout(int64_t generation);
    void processConnectionCheck();

    // --- Wallet and the cashier's line of the table.
    // A new balance of the table's money kind from the cashier (its thread).
    void walletUpdated(const std::string& balance) override;
    void updateCashierBalance(const std::optional<std::string>& seat,
                              const std::optional<std::string>& balance);
    void updateCashierBalance(const std::vector<std::optional<std::string>>& seats,
                              const std::vector<std::optional<std::string>>& balances);
    void removeCashierBalance();
    void setCashierBalanceForTournament(const std::optional<std::string>& balance);
    // The movie opens its buy-in box for the seat (the seat-reserved prompt's answer).
    void displayBuyInBox(int32_t seat);

    // --- Options, tags and the large chat.
    // The options record the movie sends when the player changes a setting at the table.
    void updateConfig(const std::string& text);
    void setSupportSlowPC(bool on, bool lowQuality);
    void addChatText(const std::optional<std::string>& sender, const std::string& text, bool admin);
    // Whether a local copy of a custom background can be written (its folder exists and is writable).
    static bool canWriteCustomBG(const std::optional<std::string>& file);

    // --- Queries.
    std::optional<std::string> getGameName() const;
    std::optional<std::string> getPlayerSeat() const;
    // The player holds something here that leaving gives up: a seat (at a tournament's table, his
    // place in it) or a seat the site holds for him. A watcher holds nothing.
    bool isPlayerInGame() const override;
    std::optional<std::string> getViewType() const { return viewType; }
    std::shared_ptr<PokerPlayerHistory> getPlayer(const std::string& seat) const;
    int64_t getLastMessageResponseId() const { return lastMessageResponseId; }
    size_t getHeldMessageCount() const { return heldMessages.size(); }
    bool isWaitingForUpdatePlayer() const { return waitingForUpdatePlayer; }
    std::shared_ptr<PokerGameHistory> getHandHistory() const { return handHistory; }
    // Shortens the waits of the sequence check (tests).
    void setHeldTimeoutForTesting(int64_t ms) { heldTimeoutMs = ms; }
    // The panel's clock, in ms since the epoch, in place of the system's (tests); the table
    // counts as brought up to date at the clock's present.
    void setClockForTesting(std::function<int64_t()> clock);
    // Queues the movie-delay probe unless one is outstanding (worker; the status handler on the
    // player's turn).
    void sendMovieDelayCheckMsg();

    // Free text of a player or of the server for a field the movie reads between "%" marks (a
    // chat line, the table's name): the mark itself becomes a stand-in that reads as it, control
    // characters go. Never a player's name: a name comes back from the movie as a key.
    static std::string movieText(const std::string& text);
    static std::optional<std::string> movieText(const std::optional<std::string>& text);
    static bool isGameInProgress(std::optional<ArgumentCodeEnum> code);
    // The local copy of a custom background the server names: "extension/" + the name, only for
    // a plain file name (letters, digits, ".", "_", "-"; not "." or ".."); none otherwise.
    static std::optional<std::string> getFileForCustomBG(const std::optional<std::string>& name);
    // The copy exists and its MD5 digest is the one given (any case).
    static bool isCustomBGCurrent(const std::optional<std::string>& file,
                                  const std::optional<std::string>& md5);
    static bool isBettingFunction(const Message* message);

private:
    using Text = std::optional<std::string>;
    struct Flags {
        bool joined = false;
        bool morePlayers = false;
        bool handEnded = false;
        bool cancelled = false;
        bool finances = false;
        bool roundEnd = false;
        bool community = false;
        // A seat the event freed that the message still lists as reserved (for someone else).
        Text stillReserved;
    };

    int64_t now() const;
    void queue(const std::string& text) { addMessageToList(text); }
    void queue(const char* text) { addMessageToList(std::string(text)); }
    void queue(const std::optional<std::string>& text) { addMessageToList(text); }
    void apply(const std::shared_ptr<Message>& message, bool beforeStart);
    void dispatch(const std::shared_ptr<Message>& message);
    void processHeldMessages();
    void holdMessage(const std::shared_ptr<Message>& message);
    void requestSnapshot(bool tellPlayer);
    // Before the start: a message that finds the held list full.
    void holdBeforeStart(const std::shared_ptr<Message>& message);
    void armHeldTimer();
    void logHeldMessageInfo(const std::string& text) const;
    void processGameResponse(const Message& message);
    void processChat(const Message& message);
    void processAdminUpdate(const Message& message);
    void processAccolades(const Message& message);
    void checkPendingDeposit(const Message& message);
    void setBuyInForTournament(const Message& message);
    void updatePlayerDetails(const std::vector<Argument>& list);
    void updateChatPanelPlayerDetails(const std::vector<Argument>& list);
    void updateTagOptions(const std::vector<std::shared_ptr<TagOptionsData>>& list);
    void autoPostReminder(const std::string& text);
    void updatePlayerNotes(const Text& param);
    // The name of a player seated here that the movie's words begin with (see the definition).
    std::optional<std::string> seatedPlayerNamed(std::string_view said) const;
    // --- What the table tells its movie about a player (PokerFlashPanelPlayers.cpp). Every text
    // carries the player's name as the server wrote it ("50%Club"), so that what the movie sends
    // back about him is stored and found under that name; a text whose own separators would part
    // the name refuses it there, as it refuses any value.
    // Notes as the movie shows them on one line: a line break becomes a blank.
    static std::string notesText(const std::string& notes);
    // The notes the client holds about the player, when it holds any.
    void queuePlayerNotes(const Text& nickname);
    void queuePlayerNotes(const std::string& nickname, const Text& notes);
    void queuePlayerIgnored(const std::string& nickname, bool ignored);
    // The player's tag ("tag" + its id), or "none" without one.
    void queuePlayerTag(const std::string& nickname, const Text& tagId);
    // Fetches a background picture on a thread of its own; with `show`, the movie is told of it.
    // One fetch per picture at a time: start-up records repeat while the first fetch runs.
    void downloadBackground(const std::string& name, const std::string& digest, bool show, bool finalTable);
    std::mutex backgroundLock;
    // The pictures being fetched, with what is to be done with each when it arrives: a later
    // request for a picture already on its way adds its own wish to it.
    struct BackgroundWish {
        bool show = false;
        bool finalTable = false;
    };
    std::map<std::string, BackgroundWish> backgroundsFetching;  // under backgroundLock
    std::shared_ptr<WalletListener> asWalletListener();
    void leaveWallet();
    // The movie's actions by title, compared ignoring case; the first equal one runs.
    struct MovieAction {
        const char* title;
        void (*run)(PokerFlashPanel&, const Text& param);
    };
    static const std::vector<MovieAction>& movieActions();
    void processRemoveFromWaitlist(const std::shared_ptr<Message>& message);
    void processSeatReserved(const std::shared_ptr<Message>& message);
    void processTransferOut();

    // Status stages (PokerStatus.cpp): each event kind and each table-state argument has a handler
    // of its own, chosen from a table.
    friend struct PokerStatus;
    void statusEvent(const Message& message, const Argument& event, Flags& flags);
    void statusTable(const std::shared_ptr<Message>& message, Flags& flags);
    bool processCurrentPlayer(const Message& message) const;
    // A player left or sat out: whether the hand was cancelled or ended with it, and whether
    // more players are needed.
    void handEndingRules(const Message& message, const Argument& event, Flags& flags);
    void refreshMyGames();
    void processAllBlinds(const Message& message, const Argument& blinds);
    void processWinners(const Message& message);
    void processEliminated(const std::vector<Argument>& list);
    void sendStateInit(const Message& message, bool repeat);
    void movieDelayChecked();
    // A mixed table's game changes (worker); redraws the window title when it did.
    bool changeMultiGameType(std::optional<std::string_view> number);
    // The movie took longer over the probe than the animations may: support for slow computers
    // is switched on once and the player told why (PokerSlowComputer.cpp).
    void checkSlowComputer(int64_t probeSentAt);
    void openPerformancePage(NotificationResponseListenerData& data);

    // The movie's waiting-list buttons: the dialogs open on the UI thread over the table's
    // window and the player's choice goes through the waiting-list manager
    // (PokerWaitlistActions.cpp).
    void requestAddToWaitlist();
    void requestRemoveFromWaitlist();
    void joinWaitingList(const PokerWaitlistTable& table);
    void leaveWaitingList(const PokerWaitlistTable& table);
    PokerWaitlistTable waitlistTable() const;
    // The movie's waiting-list offer put back as it was, after a dialog was cancelled.
    void showWaitlistAgain(bool listed);
    void openHandRecord(const Message& message);
    void closeHandRecord();
    std::optional<std::string> gameIdentifier() const;

    // Players.
    void setPlayer(const Text& seat, const Text& nickname, const Text& balance);
    void removePlayer(const Text& seat);
    void resetPlayers();
    void parsePlayerBalances(const Argument& argument);
    bool isOwnSeat(const Text& seat) const;
    bool isTournament() const;

    // Requests.
    std::shared_ptr<Message> newRequest(FunctionNameEnum function);
    void send(const std::shared_ptr<Message>& message);
    void joinGame(int32_t seat, const std::optional<std::string>& buyIn, const Text& password);
    void leaveGame();
    void sendBettingMsg(FunctionNameEnum function, const Text& amount = std::nullopt);
    void sendChangeStatusMsg(ArgumentCodeEnum code);
    void sendGetAccoladesMsg();
    void sendFlagMsg(FunctionNameEnum function, ArgumentNameEnum name, bool yes);

    // Game processor calls.
    void leaveTable();
    PokerSetupMessages::PlayerMarks playerMarks() const;
    void setGameName(const Argument* name, const Argument* tournament);
    void tellLobbyPlaying(const Message& message);

    GameClient* const client;
    const int64_t instanceID;
    std::atomic<int32_t> serverID;
    const std::optional<std::string> password;
    const std::optional<std::string> viewType;
    std::atomic<bool> realMoney{false};
    std::atomic<bool> initDone_{false};
    std::atomic<bool> initStarted{false};

    // Names and state read from other threads.
    mutable std::mutex namesLock;
    Text gameName;
    Text tournamentName;
    Text playerSeat;
    std::optional<ArgumentCodeEnum> currentStateCode;

    // Worker only.
    PokerTableState state;
    bool onWaitingList = false;
    bool waitingListDisplayed = false;
    // A seat the site holds for the player here (offered from the waiting list, or asked for):
    // the window reads it, from the UI thread, to know whether closing gives something up.
    std::atomic<bool> reserved{false};
    Text reservedSeat;
    int64_t tournamentId = -1;
    int64_t tournamentGameNumber = -1;
    std::atomic<int64_t> movieDelaySendTime{0};
    int64_t lastTimeUpdated;
    int64_t lastMessageResponseId = -1;
    int64_t heldTimeout = -1;
    int64_t updatePlayerExpectedTime = -1;
    int64_t heldTimeoutMs = HELD_TIMEOUT_MS;
    std::atomic<int64_t> heldGeneration{0};
    std::shared_ptr<ScheduledTask> heldTimer;
    std::deque<std::shared_ptr<Message>> heldMessages;
    Text stakesDesc = std::string();
    Text waitingListPosition;
    Text tournamentBuyIn;
    Text customBackgroundFileName;
    Text customBackgroundMD5;
    Text customFinalTableBackgroundFileName;
    Text customFinalTableBackgroundMD5;
    Text currentPlayerPosition;
    Text newInstanceId;
    Text newServerId;
    int32_t maxPlayers = 0;
    int32_t numRegistered = 0;
    Text lastNumWatching;
    Text lastNumWaiting;
    Text lastNumPlaying;
    std::shared_ptr<PokerGameHistory> handHistory;
    GameHistory::Players players;
    bool handForHandMode = false;
    bool lastTable = false;
    std::atomic<bool> testingConnectionCheck{false};
    bool playerJoinedAsReserve = false;
    bool waitingForUpdatePlayer = false;
    // Messages were dropped before the movie started and the table has been asked for; its answer
    // if it came while the movie was starting (worker).
    bool snapshotAskedBeforeStart = false;
    std::shared_ptr<Message> snapshotBeforeStart;
    bool stateInitSent = false;
    std::atomic<bool> playerDisconnected{false};
    std::atomic<bool> leaveSent{false};
    std::atomic<bool> clientClosing{false};
    std::function<int64_t()> clock;
};

}  // namespace gaming::client
