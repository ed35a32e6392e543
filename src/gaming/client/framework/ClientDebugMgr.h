#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gaming::client {

class ClientThread;
class ClientDebugMgrWindow;

// A diagnostic monitor: a registry of the client's workers with their ages, a
// log of debug lines and a table of resource downloads, shown in the "Client
// Thread Manager" window. Off unless switched on with setActive(true): while
// off, debug lines and download reports go nowhere; the "Thread started: "
// line of each new worker reaches the console only with the client's debug
// messages on (LogMgr::getShowMessages).
class ClientDebugMgr {
public:
    struct ThreadEntry {
        const ClientThread* thread;
        std::string name;
        int64_t startTime;  // milliseconds since the epoch
    };

    // Creates the monitor on first call (its refresh thread is not started).
    static void init();
    static ClientDebugMgr* getInstance();
    static bool isActive() { return active.load(); }
    static void setActive(bool on) { active.store(on); }

    // Called by every ClientThread constructor: the "Thread started: " line
    // with debug messages on; registration when the monitor is on.
    static void debugThread(const ClientThread* thread);
    // Called when a worker's run() has returned or the worker is destroyed.
    static void threadEnded(const ClientThread* thread);
    // A debug line, kept when the monitor is on.
    static void debug(const std::string& text);

    // A download's state for the "Update Manager" table: the row of the same
    // identifier gets the new status, or a row is added.
    void updateResource(const std::string& resourceIdentifier, const std::string& downloadLocation,
                        const std::string& localLocation, const std::string& status);

    std::vector<ThreadEntry> getThreadList() const;
    std::vector<std::string> getDebugLines() const;
    std::vector<std::string> getThreadLog() const;

    // Builds and shows the window (UI thread).
    void open();
    // Stops the refresh loop and all window updates; closes the window.
    void close();
    bool isShutdown() const { return shutdown.load(); }
    // Starts the refresh loop that rewrites the ages once a second.
    void start();

    // "999 ms", "1 seconds", "59 seconds", then the bare number of seconds.
    static std::string formatAge(int64_t ageMillis);

    ~ClientDebugMgr();

private:
    ClientDebugMgr() = default;
    void debugThreadInternal(const ClientThread* thread);
    void removeThread(const ClientThread* thread);
    void debugInternal(const std::string& text);
    void run(std::stop_token token);
    void postUpdate();

    static inline std::atomic<bool> active{false};

    mutable std::mutex mutex_;
    std::vector<ThreadEntry> threads_;
    std::vector<std::string> threadLog_;
    std::vector<std::string> debugLines_;
    struct ResourceRow {
        std::string identifier, downloadLocation, localLocation, status;
    };
    std::vector<ResourceRow> resources_;
    std::atomic<bool> shutdown{false};
    std::atomic<bool> updatePending_{false};
    ClientDebugMgrWindow* window_ = nullptr;  // UI thread only
    std::jthread refresher_;

    friend class ClientDebugMgrWindow;
};

}  // namespace gaming::client
