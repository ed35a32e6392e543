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
    for (const auto& item : items) {
        if (!gameNews && item.newsType == "G") continue;
        if (!text.empty()) text += "~";
        text += item.newsText.value_or("");
    }
    return text;
}

void NewsProcessor::setNewsItems(std::vector<NewsData> list) {
    std::lock_guard g(lock);
    items = std::move(list);
}

void NewsProcessor::shutdown() {
    disableNews();
    ClientThread::shutdown.store(true);
    interrupt();
}

void NewsProcessor::run() {
    while (enabled.load() && !ClientThread::shutdown.load()) {
        try {
            GameClient* hub = getGameClient();
            auto list = GameListMgr::getInstance();
            if (hub && list) {
                if (auto found = list->getNewsItems(hub->getCasinoId(), true, true, hub->getClassId()))
                    setNewsItems(std::move(*found));
            }
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
        try {
            ThreadInterrupt::sleep(std::chrono::milliseconds(newsInterval.load()));
        } catch (const InterruptedException&) {
            return;
        }
    }
}

}  // namespace gaming::client
