// The news ticker's listing and the lobby announcements, read from a game-list server of the
// test's own through the game-list manager the client uses.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "gaming/client/gamelist/GameListTestHub.h"
#include "gaming/client/hub/HubTestClient.h"
#include "gaming/client/lobby/news/AnnouncementsMgr.h"
#include "gaming/client/lobby/news/NewsData.h"
#include "gaming/client/messaging/GameListMgr.h"
#include "gaming/client/messaging/GameListProcessor.h"
#include "support/GameListServer.h"

namespace {

using namespace gaming::client;
using namespace std::chrono_literals;
using testsupport::GameListServer;

class News : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler reads the news member at the time of each request, so a test can change the
        // listing between two calls without setting the handler again.
        server.setResponder([this](const GameListServer::Request& request) {
            GameListServer::Reply reply;
            // A third field of "X" marks a request for announcements; other requests get the news
            // text.
            const bool announcements = request.fields.size() > 2 && request.fields[2] == "X";
            // Slow enough for every caller to be waiting while the first one loads.
            if (announcements) std::this_thread::sleep_for(200ms);
            // The leading 2 counts the records; each has a key and five fields, of which the
            // second record's second is empty.
            reply.data = announcements ? "2|0|a|b|c|d|e|3|x||z|w|v" : news;
            return reply;
        });
        // The port is known only from the running server, so the processor is built against it
        // here.
        lists = std::make_shared<GameListProcessor>(std::string("127.0.0.1"), server.port());
        lists->setReadTimeoutMillis(5000);
        mgr = std::make_shared<GameListMgr>(&listHub, lists, lists);
    }

    GameListServer server;
    GameListTestHub listHub;
    std::shared_ptr<GameListProcessor> lists;
    std::shared_ptr<GameListMgr> mgr;
    std::string news;
};

TEST_F(News, AnItemWithoutItsIdIsDroppedAloneAndAnEmptyTimeStaysUnset) {
    // Seven fields per item after the count. The last item's time is "oops", and that fails the
    // whole listing, unlike a missing id, which costs one item.
    news = "4|7|G|Big win|P|cmd|1500|true||L|no id|P||10|false|9|L|Hello|P|||x|12|L|Late|P||oops|x";
    try {
        mgr->getNewsItems(1, true, true, 2);
        FAIL() << "a display time that is no number fails the listing";
    } catch (const std::exception&) {
    }
    news = "3|7|G|Big win|P|cmd|1500|true||L|no id|P||10|false|9|L|Hello|P|||x";
    auto items = mgr->getNewsItems(1, true, true, 2);
    ASSERT_TRUE(items);
    // Three items are sent and the one without an id is dropped, leaving 7 and 9.
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[0].newsId, 7);
    EXPECT_EQ((*items)[1].newsId, 9);
    EXPECT_EQ((*items)[1].newsText, "Hello");
    EXPECT_EQ((*items)[1].newsDisplayTime, 0);
    // The unset time is written back as 0, not as the empty field it came from.
    EXPECT_EQ((*items)[1].toListItem(), "9|L|Hello|P||0|x");
}

TEST_F(News, AnnouncementsAreLoadedOnceByOneCallerAtATime) {
    // The announcements manager is given the hub alone, so the game-list manager has to be set up
    // beforehand.
    GameListMgr::init(&listHub, lists, lists);
    hubtest::TempDir dir("announcements");
    hubtest::TestHub hub(dir.path);
    AnnouncementsMgr announcements(&hub);
    std::atomic<int> loads{0};
    std::vector<std::thread> callers;
    // Each call that did the loading adds one. The counter is atomic because four threads add to
    // it.
    for (int i = 0; i < 4; ++i) callers.emplace_back([&] { loads += announcements.loadAnnouncements(); });
    for (auto& caller : callers) caller.join();
    EXPECT_EQ(loads.load(), 1);
    EXPECT_TRUE(announcements.isLoaded());
    EXPECT_FALSE(announcements.loadAnnouncements());
    // Five calls in all, counting the late one above, lead to a single request.
    EXPECT_EQ(server.requestCount(), 1);
    const auto all = announcements.getAnnouncements();
    ASSERT_EQ(all.count("3"), 1u);
    // The empty second field must survive, so that later fields keep their places.
    EXPECT_EQ(all.at("3"), std::vector<std::string>{"x||z|w|v"});
    EXPECT_EQ(all.at("0"), std::vector<std::string>{"a|b|c|d|e"});
}

}  // namespace
