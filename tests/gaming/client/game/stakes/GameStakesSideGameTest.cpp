// The side games' stakes and numbers of hands, fetched once from a game-list
// server on 127.0.0.1 through the real game-list client.
#include <gtest/gtest.h>

#include <atomic>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gaming/client/authentication/Casino.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/game/GameStakesMgr.h"
#include "gaming/client/gamelist/GameListTestHub.h"
#include "gaming/client/messaging/GameListMgr.h"
#include "gaming/client/messaging/GameListProcessor.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "support/GameListServer.h"

using namespace gaming::client;
using testsupport::GameListServer;

namespace {

// Result "0" is the accepted answer; the refusal case passes "1" instead.
GameListServer::Reply plain(std::string data, std::string result = "0") {
    GameListServer::Reply r;
    r.result = std::move(result);
    r.data = std::move(data);
    return r;
}

// "min/max" of each level, in list order.
std::vector<std::string> bets(const std::optional<GameStakesMgr::SideGameStakes>& list) {
    std::vector<std::string> out;
    // No list and an empty list look the same in the result, so tests that care about the
    // difference check the optional itself.
    if (!list) return out;
    for (const auto& d : *list) {
        out.push_back((d.minBet ? d.minBet->toString() : "none") + "/" +
                      (d.maxBet ? d.maxBet->toString() : "none"));
    }
    return out;
}

// Wires a real game-list client to two local servers and hands it to the manager. Tests set the
// servers' answer with serve(), call the manager, then read back what the servers received.
class GameStakesSideGameTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    // The real-money flag is static and some tests change it, so it is restored to keep it from
    // leaking into the next test.
    void TearDown() override { Casino::reset(); }

    // Fresh servers, game-list client and manager.
    void reset() {
        // Users go before what they use: the manager, then the client, and only then are the
        // servers replaced. The new servers must exist before the processors below, which need
        // their ports.
        mgr.reset();
        list.reset();
        master = std::make_unique<GameListServer>();
        backup = std::make_unique<GameListServer>();
        auto m = std::make_shared<GameListProcessor>(std::string("127.0.0.1"), master->port());
        auto b = std::make_shared<GameListProcessor>(std::string("127.0.0.1"), backup->port());
        // Bounds the wait for an answer to five seconds, so a silent server cannot hang the test.
        m->setReadTimeoutMillis(5000);
        b->setReadTimeoutMillis(5000);
        list = std::make_shared<GameListMgr>(&hub, m, b);
        user = std::make_shared<User>();
        // The casino id and nickname come back as fields of each request, as "3" and "me" in the
        // expectations.
        user->setCasinoId(3);
        user->setNickName(std::string("me"));
        // The sources read the fixture's members when they are called, not now, so a test can drop
        // the user after the manager has been built and the manager will see it.
        mgr = std::make_unique<GameStakesMgr>(
            nullptr, GameStakesMgr::Sources{[this] { return std::shared_ptr<const User>(user); },
                                            [this] { return list; }});
    }

    // Both servers behave alike, so that it does not matter which one the
    // game-list client chooses.
    void serve(GameListServer::Reply reply,
               GameListServer::Behaviour behaviour = GameListServer::Behaviour::Answer) {
        for (auto* s : {master.get(), backup.get()}) {
            s->setBehaviour(behaviour);
            s->setReply(reply);
        }
    }

    // Summed over both servers, since either one may have been asked.
    int requestCount() const { return master->requestCount() + backup->requestCount(); }

    // Code, casino id, game type ids and nickname of every request.
    std::vector<std::vector<std::string>> requests() const {
        std::vector<std::vector<std::string>> out;
        for (auto* s : {master.get(), backup.get()}) {
            for (const auto& r : s->requests()) {
                // A request with fewer than seven fields is kept as its raw text, so it fails the
                // comparison visibly instead of being read past its end.
                const auto& f = r.fields;
                out.push_back(f.size() < 7 ? std::vector<std::string>{r.text}
                                           : std::vector<std::string>{f[2], f[4], f[5], f[6]});
            }
        }
        return out;
    }

    std::unique_ptr<GameListServer> master;
    std::unique_ptr<GameListServer> backup;
    // The client holds a plain pointer to the hub, so the hub is declared before it and is
    // therefore destroyed after it.
    GameListTestHub hub;
    std::shared_ptr<GameListMgr> list;
    std::shared_ptr<User> user;
    std::unique_ptr<GameStakesMgr> mgr;
};

