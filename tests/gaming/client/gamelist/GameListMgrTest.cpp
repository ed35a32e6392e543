// The game-list manager: the choice between master and backup, the answer's header and data,
// and the records built from each request's answer.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "gaming/client/gamelist/GameListTestHub.h"
#include "gaming/client/lobby/tournament/TournamentFixtures.h"
#include "gaming/client/messaging/GameListException.h"
#include "gaming/client/messaging/GameListMgr.h"
#include "gaming/client/utils/CompressionException.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "support/GameListServer.h"

using namespace gaming::client;
using testsupport::GameListServer;

namespace {

using B = GameListServer::Behaviour;

// An empty string gives an empty but present list of bytes. A null response is a different case
// and is written as std::nullopt.
std::optional<std::vector<uint8_t>> bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// In these tests result "0" is success, "1" and "2" are failures and "3" means nothing to list. A
// test that wants deflated data sets `compressed` on the reply itself.
GameListServer::Reply plain(std::string data, std::string result = "0") {
    GameListServer::Reply r;
    r.result = std::move(result);
    r.data = std::move(data);
    return r;
}

// Runs a manager against two local servers that record what they receive. The clock is the `now`
// member, so time passes only when a test moves it.
class GameListMgrTest : public ::testing::Test {
protected:
    void SetUp() override { makeMgr(); }

    // A new manager starts with the master and with request id 0. The servers and the hub stay as
    // they are, so request counts run on across managers.
    void makeMgr() {
        auto m = std::make_shared<GameListProcessor>(std::string("127.0.0.1"), master.port());
        auto b = std::make_shared<GameListProcessor>(std::string("127.0.0.1"), backup.port());
        // Bounds the wait for an answer that never comes, so that a test fails instead of hanging.
        m->setReadTimeoutMillis(2000);
        b->setReadTimeoutMillis(2000);
        mgr = std::make_unique<GameListMgr>(&hub, m, b);
        mgr->setClock([this] { return now.load(); });
    }

    // The request text the server saw last.
    static std::string lastText(const GameListServer& s) {
        auto r = s.requests();
        return r.empty() ? std::string() : r.back().text;
    }

