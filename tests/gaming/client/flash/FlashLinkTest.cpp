#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <random>
#include <thread>

#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/flash/FlashListener.h"
#include "gaming/client/flash/FlashProcessor.h"
#include "gaming/client/flash/FlashReader.h"
#include "gaming/client/flash/FlashSocket.h"
#include "gaming/client/flash/FlashTextQueue.h"
#include "gaming/client/flash/FlashWorker.h"
#include "gaming/client/flash/FlashWriter.h"
#include "gaming/client/flash/MovieTestHub.h"
#include "gaming/client/framework/RejectedExecutionException.h"
#include "gaming/client/framework/ThreadInterrupt.h"
#include "gaming/client/platform/movie/MovieControl.h"
#include "gaming/client/platform/movie/MovieLinkPort.h"
#include "support/MovieLink.h"
#include "support/Process.h"
#include "support/ScriptedMovie.h"

using namespace gaming::client;
using namespace movietest;
using namespace std::chrono_literals;
using testsupport::MovieLink;
using testsupport::ScriptedMovie;

namespace {

// Waits while the UI thread keeps delivering (the movie's events reach the
// panel through it).
template <class Pred>
bool waitFor(Pred pred, std::chrono::milliseconds timeout = 60s) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred() && std::chrono::steady_clock::now() < end) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(1ms);
    }
    return pred();
}

// Lets the link run for a while, to see that nothing more arrives.
void settle(std::chrono::milliseconds d = 200ms) {
    waitFor([] { return false; }, d);
}

// Stops a test's posting thread and waits for it, also when a check ends the
// test early.
struct StopPoster {
    std::atomic<bool>& stop;
    std::thread& poster;
    ~StopPoster() {
        stop = true;
        if (poster.joinable()) poster.join();
    }
};

struct FlashLinkTest : ::testing::Test {
    TestHub hub;
    TestWindow window;
    std::shared_ptr<FlashListener> listener;
    QTemporaryDir dir;
    QWidget host;
    std::string movieFile;
    std::shared_ptr<ScriptedMovie::Stage> stage;

    void startListener(FlashLinkLimits limits = {}) {
        listener = std::make_shared<FlashListener>(&hub, limits);
        ASSERT_TRUE(listener->isConnected());
        ASSERT_GT(listener->getPort(), 0);
        hub.port = listener->getPort();
        listener->start();
    }
    // A listener that waits `idWait` for a connection's id (the engine's own links keep their
    // longer wait), and a panel to link to.
    std::shared_ptr<TestPanel> listenWithIdWait(std::chrono::milliseconds idWait, int64_t panelId) {
        FlashLinkLimits limits;
        limits.idTimeout = idWait;
        startListener(limits);
        auto panel = std::make_shared<TestPanel>(&hub, panelId, &window);
        hub.add(panel);
        return panel;
    }
    void SetUp() override {
        movieFile = dir.filePath("pokergame.dat").toStdString();
        QFile f(QString::fromStdString(movieFile));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("movie");
    }
    void TearDown() override {
        ScriptedMovie::detach();
        if (listener) {
            listener->shutdown();
            listener->join(60s);
        }
    }
    // A panel registered with the hub whose movie starts at once.
    std::shared_ptr<TestPanel> startPanel(int64_t id, ScriptedMovie::Script script, bool lagReset = false,
                                          const std::vector<std::string>& early = {}) {
        stage = ScriptedMovie::attach(script);
        auto panel = std::make_shared<TestPanel>(&hub, id, &window, lagReset);
        hub.add(panel);
        for (const auto& t : early) panel->addMessageToList(t);
        EXPECT_TRUE(panel->createFlashPlayer(&host, movieFile, 0, 0, 800, 600));
        return panel;
    }
    // A panel of this id whose link the test plays (`link`), linked up; none when it did not link.
    std::shared_ptr<TestPanel> linkedPanel(int64_t id, MovieLink& link) {
        auto panel = std::make_shared<TestPanel>(&hub, id, &window);
        hub.add(panel);
        if (!link.connect(hub.port) || !link.send(std::to_string(id))) return nullptr;
        if (!waitFor([&] { return panel->getFlashProcessor() != nullptr; })) return nullptr;
        return panel;
    }
    // A linked panel whose link reads only `bound` bytes ahead of what the panel has handled.
    std::shared_ptr<TestPanel> linkedPanelWithBound(size_t bound, int64_t id, MovieLink& link) {
        FlashLinkLimits limits;
        limits.maxUnhandledBytes = bound;
        startListener(limits);
        return linkedPanel(id, link);
    }
    // Keeps the panel's worker busy with a task of its own until `released`.
    static void holdWorker(TestPanel& panel, std::shared_future<void> released) {
        std::promise<void> holding;
        panel.execute(ClientRunnable::make("Test hold", [released, &holding] {
            holding.set_value();
            released.wait_for(60s);
        }));
        holding.get_future().wait();
    }
    // The movie sends `count` numbered texts; `sentAll` tells whether every send went through.
    static std::thread sendNumberedTexts(MovieLink& link, int count, const std::string& filler,
                                         std::promise<bool>& sentAll) {
        return std::thread([&link, count, &filler, &sentAll] {
            bool ok = true;
            for (int i = 0; i < count && ok; ++i)
                ok = link.send("game action " + std::to_string(i) + " " + filler);
            sentAll.set_value(ok);
        });
    }
    // The panel is handed every numbered text of the movie, in the order sent.
    static void expectNumberedTexts(const TestPanel& panel, int count, const std::string& filler) {
        ASSERT_TRUE(panel.waitForCommands(count, 60s)) << panel.commands().size() << " of " << count;
        const std::vector<std::string> got = panel.commands();
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(got[i] == "update: game action " + std::to_string(i) + " " + filler) << "text " << i;
    }
    std::shared_ptr<ScriptedMovie> linkedMovie() {
        auto movie = stage->waitForMovie(0, 60s);
        EXPECT_TRUE(movie);
        if (!movie) return nullptr;
        EXPECT_TRUE(waitFor([&] { return movie->link() != nullptr; }));
        return movie;
    }
};

