/*
 * Runs the ticker's fetch loop and turns the stored items into text. The loop replaces the whole
 * list under lock and getNewsList reads it under the same lock, so a reader meets a complete list.
 */
#include "gaming/client/lobby/news/NewsProcessor.h"

#include <chrono>

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/ThreadInterrupt.h"
#include "gaming/client/messaging/GameListMgr.h"

namespace gaming::client {

std::string NewsProcessor::getNewsList(bool gameNews) const {
    std::lock_guard g(lock);
    std::string text;
    if (!items) return text;
    for (size_t i = 0; i < items->size(); ++i) {
        const NewsData& item = (*items)[i];
        // An item with no type does not equal "G" and is kept.
        if (!gameNews && item.newsType == "G") continue;
        if (i > 0) text += "~";
        text += item.toListItem();
    }
    return text;
}

void NewsProcessor::setNewsItems(std::optional<std::vector<NewsData>> list) {
    std::lock_guard g(lock);
    items = std::move(list);
}

void NewsProcessor::shutdown() {
    disableNews();
    // The flag is set before the interrupt, so a woken loop finds it set and ends. The base's name
    // is spelled out because this method hides the flag.
    ClientThread::shutdown.store(true);
    interrupt();
}

void NewsProcessor::run() {
    while (!ClientThread::shutdown.load()) {
        try {
            GameClient* hub = getGameClient();
            auto list = GameListMgr::getInstance();
            // A listing that gives no list replaces the last one: the ticker then shows nothing.
            if (enabled.load() && hub && list && hub->isConnected())
                setNewsItems(list->getNewsItems(hub->getCasinoId(), true, true, hub->getClassId()));
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
        try {
            ThreadInterrupt::sleep(std::chrono::milliseconds(newsInterval.load()));
        } catch (const InterruptedException&) {
            // An interrupt during the sleep also ends the loop.
            ClientThread::shutdown.store(true);
        }
    }
    LogMgr::writeToLog("NewsTicker exiting!!");
}

}  // namespace gaming::client
