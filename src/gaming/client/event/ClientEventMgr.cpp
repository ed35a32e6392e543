/*
 * Carries events from any posting thread to the registered listeners through one queue and one
 * worker thread. createEvent appends to the queue, run takes events off it, and dispatchEvent
 * calls the listeners from a copy of the list. listMutex_ guards the list and callMutex_ guards
 * the mark of the listener being called; removeListener uses both so that its caller can destroy
 * the listener afterwards. Where both are held, callMutex_ is taken first. The static functions
 * manage the shared bus, whose owner and published pointer change together under initMutex.
 */
#include "gaming/client/event/ClientEventMgr.h"

#include <algorithm>
#include <exception>

#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/LogMgr.h"

namespace gaming::client {

namespace {
std::mutex& initMutex() {
    static std::mutex m;
    return m;
}
// The single bus lives until the process ends: listeners and posters on
// other threads may still reach it during shut-down.
std::shared_ptr<ClientEventMgr>& single() {
    static auto* bus = new std::shared_ptr<ClientEventMgr>();
    return *bus;
}
// Posters read this pointer without taking initMutex; ownership stays with single().
std::atomic<ClientEventMgr*> instance{nullptr};
}  // namespace

void ClientEventMgr::init(GameClient* parent) {
    std::lock_guard lock(initMutex());
    if (instance.load()) return;
    auto bus = std::make_shared<ClientEventMgr>(parent);
    // Started before it is published, so a start that throws leaves instance null and a later init
    // can try again.
    bus->start();
    single() = bus;
    instance.store(bus.get());
}

ClientEventMgr* ClientEventMgr::getInstance() {
    return instance.load();
}

void ClientEventMgr::resetForTests() {
    std::shared_ptr<ClientEventMgr> bus;
    {
        // The lock covers just the swap. The local pointer keeps the bus alive while shutdown
        // waits for its thread outside the lock.
        std::lock_guard lock(initMutex());
        bus.swap(single());
        instance.store(nullptr);
    }
    if (bus) bus->shutdown();
}

void ClientEventMgr::createNewEvent(ClientEvent event) {
    ClientEventMgr* bus = instance.load();
    if (!bus) {
        LogMgr::writeToLog("ClientEventMgr not running, event dropped: " + event.toString());
        return;
    }
    bus->createEvent(std::move(event));
}

ClientEventMgr::ClientEventMgr(GameClient* parent) : ClientThread("ClientEventMgr", parent) {
    eventListeners_.reserve(10);
}

ClientEventMgr::~ClientEventMgr() = default;

// A failure to queue is logged here and does not reach the poster; after shutdown it is dropped
// silently.
void ClientEventMgr::createEvent(ClientEvent event) {
    try {
        eventQueue_.offer(std::move(event));
    } catch (...) {
        if (!isShutdown()) LogMgr::writeToLog(std::current_exception());
    }
}
void ClientEventMgr::registerListener(ClientEventListener* listener) {
    if (!listener) return;
    std::lock_guard lock(listMutex_);
    eventListeners_.push_back(listener);
}

void ClientEventMgr::removeListener(ClientEventListener* listener) {
    {
        std::lock_guard lock(listMutex_);
        auto it = std::find(eventListeners_.begin(), eventListeners_.end(), listener);
        if (it == eventListeners_.end()) return;
        eventListeners_.erase(it);
    }
    // Wait while the bus thread is inside this listener; every later call
    // checks the list first and skips a removed listener. (On the bus thread
    // itself the call in progress is the caller's own.)
    if (busThreadId_.load() != std::this_thread::get_id()) {
        // The list entry is already gone here, and dispatchEvent checks the list and sets inCall_
        // under this same mutex. So either the bus sees the removal and skips the listener, or
        // this wait sees the call in progress.
        std::unique_lock wait(callMutex_);
        callDone_.wait(wait, [&] { return inCall_ != listener; });
    }
}

bool ClientEventMgr::stillRegistered(ClientEventListener* listener) {
    std::lock_guard lock(listMutex_);
    return std::find(eventListeners_.begin(), eventListeners_.end(), listener) != eventListeners_.end();
}

void ClientEventMgr::dispatchEvent(const ClientEvent& event) {
    // Calling from a copy leaves listMutex_ free, so a handler can register or remove listeners
    // without deadlock. A listener added meanwhile first hears the next event.
    std::vector<ClientEventListener*> snapshot;
    {
        std::lock_guard lock(listMutex_);
        snapshot = eventListeners_;
    }
    try {
        for (ClientEventListener* listener : snapshot) {
            {
                std::lock_guard call(callMutex_);
                // A listener removed since the snapshot was taken is skipped;
                // the others keep their turn.
                if (!stillRegistered(listener)) continue;
                inCall_ = listener;
            }
            // Clears the mark in a destructor so that it also happens when the handler throws;
            // otherwise removeListener would wait forever for that listener.
            struct EndCall {
                ClientEventMgr& bus;
                ~EndCall() {
                    {
                        std::lock_guard call(bus.callMutex_);
                        bus.inCall_ = nullptr;
                    }
                    bus.callDone_.notify_all();
                }
            } endCall{*this};
            // Target 0 reaches every listener, while target 42 reaches those whose getId returns
            // 42.
            const int64_t target = event.getTargetId();
            if (target == 0 || target == listener->getId()) listener->handleEvent(event);
            if (LogMgr::getShowEventMessages() && LogMgr::getShowMessages()) {
                LogMgr::writeToLog("ClientEvent : " + listener->toClientEventListenerString() + " : " +
                                   event.toString());
            }
        }
    } catch (...) {
        // The rest of this event's listeners are skipped; the bus goes on.
        LogMgr::writeToLog(std::current_exception());
    }
}

void ClientEventMgr::run() {
    busThreadId_.store(std::this_thread::get_id());
    while (!isShutdown()) {
        ClientEvent event;
        try {
            event = eventQueue_.take();
        } catch (const InterruptedException&) {
            if (!isShutdown()) LogMgr::writeToLog("ClientEventMgr interrupted", std::current_exception());
            break;
        } catch (...) {
            if (!isShutdown()) LogMgr::writeToLog(std::current_exception());
            break;
        }
        // Shutdown may have been requested while take was returning an event; that event is
        // dropped.
        if (isShutdown()) break;
        dispatchEvent(event);
    }
}

void ClientEventMgr::shutdown() {
    // The flag is set before the interrupt, so that run finds it when take is interrupted and ends
    // without logging an error.
    ClientThread::shutdown.store(true);
    interrupt();
    if (ClientThread::currentThread().get() != this) join();
}

}  // namespace gaming::client