namespace {

// Connects to the listener as the engine's socket bridge does: from a port of its own, told to the
// listener (OwnLinks) before connecting. The caller closes `fd` and tells the port closed.
bool connectAsTheBridge(int listenerPort, int& fd, uint16_t& port) {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof local;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return false;
    port = ntohs(local.sin_port);
    movie::OwnLinks::instance().opened(port);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(listenerPort));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
}

}  // namespace

TEST_F(FlashLinkTest, LinkUpThenOneTextInFlightReleasedByEachAcknowledgement) {
    startListener();
    ScriptedMovie::Script script;
    script.ack = ScriptedMovie::Ack::OnRequest;
    auto panel = startPanel(42, script, false, {"game state one", "game state two", "game state three"});
    auto movie = linkedMovie();
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->getInternalState(), "42 " + std::to_string(hub.port));
    ASSERT_TRUE(waitFor([&] { return movie->received().size() == 1; }));
    settle();
    EXPECT_EQ(movie->received(), std::vector<std::string>{"game state one"});
    movie->acknowledge();
    ASSERT_TRUE(waitFor([&] { return movie->received().size() == 2; }));
    movie->acknowledge();
    ASSERT_TRUE(waitFor([&] { return movie->received().size() == 3; }));
    EXPECT_EQ(movie->received(),
              (std::vector<std::string>{"game state one", "game state two", "game state three"}));
    EXPECT_EQ(movie->getMaxInFlight(), 1);
    // The acknowledgements reached the panel as movie texts.
    EXPECT_TRUE(panel->waitForCommands(2, 60s));
    EXPECT_EQ(panel->commands().front(), "update: game state received complete");
    panel->dispose();
}

TEST_F(FlashLinkTest, TextsFromManyThreadsArriveInOrderOneAtATime) {
    startListener();
    auto panel = startPanel(43, {});
    auto movie = linkedMovie();
    ASSERT_TRUE(movie);
    // Below the lag bound of 250 pending texts, so that nothing is dropped.
    constexpr int perThread = 50;
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t) {
        producers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                panel->addMessageToList("game state p" + std::to_string(t) + " " + std::to_string(i));
            }
        });
    }
    for (auto& p : producers) p.join();
    ASSERT_TRUE(waitFor([&] { return movie->received().size() == 4 * perThread; }, 60s))
        << movie->received().size() << " received, " << panel->getPendingMessages().size() << " pending, "
        << panel->getMessageQueue()->size() << " queued, acknowledged " << panel->isLastMessageAcknowledged()
        << ", commands " << panel->commands().size();
    EXPECT_EQ(movie->getMaxInFlight(), 1);
    std::vector<int> next(4, 0);
    for (const auto& text : movie->received()) {
        int t = text.size() > 12 ? text[12] - '0' : -1;
        ASSERT_TRUE(t >= 0 && t < 4) << text;
        EXPECT_EQ(text, "game state p" + std::to_string(t) + " " + std::to_string(next[t]));
        ++next[t];
    }
    panel->dispose();
}

TEST_F(FlashLinkTest, MovieThatFallsBehindIsResetAndGetsTheNewText) {
    startListener();
    ScriptedMovie::Script script;
    script.ack = ScriptedMovie::Ack::Never;
    auto panel = startPanel(44, script, true, {"first"});
    auto movie = linkedMovie();
    ASSERT_TRUE(movie);
    ASSERT_TRUE(waitFor([&] { return movie->received().size() == 1; }));
    for (int i = 0; i < 250; ++i) panel->addMessageToList("behind " + std::to_string(i));
    panel->addMessageToList(std::string("fresh"));
    ASSERT_TRUE(waitFor([&] { return movie->received().size() == 2; }));
    EXPECT_EQ(movie->received().back(), "fresh");
    EXPECT_TRUE(panel->getPendingMessages().empty());
    // The table is still open: the server's state brings it back, and no box says otherwise.
    EXPECT_EQ(hub.calls(), std::vector<std::string>{"updatePlayer 44 9 watching"});
    panel->dispose();
}

TEST_F(FlashLinkTest, SecondLinkForTheSameIdReplacesTheFirst) {
    startListener();
    ScriptedMovie::Script script;
    script.ack = ScriptedMovie::Ack::Never;
    auto panel = startPanel(45, script);
    auto movie = linkedMovie();
    ASSERT_TRUE(movie);
    ASSERT_TRUE(waitFor([&] { return panel->getFlashProcessor() != nullptr; }));
    auto first = panel->getFlashProcessor();

    MovieLink second;
    ASSERT_TRUE(second.connect(hub.port));
    second.send("45");
    ASSERT_TRUE(waitFor([&] { return panel->getFlashProcessor() != first; }));
    // The earlier link's threads stop and its connection closes.
    EXPECT_TRUE(movie->link()->waitForClosed(60s));
    ASSERT_TRUE(first->join(60s));
    panel->acknowledgeLastMessage();
    panel->addMessageToList(std::string("game state after"));
    EXPECT_TRUE(second.waitForText("^game state after$", 60s).has_value());
    EXPECT_TRUE(movie->link()->received().empty());
    panel->dispose();
}

