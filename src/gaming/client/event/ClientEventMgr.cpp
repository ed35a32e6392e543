#include "gaming/client/event/ClientEventMgr.h"

#include <pthread.h>

#include <algorithm>
#include <exception>
#include <iostream>

#include "gaming/client/framework/LogMgr.h"

namespace gaming::client {

std::atomic<ClientEventMgr*> ClientEventMgr::instance_{nullptr};

namespace {
std::mutex& initMutex() {
    static std::mutex m;
    return m;
}
}  // namespace

void ClientEventMgr::init(GameClient*) {
    std::lock_guard lock(initMutex());
    if (instance_.load()) return;
    // The single bus lives until the process ends: listeners and posters on
    // other threads may still reach it during shut-down.
    auto* bus = new ClientEventMgr();
    bus->start();
    instance_.store(bus);
}

ClientEventMgr* ClientEventMgr::getInstance() {
    return instance_.load();
}

void ClientEventMgr::createNewEvent(ClientEvent event) {
    ClientEventMgr* bus = instance_.load();
    if (!bus) {
        LogMgr::writeToLog("ClientEventMgr not running, event dropped: " + event.toString());
        return;
    }
    bus->createEvent(std::move(event));
}

ClientEventMgr::ClientEventMgr() {
    eventListeners_.reserve(10);
}

ClientEventMgr::~ClientEventMgr() {
    shutdown();
}

void ClientEventMgr::start() {
    if (thread_.joinable() || shutdown_.load()) return;
    thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
    std::cout << "Thread started: ClientEventMgr" << std::endl;
}

void ClientEventMgr::createEvent(ClientEvent event) {
    try {
        {
            std::lock_guard lock(queueMutex_);
            eventQueue_.push_back(std::move(event));
        }
        queueCond_.notify_one();
    } catch (...) {
        if (!shutdown_.load()) LogMgr::writeToLog(std::current_exception());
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
    // Wait for a call to this (or any) listener in progress on the bus thread;
    // every later call checks the list first and skips a removed listener.
    if (busThreadId_.load() != std::this_thread::get_id()) {
        std::lock_guard wait(callMutex_);
    }
}

bool ClientEventMgr::stillRegistered(ClientEventListener* listener) {
    std::lock_guard lock(listMutex_);
    return std::find(eventListeners_.begin(), eventListeners_.end(), listener) != eventListeners_.end();
}

void ClientEventMgr::dispatchEvent(const ClientEvent& event) {
    std::vector<ClientEventListener*> snapshot;
    {
        std::lock_guard lock(listMutex_);
        snapshot = eventListeners_;
    }
    try {
        for (ClientEventListener* listener : snapshot) {
            std::unique_lock call(callMutex_);
            // A listener removed since the snapshot was taken is skipped; the
            // others keep their turn.
            if (!stillRegistered(listener)) continue;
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

void ClientEventMgr::run(std::stop_token stop) {
    busThreadId_.store(std::this_thread::get_id());
    pthread_setname_np(pthread_self(), "ClientEventMgr");
    while (!shutdown_.load()) {
        ClientEvent event;
        {
            std::unique_lock lock(queueMutex_);
            if (!queueCond_.wait(lock, stop, [this] { return !eventQueue_.empty() || shutdown_.load(); }))
                break;
            if (shutdown_.load()) break;
            event = std::move(eventQueue_.front());
            eventQueue_.pop_front();
        }
        dispatchEvent(event);
    }
}

void ClientEventMgr::shutdown() {
    shutdown_.store(true);
    { std::lock_guard lock(queueMutex_); }
    queueCond_.notify_all();
    if (thread_.joinable()) {
        thread_.request_stop();
        if (std::this_thread::get_id() != thread_.get_id()) {
            thread_.join();
        } else {
            thread_.detach();
        }
    }
}

size_t ClientEventMgr::pendingEvents() const {
    std::lock_guard lock(queueMutex_);
    return eventQueue_.size();
}

}  // namespace gaming::client
