/*
 * Fetches the announcements on a worker thread and keeps them for readers, who get a copy.
 * loadLock lets one fetch run at a time, while lock guards just the stored map.
 */
#include "gaming/client/lobby/news/AnnouncementsMgr.h"

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/messaging/GameListMgr.h"

namespace gaming::client {

std::shared_ptr<AnnouncementsMgr> AnnouncementsMgr::create(GameClient* hub) {
    auto mgr = std::make_shared<AnnouncementsMgr>(hub);
    // The worker holds a weak pointer, so it does not keep a dropped manager alive and does
    // nothing if the manager is gone.
    std::weak_ptr<AnnouncementsMgr> weak = mgr;
    ClientThread::startNew("AnnouncementsMgr (init)", hub, [weak] {
        if (auto m = weak.lock()) m->loadAnnouncements();
    });
    return mgr;
}

std::shared_ptr<AnnouncementsMgr> AnnouncementsMgr::getInstance() {
    std::lock_guard g(instanceLock);
    return instance;
}

void AnnouncementsMgr::setInstance(std::shared_ptr<AnnouncementsMgr> mgr) {
    std::lock_guard g(instanceLock);
    instance = std::move(mgr);
}

bool AnnouncementsMgr::loadAnnouncements() {
    std::lock_guard serial(loadLock);
    if (loaded.load()) return false;
    try {
        auto list = GameListMgr::getInstance();
        if (!list || !hub) return false;
        auto found = list->getAnnouncements(hub->getCasinoId());
        if (!found) return false;
        {
            // Taken only for the swap, so readers do not wait for the fetch. The flag is set
            // afterwards: whoever sees it true finds the map filled.
            std::lock_guard g(lock);
            announcements = std::move(*found);
        }
        loaded.store(true);
        return true;
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Unable to load announcements", e);
        return false;
    }
}

AnnouncementsMgr::Announcements AnnouncementsMgr::getAnnouncements() const {
    std::lock_guard g(lock);
    return announcements;
}

}  // namespace gaming::client