TEST_F(FlashLinkTest, PeerOfAnotherUserIsRefused) {
    if (::geteuid() != 0 || !std::filesystem::exists("/usr/bin/setpriv")) {
        GTEST_SKIP() << "needs root and setpriv to run a peer as another user";
    }
    startListener();
    auto panel = std::make_shared<TestPanel>(&hub, 46, &window);
    hub.add(panel);
    // The peer program must be reachable for the other user.
    QTemporaryDir peerDir;
    std::string peer = peerDir.filePath("movie_peer").toStdString();
    std::filesystem::copy_file(GC_TEST_BIN_DIR "/movie_peer", peer);
    ::chmod(peerDir.path().toStdString().c_str(), 0755);
    ::chmod(peer.c_str(), 0755);

    auto other = testsupport::runProcess({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                          "--clear-groups", peer, std::to_string(hub.port), "46"},
                                         "/", 30);
    EXPECT_TRUE(other.exited) << other.err;
    EXPECT_EQ(other.exitCode, 0) << "the peer was not closed without a word";
    EXPECT_EQ(listener->getRefusedCount(), 1u);
    EXPECT_EQ(panel->getFlashProcessor(), nullptr);

    // The same program run as ourselves is linked and left open.
    auto same = testsupport::runProcess({peer, std::to_string(hub.port), "46", "1000"}, "/", 30);
    EXPECT_EQ(same.exitCode, 4);
    EXPECT_NE(panel->getFlashProcessor(), nullptr);
    EXPECT_EQ(listener->getRefusedCount(), 1u);
    panel->shutdown();
}

TEST_F(FlashLinkTest, OversizeTextClosesTheLinkButKeepsThePanel) {
    FlashLinkLimits limits;
    limits.maxTextBytes = 4096;
    startListener(limits);
    ScriptedMovie::Script script;
    script.ack = ScriptedMovie::Ack::Never;
    auto panel = startPanel(47, script);
    auto movie = linkedMovie();
    ASSERT_TRUE(movie);
    // A long text within the bound arrives whole, as one command.
    std::string big = "game state big " + std::string(4000, 'x');
    movie->send(big);
    ASSERT_TRUE(panel->waitForCommands(1, 60s));
    EXPECT_EQ(panel->commands().front(), "update: " + big);
    movie->send(std::string(5000, 'y'));
    EXPECT_TRUE(movie->link()->waitForClosed(60s));
    settle();
    EXPECT_EQ(panel->commands().size(), 1u);
    EXPECT_EQ(panel->disposeCalls, 0);
    panel->dispose();
}

TEST_F(FlashLinkTest, ConnectionWithoutAUsableIdIsClosedWithoutAnswer) {
    auto panel = listenWithIdWait(300ms, 48);
    struct Case {
        std::optional<std::string> first;  // none: sends nothing
    };
    const Case cases[] = {{"letters"}, {"999"}, {"48x"}, {""}, {std::nullopt}};
    for (const auto& c : cases) {
        MovieLink link;
        ASSERT_TRUE(link.connect(hub.port));
        if (c.first) link.send(*c.first);
        EXPECT_TRUE(link.waitForClosed(60s)) << c.first.value_or("<nothing>");
        EXPECT_TRUE(link.received().empty());
    }
    EXPECT_EQ(panel->getFlashProcessor(), nullptr);
    panel->shutdown();
}

// A local process of the same user opens thousands of connections and says nothing: the
// connections waiting for their id stay few (each holds a thread), and a movie that then connects
// and sends its id links as usual.
TEST_F(FlashLinkTest, IdleConnectionsHoldFewThreadsAndAMovieStillLinks) {
    startListener();
    const size_t bound = FlashLinkLimits{}.maxWaitingForId;
    // Both ends of every connection are in this process.
    rlimit files{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    files.rlim_cur = std::min<rlim_t>(files.rlim_max, 8192);
    ::setrlimit(RLIMIT_NOFILE, &files);
    const size_t count = std::min<size_t>(3000, (files.rlim_cur - 200) / 2);
    ASSERT_GT(count, bound * 10) << "too few descriptors for the test";
    auto threads = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                             std::filesystem::directory_iterator{});
    };
    const auto before = threads();
    std::vector<int> idle;
    auto closeAll = [&] {
        for (int fd : idle) ::close(fd);
        idle.clear();
    };
    struct CloseAll {
        std::function<void()> f;
        ~CloseAll() { f(); }
    } closer{closeAll};
    long most = 0;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(hub.port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (size_t i = 0; i < count; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        idle.push_back(fd);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0) << "connection " << i;
        if (i % 50 == 0) most = std::max<long>(most, threads() - before);
    }
    // Until the listener has taken every connection.
    waitFor([] { return false; }, 1s);
    most = std::max<long>(most, threads() - before);
    // A connection closed to make room has ended its thread before the next is taken: one thread for
    // each connection waiting, and a few of the workers' own besides.
    EXPECT_LE(most, static_cast<long>(bound) + 8) << "threads for " << count << " idle connections";

    auto panel = std::make_shared<TestPanel>(&hub, 50, &window);
    hub.add(panel);
    MovieLink link;
    ASSERT_TRUE(link.connect(hub.port));
    link.send("50");
    EXPECT_TRUE(waitFor([&] { return panel->getFlashProcessor() != nullptr; }, 60s));
    panel->shutdown();
}

