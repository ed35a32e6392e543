#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/lobby/news/NewsData.h"

namespace gaming::client {

// The news ticker: fetches the site's news from the game-list service every
// `newsInterval` milliseconds while enabled, and hands the movies the latest
// items as one text.
class NewsProcessor : public ClientThread {
public:
    NewsProcessor(std::string name, GameClient* parent) : ClientThread(std::move(name), parent) {}

    std::atomic<bool> enabled{true};
    std::atomic<int64_t> newsInterval{300000};

    // The items' texts joined by "~"; game news ("G") only when asked for.
    std::string getNewsList(bool gameNews) const;
    void setNewsItems(std::vector<NewsData> items);

    void disableNews() { enabled.store(false); }
    // Disables the news and ends the thread.
    void shutdown();

protected:
    void run() override;

private:
    mutable std::mutex lock;
    std::vector<NewsData> items;
};

}  // namespace gaming::client
