#pragma once

#include <memory>
#include <mutex>

#include "gaming/client/framework/ClientThread.h"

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

protected:
    void run() override;

private:
    static inline std::mutex instanceLock;
    static inline std::shared_ptr<SeatReservationMgr> instance;
};

}  // namespace gaming::client