// After the engine's renderer restarts every movie links again at once, through the engine's
// socket bridge: its connections, each a while before it sends its id, are not closed for the
// bound on other connections waiting for theirs.
TEST_F(FlashLinkTest, TheClientsOwnMoviesLinkingAtOnceLoseNone) {
    startListener();
    const size_t count = FlashLinkLimits{}.maxWaitingForId + 8;
    std::vector<std::shared_ptr<TestPanel>> panels;
    std::vector<int> sockets;
    struct CloseAll {
        std::vector<int>& fds;
        ~CloseAll() {
            for (int fd : fds) ::close(fd);
        }
    } closer{sockets};
    std::vector<uint16_t> ports;
    for (size_t i = 0; i < count; ++i) {
        panels.push_back(std::make_shared<TestPanel>(&hub, 7000 + static_cast<int64_t>(i), &window));
        hub.add(panels.back());
        sockets.push_back(-1);
        ports.push_back(0);
        ASSERT_TRUE(connectAsTheBridge(hub.port, sockets.back(), ports.back()));
    }
    // Every one has been accepted before any sends its id.
    settle(300ms);
    for (size_t i = 0; i < count; ++i) {
        const std::string id = std::to_string(7000 + i);
        ASSERT_EQ(::send(sockets[i], id.c_str(), id.size() + 1, MSG_NOSIGNAL),
                  static_cast<ssize_t>(id.size() + 1));
    }
    for (size_t i = 0; i < count; ++i)
        EXPECT_TRUE(waitFor([&] { return panels[i]->getFlashProcessor() != nullptr; }, 60s)) << "movie " << i;
    for (uint16_t port : ports) movie::OwnLinks::instance().closed(port);
    for (auto& p : panels) p->shutdown();
}

// One of the client's own movies may send its id long after it connected (its page waits for the
// renderer's one thread): its link waits longer for it than another connection's.
TEST_F(FlashLinkTest, TheClientsOwnMovieSendingItsIdLateStillLinks) {
    auto panel = listenWithIdWait(300ms, 51);
    int fd = -1;
    uint16_t port = 0;
    // Closed also when the connection fails half-way.
    struct Close {
        int& fd;
        uint16_t& port;
        ~Close() {
            if (fd >= 0) ::close(fd);
            movie::OwnLinks::instance().closed(port);
        }
    } closer{fd, port};
    ASSERT_TRUE(connectAsTheBridge(hub.port, fd, port));
    // Three times what another connection is given.
    settle(900ms);
    ASSERT_EQ(::send(fd, "51", 3, MSG_NOSIGNAL), 3);
    EXPECT_TRUE(waitFor([&] { return panel->getFlashProcessor() != nullptr; }, 60s));
    panel->shutdown();
}

TEST_F(FlashLinkTest, FramingOfMovieTexts) {
    startListener();
    auto panel = std::make_shared<TestPanel>(&hub, 49, &window);
    hub.add(panel);
    MovieLink link;
    ASSERT_TRUE(link.connect(hub.port));
    // Two NULs in a row: an empty text, only traced. U+FFFF ends a text too;
    // the beginnings of it that stop short stay in the text.
    link.sendRaw(
        std::string("49\0a\0\0b\xEF\xBF\xBF"
                    "c\0"
                    "d\xEF\xBF"
                    "x\0"
                    "e\xEF\xEF\xBF\xBF",
                    22));
    // U+FFFF cut between two writes.
    link.sendRaw("f\xEF");
    ASSERT_TRUE(panel->waitForCommands(5, 60s));
    link.sendRaw("\xBF\xBF");
    ASSERT_TRUE(panel->waitForCommands(6, 60s));
    // A text cut off by the end of the connection is dropped.
    link.sendRaw("partial");
    link.close();
    ASSERT_TRUE(
        waitFor([&] { return panel->getFlashProcessor() && !panel->getFlashProcessor()->isConnected(); }));
    settle();
    EXPECT_EQ(panel->commands(),
              (std::vector<std::string>{"update: a", "update: b", "update: c", "update: d\xEF\xBFx",
                                        "update: e\xEF", "update: f"}));
    EXPECT_EQ(panel->disposeCalls, 0);
    panel->shutdown();
}

TEST_F(FlashLinkTest, LinkThatOutlivesItsPanelTouchesNothing) {
    startListener();
    auto panel = std::make_shared<TestPanel>(&hub, 50, &window);
    hub.add(panel);
    MovieLink link;
    ASSERT_TRUE(link.connect(hub.port));
    link.send("50");
    ASSERT_TRUE(waitFor([&] { return panel->getFlashProcessor() != nullptr; }));
    auto processor = panel->getFlashProcessor();
    // The panel goes while its movie keeps talking.
    std::thread chatter([&] {
        for (int i = 0; i < 200; ++i) link.send("game action x " + std::to_string(i));
    });
    std::weak_ptr<TestPanel> weak = panel;
    panel.reset();
    chatter.join();
    EXPECT_TRUE(waitFor([&] { return weak.expired(); })) << weak.use_count();
    EXPECT_TRUE(link.waitForClosed(60s));
    EXPECT_TRUE(processor->join(60s));
}

