// The lobby panel's news: the announcements and the game news ticker.
#include <chrono>

#include "gaming/client/GameClient.h"
#include "gaming/client/flash/MovieText.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/ThreadInterrupt.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/news/AnnouncementsMgr.h"

namespace gaming::client {

namespace {

// How long the announcements thread waits for them to load, and how often it looks: the lobby
// shows them as soon as they are there, and a panel closed meanwhile ends the wait.
constexpr int ANNOUNCEMENT_WAITS = 5;
constexpr std::chrono::milliseconds ANNOUNCEMENT_WAIT{1000};
constexpr std::chrono::milliseconds ANNOUNCEMENT_LOOK{50};

}  // namespace

void LobbyFlashPanel::showGameNews(bool show) {
    addMessageToList(MovieText(MovieTexts::LOBBY_ARGUMENT, "gameTickerNews").flag(show));
}

std::string LobbyFlashPanel::announcementText() const {
    std::shared_ptr<AnnouncementsMgr> mgr = AnnouncementsMgr::getInstance();
    if (!mgr || !mgr->isLoaded()) return "";
    const AnnouncementsMgr::Announcements all = mgr->getAnnouncements();
    std::string text;
    auto append = [&](const std::string& key) {
        auto found = all.find(key);
        if (found == all.end()) return;
        for (const std::string& item : found->second) {
            if (!text.empty()) text += "~";
            // The listing parts an announcement's five parts by "|"; a "~" in the site's words
            // shows as a stand-in that reads as it rather than start another announcement.
            text += MovieField::freeText(item, "~");
        }
    };
    append(std::to_string(hub ? hub->getClassId() : 0));
    append("0");
    return text;
}

void LobbyFlashPanel::sendAnnouncements() {
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    ClientThread::startNew("LobbyFlashPanel (sendAnnouncements)", hub, [weak] {
        try {
            bool panelGone = false;
            ThreadInterrupt::sleepUntil(
                [&] {
                    std::shared_ptr<AnnouncementsMgr> mgr = AnnouncementsMgr::getInstance();
                    if (mgr && mgr->isLoaded()) return true;
                    auto self = weak.lock();
                    panelGone = !self || self->isDisposed();
                    return panelGone;
                },
                ANNOUNCEMENT_WAITS * ANNOUNCEMENT_WAIT, ANNOUNCEMENT_LOOK);
            if (panelGone) return;
            if (auto self = std::static_pointer_cast<LobbyFlashPanel>(weak.lock()))
                // Each announcement went in by the rule of its text (announcementText).
                self->addMessageToList(
                    MovieText(MovieTexts::LOBBY_ANNOUNCEMENTS).own(self->announcementText()));
        } catch (const InterruptedException&) {
            // The client is closing.
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    });
}

}  // namespace gaming::client
