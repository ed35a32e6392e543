#pragma once

#include <chrono>
#include <condition_variable>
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

#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

class GameType;

// Sends the player's waiting-list requests to the game servers one at a time: a request goes
// out only when the answer to the one before has come (or the wait for it has run out).
// Leaving all lists, or all lists at given stakes, is turned into single-table removes when its
// turn comes, from the waiting lists of the player's games.
class WaitingListMgr : public ClientThread {
public:
    static constexpr int WAITLIST_INVALID = 0;
    static constexpr int WAITLIST_ADD = 1;
    static constexpr int WAITLIST_REMOVE = 2;

    // How long the worker waits for the answer to one request before it sends the next: a
    // server that never answers must not keep the player's later requests back for good.
    static constexpr std::chrono::milliseconds DEFAULT_ANSWER_TIMEOUT{30000};

    struct WaitingListRequest {
        int requestType = WAITLIST_INVALID;
        int64_t instanceId = 0;
        int32_t serverId = 0;
        int32_t minPlayersRequired = 0;
        std::optional<std::string> password;
        int32_t gameTypeId = 0;
        std::string gameLimitType;
        int64_t minBetCents = 0;
        bool isRemoveFromAllWaitlists = false;
        bool isRemoveFromStakes = false;
    };

    // Where the requests go; the game processor unless a test gives its own.
    struct Sender {
        std::function<void(int64_t instanceId, int32_t serverId, int32_t minPlayers,
                           const std::optional<std::string>& password)>
            add;
        std::function<void(int64_t instanceId, int32_t serverId)> remove;
    };

    // Creates the single manager and starts it; later calls do nothing.
    static void init(GameClient* hub);
    static std::shared_ptr<WaitingListMgr> getInstance();
    // Stops the manager's worker and lets go of it, so that the next init makes one for a new hub
    // (a test's own).
    static void resetForTests();

    // The tables whose lists a leave-all (or leave-at-stakes) request covers, as instance and
    // server ids; the player's games unless a test gives its own.
    using Lister = std::function<std::vector<std::pair<int64_t, int32_t>>(const WaitingListRequest& request)>;

    explicit WaitingListMgr(GameClient* hub, Sender sender = {},
                            std::chrono::milliseconds answerTimeout = DEFAULT_ANSWER_TIMEOUT,
                            Lister lister = {});
    // Ends the worker.
    void shutdown();

    // Joins one table's list; the player is told whether the server took him on.
    void addToWaitlist(int64_t instanceId, int32_t serverId, int32_t minPlayersRequired,
                       const std::optional<std::string>& password);
    // Joins the chosen table's list and quietly the lists of the other tables given, which
    // share its stakes and size; the tables are asked in the order given.
    void addToWaitlists(int64_t chosenInstanceId, const std::vector<std::pair<int64_t, int32_t>>& tables,
                        int32_t minPlayersRequired, const std::optional<std::string>& password);
    // Joins the chosen table's list and quietly those of the other tables of its size at its
    // stakes, as the game-list servers list them. The servers are asked on a worker of its own,
    // never on the caller's thread (the dialogs call this on the UI thread); the adds are queued
    // in the servers' order once the answer is in.
    void addToWaitlistsAtThisStakes(int64_t instanceId, const GameType* gameType,
                                    const std::string& gameLimitType, const Decimal& minBet, bool isRealMoney,
                                    int32_t minPlayersRequired, int32_t maxPlayers,
                                    const std::optional<std::string>& password);
    // The tables of one ring-game listing with the given number of seats, in listing order.
    static std::vector<std::pair<int64_t, int32_t>> tablesOfSize(const std::optional<std::string>& listing,
                                                                 int32_t maxPlayers);
    void removeFromWaitlist(int64_t instanceId, int32_t serverId);
    void removeFromAllWaitlists();
    // Stakes are compared as amounts (cents), never as texts.
    void removeFromAllWaitlistsAtThisStakes(int32_t gameTypeId, const std::string& gameLimitType,
                                            int64_t minBetCents);
    // The same by the game type and the kind of money (its real-money or play-money id).
    void removeFromAllWaitlistsAtThisStakes(const GameType* gameType, const std::string& gameLimitType,
                                            const Decimal& minBet, bool isRealMoney);

    // The tables the player chose himself, whose refusal he is told of; the other tables at
    // the same stakes are asked quietly.
    void addPrimaryInstanceId(int64_t instanceId);
    bool isPrimaryInstanceId(int64_t instanceId) const;

    // The answers. Each lets the next request go only when it answers the request in flight;
    // any other answer (late, repeated, or for another table) changes nothing here.
    void notifyAddToWaitlistResponseReceived(int64_t instanceId);
    void notifyRemoveFromWaitlistResponseReceived(int64_t instanceId);

    std::size_t queuedRequests() const;

protected:
    void run() override;

private:
    struct InFlight {
        int requestType;
        int64_t instanceId;
    };

    void queue(WaitingListRequest request);
    std::optional<WaitingListRequest> getNextWaitingListRequest();
    void send(const WaitingListRequest& request);
    void waitForAnswer(const WaitingListRequest& request);
    void release(int requestType, int64_t instanceId);

    Sender sender;
    const std::chrono::milliseconds answerTimeout;
    Lister lister;

    mutable std::mutex primaryLock;
    std::set<int64_t> primaryInstanceIds;

    mutable std::mutex queueLock;
    std::condition_variable_any queueChanged;
    std::deque<WaitingListRequest> requests;

    std::mutex answerLock;
    std::condition_variable_any answered;
    std::optional<InFlight> inFlight;

    static inline std::mutex instanceLock;
    static inline std::shared_ptr<WaitingListMgr> instance;
};

}  // namespace gaming::client
