// The lobby refresh thread against a lobby it can switch between shown and hidden, and the lobby
// panel's start-up texts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "../hub/HubTestClient.h"
#include "gaming/client/GameClientFlashHub.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameStakesData.h"
#include "gaming/client/game/GameStakesMgr.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyRefreshHost.h"
#include "gaming/client/lobby/LobbyRefreshProcessor.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"

namespace {

using namespace std::chrono_literals;
using gaming::client::LobbyRefreshProcessor;
using Clock = std::chrono::steady_clock;

// Counts what the thread asks for; each answer can be switched while it runs.
class CountingLobby : public gaming::client::LobbyRefreshHost {
public:
    // Written by the test and read by the refresh thread, hence atomic. Side games start out as
    // loaded, so that only a test which clears the flag sees them sent.
    std::atomic<bool> shown{false}, detailsShown{false}, announcementsLoaded{false},
        announcementsArrive{false}, sideGamesLoaded{true}, failWhenAsked{false};
    // These only grow. While the thread runs, a test can wait for a lower bound; an exact value
    // holds only for work that the thread has stopped doing or never starts.
    std::atomic<int> tableRefreshes{0}, detailRefreshes{0}, countRefreshes{0}, announcementLoads{0},
        announcementSends{0}, sideGameSends{0};
    // Clock ticks of the first pass, with 0 meaning that no pass has been seen yet. Tests also
    // poll it to learn that the thread is at work.
    std::atomic<Clock::rep> firstPassAt{0};

