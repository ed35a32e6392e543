#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/framework/SingleThreadExecutor.h"
#include "gaming/client/lobby/RandomGameData.h"
#include "gaming/client/messaging/ArgumentCodeEnum.h"
#include "gaming/client/messaging/ArgumentNameEnum.h"
#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/notification/NotificationResponseListener.h"
#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

class Argument;
class ClientGameData;
class FlashPanel;
class GameClient;
class GameType;
class LobbyGameActions;
class ScheduledTask;
class Window;

// The client's one object for game instances on the servers. Every game
// message that no other handler takes comes here and is routed, on the
// processor's single worker and in arrival order, to the movie panel of its
// instance; what no open panel takes (creation, tournament, reservation and
// waiting-list answers) is handled here. It also builds every request about
// one game and creates private games in two steps (server id, then the
// creation itself).
class GameProcessor : public NotificationResponseListener,
                      public std::enable_shared_from_this<GameProcessor> {
public:
    // The state name under which the player's games list a tournament he is registering for.
    static constexpr const char* REGISTERING_STATUS = "Registering";
    static constexpr const char* RECOVERY_THREAD_NAME = "GameClient (recoverUserSessions)";
    static constexpr const char* WORKER_NAME = "GameProcessor";
    static constexpr const char* NO_PANEL_LOG = "No Window Object for message from Instance Id ";
    static constexpr const char* CALLBACK_CASHIER_USER_DETAILS = "gotoCashierUserDetails";
    static constexpr const char* CASHIER_USER_DETAILS_COMMAND = "game state stateGoToUserDetails";
    static constexpr const char* CALLBACK_SHOW_GAME = "showGame ";
    static constexpr const char* CALLBACK_WAITLIST_NOTIFY = "waitlistNotify ";
    static constexpr const char* NO_PASSWORD = "undefined";
    static constexpr int TOURNAMENT_START_BOX_SECONDS = 5;

    explicit GameProcessor(GameClient* hub = nullptr);
    ~GameProcessor() override;

    // Builds the one processor and files it as the instance.
    static std::shared_ptr<GameProcessor> init(GameClient* hub);
    static std::shared_ptr<GameProcessor> getInstance();
    static void setInstance(std::shared_ptr<GameProcessor> processor);

    // ---- Incoming ----
    // The answer of GET_SERVER_ID, on the dispatcher's thread.
    virtual void processGameAdminResponse(const std::shared_ptr<Message>& message);
    // Any other message of the client service: queued for the processor's worker.
    virtual void processGameMessage(const std::shared_ptr<Message>& message);
    // A reserved seat handed back by the reservation manager, queued like any other message;
    // false when the worker refuses it (the manager then gives the seat back itself).
    bool offerReservedSeat(const std::shared_ptr<Message>& message);
    // Hands the task to the worker; false (logged) when there is no task or the worker refuses it.
    bool execute(std::shared_ptr<ClientRunnable> task);
    // Stops the worker at once: queued messages are dropped, the running one is interrupted.
    void shutdown();

    // Offers the player a seat that has come free at a waiting-list table (UI task).
    virtual void displaySeatAvailable(const std::shared_ptr<Message>& message);
    virtual void displayAddedToWaitlist(const std::shared_ptr<Message>& message);
    virtual void displayRemovedFromWaitlist(const std::shared_ptr<Message>& message);
    void buttonPressed(NotificationResponseListenerData& data) override;

    // ---- Quick start (set by the lobby, read and cleared by the worker) ----
    // How long a quick start waits for the answer to a seat it asked for: an answer lost on a
    // reconnection would otherwise keep it running, and every later press dropped, for the session.
    static constexpr int64_t QUICK_START_ANSWER_WAIT_MS = 30000;
    void setQuickStartAnswerWaitForTesting(int64_t ms) { quickStartAnswerWaitMs.store(ms); }
    void setQuickStartActive(bool active) { quickStartActive.store(active); }
    bool isQuickStartActive() const { return quickStartActive.load(); }
    void setRandomGamesList(std::optional<std::vector<RandomGameData>> list);
    std::optional<std::vector<RandomGameData>> getRandomGamesList() const;

    // ---- Game types ----
    static const GameType* getGameTypeForID(int32_t id);
    static const GameType* getGameTypeForName(const std::optional<std::string>& name,
                                              const std::optional<std::string>& listType = std::nullopt);
    static bool isPokerGameType(const GameType* type) { return type && isPokerGame(*type); }

    // ---- Requests about one game (caller's thread) ----
    void sendJoinGame(int64_t instanceId, int32_t serverId, const std::optional<std::string>& password,
                      bool transfer, int32_t seat, bool reserved);
    void leaveGame(int64_t instanceId, int32_t serverId);
    void addToWaitlist(int64_t instanceId, int32_t serverId, int32_t minPlayers,
                       const std::optional<std::string>& password);
    void removeFromWaitlist(int64_t instanceId, int32_t serverId);
    void reserveSeat(int64_t instanceId, int32_t serverId, int32_t seat,
                     const std::optional<std::string>& password);
    virtual void unreserveSeat(int64_t instanceId, int32_t serverId);
    void sendRegisterMsg(int64_t instanceId, int32_t serverId, int64_t gameNumber,
                         const std::optional<std::string>& password);
    void sendDeregisterMsg(int64_t instanceId, int32_t serverId);
    void sendUpdatePlayer(int64_t instanceId, int32_t serverId, bool watching,
                          std::optional<ArgumentCodeEnum> stateCode);

    // ---- Creating private games: each files its record and asks for a server ----
    void createPokerGame(const GameType* gameType, const std::optional<std::string>& viewType,
                         const std::optional<std::string>& name, const std::optional<std::string>& stakes,
                         const std::optional<std::string>& maxPlayers, bool realMoney,
                         const std::optional<std::string>& password);
    void createTournament(const GameType* gameType, const std::optional<std::string>& name,
                          const std::optional<std::string>& description,
                          const std::optional<std::string>& stakes, int32_t payoutId, int32_t maxPlayers,
                          int32_t startDelayMinutes, bool realMoney,
                          const std::optional<std::string>& password);
    using Amount = std::optional<Decimal>;
    // The window the lobby opened the dialog from plays no part.
    void createBlackjackGame(const std::shared_ptr<Window>& window, const Amount& minBet,
                             const Amount& maxBet, const Amount& minChipValue, bool realMoney);
    void createBlackjackGame(const Amount& minBet, const Amount& maxBet, const Amount& minChipValue,
                             bool realMoney);
    void createCaribbeanStudGame(const Amount& minBet, const Amount& maxBet, const Amount& minChipValue,
                                 bool realMoney);
    void createRouletteGame(const Amount& minBet, const Amount& maxBet, const Amount& minChipValue,
                            bool realMoney);
    void createVideoPokerGame(const GameType* gameType, int32_t numberHands, bool realMoney);
    // Only for backgammon.
    void createBackgammonGame(const GameType* gameType, const Amount& stake, const Amount& limit,
                              int32_t maxLength, bool realMoney, bool doublingAllowed, bool jacobyRuleEnabled,
                              bool crawfordRuleEnabled, bool beaversAllowed, bool automaticDoublesEnabled,
                              const std::optional<std::string>& password);
    // Sends the creation of the game filed under messageId to the server (UI thread).
    void sendCreateGameToServer(int32_t messageId, int32_t serverId);

    // The creation record filed under a message id, or null; under 0, the oldest creation sent.
    std::shared_ptr<ClientGameData> getCreationRecord(int32_t messageId) const;
    int32_t getMessageID() const { return messageID.load(); }

    // ---- Joining ----
    // The full form: every other form comes here. Runs the join task on the UI thread once the
    // game's resources are ready.
    virtual void joinGame(int64_t instanceId, int32_t serverId, const GameType* gameType,
                          const std::optional<std::string>& viewType,
                          const std::optional<std::string>& password, bool transfer, int32_t seat,
                          bool reserved, bool highlight, int32_t windowMode, int32_t layoutMode);
    // Creates and files the table's panel (UI thread); true when the join is to be sent.
    virtual bool initGameWindow(int64_t instanceId, int32_t serverId, const GameType* gameType,
                                const std::optional<std::string>& viewType,
                                const std::optional<std::string>& password, bool highlight,
                                int32_t windowMode, int32_t layoutMode);
    // Tears a table down after the player left it, after the game shut itself down, or after
    // the player was moved to another table (any thread; the work runs on the UI thread).
    virtual void leaveGame(const std::shared_ptr<FlashPanel>& panel, int64_t instanceId, bool realMoney);
    virtual void leaveGameSilent(const std::shared_ptr<FlashPanel>& panel, int64_t instanceId,
                                 bool realMoney);
    virtual void leaveGame(const std::shared_ptr<FlashPanel>& panel, int64_t instanceId, bool realMoney,
                           int64_t newInstanceId);

    virtual void joinGame(int64_t instanceId, int32_t serverId, const GameType* gameType,
                          const std::optional<std::string>& viewType,
                          const std::optional<std::string>& password, int32_t windowMode, int32_t layoutMode);
    // Casino tables: no view type and no password.
    virtual void joinGame(int64_t instanceId, int32_t serverId, const GameType* gameType, int32_t windowMode,
                          int32_t layoutMode);
    // With a seat reserved for the player.
    virtual void joinGame(int64_t instanceId, int32_t serverId, const GameType* gameType,
                          const std::optional<std::string>& viewType, int32_t seat, int32_t windowMode,
                          int32_t layoutMode);
    // The table opens without taking the focus.
    virtual void joinGameSilent(int64_t instanceId, int32_t serverId, const GameType* gameType,
                                const std::optional<std::string>& viewType, int32_t windowMode,
                                int32_t layoutMode);

    // ---- Recovery after login ----
    // Asks the game-list service, on a worker of its own, for the games the player is in, and
    // takes them up again: tables are watched again and tournaments are shown in the lobby.
    // Only once the lobby panel has finished its start-up. Returns at once.
    virtual void recoverUserSessions();
    // Watches again a table the player was found at.
    virtual void updatePlayer(int64_t instanceId, int32_t serverId, int32_t gameTypeId,
                              const std::optional<std::string>& status, const std::string& viewType,
                              int32_t windowMode, int32_t layoutMode);

    // Routes one message now, on the caller's thread (the worker runs this for each message).
    void routeGameMessage(const std::shared_ptr<Message>& message);

    // The lobby panel's view used by the routing; by default the lobby panel itself when it
    // offers one. A view set here takes its place.
    void setLobbyActions(std::shared_ptr<LobbyGameActions> actions);
    // The game actions of the client's lobby panel, or null while it has no lobby panel (or one
    // that offers none): the one way the tables reach the lobby.
    static std::shared_ptr<LobbyGameActions> lobbyActionsOf(GameClient* client);

protected:
    // Runs the task on the UI thread once the game's resources are present and current,
    // fetching them first when needed; true when a download of them is under way (a second
    // request while it runs is dropped: the first one's task opens the game). Without an
    // update manager the files carried in the installation are used and the task runs at once.
    virtual bool processAfterResourceUpdate(const GameType& gameType, std::shared_ptr<ClientRunnable> task);
    // Hands a game request to the router; a failure is logged and ends the lobby's joining state.
    virtual void processGameServerMessage(const std::shared_ptr<Message>& message);
    virtual void processGameAdminMessage(const std::shared_ptr<Message>& message);

    std::shared_ptr<LobbyGameActions> lobbyActions() const;
    GameClient* getHub() const { return hub; }

private:
    // ---- Small helpers the processor's files share ----
    static std::string text(std::string_view key);
    static bool hasCode1(const Argument* argument, ArgumentCodeEnum code);
    // The argument's value k as a number; a missing value fails like a malformed one.
    static int32_t intValue(const Argument* argument, int k = 1);
    static int64_t longValue(const Argument* argument);
    static std::optional<std::string> value1(const Argument* argument);
    static std::optional<std::string_view> view(const std::optional<std::string>& value);
    static std::string replaced(const std::string& text, const char* placeholder,
                                const std::optional<std::string>& value);
    static std::string withLineBreaks(const std::string& text);
    // The window manager's window and layout modes, or -1 and -1 without one.
    static std::pair<int32_t, int32_t> currentModes();

    static bool isPokerGame(const GameType& type);
    void recover();

    void handleCreateGame(const Message& message);
    void handleTournamentStart(const Message& message);
    void handleRegister(const Message& message);
    void handleDeregister(const Message& message);
    void handleSeatReserved(const std::shared_ptr<Message>& message);
    // A SEAT_RESERVED marked as handed back by the reservation manager.
    static bool isOfferedSeat(const Message& message);
    void handleReserve(const std::shared_ptr<Message>& message);
    void handleUpdatePlayer(const Message& message);
    void showSeatOffer(const Message& message);
    // Gives back a seat the player could not be asked about, and lets the next offer go.
    void declineSeatOffer(const Message& message);

    std::shared_ptr<Message> newRequest(FunctionNameEnum function, int64_t instanceId, int32_t serverId);
    // A request about one game with these arguments, in this order, handed to the router.
    void sendRequest(FunctionNameEnum function, int64_t instanceId, int32_t serverId,
                     std::vector<Argument> arguments = {});
    void requestServerId(std::shared_ptr<ClientGameData> record);
    void fileRecord(int32_t messageId, std::shared_ptr<ClientGameData> record, int32_t serverId = -1);
    // Under 0: the oldest creation sent to that server, else the oldest creation sent.
    std::shared_ptr<ClientGameData> takeRecord(int32_t messageId, int32_t serverId = -1);
    void clearJoining() const;
    std::shared_ptr<Window> lobbyWindow() const;
    void refreshUser() const;
    // Takes the balance line of a table that was left out of the cashier movie.
    void removeCashierGameBalance(int64_t instanceId, bool realMoney) const;
    void endQuickStart();
    // The answer is about the seat the quick start asked for last.
    bool isQuickStartAnswer(const Message& message) const;
    // The seat asked for gets its bounded wait; a later request replaces it.
    void awaitQuickStartAnswer(int64_t instanceId, int32_t serverId);
    // The wait for that seat's answer ran out (worker).
    void onQuickStartUnanswered(uint64_t generation);
    void joinTask(int64_t instanceId, int32_t serverId, const GameType* gameType,
                  const std::optional<std::string>& viewType, const std::optional<std::string>& password,
                  bool transfer, int32_t seat, bool reserved, bool highlight, int32_t windowMode,
                  int32_t layoutMode);
    void closeTable(const std::shared_ptr<FlashPanel>& panel, int64_t instanceId, bool realMoney,
                    bool silent);

    GameClient* const hub;
    SingleThreadExecutor worker{WORKER_NAME};
    std::atomic<int32_t> messageID{0};

    mutable std::mutex mapLock;
    std::map<int32_t, std::shared_ptr<ClientGameData>> messageIDMap;
    // The creations sent: their requests and answers all carry id 0, so they wait in the
    // order they were sent rather than under one key, where a second would replace the first.
    // Each with the server it was sent to: an answer names its server, so two creations sent to
    // two servers cannot take each other's settings.
    std::deque<std::pair<int32_t, std::shared_ptr<ClientGameData>>> creationsSent;

    mutable std::mutex quickStartLock;
    std::optional<std::vector<RandomGameData>> randomGamesList;
    std::atomic<bool> quickStartActive{false};
    std::atomic<int64_t> quickStartAnswerWaitMs{QUICK_START_ANSWER_WAIT_MS};
    // The wait for the answer, and which request it is for (both under quickStartLock).
    std::shared_ptr<ScheduledTask> quickStartTimer;
    uint64_t quickStartGeneration = 0;

    mutable std::mutex lobbyLock;
    std::shared_ptr<LobbyGameActions> lobbyOverride;

    static inline std::mutex instanceLock;
    static inline std::shared_ptr<GameProcessor> instance;
};

}  // namespace gaming::client
