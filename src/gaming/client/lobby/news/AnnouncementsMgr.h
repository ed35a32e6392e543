#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gaming::client {

class GameClient;

// The site's announcements, fetched from the game-list service on a worker
// of their own when the manager is made, and again after a reconnection
// while none could be loaded. They are loaded once per run, by one caller at
// a time.
class AnnouncementsMgr {
public:
    using Announcements = std::map<std::string, std::vector<std::string>>;

    // Creates the manager and starts "AnnouncementsMgr (init)".
    static std::shared_ptr<AnnouncementsMgr> create(GameClient* hub);
    static std::shared_ptr<AnnouncementsMgr> getInstance();
    static void setInstance(std::shared_ptr<AnnouncementsMgr> mgr);

    explicit AnnouncementsMgr(GameClient* hub) : hub(hub) {}

    bool isLoaded() const { return loaded.load(); }
    // True only for the call that loaded them: false once they are loaded, and
    // for a failure (logged).
    bool loadAnnouncements();
    Announcements getAnnouncements() const;

private:
    GameClient* const hub;
    std::atomic<bool> loaded{false};
    // One loader at a time.
    std::mutex loadLock;
    mutable std::mutex lock;
    Announcements announcements;

    static inline std::mutex instanceLock;
    static inline std::shared_ptr<AnnouncementsMgr> instance;
};

}  // namespace gaming::client