    // Doubles as the mark of a pass. The time is noted before the possible throw, so even a
    // failing pass leaves its trace.
    bool isLobbyShown() override {
        Clock::rep expected = 0;
        // The exchange succeeds only while the stored value is still 0, so later passes leave the
        // first time untouched.
        firstPassAt.compare_exchange_strong(expected, Clock::now().time_since_epoch().count());
        if (failWhenAsked) throw std::runtime_error("lobby went away");
        return shown;
    }
    void refreshCurrentTable() override { ++tableRefreshes; }
    bool isTournamentDetailsDisplayed() override { return detailsShown; }
    void refreshTournamentDetails() override { ++detailRefreshes; }
    void refreshOnlineUserCount() override { ++countRefreshes; }
    bool isAnnouncementsLoaded() override { return announcementsLoaded; }
    // Counts the attempt whether or not it succeeds. The loaded flag is set before returning, so
    // the next question about announcements is already answered with yes.
    bool loadAnnouncements() override {
        ++announcementLoads;
        if (announcementsArrive) announcementsLoaded = true;
        return announcementsArrive;
    }
    void sendAnnouncements() override { ++announcementSends; }
    bool isSideGameInfoLoaded() override { return sideGamesLoaded; }
    // Sending does not mark the side games as loaded, so the count keeps rising until the test
    // sets the flag itself.
    void sendSideGameInfoToLobby() override { ++sideGameSends; }
};

// Polls every 5 ms on the calling thread until the condition holds or the time is up. The
// condition is tested before the clock, so one that already holds returns true without sleeping.
// The long default only costs time when a test is going to fail.
template <typename Pred>
bool eventually(Pred pred, std::chrono::milliseconds timeout = 20s) {
    const auto end = Clock::now() + timeout;
    while (!pred()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Ties a refresh thread to the scope of a test. The destructor stops and joins it, so an ASSERT
// that returns early leaves no thread running. A test may already have done both, so shutdown and
// join must bear being called again.
struct RefreshRun {
    explicit RefreshRun(int64_t interval,
                        std::shared_ptr<CountingLobby> l = std::make_shared<CountingLobby>())
        : lobby(std::move(l)), thread(std::make_shared<LobbyRefreshProcessor>(interval, nullptr, lobby)) {}
    ~RefreshRun() {
        thread->shutdown();
        thread->join();
    }
    // Has to stay declared before the thread: members are initialised in this order, and the
    // processor is built from this member after the parameter has been moved away. It also keeps
    // the lobby alive, since the processor does not own it.
    std::shared_ptr<CountingLobby> lobby;
    std::shared_ptr<LobbyRefreshProcessor> thread;
};

// Zero and negative intervals are replaced by 15000 ms, while 1 is kept as the smallest value that
// still waits. The threads are never started, so an empty lobby pointer is enough.
TEST(LobbyRefreshThread, TakesTheDefaultIntervalForOneThatWouldSpin) {
    const struct {
        int64_t given, used;
    } cases[] = {{0, 15000}, {-250, 15000}, {1, 1}, {15000, 15000}, {60000, 60000}};
    for (const auto& c : cases) {
        LobbyRefreshProcessor thread(c.given, nullptr, std::weak_ptr<gaming::client::LobbyRefreshHost>());
        EXPECT_EQ(thread.getInterval().count(), c.used) << c.given;
        EXPECT_EQ(thread.getName(), "LobbyRefreshThread");
    }
}

TEST(LobbyRefreshThread, WaitsOneIntervalBeforeItsFirstPass) {
    RefreshRun run(300);
    // Taken before start(), so the measured span can only be longer than the thread's own wait,
    // never shorter.
    const auto started = Clock::now();
    run.thread->start();
    ASSERT_TRUE(eventually([&] { return run.lobby->firstPassAt.load() != 0; }));
    // Rebuilds a time point from the raw ticks; both times come from the same steady clock and can
    // be subtracted.
    const auto first = Clock::time_point(Clock::duration(run.lobby->firstPassAt.load()));
    EXPECT_GE(first - started, 300ms);
}

TEST(LobbyRefreshThread, FetchesNothingForAHiddenLobbyButKeepsRetryingTheAnnouncements) {
    RefreshRun run(10);
    // Cleared before the start so that the first pass already finds side games to send.
    run.lobby->sideGamesLoaded = false;
    run.thread->start();
    // Passes go on while another window has the focus.
    ASSERT_TRUE(
        eventually([&] { return run.lobby->announcementLoads >= 3 && run.lobby->sideGameSends >= 3; }));
    // At least three attempts at the announcements have been made by now, so a hidden lobby that
    // was refreshed after all would show in these counts.
    EXPECT_EQ(run.lobby->tableRefreshes, 0);
    EXPECT_EQ(run.lobby->countRefreshes, 0);
    EXPECT_EQ(run.lobby->announcementSends, 0) << "nothing loaded, nothing to show";

    // Once they arrive they are shown once and no longer fetched.
    run.lobby->announcementsArrive = true;
    run.lobby->sideGamesLoaded = true;
    ASSERT_TRUE(eventually([&] { return run.lobby->announcementSends == 1; }));
    // Snapshots for the checks below: once everything is loaded, these counts must stand still
    // although passes go on.
    const int loads = run.lobby->announcementLoads, sideGames = run.lobby->sideGameSends;
    const int passes = run.lobby->announcementLoads;
    run.lobby->shown = true;
    // Three more count refreshes prove that passes continued after the snapshot, which gives a
    // repeated load or send the chance to show up.
    ASSERT_TRUE(eventually([&] { return run.lobby->countRefreshes >= 3; }));
    EXPECT_EQ(run.lobby->announcementLoads, loads);
    EXPECT_EQ(run.lobby->sideGameSends, sideGames);
    EXPECT_EQ(run.lobby->announcementSends, 1);
    EXPECT_GE(passes, 3);
}

TEST(LobbyRefreshThread, AShownLobbyRefreshesItsGridItsCountAndOpenTournamentDetails) {
    auto lobby = std::make_shared<CountingLobby>();
    // Both flags are set before the thread exists, so no pass can see the lobby hidden or fetch
    // announcements.
    lobby->shown = true;
    lobby->announcementsLoaded = true;
    RefreshRun run(10, lobby);
    run.thread->start();
    ASSERT_TRUE(eventually([&] { return lobby->countRefreshes >= 3; }));
    // Holds at once only because a pass refreshes the table no later than the user count. Swapping
    // the two would let this read 2.
    EXPECT_GE(lobby->tableRefreshes, 3);
    EXPECT_EQ(lobby->detailRefreshes, 0) << "no tournament details are open";
    lobby->detailsShown = true;
    ASSERT_TRUE(eventually([&] { return lobby->detailRefreshes >= 2; }));
}

// Runs three threads one after the other, each ending for a different reason, and collects their
// output in two shared buffers. Each must log its exit line once, which makes three.
TEST(LobbyRefreshThread, EndsOnShutdownOrOnAFailingPassAndSaysSo) {
    std::ostringstream console, errors;
    std::streambuf* old = std::cout.rdbuf(console.rdbuf());
    std::streambuf* oldErrors = std::cerr.rdbuf(errors.rdbuf());
    gaming::client::LogMgr::setShowMessages(true);
    {
        RefreshRun run(50);
        run.thread->start();
        ASSERT_TRUE(eventually([&] { return run.lobby->firstPassAt.load() != 0; }));
        // The thread is between passes or in one; either way the timed join has to report the end
        // within ten seconds.
        run.thread->shutdown();
        EXPECT_TRUE(run.thread->join(10s));
    }
    {
        RefreshRun run(10);
        run.lobby->failWhenAsked = true;
        run.thread->start();
        // No shutdown: the failure alone ends it.
        EXPECT_TRUE(run.thread->join(10s));
        // The failure came from the question whether the lobby is shown, and nothing after it in
        // that pass was carried out.
        EXPECT_EQ(run.lobby->announcementLoads, 0);
    }
    {
        // A lobby that has gone away ends the thread too.
        auto lobby = std::make_shared<CountingLobby>();
        auto thread = std::make_shared<LobbyRefreshProcessor>(10, nullptr, lobby);
        // Drops the last owning pointer. The processor holds the lobby weakly, so its first pass
        // finds none.
        lobby.reset();
        thread->start();
        EXPECT_TRUE(thread->join(10s));
    }
    // All three threads have been joined, so none can still be writing when the streams get their
    // own buffers back.
    gaming::client::LogMgr::setShowMessages(false);
    std::cout.rdbuf(old);
    std::cerr.rdbuf(oldErrors);
    const std::string text = console.str();
    size_t exits = 0;
    // Each search starts one character after the last hit, which counts every occurrence once.
    for (size_t at = text.find("LobbyRefreshThread exiting!!"); at != std::string::npos;
         at = text.find("LobbyRefreshThread exiting!!", at + 1))
        ++exits;
    EXPECT_EQ(exits, 3u) << text;
    EXPECT_NE(errors.str().find("lobby went away"), std::string::npos) << errors.str();
}

TEST(LobbyPanel, StartUpTellsTheMovieThePlayersLobbyInOrderThenIsDone) {
    hubtest::TempDir dir("lobby_panel");
    hubtest::TestHub hub(dir.path);
    gaming::client::GameClientFlashHub flashHub(&hub);
    auto options = hub.getOptionsData();
    // The options and the user are set before init(), which builds the opening message from them.
    // The nickname and the two tab strings turn up in it unchanged.
    options->setSupportSlowPC(true);
    options->setShowPlayMoney(false);
    options->setShowFullTables(true);
    options->setShowEndedStatus(false);
    options->setActiveLobbyPokerTab("gamelist|omaha|omahahilo");
    options->setActiveLobbyTournamentTab("tournament|private|scheduled");
    hub.getUser()->setNickName("RiverRat");
    hub.getUser()->setRealMoneyPlayer(true);

    // The panel gets plain pointers to both hubs. They are declared before it and so outlive it.
    auto panel = std::make_shared<gaming::client::LobbyFlashPanel>(&flashHub, &hub, nullptr);
    EXPECT_EQ(panel->getId(), -1);
    EXPECT_FALSE(panel->initDone());
    panel->init();
    EXPECT_TRUE(panel->initDone());

    auto pending = panel->getPendingMessages();
    // Needed before indexing: with three or more entries the first, the second and the last are
    // different messages.
    ASSERT_GE(pending.size(), 3u);
    EXPECT_EQ(
        pending.front(),
        "game state stateInit 0,0,0,1,RiverRat,gamelist|omaha|omahahilo,tournament|private|scheduled,1");
    // Only the beginning is compared, since the rest depends on the time of the run. rfind with
    // position 0 can match at the very start and nowhere else.
    EXPECT_EQ(pending[1].rfind("game state setTime ", 0), 0u) << pending[1];
    EXPECT_EQ(pending.back(), "game state initdone");

    // With no announcements to be had, the movie is given an empty one after a few seconds.
    EXPECT_TRUE(eventually(
        [&] {
            for (const auto& text : panel->getPendingMessages())
                if (text == "game state lobbyAnnouncement ") return true;
            return false;
        },
        30s));

    // A count of zero is still sent as a message and not dropped as if there were no news.
    panel->setOnlineUserCount(0);
    EXPECT_EQ(panel->getPendingMessages().back(), "game state usersOnline 0");
    panel->shutdown();
}

TEST(LobbyPanel, SideGameListsForTheMovie) {
    using gaming::client::Decimal;
    using gaming::client::GameStakesData;
    using gaming::client::GameType;
    using gaming::client::LobbyFlashPanel;
    hubtest::TempDir dir("lobby_side_games");
    hubtest::TestHub hub(dir.path);
    // init() has to come before getInstance(), which is expected to return a usable object here.
    gaming::client::GameStakesMgr::init(&hub);
    auto stakes = gaming::client::GameStakesMgr::getInstance();
    ASSERT_TRUE(stakes);
    // Amounts are given in hundredths: 100 with two decimals is 1.00 and 10000 is 100.00, which
    // the list prints as "1.00,100.00".
    auto level = [](int64_t min, int64_t max) {
        GameStakesData d;
        d.setMinBet(Decimal::valueOf(min, 2));
        d.setMaxBet(Decimal::valueOf(max, 2));
        return d;
    };
    stakes->setSideGameStakes(GameType::BLACKJACK.getRealMoneyGameTypeId(), 0,
                              {level(100, 10000), level(500, 50000)});
    stakes->setSideGameNumberOfHands(GameType::JACKS_OR_BETTER.getRealMoneyGameTypeId(), {1, 5, 10});

    // A list is the given name, '#', then the entries joined with '|'. Without entries the whole
    // text is empty; the name is not sent alone.
    const struct {
        std::string text, expected;
    } cases[] = {
        {LobbyFlashPanel::getLobbyStakesForGameTypeId("blackjack", GameType::BLACKJACK, 0, true),
         "blackjack#1.00,100.00|5.00,500.00"},
        // Only the real-money game has levels; other hands and other games have none.
        {LobbyFlashPanel::getLobbyStakesForGameTypeId("blackjack", GameType::BLACKJACK, 0, false), ""},
        {LobbyFlashPanel::getLobbyStakesForGameTypeId("blackjack", GameType::BLACKJACK, 5, true), ""},
        {LobbyFlashPanel::getLobbyStakesForGameTypeId("roulette", GameType::ROULETTE, 0, true), ""},
        {LobbyFlashPanel::getLobbyNumberOfHandsForGameTypeId("jacks", GameType::JACKS_OR_BETTER, true),
         "jacks#1|5|10"},
        {LobbyFlashPanel::getLobbyNumberOfHandsForGameTypeId("joker", GameType::JOKER_POKER, true), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected);
}

}  // namespace