    GameListServer master;
    GameListServer backup;
    GameListTestHub hub;
    std::atomic<int64_t> now{1'000'000};
    // Declared last and so destroyed first, while the hub, the servers and the clock it uses still
    // exist.
    std::unique_ptr<GameListMgr> mgr;
};

// Each step: what the master does, then the clock, and which servers should see the request.
TEST_F(GameListMgrTest, FailoverAndMasterRetry) {
    // The steps build on each other. The master fails in step two and starts the interval of
    // 60,000. Step three comes 59,000 later and goes to the backup alone; step four adds 1,000,
    // and with exactly 60,000 passed the master is asked again. A result of "3" from the master in
    // step six counts like a failure: the backup is asked and the interval starts anew.
    struct Step {
        const char* name;
        bool masterAnswers;
        B masterBehaviour;
        std::string masterResult;
        int64_t advance;
        int masterRequests;  // cumulative
        int backupRequests;  // cumulative
        bool expectListing;
    };
    master.setReply(plain("from master"));
    backup.setReply(plain("from backup"));
    const Step steps[] = {
        {"master answers", true, B::Answer, "0", 0, 1, 0, true},
        {"master down: repeated on the backup", false, B::CloseWithoutAnswer, "0", 10, 2, 1, true},
        {"within the interval: backup only", false, B::CloseWithoutAnswer, "0", 59'000, 2, 2, true},
        {"interval over: master retried and answers", true, B::Answer, "0", 1'000, 3, 2, true},
        {"master stays in use", true, B::Answer, "0", 1, 4, 2, true},
        {"nothing to list from master counts as no answer", true, B::Answer, "3", 1, 5, 3, true},
        {"backup again within the interval", true, B::Answer, "0", 1, 5, 4, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // The clock moves before the request, so `advance` is the time since the step before.
        now += s.advance;
        master.setBehaviour(s.masterBehaviour);
        master.setReply(plain("from master", s.masterResult));
        auto listing = mgr->getGamePlayerList(42);
        EXPECT_EQ(master.requestCount(), s.masterRequests);
        EXPECT_EQ(backup.requestCount(), s.backupRequests);
        EXPECT_EQ(listing.has_value(), s.expectListing);
    }
    // The repeat carries the id of the request it repeats; every request has its own id.
    auto m = master.requests();
    auto b = backup.requests();
    // Field 1 is the request id. The second call sends id 1 to the master and repeats it with the
    // same id on the backup; the third goes straight to the backup with id 2. Ids count calls, not
    // messages per server.
    EXPECT_EQ(m[0].fields[1], "0");
    EXPECT_EQ(m[1].fields[1], "1");
    EXPECT_EQ(b[0].fields[1], "1");
    EXPECT_EQ(b[1].fields[1], "2");
}

TEST_F(GameListMgrTest, BothDownGivesNoneAndMasterRefusalIsNotRepeated) {
    master.setBehaviour(B::CloseWithoutAnswer);
    backup.setBehaviour(B::CloseWithoutAnswer);
    // Two servers without an answer give an empty result and no exception.
    EXPECT_FALSE(mgr->getTaggedPlayerList("bob"));
    EXPECT_EQ(master.requestCount(), 1);
    EXPECT_EQ(backup.requestCount(), 1);

    // A refusal is an answer: it fails to the caller and does not switch servers.
    now += 60'000;
    master.setBehaviour(B::Answer);
    master.setReply(plain("", "1"));
    try {
        mgr->getTaggedPlayerList("bob");
        FAIL() << "no failure";
    } catch (const GameListException& e) {
        // The message ends with the raw answer. Its id is 1 because the failed call before took 0,
        // although that call went to both servers.
        EXPECT_EQ(std::string(e.what()), "Error occurred retrieving the game listing : A|1|T|1|U|0|");
    }
    EXPECT_EQ(master.requestCount(), 2);
    EXPECT_EQ(backup.requestCount(), 1);
    // Even a refusal shows that the master is reachable, so it stays in use.
    EXPECT_TRUE(mgr->isMasterUpToDate());
}

TEST_F(GameListMgrTest, NothingIsSentWhileDisconnectedOrForARefusedValue) {
    hub.connected = false;
    // While disconnected a getter returns none without an exception, and the online count request
    // does nothing.
    EXPECT_FALSE(mgr->getGameList(1, 2, {"A"}));
    mgr->refreshOnlineUserCount();
    hub.connected = true;
    // The bar separates the fields of a request and the comma the items of a list. A value
    // containing its separator would change the meaning of the request, so it is refused before
    // anything is sent.
    EXPECT_THROW(mgr->getTaggedPlayerList("bob|X|1"), GameListException);
    EXPECT_THROW(mgr->getGameList(1, 2, {"A,B"}), GameListException);
    EXPECT_EQ(master.requestCount() + backup.requestCount(), 0);
    // A refused request takes no id.
    mgr->getGamePlayerList(1);
    EXPECT_EQ(master.requests().at(0).fields[1], "0");
}

TEST_F(GameListMgrTest, RetryIntervalProperty) {
    struct Case {
        std::optional<std::string> value;
        int64_t interval;
    };
    // An absent, empty or non-numeric property falls back to 60,000.
    const Case cases[] = {{std::nullopt, 60000}, {"5000", 5000}, {"abc", 60000}, {"", 60000}};
    for (const auto& c : cases) {
        hub.properties.clear();
        if (c.value) hub.properties[GameListMgr::RETRY_MASTER_INTERVAL_PROPERTY] = *c.value;
        // The property is in place before the manager is built. No request is made, so the manager
        // can do without servers.
        GameListMgr m(&hub, nullptr, nullptr);
        EXPECT_EQ(m.getMasterRetryInterval(), c.interval) << c.value.value_or("(absent)");
    }
}

TEST(GameListAnswer, HeaderAndData) {
    using P = StringUtils::Pieces;
    // The outer optional is empty when there is nothing to list. Inside a list an empty optional
    // stands for an empty piece, so "a|b||c" gives four elements with the third unset. With
    // `single` the data stays one text, bars included.
    struct Case {
        const char* name;
        std::string answer;
        bool single;
        std::optional<P> expected;
    };
    const std::string deflated = GameListServer::deflate("a|b||c");
    // Header fields are counted by non-empty pieces, but the data begins after the sixth bar. In
    // "A|1||P|0|U|rows" the empty piece is skipped, so 0 is still the fourth field and means
    // success, and "rows" follows the sixth bar. In "A|1|P||3|U|x" the fourth field is 3, so there
    // is nothing to list.
    const Case cases[] = {
        {"plain single text", "A|1|P|0|U|0|a|b", true, P{"a|b"}},
        {"plain split", "A|1|P|0|U|0|a|b||c", false, P{"a", "b", std::nullopt, "c"}},
        {"deflated", "A|1|P|0|C|0|" + deflated, false, P{"a", "b", std::nullopt, "c"}},
        {"nothing after the sixth bar", "A|1|P|0|U|0|", false, std::nullopt},
        {"fewer than six bars", "A|1|P|0|U", true, std::nullopt},
        {"nothing to list", "A|1|P|3|U|0|", true, std::nullopt},
        {"nothing to list with data", "A|1|P|3|U|0|x", true, std::nullopt},
        // An empty header piece is no field: the result moves forward.
        {"empty piece shifts the result forward", "A|1|P||3|U|x", true, std::nullopt},
        {"empty piece shifts onto success", "A|1||P|0|U|rows", true, P{"rows"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GameListMgr::AnswerPtr answer = GameListMgr::processGameListString(bytes(c.answer), c.single);
        // Copies the answer into the type of the expected value, so that "no answer" and "an
        // answer with unset elements" remain different in the comparison.
        std::optional<P> got;
        if (answer) {
            got.emplace();
            for (size_t i = 0; i < answer->size(); ++i) got->push_back(answer->text(i));
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(GameListAnswer, Failures) {
    struct Case {
        const char* name;
        std::optional<std::vector<uint8_t>> answer;
        // Where this is empty, only the type of the exception is checked.
        std::string text;  // empty: no text of its own
    };
    const Case cases[] = {
        {"null", std::nullopt, "Game list response was null"},
        {"refused", bytes("A|1|P|1|U|0|"), "Error occurred retrieving the game listing : A|1|P|1|U|0|"},
        {"server error", bytes("A|1|P|2|U|0|x"),
         "Error occurred retrieving the game listing : A|1|P|2|U|0|x"},
        {"no result field", bytes("A|1|P"), ""},
        {"success without compression indicator", bytes("A|1|P|0||||data"), ""},
    };
    for (const auto& c : cases) {
        // Only GameListException is caught below, so an exception of another type fails the test.
        SCOPED_TRACE(c.name);
        try {
            GameListMgr::processGameListString(c.answer, true);
            ADD_FAILURE() << "no failure";
        } catch (const GameListException& e) {
            if (!c.text.empty()) {
                EXPECT_EQ(std::string(e.what()), c.text);
            }
        }
    }
}

TEST(GameListAnswer, DeflatedDataIsBounded) {
    // 40 MB of one byte deflates to far less than an answer may carry.
    std::string big(40u * 1024u * 1024u, 'x');
    std::string answer = "A|1|P|0|C|0|" + GameListServer::deflate(big);
    // Makes sure that the compressed answer is small, so the failure below has to come from a
    // limit on the inflated size and not on the bytes received.
    ASSERT_LT(answer.size(), 100000u);
    // Bad or oversized compressed data fails with CompressionException, not with GameListException
    // as a refused answer does.
    EXPECT_THROW(GameListMgr::processGameListString(bytes(answer), true), CompressionException);
    // Corrupt deflated data fails too.
    EXPECT_THROW(GameListMgr::processGameListString(bytes("A|1|P|0|C|0|not zlib"), true),
                 CompressionException);
}

TEST_F(GameListMgrTest, RequestsCarryTheirCodeAndFields) {
    struct Case {
        const char* name;
        std::function<void(GameListMgr&)> call;
        std::string text;  // with id 0 and session 12
    };
    // The argument order isn't always the order on the wire: the random game request sends its
    // list of kinds last. Flags differ too: that request writes true as a word, while news writes
    // 1 and 0.
    const Case cases[] = {
        {"game list",
         [](GameListMgr& m) {
             m.getGameList(3, 4, {"R", "T"});
         },
         "Q|0|P|12|3|4|R,T"},
        {"backgammon", [](GameListMgr& m) { m.getBackgammonList(3, 4, {"B"}); }, "Q|0|Z|12|3|4|B"},
        {"contact tables", [](GameListMgr& m) { m.getContactTableList("amy", 3, 4); }, "Q|0|V|12|amy|3|4"},
        {"game players", [](GameListMgr& m) { m.getGamePlayerList(9000000000LL); }, "Q|0|D|12|9000000000"},
        {"tagged players", [](GameListMgr& m) { m.getTaggedPlayerList("me"); }, "Q|0|T|12|me"},
        {"levels", [](GameListMgr& m) { m.getTournamentLevels(17); }, "Q|0|W|12|17"},
        {"matching criteria",
         [](GameListMgr& m) { m.getGamesMatchingCriteria(3, 4, 5, "NL", CurrencyUtils::create("0.50")); },
         "Q|0|AA|12|3|4|5|NL|0.50"},
        {"random game", [](GameListMgr& m) { m.getRandomGameByStakes(3, {"R"}, "1/2", 9, 4, 2, 10, true); },
         "Q|0|R|12|3|1/2|9|4|2|10|true|R"},
        {"announcements", [](GameListMgr& m) { m.getAnnouncements(3); }, "Q|0|X|12|3"},
        {"news", [](GameListMgr& m) { m.getNewsItems(3, true, false, 4); }, "Q|0|O|12|3|1|0|4"},
        {"user games", [](GameListMgr& m) { m.getUserGames("me"); }, "Q|0|C|12|me"},
        {"stakes",
         [](GameListMgr& m) {
             m.getCasinoGameStakes(3, {7, 8}, "me");
         },
         "Q|0|AC|12|3|7,8|me"},
        {"hands", [](GameListMgr& m) { m.getCasinoNumberOfHands(3, {7}, "me"); }, "Q|0|AD|12|3|7|me"},
        {"tournament details", [](GameListMgr& m) { m.getMTTournamentDetails(5, 6); }, "Q|0|S|12|5|6"},
        {"online count", [](GameListMgr& m) { m.refreshOnlineUserCount(); }, "Q|0|Y|12"},
    };
    // Result "3" ends each call without records to parse. The backup needs the same reply, because
    // "3" from the master makes the manager repeat the request there.
    master.setReply(plain("", "3"));
    backup.setReply(plain("", "3"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // After the "3" of the case before, the old manager would go to the backup and count on
        // from its last id. A new one starts with the master and id 0.
        makeMgr();
        c.call(*mgr);
        EXPECT_EQ(lastText(master), c.text);
    }
    // A contact without nickname is not asked for.
    const int before = master.requestCount();
    EXPECT_FALSE(mgr->getContactTableList(std::nullopt, 1, 2));
    EXPECT_EQ(master.requestCount(), before);
}

TEST_F(GameListMgrTest, UserGames) {
    // A count, then seven elements for each game: instance, server, game type, name, status, game
    // number and tournament instance.
    master.setReply(plain("2|11|3|5|Table A|OPEN|100|0|12|4|6|Cup|REG|200|900"));
    auto games = mgr->getUserGames("me");
    ASSERT_TRUE(games);
    ASSERT_EQ(games->size(), 2u);
    EXPECT_EQ((*games)[0].instanceID, 11);
    EXPECT_EQ((*games)[0].serverID, 3);
    EXPECT_EQ((*games)[0].gameTypeID, 5);
    EXPECT_EQ((*games)[0].gameName, "Table A");
    EXPECT_EQ((*games)[0].status, "OPEN");
    EXPECT_EQ((*games)[0].gameNumber, 100);
    EXPECT_EQ((*games)[1].tournamentInstanceId, 900);

    struct Case {
        std::string data;
        std::optional<size_t> size;  // none: failure
        std::string failure;
    };
    // A count without any records gives an empty list, but a record that has begun must be
    // complete. With six of seven elements it fails, and the message shows the missing one as an
    // empty piece, hence the bar at its end.
    const Case cases[] = {
        {"0|x", 0u, ""},
        {"5", 0u, ""},
        {"x|1", std::nullopt, "Number of user games is invalid : x"},
        {"1|11|3|5|T|OPEN|100", std::nullopt, "Error creating user game data : 11|3|5|T|OPEN|100|"},
        {"1|11|3|5|T|OPEN|100|z", std::nullopt, "Error creating user game data : 11|3|5|T|OPEN|100|z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        master.setReply(plain(c.data));
        try {
            auto g = mgr->getUserGames("me");
            // Reached only when the call returned, so a case that should have failed stops the
            // test here.
            ASSERT_TRUE(c.size) << "no failure";
            ASSERT_TRUE(g);
            EXPECT_EQ(g->size(), *c.size);
        } catch (const GameListException& e) {
            EXPECT_FALSE(c.size);
            EXPECT_EQ(std::string(e.what()), c.failure);
        }
    }
}

TEST_F(GameListMgrTest, AnnouncementsAndNews) {
    // Each record is a key and five elements. The five are joined with bars again, an empty one
    // included, and records with the same key are collected in the order of the answer.
    master.setReply(plain("3|lobby|a|b|c|d|e|game|1||3|4|5|lobby|x|y|z|w|v"));
    auto a = mgr->getAnnouncements(1);
    ASSERT_TRUE(a);
    EXPECT_EQ((*a)["lobby"], (std::vector<std::string>{"a|b|c|d|e", "x|y|z|w|v"}));
    EXPECT_EQ((*a)["game"], (std::vector<std::string>{"1||3|4|5"}));

    // A count far beyond the answer reads only what is there.
    master.setReply(plain("2000000000|k|1|2|3|4|5"));
    a = mgr->getAnnouncements(1);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->size(), 1u);
    EXPECT_EQ((*a)["k"].size(), 1u);

    // News items have seven elements. The second item stops after two and is still accepted,
    // unlike a cut-off user game, which fails.
    master.setReply(plain("2|7|G|Big win|P|cmd|1500|true|8|L"));
    auto n = mgr->getNewsItems(1, true, true, 2);
    ASSERT_TRUE(n);
    ASSERT_EQ(n->size(), 2u);
    EXPECT_EQ((*n)[0].newsId, 7);
    EXPECT_EQ((*n)[0].newsType, "G");
    EXPECT_EQ((*n)[0].newsText, "Big win");
    EXPECT_EQ((*n)[0].newsDisplayType, "P");
    EXPECT_EQ((*n)[0].fsCommand, "cmd");
    EXPECT_EQ((*n)[0].newsDisplayTime, 1500);
    EXPECT_EQ((*n)[0].realPlay, "true");
    // Elements past the end leave their fields unset.
    EXPECT_EQ((*n)[1].newsId, 8);
    EXPECT_EQ((*n)[1].newsType, "L");
    EXPECT_FALSE((*n)[1].newsText);

    // A count of 0 gives no result at all here, whereas user games return an empty list for it.
    master.setReply(plain("0|x"));
    EXPECT_FALSE(mgr->getNewsItems(1, true, true, 2));
    master.setReply(plain("many|x"));
    try {
        mgr->getNewsItems(1, true, true, 2);
        FAIL();
    } catch (const GameListException& e) {
        EXPECT_EQ(std::string(e.what()), "Number of news items is invalid : many");
    }
}

TEST_F(GameListMgrTest, StakesHandsAndRandomGames) {
    // Four elements per game: type, number of hands, smallest and largest bet. 0.505 has to come
    // out as 0.50, and the two empty bets at the end stay unset.
    GameListServer::Reply r = plain("2|7|10|0.505|5|8|20||");
    r.compressed = true;
    master.setReply(r);
    auto s = mgr->getCasinoGameStakes(1, {7, 8}, "me");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->size(), 2u);
    EXPECT_EQ((*s)[0].gameTypeId, 7);
    EXPECT_EQ((*s)[0].numberOfHands, 10);
    EXPECT_EQ((*s)[0].minBet, CurrencyUtils::create("0.50"));
    EXPECT_EQ((*s)[0].maxBet, CurrencyUtils::create("5"));
    EXPECT_FALSE((*s)[1].minBet);
    EXPECT_FALSE((*s)[1].maxBet);
    master.setReply(plain("0"));
    s = mgr->getCasinoGameStakes(1, {7}, "me");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->empty());
    // The message repeats the pieces of the failing record without the count in front.
    const struct {
        const char* answer;
        const char* failure;
    } badStakes[] = {
        {"two|7|10|1|2", "Number of game stakes is invalid : two"},
        {"1|seven|10|1|2", "Error creating game stakes data : seven|10|1|2"},
        {"1|7|10|1.5x|2", "Error creating game stakes data : 7|10|1.5x|2"},
    };
    for (const auto& c : badStakes) {
        master.setReply(plain(c.answer));
        try {
            mgr->getCasinoGameStakes(1, {7}, "me");
            ADD_FAILURE() << c.answer;
        } catch (const GameListException& e) {
            EXPECT_EQ(std::string(e.what()), c.failure);
        }
    }

    // Each element holds a game type, a slash and the numbers of hands separated by commas.
    master.setReply(plain("3|7/1,5,10|8/3|9/"));
    auto h = mgr->getCasinoNumberOfHands(1, {7, 8, 9}, "me");
    ASSERT_TRUE(h);
    EXPECT_EQ((*h)[7], (std::vector<int32_t>{1, 5, 10}));
    EXPECT_EQ((*h)[8], (std::vector<int32_t>{3}));
    // Uses count, since operator[] would insert the missing key.
    EXPECT_FALSE(h->count(9)) << "a game without numbers of hands is not entered";
    master.setReply(plain("?|7/1"));
    EXPECT_THROW(mgr->getCasinoNumberOfHands(1, {7}, "me"), GameListException);

    // Records of 18 elements from element 1; a partial record is not read.
    std::string two = "x";
    // Each record is an id, a server and 16 fillers. With the leading "x" and the two elements
    // added below the answer has 1 + 36 + 2 = 39 elements, which is room for two whole records.
    // The "x" shows that the first element isn't read as a count.
    for (int rec = 0; rec < 2; ++rec) {
        two += "|" + std::to_string(100 + rec) + "|" + std::to_string(rec + 1);
        for (int i = 2; i < 18; ++i) two += "|f";
    }
    master.setReply(plain(two + "|555|9"));
    auto g = mgr->getRandomGameByStakes(1, {"R"}, "1/2", 9, 2, 2, 10, true);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->size(), 2u);
    EXPECT_EQ((*g)[0].id, 100);
    EXPECT_EQ((*g)[0].serverId, 1);
    EXPECT_EQ((*g)[1].id, 101);
    EXPECT_EQ((*g)[1].serverId, 2);
    // Fewer than 18 elements after the first give an empty list, not a failure.
    master.setReply(plain("x|1|2"));
    g = mgr->getRandomGameByStakes(1, {"R"}, "1/2", 9, 2, 2, 10, true);
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->empty());
}

TEST_F(GameListMgrTest, TournamentDetails) {
    std::string data = tournament_test::detailsText();
    // Two tables, out of order.
    data += "|2|500|3|7|2||900|6|100|200|50|501|3|7|1||900|5|||";
    // Three players and results.
    data += "|3";
    // Ten elements each. The rows of zed and amy have position 0 and become players; bob's has
    // position 4 and becomes a result, with the Y at its end read as a refund.
    data += "|900|1|zed|1|2|300|0|||N";
    data += "|900|1|amy|1|3|300|0|||N";
    data += "|900|1|bob|0|0|0|4|25.00|coupon|Y";
    master.setReply(plain(data));
    auto d = mgr->getMTTournamentDetails(900, 1);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->getId(), 900);
    EXPECT_EQ(d->getBreakFrequency(), 60);
    ASSERT_EQ(d->tables.size(), 2u);
    // Table 501 arrived second but has number 1, so it comes first: tables are sorted by number.
    // Its empty stacks stay unset.
    EXPECT_EQ(d->tables[0].tableNumber, 1);
    EXPECT_EQ(d->tables[0].gameInstanceID, 501);
    EXPECT_FALSE(d->tables[0].highStack);
    EXPECT_EQ(d->tables[1].highStack, CurrencyUtils::create("200"));
    ASSERT_EQ(d->players.size(), 2u);
    // Equal chips: by nickname.
    EXPECT_EQ(d->players[0].userNickname, "amy");
    EXPECT_EQ(d->players[1].userNickname, "zed");
    ASSERT_EQ(d->results.size(), 1u);
    EXPECT_EQ(d->results[0].positionFinished, 4);
    EXPECT_TRUE(d->results[0].refund);

    struct Case {
        std::string tail;
        std::string failure;
    };
    const std::string head = tournament_test::detailsText();
    // Table and player records are padded to their ten elements in the message. A table with two
    // elements shows eight empty pieces, and a player row fails when its last element, the refund
    // mark, is empty.
    const Case cases[] = {
        {"|x", "Invalid number of tables : x"},
        {"|1|500|3", "Error creating tournament table data : 500|3||||||||"},
        {"|0|y", "Invalid number of players/results : y"},
        {"|0|1|900|1|amy|1|3|300|0|||",
         "Error creating tournament player/result data : 900|1|amy|1|3|300|0|||"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        master.setReply(plain(head + c.tail));
        try {
            mgr->getMTTournamentDetails(900, 1);
            ADD_FAILURE() << "no failure";
        } catch (const GameListException& e) {
            EXPECT_EQ(std::string(e.what()), c.failure);
        }
    }
    // An answer too short for the tournament details gives none, while errors in the tables or
    // players after them throw.
    master.setReply(plain("only"));
    EXPECT_FALSE(mgr->getMTTournamentDetails(900, 1));
}

TEST_F(GameListMgrTest, OnlineCount) {
    struct Case {
        std::string data;
        std::optional<int32_t> stored;
    };
    // Only a plain number that isn't -1 is stored. The data is read as one text, so "5|6" is no
    // number and its first part isn't used.
    const Case cases[] = {{"1234", 1234}, {"-1", std::nullopt}, {"abc", std::nullopt}, {"5|6", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        // Marks "not stored". It has to differ from every number in the answers, -1 included.
        hub.onlineCount = -99;
        master.setReply(plain(c.data));
        EXPECT_NO_THROW(mgr->refreshOnlineUserCount());
        EXPECT_EQ(hub.onlineCount.load(), c.stored.value_or(-99));
    }
    // A refusal is caught and logged too.
    master.setReply(plain("", "2"));
    // Unlike the getters, which pass a refusal on to the caller, the refresh keeps the exception
    // to itself.
    EXPECT_NO_THROW(mgr->refreshOnlineUserCount());
}

}  // namespace