TEST_F(GameStakesSideGameTest, StakesFetchedOnceWithoutDuplicatesAndSorted) {
    Casino::CASINO_REAL_MONEY.store(true);
    // The data starts with the number of levels, followed by four fields for each. Game type 31
    // appears five times, with "5.00|500.00" and "5|500" being one level by value, which leaves
    // four.
    serve(
        plain("7|31|0|5.00|500.00|31|0|1.00|100.00|31|0|5|500|32|0|1.00|64.00|31|0|1.00|50.00|21|5|0.25|5.00|"
              "31|0|0.5|50"));
    EXPECT_FALSE(mgr->isSideGameStakesLoaded());
    // Before the fetch the answer is "no list", not an empty one.
    EXPECT_FALSE(mgr->getSideGameStakes(31, 0));

    EXPECT_TRUE(mgr->populateSideGameStakesFromGameList());
    EXPECT_TRUE(mgr->isSideGameStakesLoaded());
    // Comparing the whole collection also proves that a single request was sent.
    EXPECT_EQ(requests(), (std::vector<std::vector<std::string>>{{"AC", "3", "32,33,31,80,17", "me"}}));

    // The level sent twice ("5.00" and "5") stands once; by min bet, then max bet.
    EXPECT_EQ(bets(mgr->getSideGameStakes(31, 0)),
              (std::vector<std::string>{"0.50/50.00", "1.00/50.00", "1.00/100.00", "5.00/500.00"}));
    EXPECT_EQ(bets(mgr->getSideGameStakes(32, 0)), (std::vector<std::string>{"1.00/64.00"}));
    EXPECT_EQ(bets(mgr->getSideGameStakes(21, 5)), (std::vector<std::string>{"0.25/5.00"}));
    // Levels are filed under game type and number of hands together: 21 was listed with 5 hands
    // only, and 31 with 0 only.
    EXPECT_FALSE(mgr->getSideGameStakes(21, 0));
    EXPECT_FALSE(mgr->getSideGameStakes(31, 5));

    // Loaded once per run: no second request.
    EXPECT_FALSE(mgr->populateSideGameStakesFromGameList());
    // The false returned by the second call means that it loaded nothing, not that data is
    // missing; isSideGameStakesLoaded() tells the two apart.
    EXPECT_EQ(requestCount(), 1);
    // The numbers of hands are a fetch of their own.
    EXPECT_FALSE(mgr->isSideGameNumberOfHandsLoaded());
}

