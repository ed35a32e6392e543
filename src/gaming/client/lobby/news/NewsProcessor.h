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
// `newsInterval` milliseconds while enabled and connected, and hands the
// movies the latest items as one text. Disabled, it sleeps idle until shut
// down; disconnected, it keeps its last list.
class NewsProcessor : public ClientThread {
public:
    NewsProcessor(std::string name, GameClient* parent) : ClientThread(std::move(name), parent) {}

    std::atomic<bool> enabled{true};
    std::atomic<int64_t> newsInterval{300000};

    // The items joined by "~", each as its list item; game news ("G") only
    // when asked for. The separator goes by the item's place in the list, so
    // a skipped first item leaves the text starting with "~". Empty without
    // a list.
    std::string getNewsList(bool gameNews) const;
    void setNewsItems(std::optional<std::vector<NewsData>> items);

    void disableNews() { enabled.store(false); }
    // Disables the news and ends the thread.
    void shutdown();

protected:
    void run() override;

private:
    mutable std::mutex lock;
    std::optional<std::vector<NewsData>> items;
};

}  // namespace gaming::client
