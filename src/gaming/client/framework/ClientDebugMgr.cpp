/*
 * Keeps the data of a debug monitor: live threads, a log of their starts and ends, debug lines and
 * resource rows. The static entry points forward to the single instance if init() has made one.
 * Each change is made under mutex_, after which postUpdate() queues a window refresh through the
 * display. A background thread begun by start() asks for the same refresh about once a second, and
 * close() stops that thread before it takes the window down.
 */
#include "gaming/client/framework/ClientDebugMgr.h"

#include <algorithm>
#include <chrono>

#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/framework/ClientDebugMgrWindow.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/ThreadInterrupt.h"
#include "gaming/client/utils/DateUtils.h"

namespace gaming::client {

namespace {
// Guards the pointer below, not the object: getInstance() lets go of it before the caller uses the
// result, and the lists have mutex_ for themselves.
std::mutex instanceMutex;
ClientDebugMgr* instance = nullptr;
}  // namespace

void ClientDebugMgr::init() {
    std::lock_guard lock(instanceMutex);
    if (!instance) instance = new ClientDebugMgr();
}

ClientDebugMgr* ClientDebugMgr::getInstance() {
    std::lock_guard lock(instanceMutex);
    return instance;
}

ClientDebugMgr::~ClientDebugMgr() {
    close();
}

void ClientDebugMgr::debugThread(const ClientThread* thread) {
    // A debug line: on the console only with the client's debug messages switched on, since
    // short-lived workers start all the time and a person reading the console wants its
    // warnings, not them.
    if (LogMgr::getShowMessages()) LogMgr::printLine(false, "Thread started: " + thread->getName());
    // Tested before getInstance(), so a thread start takes no lock here while monitoring is off.
    if (!active.load()) return;
    if (ClientDebugMgr* mgr = getInstance()) mgr->debugThreadInternal(thread);
}

// Does not test active: a thread listed while monitoring was on must still leave the list if it
// ends after monitoring was switched off.
void ClientDebugMgr::threadEnded(const ClientThread* thread) {
    if (ClientDebugMgr* mgr = getInstance()) mgr->removeThread(thread);
}

void ClientDebugMgr::debug(const std::string& text) {
    if (!active.load()) return;
    if (ClientDebugMgr* mgr = getInstance()) mgr->debugInternal(text);
}

void ClientDebugMgr::debugThreadInternal(const ClientThread* thread) {
    {
        std::lock_guard lock(mutex_);
        if (shutdown.load()) return;
        // Name and start time are taken now, so removeThread() needs the pointer only for
        // comparison and never reads through it.
        threads_.push_back({thread, thread->getName(), thread->getStartTime()});
        threadLog_.push_back("Start : " + thread->getName());
    }
    // Posted after mutex_ is released, since the getters that read these lists lock the same
    // non-recursive mutex.
    postUpdate();
}

void ClientDebugMgr::removeThread(const ClientThread* thread) {
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(threads_.begin(), threads_.end(),
                               [thread](const ThreadEntry& e) { return e.thread == thread; });
        // A thread that was never listed, or was already removed, leaves no "End" line.
        if (it == threads_.end()) return;
        threadLog_.push_back("\tEnd : " + it->name + " - " +
                             formatAge(DateUtils::nowMillis() - it->startTime));
        // Comes after the log line, which still reads the entry, and before the shutdown test, so
        // entries are removed during shutdown too and only the refresh is skipped.
        threads_.erase(it);
        if (shutdown.load()) return;
    }
    postUpdate();
}

void ClientDebugMgr::debugInternal(const std::string& text) {
    {
        std::lock_guard lock(mutex_);
        if (shutdown.load()) return;
        debugLines_.push_back(std::to_string(DateUtils::nowMillis()) + ": " + text);
    }
    postUpdate();
}

