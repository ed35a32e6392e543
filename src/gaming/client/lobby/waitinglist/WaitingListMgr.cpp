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

void WaitingListMgr::addPrimaryInstanceId(int64_t instanceId) {
    std::lock_guard g(primaryLock);
    primaryInstanceIds.insert(instanceId);
}

bool WaitingListMgr::isPrimaryInstanceId(int64_t instanceId) const {
    std::lock_guard g(primaryLock);
    return primaryInstanceIds.count(instanceId) != 0;
}

void WaitingListMgr::notifyAddToWaitlistResponseReceived(int64_t instanceId) {
    std::lock_guard g(primaryLock);
    primaryInstanceIds.erase(instanceId);
}

// Requests are not queued here yet, so no sender waits for this answer.
void WaitingListMgr::notifyRemoveFromWaitlistResponseReceived() {}

void WaitingListMgr::run() {
    try {
        while (!ClientThread::shutdown.load()) ThreadInterrupt::sleep(std::chrono::milliseconds(60000));
    } catch (const InterruptedException&) {
    }
}

}  // namespace gaming::client