// The panel's worker reads the link while it has nothing to run and gives the
// reading back to the link's reader whenever a task comes: texts must keep
// their order and none may be lost whichever thread reads them, also when a
// text comes just as the worker goes from waiting to busy or back, and when a
// text is cut between writes or needs several reads.
TEST_F(FlashLinkTest, TextsKeepTheirOrderWhileTheWorkerSwitchesBetweenWaitingAndTasks) {
    startListener();
    auto panel = std::make_shared<TestPanel>(&hub, 52, &window);
    hub.add(panel);
    MovieLink link;
    ASSERT_TRUE(link.connect(hub.port));
    link.send("52");
    ASSERT_TRUE(waitFor([&] { return panel->getFlashProcessor() != nullptr; }));

    // Tasks of a few microseconds at random moments keep the worker switching.
    std::atomic<bool> stop{false};
    std::thread poster([&] {
        std::mt19937 random(11);
        while (!stop) {
            const auto busy = std::chrono::microseconds(random() % 40);
            panel->execute(ClientRunnable::make("Test busy", [busy] {
                const auto end = std::chrono::steady_clock::now() + busy;
                while (std::chrono::steady_clock::now() < end) {
                }
            }));
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 200));
        }
    });
    // Stops the poster also when a check below ends the test early.
    const StopPoster stopPoster{stop, poster};

    constexpr int count = 3000;
    std::vector<std::string> expected;
    std::mt19937 random(5);
    std::string burst;
    for (int i = 0; i < count; ++i) {
        std::string text = "game action t " + std::to_string(i);
        // Now and then one far longer than a read takes at once.
        if (i % 500 == 250) text += " " + std::string(300 * 1024, 'z');
        expected.push_back("update: " + text);
        text.push_back('\0');
        switch (random() % 4) {
            case 0:  // gathered with the next ones into one write
                burst += text;
                continue;
            case 1: {  // cut between two writes
                const size_t cut = 1 + random() % (text.size() - 1);
                ASSERT_TRUE(link.sendRaw(burst + text.substr(0, cut)));
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 100));
                ASSERT_TRUE(link.sendRaw(text.substr(cut)));
                break;
            }
            default:
                ASSERT_TRUE(link.sendRaw(burst + text));
                break;
        }
        burst.clear();
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 100));
    }
    if (!burst.empty()) {
        ASSERT_TRUE(link.sendRaw(burst));
    }
    ASSERT_TRUE(panel->waitForCommands(count, 30s)) << panel->commands().size() << " of " << count;
    const std::vector<std::string> got = panel->commands();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_TRUE(got[i] == expected[i]) << "text " << i;
    panel->shutdown();
}

// The worker writes each text released by an acknowledgement and then looks
// for the answer before it sleeps: answers that come during that look, after
// it, with a text of the movie's own before them, or while tasks queued from
// elsewhere interrupt the look, reach the panel in order, and every text
// reaches the movie in order.
TEST_F(FlashLinkTest, AnswersKeepTheirOrderWhetherTheWorkerLooksForThemOrSleeps) {
    startListener();
    auto panel = std::make_shared<TestPanel>(&hub, 56, &window);
    hub.add(panel);
    // A player whose movie reported ready: texts go out; the movie is `link`.
    ASSERT_TRUE(panel->createFlashPlayer(&host, movieFile, 0, 0, 800, 600));
    panel->onFSCommand("movie", "test ready complete");
    ASSERT_TRUE(waitFor([&] { return !panel->isInitialMessage(); }));
    MovieLink link;
    // Delays around the worker's look (tens of microseconds) and well past it.
    const std::chrono::microseconds delays[] = {0us, 10us, 30us, 60us, 150us, 2000us};
    std::mt19937 movieRandom(7);
    int answered = 0;
    std::vector<std::string> expected;
    std::mutex expectedLock;
    link.setOnText([&](const std::string&) {
        std::this_thread::sleep_for(delays[movieRandom() % std::size(delays)]);
        const std::string n = std::to_string(answered++);
        std::string bytes;
        std::vector<std::string> said;
        if (movieRandom() % 4 == 0) {
            said.push_back("game action own " + n);
            bytes += said.back() + '\0';
        }
        said.push_back("game state ok " + n + " complete");
        bytes += said.back() + '\0';
        {
            std::lock_guard g(expectedLock);
            for (auto& t : said) expected.push_back("update: " + t);
        }
        link.sendRaw(bytes);
    });
    ASSERT_TRUE(link.connect(hub.port));
    link.send("56");
    ASSERT_TRUE(waitFor([&] { return panel->getFlashProcessor() != nullptr; }));

    std::atomic<bool> stop{false};
    std::atomic<int> posted{0}, ran{0};
    std::thread poster([&] {
        std::mt19937 random(3);
        while (!stop) {
            ++posted;
            panel->execute(ClientRunnable::make("Test tick", [&ran] { ++ran; }));
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
        }
    });
    const StopPoster stopPoster{stop, poster};

    constexpr int count = 600;
    for (int i = 0; i < count; ++i) {
        panel->addMessageToList("game state t " + std::to_string(i));
        // Below the lag bound, so that nothing is dropped.
        if (i % 200 == 199) ASSERT_TRUE(link.waitForCount(static_cast<size_t>(i + 1), 30s));
    }
    ASSERT_TRUE(link.waitForCount(count, 30s)) << link.received().size() << " of " << count;
    const std::vector<std::string> sent = link.received();
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(sent[static_cast<size_t>(i)], "game state t " + std::to_string(i));
    std::vector<std::string> want;
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard g(expectedLock);
        want = expected;
        return panel->commands().size() >= want.size();
    }));
    EXPECT_EQ(panel->commands(), want);
    stop = true;
    poster.join();
    // Every task queued from elsewhere ran, also those queued while the worker looked.
    EXPECT_TRUE(waitFor([&] { return ran.load() == posted.load(); }))
        << ran.load() << " of " << posted.load();
    panel->shutdown();
}

