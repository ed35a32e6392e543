#pragma once

#include <memory>
#include <mutex>

#include "gaming/client/framework/BlockingQueue.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/messaging/Message.h"

namespace gaming::client {

// Sends the player's seat-reservation requests one at a time.
// The requests themselves come with the lobby's actions; until then the
// worker only waits to be stopped.
class SeatReservationMgr : public ClientThread {
public:
    // Creates the single manager and starts it; later calls do nothing.
    static void init(GameClient* hub);
    static std::shared_ptr<SeatReservationMgr> getInstance();

    explicit SeatReservationMgr(GameClient* hub) : ClientThread("SeatReservationMgr", hub) {}
    // Ends the worker.
    void shutdown();

    // Takes a seat the server has reserved for the player. With the most games open the seat
    // is given back at once; otherwise the worker hands the reservations back to the game
    // processor one at a time, marked as coming from here, where the player is asked.
    void queueSeatReservedMsg(std::shared_ptr<Message> message);

protected:
    void run() override;

private:
    BlockingQueue<std::shared_ptr<Message>> reservations;

    static inline std::mutex instanceLock;
    static inline std::shared_ptr<SeatReservationMgr> instance;
};

}  // namespace gaming::client
