#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace gaming::client {

class ExtensionBarListener;
class GameClient;

// Keeps the windows with an extension bar and tells them the connection's
// quality: a signal level from the last keep-alive round trip, or a break
// while the connection is being re-established.
class ExtensionBarMgr {
public:
    // Creates the single manager when there is none.
    static void init(GameClient* hub);
    static std::shared_ptr<ExtensionBarMgr> getInstance();

    explicit ExtensionBarMgr(GameClient* hub) : hub(hub) {}

    void addListener(ExtensionBarListener* listener);
    void removeListener(ExtensionBarListener* listener);

    void setSessionCheckTime(int64_t milliseconds) { sessionCheckTime.store(milliseconds); }
    int64_t getSessionCheckTime() const { return sessionCheckTime.load(); }
    // 100 for a quick round trip, falling in steps of 20 as it slows; 20 at
    // worst while connected.
    int32_t getSignalPercentage() const;

    // "game state signal <percentage>" to every window, or to one.
    void signal();
    void signal(ExtensionBarListener* window);
    // "game state break" to every window.
    void signalBreak();

private:
    std::vector<ExtensionBarListener*> listenersCopy() const;

    GameClient* const hub;
    std::atomic<int64_t> sessionCheckTime{0};
    mutable std::mutex lock;
    std::vector<ExtensionBarListener*> listeners;

    static inline std::mutex instanceLock;
    static inline std::shared_ptr<ExtensionBarMgr> instance;
};

}  // namespace gaming::client
