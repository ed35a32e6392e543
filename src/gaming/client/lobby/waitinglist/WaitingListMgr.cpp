#include "gaming/client/lobby/waitinglist/WaitingListMgr.h"

#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/ThreadInterrupt.h"

namespace gaming::client {

void WaitingListMgr::init(GameClient* hub) {
    std::shared_ptr<WaitingListMgr> created;
    {
        std::lock_guard g(instanceLock);
        if (instance) return;
        instance = created = std::make_shared<WaitingListMgr>(hub);
    }
    created->start();
}

std::shared_ptr<WaitingListMgr> WaitingListMgr::getInstance() {
    std::lock_guard g(instanceLock);
    return instance;
}

void WaitingListMgr::shutdown() {
    ClientThread::shutdown.store(true);
    interrupt();
}

void WaitingListMgr::run() {
    try {
        while (!ClientThread::shutdown.load()) ThreadInterrupt::sleep(std::chrono::milliseconds(60000));
    } catch (const InterruptedException&) {
    }
}

}  // namespace gaming::client