// A busy worker leaves the reading to the link's reader: a movie that sends far
// more than the sockets hold while a handler runs is never held up by it, and
// its texts are handled in order once the worker is free.
TEST_F(FlashLinkTest, MovieIsReadWhileTheWorkerRunsATask) {
    startListener();
    MovieLink link;
    auto panel = linkedPanel(55, link);
    ASSERT_TRUE(panel);
    // The worker has waited on the link before it gets its task.
    settle(50ms);
    std::promise<void> release;
    holdWorker(*panel, release.get_future().share());

    constexpr int count = 8000;  // 32 MB, several times what the sockets hold
    const std::string filler(4000, 'q');
    std::promise<bool> sentAll;
    std::future<bool> sent = sentAll.get_future();
    std::thread movie = sendNumberedTexts(link, count, filler, sentAll);
    const bool inTime = sent.wait_for(20s) == std::future_status::ready;
    if (!inTime) link.close();  // unblocks the movie's send
    movie.join();
    release.set_value();
    ASSERT_TRUE(inTime) << "the movie was held up while the worker was busy";
    EXPECT_TRUE(sent.get());
    expectNumberedTexts(*panel, count, filler);
    panel->shutdown();
}

// A movie that sends faster than its panel handles its texts is read only as far as the link's
// bound on what the panel has still to handle; the rest waits in the socket, and every text
// arrives in order once the panel goes on.
TEST_F(FlashLinkTest, WhatAPanelHasStillToHandleIsBounded) {
    constexpr size_t bound = 256 * 1024;
    MovieLink link;
    auto panel = linkedPanelWithBound(bound, 56, link);
    ASSERT_TRUE(panel);
    std::promise<void> release;
    holdWorker(*panel, release.get_future().share());

    constexpr int count = 4000;  // 16 MB, many times the bound and what the sockets hold
    const std::string filler(4000, 'q');
    std::atomic<int> sentCount{0};
    std::thread movie([&] {
        for (int i = 0; i < count; ++i) {
            if (!link.send("game action " + std::to_string(i) + " " + filler)) return;
            ++sentCount;
        }
    });
    struct Join {
        std::thread& t;
        MovieLink& link;
        std::promise<void>& release;
        bool released = false;
        ~Join() {
            if (!released) {
                release.set_value();
                link.close();
            }
            t.join();
        }
    } join{movie, link, release};
    // The bound plus one read of the link, in texts.
    const size_t most = (bound + 64 * 1024) / filler.size() + 2;
    size_t seen = 0;
    waitFor(
        [&] {
            seen = std::max(seen, panel->unhandledTasks());
            return seen > most || sentCount == count;
        },
        3s);
    EXPECT_LE(seen, most) << "of " << sentCount << " texts sent";
    EXPECT_LT(sentCount, count) << "the movie was never held back";
    join.released = true;
    release.set_value();
    expectNumberedTexts(*panel, count, filler);
    panel->shutdown();
}

// The bound counts what the panel has still to handle, not what it was ever handed: a panel that
// handles its texts as they come is never held up, however far past the bound the traffic runs,
// also while the server's messages keep its worker's queue from ever being empty.
TEST_F(FlashLinkTest, TextsHandledAsTheyComeNeverHoldTheMovieBack) {
    MovieLink link;
    auto panel = linkedPanelWithBound(64 * 1024, 57, link);
    ASSERT_TRUE(panel);
    // The server's messages: one always waits in the queue behind the one that runs.
    // What they hold does not outlive the test, which ends them also when a check ends it early.
    auto serverDone = std::make_shared<std::atomic<bool>>(false);
    auto serverMessage = std::make_shared<std::function<void()>>();
    *serverMessage = [serverDone, weakPanel = std::weak_ptr<TestPanel>(panel),
                      next = std::weak_ptr<std::function<void()>>(serverMessage)] {
        std::this_thread::sleep_for(200us);
        auto p = weakPanel.lock();
        auto again = next.lock();
        if (!*serverDone && p && again) p->execute(ClientRunnable::make("Test server message", *again));
    };
    struct EndServer {
        std::atomic<bool>& done;
        ~EndServer() { done = true; }
    } endServer{*serverDone};
    panel->execute(ClientRunnable::make("Test server message", *serverMessage));
    panel->execute(ClientRunnable::make("Test server message", *serverMessage));

    constexpr int count = 2000;  // 2 MB, thirty times the bound
    const std::string filler(1000, 'q');
    std::promise<bool> sentAll;
    std::future<bool> sent = sentAll.get_future();
    std::thread movie = sendNumberedTexts(link, count, filler, sentAll);
    const bool handled = panel->waitForCommands(count, 60s);
    if (!handled) link.close();  // unblocks the movie's send
    movie.join();
    ASSERT_TRUE(handled) << "the movie was held back after " << panel->commands().size() << " texts";
    EXPECT_TRUE(sent.get());
    expectNumberedTexts(*panel, count, filler);
    panel->shutdown();
}

