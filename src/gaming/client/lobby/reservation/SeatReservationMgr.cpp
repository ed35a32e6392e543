#include "gaming/client/lobby/reservation/SeatReservationMgr.h"

#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/ThreadInterrupt.h"

namespace gaming::client {

void SeatReservationMgr::init(GameClient* hub) {
    std::shared_ptr<SeatReservationMgr> created;
    {
        std::lock_guard g(instanceLock);
        if (instance) return;
        instance = created = std::make_shared<SeatReservationMgr>(hub);
    }
    created->start();
}

std::shared_ptr<SeatReservationMgr> SeatReservationMgr::getInstance() {
    std::lock_guard g(instanceLock);
    return instance;
}

void SeatReservationMgr::shutdown() {
    ClientThread::shutdown.store(true);
    interrupt();
}

void SeatReservationMgr::run() {
    try {
        while (!ClientThread::shutdown.load()) ThreadInterrupt::sleep(std::chrono::milliseconds(60000));
    } catch (const InterruptedException&) {
    }
}

}  // namespace gaming::client