TEST_F(GameStakesSideGameTest, GameTypesAskedForByKindOfSite) {
    struct Case {
        bool realMoneySite;
        bool stakes;  // else numbers of hands
        std::vector<std::string> expected;
    };
    // "AC" asks for stakes and "AD" for numbers of hands. The requested game types depend on the
    // kind of site as well, and their order is part of the expected request.
    const Case cases[] = {
        {true, true, {"AC", "3", "32,33,31,80,17", "me"}},
        {false, true, {"AC", "3", "32,30,81,14", "me"}},
        {true, false, {"AD", "3", "21,26,20", "me"}},
        {false, false, {"AD", "3", "18,19,13", "me"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "real money " << c.realMoneySite << ", stakes " << c.stakes);
        // Needed for each row: a manager that has loaded does not ask again, and the old servers
        // would still hold earlier requests.
        reset();
        Casino::CASINO_REAL_MONEY.store(c.realMoneySite);
        // The listed games need not be among those asked for: the hands answer names 18 even where
        // 21, 26 and 20 were requested, and the fetch still succeeds.
        serve(plain(c.stakes ? "1|32|0|1.00|2.00" : "1|18/1"));
        EXPECT_TRUE(c.stakes ? mgr->populateSideGameStakesFromGameList()
                             : mgr->populateSideGameNumberOfHandsFromGameList());
        EXPECT_EQ(requests(), std::vector<std::vector<std::string>>{c.expected});
    }
}

TEST_F(GameStakesSideGameTest, NumbersOfHandsFetchedOnceAndAscending) {
    Casino::CASINO_REAL_MONEY.store(true);
    // A count, then for each game its type, a slash and the numbers separated by commas. The count
    // includes game 20, although its list is empty.
    serve(plain("3|21/10,1,5|26/3,1|20/"));
    EXPECT_TRUE(mgr->populateSideGameNumberOfHandsFromGameList());
    EXPECT_TRUE(mgr->isSideGameNumberOfHandsLoaded());
    EXPECT_EQ(mgr->getSideGameNumberOfHands(21), (std::vector<int32_t>{1, 5, 10}));
    EXPECT_EQ(mgr->getSideGameNumberOfHands(26), (std::vector<int32_t>{1, 3}));
    // A game listed without any number of hands is not filed.
    EXPECT_FALSE(mgr->getSideGameNumberOfHands(20));
    EXPECT_FALSE(mgr->populateSideGameNumberOfHandsFromGameList());
    EXPECT_EQ(requestCount(), 1);
    EXPECT_FALSE(mgr->isSideGameStakesLoaded());
}

// Each failure leaves the data unloaded, and the next call asks again.
TEST_F(GameStakesSideGameTest, FailedFetchesAreRetried) {
    struct Case {
        const char* name;
        bool stakes;
        GameListServer::Behaviour behaviour;
        GameListServer::Reply reply;
    };
    using B = GameListServer::Behaviour;
    // A readable answer that leaves nothing to file, such as "0" or "1|21/", counts as a failure
    // like a broken one. Marking it loaded would block later attempts.
    const Case cases[] = {
        {"stakes: no answer", true, B::CloseWithoutAnswer, plain("")},
        {"stakes: nothing listed", true, B::Answer, plain("0")},
        {"stakes: bad count", true, B::Answer, plain("x|31|0|1|2")},
        {"stakes: bad level", true, B::Answer, plain("1|31|zero|1|2")},
        {"stakes: refusal", true, B::Answer, plain("", "1")},
        {"hands: no answer", false, B::CloseWithoutAnswer, plain("")},
        {"hands: only empty lists", false, B::Answer, plain("1|21/")},
        {"hands: bad count", false, B::Answer, plain("?|21/1")},
        {"hands: bad number", false, B::Answer, plain("1|21/one")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        auto fetch = [&] {
            return c.stakes ? mgr->populateSideGameStakesFromGameList()
                            : mgr->populateSideGameNumberOfHandsFromGameList();
        };
        auto loaded = [&] {
            return c.stakes ? mgr->isSideGameStakesLoaded() : mgr->isSideGameNumberOfHandsLoaded();
        };
        serve(c.reply, c.behaviour);
        EXPECT_FALSE(fetch());
        EXPECT_FALSE(loaded());
        // The number is recorded and not fixed at one, because a failed fetch may take more than
        // one request.
        const int asked = requestCount();
        EXPECT_GE(asked, 1);

        // Same manager, repaired servers: serve() also returns the behaviour to answering, which
        // undoes a closed connection. Exactly one more request must then be enough.
        serve(plain(c.stakes ? "1|31|0|1.00|2.00" : "1|21/1"));
        EXPECT_TRUE(fetch());
        EXPECT_TRUE(loaded());
        EXPECT_EQ(requestCount(), asked + 1);
    }
}

TEST_F(GameStakesSideGameTest, NoLoggedInUserSendsNothing) {
    // The manager already exists, but it looks up the user at the time of the fetch and so finds
    // none.
    user.reset();
    // The servers would answer properly, so a count of zero shows that the manager stops before it
    // asks.
    serve(plain("1|31|0|1.00|2.00"));
    EXPECT_FALSE(mgr->populateSideGameStakesFromGameList());
    EXPECT_FALSE(mgr->populateSideGameNumberOfHandsFromGameList());
    EXPECT_EQ(requestCount(), 0);

    // The hub's manager without a hub has no user either.
    GameStakesMgr hubless(nullptr);
    EXPECT_FALSE(hubless.populateSideGameStakesFromGameList());
    EXPECT_FALSE(hubless.isSideGameStakesLoaded());
}

// Callers racing for the first fetch: one loads, the other waits and finds it loaded.
TEST_F(GameStakesSideGameTest, ConcurrentCallersFetchOnce) {
    serve(plain("1|31|0|1.00|2.00"));
    // Atomic because the threads may increment it at the same time.
    std::atomic<int> loads{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 4; ++i) {
        callers.emplace_back([&] {
            // True goes only to the caller that did the loading. The others get false, yet must
            // find the data complete as soon as their call returns, so returning early while a
            // fetch is still running would break the checks below.
            if (mgr->populateSideGameStakesFromGameList()) ++loads;
            ASSERT_TRUE(mgr->isSideGameStakesLoaded());
            EXPECT_EQ(bets(mgr->getSideGameStakes(31, 0)), (std::vector<std::string>{"1.00/2.00"}));
        });
    }
    // All callers must finish before the counts are read, and before the variables they capture by
    // reference go away.
    for (auto& t : callers) t.join();
    EXPECT_EQ(loads.load(), 1);
    EXPECT_EQ(requestCount(), 1);
}

TEST_F(GameStakesSideGameTest, ListsFiledAndSortedDirectly) {
    GameStakesData a, b;
    a.gameTypeId = b.gameTypeId = 30;
    a.minBet = CurrencyUtils::create("5.00");
    // Equal maximum bets leave the minimum bet to decide the order.
    a.maxBet = b.maxBet = CurrencyUtils::create("10.00");
    b.minBet = CurrencyUtils::create("1.00");
    // Filed with the higher level first, and the hands below out of order too, so the expectations
    // hold only if the lists end up sorted.
    mgr->setSideGameStakes(30, 0, {a, b});
    mgr->setSideGameNumberOfHands(19, {10, 3, 5});
    mgr->sortSideGameStakes();
    mgr->sortSideGameNumberOfHands();
    EXPECT_EQ(bets(mgr->getSideGameStakes(30, 0)), (std::vector<std::string>{"1.00/10.00", "5.00/10.00"}));
    EXPECT_EQ(mgr->getSideGameNumberOfHands(19), (std::vector<int32_t>{3, 5, 10}));
    // Filing again replaces the list.
    mgr->setSideGameNumberOfHands(19, {1});
    EXPECT_EQ(mgr->getSideGameNumberOfHands(19), (std::vector<int32_t>{1}));
}

}  // namespace