// A movie that vanishes with a reset disposes its panel, whether the reset is
// met by the worker waiting on the link or by the reader while the worker is busy.
TEST_F(FlashLinkTest, PeerResetDisposesThePanelWhicheverThreadReads) {
    startListener();
    for (const bool workerBusy : {false, true}) {
        SCOPED_TRACE(workerBusy ? "worker busy" : "worker waiting");
        const int64_t id = workerBusy ? 54 : 53;
        auto panel = std::make_shared<TestPanel>(&hub, id, &window);
        hub.add(panel);
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(hub.port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const std::string hello = std::to_string(id) + '\0' + "game action before" + '\0';
        ASSERT_EQ(::write(fd, hello.data(), hello.size()), static_cast<ssize_t>(hello.size()));
        ASSERT_TRUE(panel->waitForCommands(1, 60s));

        std::mutex lock;
        std::condition_variable changed;
        bool holding = false;
        bool release = false;
        if (workerBusy) {
            panel->execute(ClientRunnable::make("Test hold", [&] {
                std::unique_lock g(lock);
                holding = true;
                changed.notify_all();
                // Longer than the wait for the dispose below: the reset must be read meanwhile.
                changed.wait_for(g, 30s, [&] { return release; });
                holding = false;
                changed.notify_all();
            }));
            std::unique_lock g(lock);
            ASSERT_TRUE(changed.wait_for(g, 10s, [&] { return holding; }));
        } else {
            settle(50ms);
        }
        // Closing with a zero linger resets the connection.
        linger reset{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::close(fd);
        EXPECT_TRUE(waitFor([&] { return panel->disposeCalls.load() == 1; }, 60s));
        {
            std::unique_lock g(lock);
            release = true;
            changed.notify_all();
            // The task uses what this iteration holds: it must be over first.
            EXPECT_TRUE(changed.wait_for(g, 30s, [&] { return !holding; }));
        }
        EXPECT_EQ(panel->commands(), std::vector<std::string>{"update: game action before"});
        panel->shutdown();
    }
}

TEST_F(FlashLinkTest, MovieRuntimeProgramPlaysTheMovieEndToEnd) {
    startListener();
    movie::MovieControl::setExternalRuntime(GC_TEST_BIN_DIR "/scripted_movie");
    auto panel = std::make_shared<TestPanel>(&hub, 51, &window);
    hub.add(panel);
    panel->addMessageToList(std::string("game state first"));
    panel->addMessageToList(std::string("game state second"));
    ASSERT_TRUE(panel->createFlashPlayer(&host, movieFile, 0, 0, 800, 600));
    // Each acknowledgement from the program releases the next text.
    EXPECT_TRUE(waitFor([&] { return panel->commands().size() == 2; }));
    panel->addMessageToList(std::string("game state third"));
    EXPECT_TRUE(waitFor([&] { return panel->commands().size() == 3; }));
    EXPECT_TRUE(panel->getPendingMessages().empty());
    movie::MovieControl::setExternalRuntime("");
    panel->dispose();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A writer on one end of a local socket pair whose sending side holds little.
struct WriterOnSocketPair {
    TestHub hub;
    std::shared_ptr<TestPanel> panel = std::make_shared<TestPanel>(&hub, 5);
    std::shared_ptr<FlashSocket> socket;
    int peer = -1;
    std::shared_ptr<FlashWriter> writer;

    WriterOnSocketPair() {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return;
        int small = 4096;
        ::setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        socket = std::make_shared<FlashSocket>(fds[0]);
        peer = fds[1];
    }
    void startWriter() {
        writer = std::make_shared<FlashWriter>(&hub, nullptr, socket, panel->getMessageQueue(), panel);
        writer->start();
    }
    // Everything the peer receives until `size` bytes came or nothing comes for 10 s.
    std::string readUpTo(size_t size) {
        std::string got;
        char buffer[65536];
        while (got.size() < size) {
            pollfd p{peer, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0) break;
            ssize_t n = ::read(peer, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
    ~WriterOnSocketPair() {
        if (writer) {
            writer->shutdown();
            writer->join(60s);
        }
        if (peer >= 0) ::close(peer);
        panel->shutdown();
    }
};

TEST(FlashWriterTest, TextThatLeavesOnlyInPartGoesOutWholeBeforeTheNext) {
    WriterOnSocketPair pair;
    ASSERT_TRUE(pair.socket);
    auto queue = pair.panel->getMessageQueue();
    // An idle writer's link takes a text from the queuing thread; this one is
    // far larger than the socket holds, so only its start goes out there.
    queue->attach(pair.socket);
    const std::string large(1 << 20, 'x');
    queue->put(large);
    ASSERT_EQ(queue->size(), 0u);
    queue->put("game state second");
    EXPECT_EQ(queue->size(), 1u);
    pair.startWriter();
    queue->put("game state third");
    const std::string expected = large + '\0' + "game state second" + '\0' + "game state third" + '\0';
    const std::string got = pair.readUpTo(expected.size());
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
}

TEST(FlashWriterTest, FailedLinkIsReportedByTheWriterAndDisposesThePanel) {
    WriterOnSocketPair pair;
    ASSERT_TRUE(pair.socket);
    pair.startWriter();
    ::close(pair.peer);
    pair.peer = -1;
    pair.panel->getMessageQueue()->put("game state lost");
    EXPECT_TRUE(waitFor([&] { return pair.panel->disposeCalls.load() == 1; }));
    EXPECT_TRUE(waitFor([&] { return !pair.writer->isAlive(); }));
}

// The panel's worker runs what it is handed as an executor does: in order, on
// past a failing task, and at a stop it interrupts the running task and gives
// back the queued ones.
TEST(FlashWorkerTest, RunsInOrderSurvivesFailuresAndStopsAtOnce) {
    auto worker = std::make_unique<FlashWorker>("WorkerTest");
    std::vector<int> order;
    for (int i = 0; i < 200; ++i) {
        worker->execute(ClientRunnable::make("WorkerTest step", [&order, i] {
            order.push_back(i);
            if (i % 50 == 0) throw std::runtime_error("step failed");
        }));
    }
    std::atomic<bool> started{false}, interrupted{false};
    worker->execute(ClientRunnable::make("WorkerTest long", [&] {
        started = true;
        try {
            ThreadInterrupt::sleep(60s);
        } catch (const std::exception&) {
            interrupted = true;
        }
    }));
    auto queued = ClientRunnable::make("WorkerTest queued", [] { ADD_FAILURE() << "must not run"; });
    worker->execute(queued);
    for (int i = 0; i < 3000 && !started; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(started.load());
    const auto unrun = worker->shutdownNow();
    EXPECT_THROW(worker->execute(ClientRunnable::make("WorkerTest late", [] {})), RejectedExecutionException);
    worker.reset();  // waits for the thread
    ASSERT_EQ(unrun.size(), 1u);
    EXPECT_EQ(unrun[0], queued);
    EXPECT_TRUE(interrupted.load());
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
}

// A link over a socket pair whose far end sends back each letter at once and
// nothing else: the bytes the worker reads while idle become its tasks, as a
// movie's texts do.
struct EchoLink : FlashWorker::IdleReading {
    static constexpr char kUnanswered = '-';
    int near = -1, far = -1;
    FlashWorker* worker = nullptr;
    std::string answers;  // the worker's tasks only
    std::thread echo;

    EchoLink() {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
        near = fds[0];
        far = fds[1];
        echo = std::thread([this] {
            char c;
            while (::recv(far, &c, 1, 0) == 1) {
                if (c != kUnanswered && ::send(far, &c, 1, MSG_NOSIGNAL) != 1) break;
            }
        });
    }
    ~EchoLink() override {
        if (near >= 0) ::shutdown(near, SHUT_RDWR);
        if (echo.joinable()) echo.join();
        if (near >= 0) ::close(near);
        if (far >= 0) ::close(far);
    }
    int enterIdle() override { return near; }
    Read readIdle() override {
        char got[64];
        const ssize_t n = ::recv(near, got, sizeof got, MSG_DONTWAIT);
        for (ssize_t i = 0; i < n; ++i)
            worker->execute(
                ClientRunnable::make("EchoLink answer", [this, c = got[i]] { answers.push_back(c); }));
        return n > 0 ? Read::Bytes : n == 0 ? Read::Done : Read::Nothing;
    }
    void leaveIdle() override {}
};

// After the worker wrote on its link it looks for the answer before it
// sleeps. A task queued during that look runs, also one queued just as a look
// without an answer ends (no answer then wakes the worker later), and the
// answers are handed on in the order they came.
TEST(FlashWorkerTest, TaskQueuedWhileTheWorkerLooksForAnAnswerRuns) {
    // What the worker's tasks touch outlives the worker.
    std::mutex lock;
    std::condition_variable changed;
    int written = -1, ran = -1;
    std::string answered;
    auto link = std::make_shared<EchoLink>();
    ASSERT_GE(link->near, 0);
    auto worker = std::make_unique<FlashWorker>("WorkerTest");
    link->worker = worker.get();
    worker->setIdleReading(link);
    std::mt19937 random(13);
    constexpr int rounds = 2000;
    for (int i = 0; i < rounds; ++i) {
        // Every other text gets no answer: its look runs to its end.
        const bool answer = i % 2 == 0;
        const char c = answer ? static_cast<char>('a' + i / 2 % 26) : EchoLink::kUnanswered;
        if (answer) answered.push_back(c);
        worker->execute(ClientRunnable::make("WorkerTest write", [&, c, i] {
            ASSERT_EQ(::send(link->near, &c, 1, MSG_NOSIGNAL), 1);
            FlashWorker::wroteText(link->near);
            std::lock_guard g(lock);
            written = i;
            changed.notify_all();
        }));
        std::unique_lock g(lock);
        ASSERT_TRUE(changed.wait_for(g, 10s, [&] { return written == i; }));
        g.unlock();
        // Anywhere in the look, or about as it ends (a sleep would overshoot the look).
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 60);
        while (std::chrono::steady_clock::now() < until) {
        }
        worker->execute(ClientRunnable::make("WorkerTest queued", [&, i] {
            std::lock_guard g2(lock);
            ran = i;
            changed.notify_all();
        }));
        g.lock();
        ASSERT_TRUE(changed.wait_for(g, 10s, [&] { return ran == i; })) << "task " << i << " did not run";
        g.unlock();
        // A look that got no answer is not repeated for a while: wait that out.
        if (!answer) std::this_thread::sleep_for(1ms);
    }
    // The last answer may still be on its way.
    std::string got;
    for (int tries = 0; tries < 1000 && got.size() < answered.size(); ++tries) {
        std::promise<std::string> seen;
        worker->execute(ClientRunnable::make("WorkerTest answers", [&] { seen.set_value(link->answers); }));
        got = seen.get_future().get();
        if (got.size() < answered.size()) std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(got, answered);
    worker.reset();
}

TEST(FlashReaderTest, PanelIdsResolveByTheFixedTable) {
    TestHub hub;
    std::vector<std::shared_ptr<TestPanel>> keep;
    auto add = [&](int64_t id) {
        keep.push_back(std::make_shared<TestPanel>(&hub, id));
        hub.add(keep.back());
        return keep.back();
    };
    auto lobby = add(-1), cashier = add(-2), login = add(-3), notification = add(-4), history = add(-6),
         game = add(12345);
    auto bar0 = std::make_shared<TestPanel>(&hub, -5), bar2 = std::make_shared<TestPanel>(&hub, -7),
         bar3 = std::make_shared<TestPanel>(&hub, -8);
    hub.extensionBars = {{0, bar0}, {2, bar2}, {3, bar3}};
    struct Case {
        int64_t id;
        std::shared_ptr<TestPanel> expected;
    };
    const Case cases[] = {{-1, lobby},   {-2, cashier},  {-3, login},  {-4, notification},
                          {-6, history}, {-5, bar0},     {-7, bar2},   {-8, bar3},
                          {12345, game}, {777, nullptr}, {-9, nullptr}};
    for (const auto& c : cases) EXPECT_EQ(FlashReader::findPanel(hub, c.id), c.expected) << c.id;
    EXPECT_EQ(FlashConstants::extensionBarId(3), -8);
    for (auto& p : {bar0, bar2, bar3}) p->shutdown();
    for (auto& p : keep) p->shutdown();
}

}  // namespace
