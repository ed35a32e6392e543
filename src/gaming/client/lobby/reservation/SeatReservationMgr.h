#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/messaging/Message.h"

namespace gaming::client {

// Puts the seats the servers reserve for the player before him one at a time: a reservation
// is handed back to the game processor, which asks the player, and the next one waits until
// the answer to that one has come. The answer may also give back the reservations still
// waiting: all of them, or those at the stakes of the seat just offered.
class SeatReservationMgr : public ClientThread {
public:
    // The stakes of one reservation, as the server wrote them.
    struct GameStakesDetail {
        std::string gameType;
        std::string gameLimitType;
        std::string minBet;
        static GameStakesDetail of(const Message& message);
        // A reservation that does not name all three matches nothing.
        bool matches(const GameStakesDetail& other) const;
    };

    // Where the reservations go; the game processor and the hub unless a test gives its own.
    struct Peers {
        std::function<void(std::shared_ptr<Message>)> offer;
        std::function<void(int64_t instanceId, int32_t serverId)> unreserve;
        std::function<bool()> isMaxGamesOpen;
        std::function<void(int64_t instanceId)> waitlistAddAnswered;
    };

    // Creates the single manager and starts it; later calls do nothing.
    static void init(GameClient* hub);
    static std::shared_ptr<SeatReservationMgr> getInstance();
    // Stops the manager's worker and lets go of it, so that the next init makes one for a new hub
    // (a test's own).
    static void resetForTests();

    explicit SeatReservationMgr(GameClient* hub, Peers peers = {});
    // Ends the worker.
    void shutdown();

    // Takes a seat the server has reserved for the player. With the most games open the seat
    // is given back at once; otherwise it waits its turn to be put before the player.
    void queueSeatReservedMsg(std::shared_ptr<Message> message);

    // The player's answer to the seat offered at the given table, once carried out. Only the
    // answer to the offer before the player counts; any other is ignored. An answer whose table
    // cannot be read (none) is taken as the answer to the offer before the player.
    void notifySeatReservedMsgProcessed(std::optional<int64_t> instanceId, bool removeFromAllWaitlists,
                                        bool removeFromWaitlistsAtThisStake);

    std::size_t queuedReservations() const;

protected:
    void run() override;

private:
    std::shared_ptr<Message> getNextSeatReservedMsg();
    void prune(const Message& answered);

    Peers peers;

    mutable std::mutex queueLock;
    std::condition_variable_any queueChanged;
    std::deque<std::shared_ptr<Message>> queue;

    std::mutex answerLock;
    std::condition_variable_any answeredChanged;
    std::optional<int64_t> offered;
    bool answered = false;
    bool removeFromAllWaitlists = false;
    bool removeFromWaitlistsAtThisStake = false;

    static inline std::mutex instanceLock;
    static inline std::shared_ptr<SeatReservationMgr> instance;
};

}  // namespace gaming::client
