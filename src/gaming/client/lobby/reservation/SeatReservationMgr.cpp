#include "gaming/client/lobby/reservation/SeatReservationMgr.h"

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/ThreadInterrupt.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"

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

void SeatReservationMgr::queueSeatReservedMsg(std::shared_ptr<Message> message) {
    if (!message) return;
    if (parent && parent->isMaxGamesOpen()) {
        if (auto games = GameProcessor::getInstance())
            games->unreserveSeat(message->getInstanceId(), message->getServerId());
        return;
    }
    reservations.offer(std::move(message));
}

void SeatReservationMgr::run() {
    try {
        while (!ClientThread::shutdown.load()) {
            std::shared_ptr<Message> message = reservations.take();
            try {
                if (Function* function = message->getFunction()) {
                    Argument mark(ArgumentNameEnum::FROM_SEAT_RESERVATION_MGR);
                    mark.setCode1(ArgumentCodeEnum::TRUE);
                    function->getArgument().push_back(std::move(mark));
                }
                if (auto games = GameProcessor::getInstance()) games->processGameMessage(message);
            } catch (const std::exception& e) {
                LogMgr::writeToLog(e);
            }
        }
    } catch (const InterruptedException&) {
    }
}

}  // namespace gaming::client
