// Tables the player already has, through the real hub, router connection, game processor and lobby
// window: the games the site lists for him after a restart are watched again and only those he
// plays at are listed as played, and a second join of a table already open goes to the router only
// while the table still starts or when it carries a seat or a transfer.
#include <algorithm>
#include <atomic>

#include "InProcessLobby.h"
#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/poker/PokerFlashPanel.h"
#include "gaming/client/game/table/WatchAnswer.h"
#include "gaming/client/lobby/mygames/MyGamesMgr.h"
#include "gaming/client/window/WindowMgr.h"

namespace e2e {
namespace {

using F = FunctionNameEnum;

class TableRecoveryTest : public InProcessLobby {
protected:
    void SetUp() override {
        InProcessLobby::SetUp();
        if (HasFatalFailure()) return;
        registerLobbyWindow();
    }
    void TearDown() override {
        for (const auto& table : tables) {
            WindowMgr::getInstance()->removeUnassignedFlashPanel(table->getId());
            table->shutdown();
        }
        InProcessLobby::TearDown();
        // A fresh registry lets go of the lobby window and the hub.
        WindowMgr::init(nullptr, 1024, 768, 0, 0);
    }

    // A poker table filed as open, as a join leaves it; started, it has had its first answer.
    std::shared_ptr<PokerFlashPanel> openTable(int64_t instance, bool started) {
        auto table = std::make_shared<PokerFlashPanel>(flashHub.get(), hub.get(), nullptr, instance, SERVER,
                                                       &GameType::TEXAS_HOLDEM, std::nullopt,
                                                       std::string("0"), true, -1, -1);
        WindowMgr::getInstance()->addUnassignedFlashPanel(instance, table, -1, -1);
        tables.push_back(table);
        if (started) {
            auto answer = tabletest::watchAnswer(instance, SERVER, 0, "Open Table");
            std::atomic<bool> done{false};
            table->execute(ClientRunnable::make("test start", [&] {
                table->onMovieStarted(answer);
                done = true;
            }));
            EXPECT_TRUE(await([&] { return done.load(); }));
            EXPECT_TRUE(table->initDone());
        }
        return table;
    }
    std::vector<int64_t> instancesOf(F f) const {
        std::vector<int64_t> ids;
        for (const auto& m : received(f)) ids.push_back(m->getInstanceId());
        return ids;
    }

    static constexpr int32_t SERVER = 7;
    std::vector<std::shared_ptr<PokerFlashPanel>> tables;
};

// After a restart the site lists a table the player sits at ("P") and one he only watches ("W"):
// both are watched again, and only the first is listed among the games he plays.
TEST_F(TableRecoveryTest, RecoveredTablesAreWatchedAndOnlyThoseSatAtArePlayed) {
    constexpr int64_t SEATED = 6001;
    constexpr int64_t WATCHED = 6002;
    listServer.addResponder([](const testsupport::GameListServer::Request& request)
                                -> std::optional<testsupport::GameListServer::Reply> {
        if (request.fields.size() <= 2 || request.fields[2] != "C") return std::nullopt;
        testsupport::GameListServer::Reply reply;
        reply.result = "0";
        // count | instance, server, game type, name, state, game number, tournament instance
        reply.data = "2|6001|7|1|Seat Table|P|0|0|6002|7|1|Watch Table|W|0|0";
        return reply;
    });
    if (!panel->initDone()) panel->init();
    processor->recoverUserSessions();
    // The lobby asks about the table it lists the player waiting for too: only these two count.
    // The lobby window's own recovery at its start may still be on its way when the one asked for
    // here runs, and then both ask about each table: a table counts once.
    auto watched = [&] {
        std::vector<int64_t> ids;
        for (int64_t id : instancesOf(F::UPDATE_PLAYER))
            if (id == SEATED || id == WATCHED) ids.push_back(id);
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return ids;
    };
    ASSERT_TRUE(await([&] { return watched().size() >= 2; }, 60s)) << watched().size();
    EXPECT_EQ(watched(), (std::vector<int64_t>{SEATED, WATCHED}));
    auto windows = WindowMgr::getInstance();
    EXPECT_TRUE(windows->findFlashPanel(SEATED));
    EXPECT_TRUE(windows->findFlashPanel(WATCHED));
    auto games = MyGamesMgr::getInstance();
    ASSERT_TRUE(games);
    EXPECT_TRUE(await([&] { return games->isGamePlaying(SEATED, -1, false); }));
    EXPECT_FALSE(games->isGamePlaying(WATCHED, -1, false));
    for (int64_t id : {SEATED, WATCHED})
        if (auto table = windows->findFlashPanel(id)) {
            windows->removeUnassignedFlashPanel(id);
            table->shutdown();
        }
}

// A join of a table already open: a started table only comes forward unless the join takes a
// reserved seat or is a transfer; a table still starting is asked for again.
TEST_F(TableRecoveryTest, AJoinOfAnOpenTableReachesTheRouterOnlyWhenItStillStartsOrCarriesASeat) {
    enum class Join { Plain, ReservedSeat, Transfer };
    struct Case {
        const char* what;
        int64_t instance;
        bool started;
        Join join;
        bool sent;
    };
    const Case cases[] = {
        {"started, a plain join", 7001, true, Join::Plain, false},
        {"started, a reserved seat", 7002, true, Join::ReservedSeat, true},
        {"started, a transfer", 7003, true, Join::Transfer, true},
        {"still starting, a plain join", 7004, false, Join::Plain, true},
        {"still starting, a reserved seat", 7005, false, Join::ReservedSeat, true},
    };
    std::vector<int64_t> expected;
    for (const Case& c : cases) {
        openTable(c.instance, c.started);
        switch (c.join) {
            case Join::Plain:
                processor->joinGame(c.instance, SERVER, &GameType::TEXAS_HOLDEM, -1, -1);
                break;
            case Join::ReservedSeat:
                processor->joinGame(c.instance, SERVER, &GameType::TEXAS_HOLDEM, std::nullopt, 3, -1, -1);
                break;
            case Join::Transfer:
                processor->joinGame(c.instance, SERVER, &GameType::TEXAS_HOLDEM, std::nullopt, std::nullopt,
                                    true, -1, false, false, -1, -1);
                break;
        }
        if (c.sent) expected.push_back(c.instance);
    }
    // The joins go out in order: once a join of a table not open has arrived, every one before it
    // that was sent has arrived too.
    constexpr int64_t LAST = 7099;
    processor->joinGame(LAST, SERVER, &GameType::TEXAS_HOLDEM, -1, -1);
    expected.push_back(LAST);
    ASSERT_TRUE(await(
        [&] {
            auto ids = instancesOf(F::JOIN_GAME);
            return std::find(ids.begin(), ids.end(), LAST) != ids.end();
        },
        60s));
    EXPECT_EQ(instancesOf(F::JOIN_GAME), expected);
    if (auto last = WindowMgr::getInstance()->findFlashPanel(LAST)) {
        WindowMgr::getInstance()->removeUnassignedFlashPanel(LAST);
        last->shutdown();
    }
}

}  // namespace
}  // namespace e2e
