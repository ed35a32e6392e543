#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "HubTestClient.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/extensionbar/ExtensionBarListener.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/news/NewsProcessor.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/ArgumentNameEnum.h"
#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/messaging/GameRouterProcessor.h"
#include "support/TestRouter.h"

namespace fs = std::filesystem;
using namespace gaming::client;
using hubtest::TempDir;
using hubtest::TestHub;
using namespace std::chrono_literals;

namespace {

// Both kinds of table count toward the limit, and a closed table frees its
// place; counts taken from several threads at once are none of them lost.
TEST(HubState, OpenTablesOfBothKindsCountTowardTheLimit) {
    TempDir dir("counters");
    TestHub hub(dir.path);
    hub.setMaxOpenGames(8);
    std::vector<std::thread> opens;
    for (int i = 0; i < 8; ++i)
        opens.emplace_back(
            [&, i] { i % 2 == 0 ? hub.incrementTournamentCount() : hub.incrementGameCount(); });
    for (auto& t : opens) t.join();
    EXPECT_EQ(hub.getOpenGames(), 8);
    EXPECT_TRUE(hub.isMaxGamesOpen());
    hub.decrementGameCount();
    EXPECT_FALSE(hub.isMaxGamesOpen());
    hub.decrementGameTournamentCount();
    EXPECT_EQ(hub.getOpenGames(), 6);
}

// "Jamaica" keeps UTC-5 all year: 2030/01/01 12:00 there is 17:00 UTC.
TEST(HubState, MaintenanceMinutesRemaining) {
    const int64_t end = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::sys_days(std::chrono::year(2030) / 1 / 1).time_since_epoch() + 17h)
                            .count();
    struct Case {
        const char* name;
        std::optional<std::string> text;
        int64_t millisBefore;
        int32_t minutes;
    } cases[] = {
        {"two hours ahead", "2030/01/01 12:00", 2 * 3600000, 120},
        {"119.5 minutes ahead", "2030/01/01 12:00", 119 * 60000 + 30000, 119},
        {"90 seconds ahead", "2030/01/01 12:00", 90000, 1},
        {"30 seconds ahead", "2030/01/01 12:00", 30000, 1},
        {"in the past", "2030/01/01 12:00", -60000, 1},
        {"absent", std::nullopt, 0, 1},
        {"not a time", "soon", 0, 1},
        {"centuries ahead", "2030/01/01 12:00", 4'000'000'000'000'000LL, INT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GameClient::maintenanceMinutesRemaining(c.text, end - c.millisBefore), c.minutes);
    }
}

class EventRecorder : public ClientEventListener {
public:
    int64_t getId() const override { return 0; }
    void handleEvent(const ClientEvent& event) override {
        std::lock_guard g(lock);
        types.push_back(event.getClientEventType());
        changed.notify_all();
    }
    std::string toClientEventListenerString() const override { return "EventRecorder"; }
    bool waitFor(int32_t type) {
        std::unique_lock g(lock);
        return changed.wait_for(g, 30s,
                                [&] { return std::find(types.begin(), types.end(), type) != types.end(); });
    }
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int32_t> types;
};

// The router connection's signals reach the hub through its router share; a
// lost connection ends the login and tells every listener.
TEST(HubState, LostConnectionEndsTheLoginAndIsAnnounced) {
    TempDir dir("signals");
    TestHub hub(dir.path);
    ClientEventMgr::init(&hub);
    // The bus's thread ends with the test, before the hub it was started for.
    struct EndBus {
        ~EndBus() { ClientEventMgr::resetForTests(); }
    } endBus;
    EventRecorder recorder;
    ClientEventMgr::getInstance()->addListener(&recorder);

    hub.setAttemptingLogIn(true);
    hub.setSessionID(77);
    hub.setLoggedIn();
    EXPECT_FALSE(hub.isAttemptingLogin());
    EXPECT_TRUE(hub.isLoggedIn());

    RouterHub& router = hub.getRouterHub();
    router.signalConnecting();
    router.signalReconnecting();
    router.signalDisconnected();
    EXPECT_FALSE(hub.isLoggedIn());
    EXPECT_EQ(hub.getSessionID(), 0);
    EXPECT_TRUE(recorder.waitFor(ClientEventType::CLIENT_DISCONNECTED));
    // Without a lobby that had been loaded, a reconnection sends nothing.
    router.signalReconnected();
    router.signalMaxRetries();
    EXPECT_FALSE(hub.getRouterHub().getRequestQueue().poll().has_value());
    ClientEventMgr::getInstance()->removeListener(&recorder);
}

// Counts the logins the hub asks for instead of sending them.
class CountingLogin : public AuthenticationProcessor {
public:
    explicit CountingLogin(AuthenticationHub* hub) : AuthenticationProcessor(hub) {}
    void login(User&) override { ++logins; }
    std::atomic<int> logins{0};
};

// After a reconnection the player is logged in again, but only once the lobby
// had been loaded: before that the login screen is still where the player
// logs in.
TEST(HubState, ReconnectionLogsInAgainOnceTheLobbyWasLoaded) {
    TempDir dir("relogin");
    TestHub hub(dir.path);
    auto processor = std::make_unique<CountingLogin>(&hub);
    CountingLogin* counting = processor.get();
    hub.setAuthProcessor(std::move(processor));
    hub.setUser(std::make_shared<User>());
    auto lobby = std::make_shared<LobbyWindow>(&hub, 800, 600);
    hub.setLobbyWindow(lobby);
    RouterHub& router = hub.getRouterHub();

    router.signalReconnecting();
    router.signalReconnected();
    EXPECT_EQ(counting->logins.load(), 0);

    lobby->loadLobby();  // on the UI thread: runs at once
    ASSERT_TRUE(lobby->isLobbyInitialised());
    router.signalReconnecting();
    router.signalReconnected();
    EXPECT_EQ(counting->logins.load(), 1);

    hub.setLobbyWindow(nullptr);
    lobby->dispose();
}

// The lobby's title names the room, the player and the connection's state, and says when the player
// is not logged in.
TEST(HubState, TheLobbyTitleFollowsTheConnection) {
    TempDir dir("title");
    TestHub hub(dir.path);
    auto user = std::make_shared<User>();
    user->setNickName("ann");
    hub.setUser(user);
    auto lobby = std::make_shared<LobbyWindow>(&hub, 800, 600);
    hub.setLobbyWindow(lobby);
    RouterHub& router = hub.getRouterHub();
    auto title = [&] { return lobby->getShell()->windowTitle().toStdString(); };
    const std::string named = Casino::getRoomName() + " - ann (";
    const std::string loggedOut = ") - " + LanguageMgr::text("00526");

    router.signalReconnecting();
    EXPECT_EQ(title(), named + LanguageMgr::text("00524") + loggedOut);
    router.signalDisconnected();
    EXPECT_EQ(title(), named + LanguageMgr::text("00525") + loggedOut);
    hub.setLoggedIn();
    router.signalReconnecting();
    EXPECT_EQ(title(), named + LanguageMgr::text("00524") + ")");

    hub.setLobbyWindow(nullptr);
    lobby->dispose();
}

// Before the first login the player has no nickname: the login screen's title names the room and
// the connection instead of keeping the connecting one.
TEST(HubState, TheLoginScreensTitleNamesTheRoomAndTheConnection) {
    TempDir dir("login-title");
    TestHub hub(dir.path);
    hub.setUser(std::make_shared<User>());
    auto lobby = std::make_shared<LobbyWindow>(&hub, 800, 600);
    hub.setLobbyWindow(lobby);
    RouterHub& router = hub.getRouterHub();
    auto title = [&] { return lobby->getShell()->windowTitle().toStdString(); };

    router.signalConnecting();
    EXPECT_EQ(title(), LanguageMgr::text("00101") + "...");
    router.signalReconnecting();
    EXPECT_EQ(title(), Casino::getRoomName() + " (" + LanguageMgr::text("00524") + ") - " +
                           LanguageMgr::text("00526"));
    // Logged in, a player without a nickname leaves the title as it is.
    hub.setLoggedIn();
    lobby->setTitle("kept");
    lobby->updateClientTitle();
    EXPECT_EQ(title(), "kept");

    hub.setLobbyWindow(nullptr);
    lobby->dispose();
}

class BarRecorder : public ExtensionBarListener {
public:
    void addExtensionBarMessageToList(const std::string& text) override {
        std::lock_guard g(lock);
        texts.push_back(text);
    }
    void registerExtension(Extension&, bool) override {}
    std::vector<std::string> take() {
        std::lock_guard g(lock);
        return std::exchange(texts, {});
    }
    std::mutex lock;
    std::vector<std::string> texts;
};

// The extension bars show a break while the connection is re-established and
// the signal level again once it is back and after each keep-alive echo.
TEST(HubState, ExtensionBarsFollowTheConnection) {
    TempDir dir("bars");
    TestHub hub(dir.path);
    ExtensionBarMgr::init(&hub);
    auto bar = std::make_shared<BarRecorder>();
    ExtensionBarMgr::getInstance()->addListener(bar);
    RouterHub& router = hub.getRouterHub();
    router.signalReconnecting();
    EXPECT_EQ(bar->take(), std::vector<std::string>{"game state break"});
    router.sendSessionCheck(nullptr);
    router.sessionCheckReceived();
    EXPECT_EQ(bar->take(), std::vector<std::string>{"game state signal 100"});
    router.signalMaxRetries();
    EXPECT_EQ(bar->take(), std::vector<std::string>{"game state break"});
    ExtensionBarMgr::getInstance()->removeListener(bar.get());
}

NewsData news(int64_t id, const char* type, const char* text) {
    NewsData n;
    n.newsId = id;
    n.newsType = type;
    n.newsText = text;
    n.newsDisplayType = "T";
    n.fsCommand = "lobby";
    n.newsDisplayTime = 30;
    n.realPlay = "1";
    return n;
}

// The ticker's text: each item as its list item, joined by "~" by its place
// in the list, so that game news left out at the head leaves a leading "~";
// unset texts read "null" but an unset command stays empty. The ticker ends
// promptly when the hub stops it.
TEST(HubState, NewsTickerListAndStop) {
    TempDir dir("news");
    TestHub hub(dir.path);
    hub.startNewsTicker();
    auto ticker = hub.getNewsTicker();
    ASSERT_TRUE(ticker);
    EXPECT_EQ(ticker->getName(), "NewsTicker");
    EXPECT_EQ(ticker->getNewsList(true), "");

    NewsData bare;
    bare.newsId = 9;
    const struct {
        const char* name;
        std::vector<NewsData> items;
        bool gameNews;
        std::string text;
    } cases[] = {
        {"game news shown",
         {news(1, "N", "one"), news(2, "G", "game"), news(3, "N", "two")},
         true,
         "1|N|one|T|lobby|30|1~2|G|game|T|lobby|30|1~3|N|two|T|lobby|30|1"},
        {"game news left out", {news(1, "N", "one"), news(2, "G", "game")}, false, "1|N|one|T|lobby|30|1"},
        {"game news first, left out",
         {news(2, "G", "game"), news(3, "N", "two")},
         false,
         "~3|N|two|T|lobby|30|1"},
        {"unset members", {bare}, false, "9|null|null|null||0|null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ticker->setNewsItems(c.items);
        EXPECT_EQ(ticker->getNewsList(c.gameNews), c.text);
    }
    ticker->setNewsItems(std::nullopt);
    EXPECT_EQ(ticker->getNewsList(true), "");
    ticker->shutdown();
    EXPECT_TRUE(ticker->join(10s));
}

// The server's time is kept with its text; a text that is not a time keeps
// the text and gives no date.
TEST(HubState, ServerTimeKeepsTheServersText) {
    TempDir dir("server_time");
    TestHub hub(dir.path);
    Argument good(ArgumentNameEnum::SERVER_TIME);
    good.setValue(1, std::string("20300102030405"));
    hub.updateServerTime(good);
    EXPECT_EQ(GameClient::getServerTimeText(), "20300102030405");
    ASSERT_TRUE(GameClient::getServerTime().has_value());
    EXPECT_EQ(DateUtils::convertForXML(*GameClient::getServerTime()), "20300102030405");

    Argument bad(ArgumentNameEnum::SERVER_TIME);
    bad.setValue(1, std::string("abc"));
    hub.updateServerTime(bad);
    EXPECT_EQ(GameClient::getServerTimeText(), "abc");
    EXPECT_FALSE(GameClient::getServerTime().has_value());
}

TEST(HubState, OnlineCountIgnoresTheUnknownMarker) {
    TempDir dir("online");
    TestHub hub(dir.path);
    EXPECT_EQ(hub.getOnlineUserCount(), -1);
    hub.setOnlineUserCount(0);
    EXPECT_EQ(hub.getOnlineUserCount(), 0);
    hub.setOnlineUserCount(-1);
    EXPECT_EQ(hub.getOnlineUserCount(), 0);
}

// The stand-in updater appends its working folder and each argument to
// "ran.txt": two lines a run.
void writeStandInUpdater(const fs::path& dir) {
    std::ofstream(dir / "refitter.exe")
        << "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '[%s]' \"$a\"; done; echo; } >> ran.txt\n";
    fs::permissions(dir / "refitter.exe", fs::perms::owner_all);
}

std::string waitForFile(const fs::path& file, size_t lines) {
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        std::ifstream f(file);
        text.assign(std::istreambuf_iterator<char>(f), {});
        if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
        std::this_thread::sleep_for(10ms);
    }
    return text;
}

using hubtest::CurrentDirectory;

// Closing with an update waiting starts the updater once, by its absolute
// path, with the client's arguments less the update switches, even when
// closing is asked for twice; the hub ends disposed.
TEST(HubClosing, TwoClosesStartOneUpdaterWithTheClientArguments) {
    TempDir dir("closing");
    writeStandInUpdater(dir.path);
    CurrentDirectory cd(dir.path);
    TestHub hub(dir.path);
    hub.setStartArgs({"-U", "-a=7 x", "-su", "-d=800,600", "-Su"});
    hub.restartRequired();
    hub.closeClient();
    hub.closeClient();
    hub.joinClosing();
    EXPECT_TRUE(hub.isDisposed());
    std::string ran = waitForFile(dir.path / "ran.txt", 2);
    EXPECT_EQ(ran, fs::canonical(dir.path).string() + "\n[-a=7 x][-d=800,600]\n");
    // Give a second updater, if one were started, the time to write.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(waitForFile(dir.path / "ran.txt", 2), ran);
}

// A router connection that says it is up and never is: closing waits on it
// without a real server.
class UpRouter : public GameRouterProcessor {
public:
    UpRouter(RouterHub& hub, Settings settings)
        : GameRouterProcessor(hub, "127.0.0.1", 1, std::move(settings)) {}
    bool isConnected() const override { return true; }
    void stopConnectionTimer() override { keepAliveStopped = true; }
    std::atomic<bool> keepAliveStopped{false};
};

// Closing while connected and logged in stops the keep-alive, sends the
// logout and waits for its answer at most ten tests with nine pauses; an
// answer ends the wait at once.
TEST(HubClosing, LogoutIsSentAndItsWaitIsBounded) {
    for (bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "answered" : "never answered");
        TempDir dir(answered ? "logout_answered" : "logout_silent");
        CurrentDirectory cd(dir.path);
        TestHub hub(dir.path);
        hub.setAuthProcessor(std::make_unique<AuthenticationProcessor>(&hub));
        GameRouterProcessor::Settings settings;
        settings.trustStore = testsupport::TestRouter::trustStore();
        auto router = std::make_shared<UpRouter>(hub.getRouterHub(), settings);
        GameRouterProcessor::init(router);
        hub.setSessionID(42);
        hub.setLoggedIn();
        // Answered, the closing must end long before its bound: only a closing that waits
        // out the bound (three minutes) misses the minute given to it.
        const auto step = answered ? 20s : 100ms;
        hub.setCloseWaitStep(step);

        auto start = std::chrono::steady_clock::now();
        hub.closeClient();
        auto logout = hub.getRouterHub().getRequestQueue().poll(60s);
        ASSERT_TRUE(logout && *logout);
        EXPECT_EQ((*logout)->getFunctionName(), FunctionNameEnum::LOGOUT_USER);
        if (answered) {
            hub.setLoggedOut();
            const auto end = std::chrono::steady_clock::now() + 60s;
            while (!hub.isDisposed() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(5ms);
            EXPECT_TRUE(hub.isDisposed());
        }
        hub.joinClosing();
        EXPECT_TRUE(hub.isDisposed());
        EXPECT_TRUE(router->keepAliveStopped.load());
        // The wait runs within the test's own span, so a late thread only lengthens it.
        if (!answered) EXPECT_GE(std::chrono::steady_clock::now() - start, 9 * step);
        GameRouterProcessor::init(std::shared_ptr<GameRouterProcessor>());
    }
}

// A missing updater is logged; the hub still ends disposed.
TEST(HubClosing, MissingUpdaterStillEndsTheClient) {
    TempDir dir("closing_missing");
    CurrentDirectory cd(dir.path);
    TestHub hub(dir.path);
    hub.restartRequired();
    hub.closeClient();
    hub.joinClosing();
    EXPECT_TRUE(hub.isDisposed());
    EXPECT_THROW(GameClient::runUpdate({}), std::exception);
}

}  // namespace