void ClientDebugMgr::updateResource(const std::string& resourceIdentifier,
                                    const std::string& downloadLocation, const std::string& localLocation,
                                    const std::string& status) {
    {
        std::lock_guard lock(mutex_);
        if (shutdown.load()) return;
        auto it = std::find_if(resources_.begin(), resources_.end(),
                               [&](const ResourceRow& r) { return r.identifier == resourceIdentifier; });
        if (it != resources_.end()) {
            // A known identifier changes only its status; the two locations stay as first
            // reported.
            it->status = status;
        } else {
            resources_.push_back({resourceIdentifier, downloadLocation, localLocation, status});
        }
    }
    postUpdate();
}

// Returns a copy, so the caller can walk it without holding the lock while threads come and go.
std::vector<ClientDebugMgr::ThreadEntry> ClientDebugMgr::getThreadList() const {
    std::lock_guard lock(mutex_);
    return threads_;
}

std::vector<std::string> ClientDebugMgr::getDebugLines() const {
    std::lock_guard lock(mutex_);
    return debugLines_;
}

std::vector<std::string> ClientDebugMgr::getThreadLog() const {
    std::lock_guard lock(mutex_);
    return threadLog_;
}

// Integer division drops the remainder: 999 gives "999 ms", 1999 gives "1 seconds".
std::string ClientDebugMgr::formatAge(int64_t ageMillis) {
    if (ageMillis < 1000) return std::to_string(ageMillis) + " ms";
    int64_t seconds = ageMillis / 1000;
    if (seconds < 60) return std::to_string(seconds) + " seconds";
    return std::to_string(seconds);
}

void ClientDebugMgr::postUpdate() {
    // One refresh of the window at a time is enough: it reads the latest state.
    if (shutdown.load() || updatePending_.exchange(true)) return;
    ClientDisplay* display = ClientDisplay::getDefault();
    try {
        display->asyncExec(ClientRunnable::make("ClientDebugMgr update", [this] {
            // Cleared before the refresh, so that a change arriving while the window is reading
            // can queue another one; cleared afterwards, that change could go unshown.
            updatePending_.store(false);
            if (!shutdown.load() && window_) window_->refresh();
        }));
    } catch (const std::exception&) {
        updatePending_.store(false);  // the display is gone: nothing to show
    }
}

void ClientDebugMgr::open() {
    if (shutdown.load() || window_) return;
    window_ = new ClientDebugMgrWindow(this);
    window_->show();
    window_->refresh();
}

void ClientDebugMgr::close() {
    // Set before the stop request and the join, so the loop sees it and posts nothing more.
    shutdown.store(true);
    refresher_.request_stop();
    // A thread cannot join itself, so the join is skipped when close() runs on the refresher.
    if (refresher_.joinable() && refresher_.get_id() != std::this_thread::get_id()) refresher_.join();
    if (window_ && ClientDisplay::isUIThread()) {
        ClientDebugMgrWindow* w = window_;
        // Cleared before the window closes, so a nested close() or a late refresh finds no window.
        window_ = nullptr;
        w->closeFromMonitor();
    }
}

void ClientDebugMgr::start() {
    // A refresher that has finished but was not joined still counts as joinable, so a second
    // start() does nothing.
    if (shutdown.load() || refresher_.joinable()) return;
    refresher_ = std::jthread([this](std::stop_token token) { run(std::move(token)); });
}

void ClientDebugMgr::run(std::stop_token token) {
    // Makes the token this thread's interrupt token, so the stop request in close() can cut the
    // sleep short.
    ThreadInterrupt::Scope scope(token);
    while (!shutdown.load() && !token.stop_requested()) {
        try {
            postUpdate();
            ThreadInterrupt::sleep(std::chrono::milliseconds(1000));
        } catch (const std::exception& e) {
            // During closing an exception is the expected way out of the sleep and ends the loop
            // quietly; at other times it is printed and the loop goes on.
            if (shutdown.load() || token.stop_requested()) break;
            LogMgr::printLine(false, std::string("Exception in debug: ") + e.what());
        }
    }
}

}  // namespace gaming::client
