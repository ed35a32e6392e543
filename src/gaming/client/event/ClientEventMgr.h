#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "gaming/client/event/ClientEvent.h"
#include "gaming/client/event/ClientEventListener.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/framework/BlockingQueue.h"
#include "gaming/client/framework/ClientThread.h"

namespace gaming::client {

class GameClient;

// The client's event bus: a worker thread named "ClientEventMgr" with an
// unbounded first-in-first-out queue. Posting never waits for listeners; the
// bus thread hands each event to the registered listeners one after another,
// in registration order, and finishes one event before taking the next.
//
// Listeners are held by plain pointer: a window or panel registers itself
// when it is built and must remove itself before it is destroyed. Once
// removeListener has returned (on any thread but the bus thread) the listener
// is never called again, so it may be destroyed right away.
class ClientEventMgr : public ClientThread {
public:
    // Creates and starts the single bus on the first call; later calls do nothing.
    static void init(GameClient* parent);
    static ClientEventMgr* getInstance();
    // Stops the single bus and waits for its thread, so that a test which started it ends it; the
    // next init starts a new one. Only once nothing posts to it or listens any more.
    static void resetForTests();

    // Post to the single bus. Without a bus (before init) the event is dropped.
    static void createNewEvent(int32_t type) { createNewEvent(ClientEvent(type)); }
    template <class T>
    static void createNewEvent(int32_t type, T&& data, int64_t targetId = 0) {
        createNewEvent(ClientEvent(type, std::forward<T>(data), targetId));
    }
    static void createNewEvent(ClientEvent event);

    // A bus of its own, not yet started (start() needs it owned by a shared_ptr).
    explicit ClientEventMgr(GameClient* parent = nullptr);
    ~ClientEventMgr() override;

    // Appends the event to the queue; any thread, never waits.
    void createEvent(ClientEvent event);
    template <class T>
    void createEvent(int32_t type, T&& data, int64_t targetId = 0) {
        createEvent(ClientEvent(type, std::forward<T>(data), targetId));
    }

    // No duplicate check: a listener registered twice receives each event twice.
    void registerListener(ClientEventListener* listener);
    void addListener(ClientEventListener* listener) { registerListener(listener); }
    // Removes the first occurrence, when present.
    void removeListener(ClientEventListener* listener);

    // Stops the bus; events still queued are never delivered. Waits for the bus
    // thread to end unless called from it.
    void shutdown();
    bool isShutdown() const { return ClientThread::shutdown.load(); }

    // Number of events waiting (for traces and tests).
    size_t pendingEvents() const { return eventQueue_.size(); }

    // Delivers one event on the calling thread (the bus thread uses it).
    void dispatchEvent(const ClientEvent& event);

protected:
    void run() override;

private:
    bool stillRegistered(ClientEventListener* listener);

    BlockingQueue<ClientEvent> eventQueue_;
    std::mutex listMutex_;
    std::vector<ClientEventListener*> eventListeners_;
    // The listener the bus thread is calling, so that removeListener can wait
    // for that call to finish (and only for a call to the listener it removes).
    std::mutex callMutex_;
    std::condition_variable callDone_;
    ClientEventListener* inCall_ = nullptr;
    std::atomic<std::thread::id> busThreadId_{};
};

}  // namespace gaming::client
