#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

#include "gaming/client/framework/ClientThread.h"

namespace gaming::client {

// Sends the player's waiting-list requests one at a time.
// The requests themselves come with the lobby's actions; until then the
// worker only waits to be stopped.
class WaitingListMgr : public ClientThread {
public:
    // Creates the single manager and starts it; later calls do nothing.
    static void init(GameClient* hub);
    static std::shared_ptr<WaitingListMgr> getInstance();

    explicit WaitingListMgr(GameClient* hub) : ClientThread("WaitingListMgr", hub) {}
    // Ends the worker.
    void shutdown();

    // The tables the player chose himself, whose refusal he is told of; the other tables at
    // the same stakes are asked quietly.
    void addPrimaryInstanceId(int64_t instanceId);
    bool isPrimaryInstanceId(int64_t instanceId) const;
    // The answers to the requests sent: each lets the next request go.
    void notifyAddToWaitlistResponseReceived(int64_t instanceId);
    void notifyRemoveFromWaitlistResponseReceived();

protected:
    void run() override;

private:
    mutable std::mutex primaryLock;
    std::set<int64_t> primaryInstanceIds;

    static inline std::mutex instanceLock;
    static inline std::shared_ptr<WaitingListMgr> instance;
};

}  // namespace gaming::client
