// The engine runtime in-process: a real player control in a window plays SWF movies written by
// the project's writer in the engine; the test plays the movie listener with a TCP server of
// its own on the port the runtime publishes.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWebSocket>
#include <map>
#include <mutex>
#include <thread>

#include "EngineTestMovies.h"
#include "gaming/client/flashplayer/FlashPlayer.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/platform/movie/EngineMovieRuntime.h"
#include "gaming/client/platform/movie/MovieControl.h"
#include "gaming/client/platform/movie/MovieEngine.h"
#include "gaming/client/platform/movie/MovieLinkPort.h"
#include "gaming/client/platform/movie/MoviePlaceholder.h"
#include "gaming/client/platform/movie/MovieSocketBridge.h"
#include "gaming/client/platform/movie/MovieVisibility.h"
#include "gaming/client/platform/movie/RendererEnds.h"
#include "gaming/client/platform/ole/OleControlSite.h"

using namespace gaming::client;
using gaming::client::movie::EngineMovieRuntime;
using gaming::client::movie::MovieControl;

// The engine's browser side (the web engine and the font configuration it sets up) keeps
// allocations until the process ends, in libraries built without the sanitizers; not this
// program's leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n";
}

// The same libraries free some objects with a size other than the one they were made with, which
// the address checker would stop the process for. The checker keeps what is freed aside before it
// reuses it (256 MiB of it by default), which the flood case would count as what the client holds:
// it keeps a quarter of that, and the case allows for it.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0:quarantine_size_mb=64";
}

#if defined(__SANITIZE_ADDRESS__)
#define GC_ADDRESS_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GC_ADDRESS_CHECKER 1
#endif
#endif

namespace {

const std::string ENGINE_DIR = std::string(GC_INSTALL_DIR) + "/engine";

struct Recorder : FlashPlayerListener {
    std::mutex lock;
    std::vector<std::string> commands;
    int lastReadyState = 0;
    int lastProgress = -1;
    void onFSCommand(const std::string& c, const std::string& a) override {
        std::lock_guard g(lock);
        commands.push_back(c + "|" + a);
    }
    void onFocus() override {}
    void onProgress(int32_t p) override { lastProgress = p; }
    void onReadyStateChange(int32_t s) override { lastReadyState = s; }
    bool saw(const std::string& entry) {
        std::lock_guard g(lock);
        return std::find(commands.begin(), commands.end(), entry) != commands.end();
    }
};

template <class Pred>
bool waitFor(Pred pred, int ms = 90000) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

// The listener's side of one link: texts cut at NUL.
struct LinkEnd {
    QTcpSocket* socket = nullptr;
    QByteArray buffer;
    std::optional<QByteArray> next(int ms = 30000) {
        std::optional<QByteArray> out;
        waitFor(
            [&] {
                if (socket) buffer += socket->readAll();
                qsizetype nul = buffer.indexOf('\0');
                if (nul < 0) return false;
                out = buffer.left(nul);
                buffer.remove(0, nul + 1);
                return true;
            },
            ms);
        return out;
    }
    void send(const QByteArray& text) {
        socket->write(text + QByteArray(1, '\0'));
        socket->flush();
    }
};

struct EngineRuntimeTest : ::testing::Test {
    QTemporaryDir dir;
    QWidget window;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::unique_ptr<FlashPlayer> player;
    QTcpServer listener;
    std::vector<std::string> warnings;

    void SetUp() override {
        ::setenv("GC_MOVIE_ENGINE", ENGINE_DIR.c_str(), 1);
        ::unsetenv("GC_MOVIE_RUNTIME");
        ASSERT_TRUE(EngineMovieRuntime::isInstalled(ENGINE_DIR)) << "run scripts/setup-deps";
        ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
        movie::movieLinkPort() = listener.serverPort();
        LogMgr::setWarningWriter([this](std::exception_ptr e, bool) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                warnings.push_back(x.what());
            }
        });
        window.resize(400, 300);
        window.show();
        player = std::make_unique<FlashPlayer>(&window, 0, recorder);
        player->setGeometry(0, 0, 400, 300);
        player->show();
    }
    void TearDown() override {
        if (player) player->dispose();
        player.release();  // disposal deletes it
        QApplication::processEvents();
        LogMgr::setWarningWriter(LogMgr::defaultWarningWriter());
        ::setenv("GC_MOVIE_ENGINE", "none", 1);
        ::unsetenv("GC_MOVIE_ENGINE_READYTIMEOUTMS");
    }

    std::string write(const std::string& name, const QByteArray& bytes) {
        QString path = dir.filePath(QString::fromStdString(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path.toStdString();
    }
    std::string write(const std::string& name, const swf::Movie& movie) {
        auto b = movie.bytes();
        return write(name,
                     QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size())));
    }
    // A new player with a new recorder in the window, the one before disposed of (a disposed
    // player deletes itself).
    void replacePlayer() {
        recorder = std::make_shared<Recorder>();
        if (player) player->dispose();
        (void)player.release();
        player = std::make_unique<FlashPlayer>(&window, 0, recorder);
        player->setGeometry(0, 0, 400, 300);
        player->show();
    }
    // A small movie that says it came (_level0.report = "child"), at `name`; and the actions that
    // have the movie playing them load it into a clip "holder" (createEmptyMovieClip("holder", 5)
    // .loadMovie(<address>)).
    swf::Actions writeChildAndLoadIt(const std::string& name, const std::string& address) {
        swf::Movie child(10, 10, 8, 30);
        swf::Actions report;
        report.var("_level0").push("report").push("child").setMember();
        child.doAction(report);
        write(name, child);
        swf::Actions load;
        load.push(5).push("holder").push(2).var("_root").push("createEmptyMovieClip").callMethod().pop();
        load.push(address).push(1).var("holder").push("loadMovie").callMethod().pop();
        return load;
    }
    // Plays the variable movie named so (from "<name>.dat") and links it up as panel -3 once it
    // is ready; `link` is the listener's end, the movie's id already read from it.
    void linkVariableMovie(LinkEnd& link, const std::string& name, const swf::Actions& setup = {}) {
        player->loadMovie(0, "file://" + write(name + ".dat", enginetest::variableMovie(name, setup)));
        ASSERT_TRUE(waitFor([&] { return recorder->saw("movie|" + name + " ready complete"); }));
        player->setVariable("m_sInternalState", "-3 " + std::to_string(listener.serverPort()));
        ASSERT_TRUE(waitFor([&] { return listener.hasPendingConnections(); }, 30000));
        link.socket = listener.nextPendingConnection();
        EXPECT_EQ(link.next(), "-3");
    }
    QWebEngineView* webView() { return window.findChild<QWebEngineView*>(); }
    // How many frames of the engine the player's page drew on its stage, or kept ("drawn", "kept").
    int stageFrames(const char* which) {
        auto* view = player ? player->findChild<QWebEngineView*>() : nullptr;
        if (!view) return -1;
        auto out = std::make_shared<std::optional<int>>();
        view->page()->runJavaScript(QStringLiteral("gcStageFrames.%1").arg(which),
                                    [out](const QVariant& v) { *out = v.toInt(); });
        waitFor([&] { return out->has_value(); }, 10000);
        return out->value_or(-1);
    }
    // The states of the engine's audio in the player's page, as the system has them.
    std::string audioState() {
        auto* view = player ? player->findChild<QWebEngineView*>() : nullptr;
        if (!view) return "no page";
        auto out = std::make_shared<std::optional<std::string>>();
        view->page()->runJavaScript("gcSoundState()",
                                    [out](const QVariant& v) { *out = v.toString().toStdString(); });
        waitFor([&] { return out->has_value(); }, 10000);
        return out->value_or("no answer");
    }
    bool warned(const std::string& part) { return warnedTimes(part) > 0; }
    int warnedTimes(const std::string& part) {
        int times = 0;
        for (const auto& w : warnings) times += w.find(part) != std::string::npos;
        return times;
    }
    // Kills the renderer that serves the pages (of `in`, else of any movie in the window), as the
    // system would; false when no page has one.
    bool killRenderer(QWidget* in = nullptr) {
        for (QWebEngineView* view : (in ? in : &window)->findChildren<QWebEngineView*>()) {
            const qint64 pid = view->page() ? view->page()->renderProcessPid() : 0;
            if (pid <= 0) continue;
            ::kill(static_cast<pid_t>(pid), SIGKILL);
            return true;
        }
        return false;
    }
    // Closes the links the listener has not taken (of pages that are going).
    void dropPendingLinks() {
        while (listener.hasPendingConnections()) listener.nextPendingConnection()->abort();
    }
};

// Which addresses a movie may have fetched from the site's file server: only the server's own
// scheme, host, port and folder; https unless plain http is allowed; no user, no way up.
TEST(EngineRuntimeSiteFiles, OnlyTheFileServersOwnFilesAreFetched) {
    const std::string site = "https://files.example.com:8443/site/files/";
    struct Case {
        const char* url;
        std::string server;
        bool plain;
        const char* refusal;  // empty: fetched
    } cases[] = {
        {"https://files.example.com:8443/site/files/parts/a.swf", site, false, ""},
        {"https://FILES.example.com:8443/site/files/a.png?x=1", site, false, ""},
        {"https://files.example.com:8443/site/files/a.swf", "", false, "no file-server address"},
        {"https://files.example.com/site/files/a.swf", site, false, "not the site's file server"},
        {"https://other.example.com:8443/site/files/a.swf", site, false, "not the site's file server"},
        {"http://files.example.com:8443/site/files/a.swf", site, true, "not the site's file server"},
        {"https://files.example.com:8443/site/other/a.swf", site, false, "not in the file server's folder"},
        {"https://files.example.com:8443/site/files/../a.swf", site, false,
         "not in the file server's folder"},
        {"https://files.example.com:8443/site/files/%2e%2e/a.swf", site, false,
         "not in the file server's folder"},
        {"https://files.example.com:8443/site/filesx/a.swf", site, false, "not in the file server's folder"},
        {"https://me@files.example.com:8443/site/files/a.swf", site, false, "a user in it"},
        {"http://127.0.0.1:8080/files/a.swf", "http://127.0.0.1:8080/files", true, ""},
        {"http://127.0.0.1:8080/files/a.swf", "http://127.0.0.1:8080/files", false, "not on https"},
        {"http://127.0.0.1:80/files/a.swf", "http://127.0.0.1/files/", true, ""},
        {"ftp://127.0.0.1/files/a.swf", "http://127.0.0.1/files/", true, "not an https address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::string why = EngineMovieRuntime::siteFileRefusal(c.url, c.server, c.plain);
        if (*c.refusal == '\0') {
            EXPECT_EQ(why, "");
        } else {
            EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
        }
    }
}

// The first movie of the process starts a page of its own; once one has started, the next movie
// gets the page the engine keeps ready. Both take the same way.
TEST_F(EngineRuntimeTest, MovieReportsReadyTakesItsVariableAfterStartAndTalksOverTheLink) {
    QByteArray large;
    while (large.size() < 100 * 1024) large += "0123456789abcdef|";
    const std::vector<QByteArray> texts = {"hello", large, QString::fromUtf8("Grüße, 世界 €5").toUtf8()};

    // The second movie registers a callback "SetVariable" of its own that answers nothing, as the
    // sandbox's movies do: the client's callback stays the one that takes the variable.
    struct Case {
        const char* what;
        const char* name;
        int panelId;
        swf::Actions setup;
    } cases[] = {{"first movie", "login", -3, {}},
                 {"movie on the ready page", "lobby", -1, enginetest::ownSetVariableCallback()}};
    std::vector<std::unique_ptr<FlashPlayer>> earlier;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.panelId == -1) {
            ASSERT_TRUE(waitFor([] { return movie::MovieEngine::instance({})->hasReadySpare(); }, 60000));
            // The first player keeps playing beside the second one.
            earlier.push_back(std::move(player));
            recorder = std::make_shared<Recorder>();
            player = std::make_unique<FlashPlayer>(&window, 0, recorder);
            player->setGeometry(0, 0, 400, 300);
            player->show();
        }
        const std::string name = c.name;
        player->loadMovie(
            0, "file://" + write(name + ".dat", enginetest::linkedMovie(name, 400, 300, 8, c.setup)));
        ASSERT_TRUE(waitFor([&] { return recorder->saw("movie|" + name + " ready complete"); }))
            << "warnings: " << (warnings.empty() ? "" : warnings.back());
        EXPECT_EQ(recorder->lastReadyState, MovieControl::READYSTATE_COMPLETE);
        EXPECT_EQ(recorder->lastProgress, 100);
        ASSERT_NE(player->findChild<QWebEngineView*>(), nullptr);

        // The movie has started and waits; the variable is set from another thread, as a
        // panel's worker does.
        const std::string state = std::to_string(c.panelId) + " " + std::to_string(listener.serverPort());
        std::thread worker([&] { player->setVariable("m_sInternalState", state); });
        worker.join();
        ASSERT_TRUE(waitFor([&] { return recorder->saw("state|" + state); }));

        LinkEnd link;
        ASSERT_TRUE(waitFor([&] { return listener.hasPendingConnections(); }, 30000));
        link.socket = listener.nextPendingConnection();
        EXPECT_EQ(link.next(), QByteArray::number(c.panelId));

        // Texts both ways: a short one, one over 64 KiB, and non-ASCII text.
        for (const QByteArray& text : texts) {
            link.send(text);
            auto echo = link.next();
            ASSERT_TRUE(echo.has_value()) << "no echo of a text of " << text.size() << " bytes";
            EXPECT_EQ(echo->size(), text.size() + 5);
            EXPECT_TRUE(*echo == "echo:" + text);
        }
    }
    for (auto& p : earlier) {
        p->dispose();
        (void)p.release();
    }
}

// The control's properties reach the engine: the load variables and the quality at the load,
// the quality again while the movie plays (the movie reads its own quality); a property the
// engine cannot change in a running movie fails with a log line.
TEST_F(EngineRuntimeTest, PropertiesReachTheEngineAtLoadAndTheQualityWhileItPlays) {
    ASSERT_TRUE(player->setFlashVars("greeting=hello%20there&n=5"));
    ASSERT_TRUE(player->setQuality2("medium"));
    LinkEnd link;
    ASSERT_NO_FATAL_FAILURE(linkVariableMovie(link, "props"));
    auto ask = [&](const char* name) {
        link.send(name);
        return link.next().value_or("(none)");
    };
    EXPECT_EQ(ask("greeting"), "hello there");
    EXPECT_EQ(ask("n"), "5");
    EXPECT_EQ(ask("_quality"), "MEDIUM");

    EXPECT_TRUE(player->setQuality2("low"));
    EXPECT_TRUE(waitFor([&] { return ask("_quality") == "LOW"; }, 20000));

    // The load as the engine reported it; what the engine has nothing for fails.
    EXPECT_EQ(player->getPercentLoaded(), 100);
    EXPECT_EQ(player->getTotalFrames(), 2);
    EXPECT_TRUE(player->isFrameLoaded(1));
    EXPECT_FALSE(player->isFrameLoaded(2));
    EXPECT_EQ(player->getReadyState(), MovieControl::READYSTATE_COMPLETE);
    EXPECT_ANY_THROW(player->gotoFrame(1));
    EXPECT_EQ(player->getVariable("greeting"), "");
    EXPECT_TRUE(warned("GotoFrame: the movie engine offers nothing for it"));

    EXPECT_FALSE(player->setScaleMode(1));
    EXPECT_TRUE(warned("ScaleMode: the movie's player reads it at the load"));
    EXPECT_FALSE(warned("no callback took"));
}

// An ActionScript 3 movie finds the load variables in its loaderInfo.parameters: given its link-up
// variable there (before it started), it links without its callback being called.
TEST_F(EngineRuntimeTest, AnActionScript3MovieFindsLoadVariablesInItsParameters) {
    using enginetest::Rule;
    ASSERT_TRUE(player->setFlashVars("m_sInternalState=-5%20" + std::to_string(listener.serverPort())));
    player->loadMovie(
        0, "file://" + write("login.dat", enginetest::as3SiteMovie(
                                              "login", enginetest::LINKED_FILL,
                                              {Rule{{"game state stateInit 1"}, {"linked"}}}, 400, 300)));
    LinkEnd link;
    ASSERT_TRUE(waitFor([&] { return listener.hasPendingConnections(); }, 30000));
    link.socket = listener.nextPendingConnection();
    EXPECT_EQ(link.next(), "-5");
    link.send("game state stateInit 1");
    EXPECT_EQ(link.next(), "linked");
    EXPECT_TRUE(waitFor([&] { return recorder->saw("movie|login ready complete"); }));
}

// The movie's relative addresses start at Base, a folder below the movie's; a Base outside the
// movie's folder is not used, with a log line.
TEST_F(EngineRuntimeTest, RelativeAddressesStartAtBase) {
    QDir(dir.path()).mkpath("parts");
    swf::Actions setup = writeChildAndLoadIt("parts/child.swf", "child.swf");
    // And something outside, which stays refused, logged with the movie's name.
    setup.push(6).push("far").push(2).var("_root").push("createEmptyMovieClip").callMethod().pop();
    setup.push("http://203.0.113.9/far.swf").push(1).var("far").push("loadMovie").callMethod().pop();

    struct Case {
        const char* base;
        const char* report;
        bool logged;
    } cases[] = {{"parts", "child", false}, {"..", "undefined", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        // The second movie plays on the page the engine keeps ready.
        if (c.logged)
            ASSERT_TRUE(waitFor([] { return movie::MovieEngine::instance({})->hasReadySpare(); }, 60000));
        warnings.clear();
        replacePlayer();
        ASSERT_TRUE(player->setBase(c.base));
        LinkEnd link;
        ASSERT_NO_FATAL_FAILURE(linkVariableMovie(link, "based", setup));
        if (c.logged) {
            // Give the load its time: nothing may arrive.
            QElapsedTimer t;
            t.start();
            waitFor([&] { return t.elapsed() > 2000; });
        }
        EXPECT_TRUE(waitFor(
            [&] {
                link.send("report");
                return link.next().value_or("") == c.report;
            },
            15000));
        EXPECT_EQ(warned("not a folder in the movie's folder"), c.logged);
        // The address outside goes to the client, which knows no file server here: refused.
        EXPECT_TRUE(waitFor([&] { return warned("the client has no file-server address"); }, 10000));
    }
}

// A movie with no sound of its own plays with the engine's audio asleep, also once the link
// movie the client adds has come; a movie with a sound has it awake from the start, and a
// soundless movie that loads another movie (which may sound) wakes it.
TEST_F(EngineRuntimeTest, AMovieWithoutSoundHasItsAudioAsleepUntilItLoadsAMovie) {
    const swf::Actions loadChild = writeChildAndLoadIt("child.swf", "child.swf");

    struct Case {
        const char* name;
        int version;
        swf::Actions setup;
        bool withSound;
        const char* audio;
    } cases[] = {
        {"quiet", 6, {}, false, "suspended"},
        {"sounding", 8, {}, true, "running"},
        {"loading", 8, loadChild, false, "running"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replacePlayer();
        swf::Movie movie = enginetest::variableMovie(c.name, c.setup, c.version);
        // A one-sample 8-bit mono sound, never started.
        if (c.withSound) movie.rawTag(14, {99, 0, 0x30, 1, 0, 0, 0, 0x80});
        LinkEnd link;
        player->loadMovie(0, "file://" + write(std::string(c.name) + ".dat", movie));
        ASSERT_TRUE(waitFor([&] {
            return recorder->saw("movie|" + std::string(c.name) + " ready complete");
        })) << (warnings.empty() ? "" : warnings.back());
        // Linked up: a SWF 6 movie has its link movie by then.
        player->setVariable("m_sInternalState", "-3 " + std::to_string(listener.serverPort()));
        ASSERT_TRUE(waitFor([&] { return listener.hasPendingConnections(); }, 30000));
        link.socket = listener.nextPendingConnection();
        ASSERT_EQ(link.next(), "-3");
        if (c.setup.empty()) {
            waitFor([] { return false; }, 1000);
        } else {
            EXPECT_TRUE(waitFor(
                [&] {
                    link.send("report");
                    return link.next().value_or("") == "child";
                },
                15000));
        }
        EXPECT_TRUE(waitFor([&] { return audioState() == c.audio; }, 5000)) << audioState();
    }
}

// The engine runs every frame of a still movie, but the page draws its stage only when the
// picture changes: a still stage stays as drawn, and a text the client sets is drawn.
TEST_F(EngineRuntimeTest, AStillStageIsNotDrawnAgainUntilItChanges) {
    swf::Movie movie(400, 300, 8, 30);
    movie.placeBox({0, 0, 400, 300}, enginetest::LINKED_FILL);
    swf::TextField field;
    field.bounds = {20, 20, 200, 40};
    field.variable = "shown";
    field.text = "one";
    movie.placeText(field);
    swf::Actions stop;
    stop.stop();
    movie.doAction(stop);
    enginetest::readyFrame(movie, "still", {});
    player->loadMovie(0, "file://" + write("still.dat", movie));
    ASSERT_TRUE(waitFor([&] { return recorder->saw("movie|still ready complete"); }))
        << (warnings.empty() ? "" : warnings.back());
    // The movie's frames go on (thirty a second); once its picture is there, they are kept.
    ASSERT_TRUE(waitFor([&] { return stageFrames("kept") > 10; }, 30000)) << stageFrames("kept");
    const int drawn = stageFrames("drawn");
    EXPECT_GE(drawn, 1);
    const int kept = stageFrames("kept");
    ASSERT_TRUE(waitFor([&] { return stageFrames("kept") > kept + 10; }, 30000));
    EXPECT_EQ(stageFrames("drawn"), drawn) << "a still stage was drawn again";

    player->setVariable("shown", "two");
    EXPECT_TRUE(waitFor([&] { return stageFrames("drawn") > drawn; }, 15000)) << "the new text was not drawn";
}

// What a movie is refused beyond its page's filter is logged, each with what it was: an address
// of a scheme the page fetches nothing from, a page opened in a new window, an external-interface
// call (script in the page). A movie that then asks for a new address on every frame fills
// neither the log nor the memo of what was logged: after a bound, one line says the rest go
// unlogged. The engine's own background worker, which the page refuses, is not blamed on it.
TEST_F(EngineRuntimeTest, EveryRefusalIsLoggedAndAFloodOfThemIsBounded) {
    swf::Actions setup;
    setup.push("n").push(0).setVariable();
    auto load = [&](const std::string& clip, int depth, const std::string& url) {
        setup.push(depth).push(clip).push(2).var("_root").push("createEmptyMovieClip").callMethod().pop();
        setup.push(url).push(1).var(clip).push("loadMovie").callMethod().pop();
    };
    load("local", 5, "file:///etc/passwd");
    load("ftp", 6, "ftp://203.0.113.9/a.swf");
    setup.getUrl("http://203.0.113.9/page.html", "_blank");
    // r = flash.external.ExternalInterface.call("String", "ran")
    setup.push("r").push("ran").push("String").push(2).var("flash").push("external").getMember();
    setup.push("ExternalInterface").getMember().push("call").callMethod().setVariable();
    // Every frame: flood.loadMovie("http://203.0.113.9/<n>/<4 KiB>"), n counting up.
    const std::string pad(4096, 'p');
    swf::Actions flood;
    flood.push("n").var("n").push(1).add().setVariable();
    flood.push(20).push("flood").push(2).var("_root").push("createEmptyMovieClip").callMethod().pop();
    flood.push("http://203.0.113.9/").var("n").add().push("/" + pad).add();
    flood.push(1).var("flood").push("loadMovie").callMethod().pop();
    player->loadMovie(
        0, "file://" + write("hostile.dat", enginetest::siteMovie("hostile", enginetest::LINKED_FILL, {},
                                                                  setup, 400, 300, 8, flood)));
    ASSERT_TRUE(waitFor([&] { return recorder->saw("movie|hostile ready complete"); }))
        << (warnings.empty() ? "" : warnings.back());
    // (The lines' reasons: each line names the movie and what it asked for.)
    for (const char* why : {"the page fetches no file: address", "the page fetches no ftp: address",
                            "a movie opens no page or window", "an external-interface call: "}) {
        SCOPED_TRACE(why);
        EXPECT_TRUE(waitFor([&] { return warned(why); }, 20000)) << testing::PrintToString(warnings);
    }
    EXPECT_TRUE(warned("return (String)")) << "the script refused is not named";
    ASSERT_TRUE(waitFor([&] { return warned("refusals logged"); }, 60000)) << warnings.size() << " lines";
    // The flood goes on; it adds no line.
    const size_t lines = warnings.size();
    waitFor([] { return false; }, 2000);
    EXPECT_EQ(warnings.size(), lines);
    size_t flooded = 0;
    for (const auto& w : warnings) {
        EXPECT_LT(w.size(), 2000u) << "a log line holds the whole address";
        if (w == "the client has no file-server address") ++flooded;
        EXPECT_EQ(w.find("worker"), std::string::npos) << w;
    }
    EXPECT_LE(flooded, static_cast<size_t>(movie::EnginePlayer::MAX_REFUSALS_LOGGED));
    EXPECT_GT(flooded, 10u);
}

// A movie sends an FSCommand of 16 MiB on every frame: the page drops each before it crosses to
// the client, with one log line; the movie's other commands still come, and the client's UI
// thread goes on with its own work.
TEST_F(EngineRuntimeTest, AnFSCommandLongerThanALinkTextIsDroppedAndLogged) {
    swf::Actions setup = enginetest::longText("big", "", "0123456789abcdef", 20);
    setup.push("n").push(0).setVariable();
    swf::Actions every;
    every.push("n").var("n").push(1).add().setVariable();
    every.push("FSCommand:big").var("big").getUrl2();
    every.push("FSCommand:tick").push("").var("n").add().getUrl2();
    player->loadMovie(0, "file://" + write("big.dat", enginetest::siteMovie("big", enginetest::LINKED_FILL,
                                                                            {}, setup, 400, 300, 8, every)));
    ASSERT_TRUE(waitFor([&] { return recorder->saw("movie|big ready complete"); }))
        << (warnings.empty() ? "" : warnings.back());
    ASSERT_TRUE(waitFor([&] { return warned("more than the 1048576 a movie may send; dropped"); }))
        << (warnings.empty() ? "" : warnings.back());
    // Ten frames on, each with its long command: the movie's ticks arrive, the UI thread runs a
    // task queued to it meanwhile, and the long commands do not arrive.
    auto lastTick = [&] {
        std::lock_guard g(recorder->lock);
        int last = 0;
        for (const auto& c : recorder->commands)
            if (c.rfind("tick|", 0) == 0) last = std::max(last, std::atoi(c.c_str() + 5));
        return last;
    };
    const int from = lastTick();
    EXPECT_TRUE(waitFor([&] { return lastTick() > from + 10; }, 60000)) << lastTick();
    bool ran = false;
    QMetaObject::invokeMethod(
        &window, [&ran] { ran = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(waitFor([&] { return ran; }, 10000));
    std::lock_guard g(recorder->lock);
    for (const auto& c : recorder->commands) EXPECT_LT(c.size(), 1u << 20) << c.substr(0, 40);
    size_t logged = 0;
    for (const auto& w : warnings) logged += w.find("a movie may send") != std::string::npos;
    EXPECT_EQ(logged, 1u);
}

// A movie of 60,000 sprites each inside the one before, which would end the renderer every
// movie shares, loaded by another movie from its folder: refused, with a log line, and the
// movie beside goes on over its link. Should the renderer end all the same, the movies start
// again on a new one, with the variables they were given, and link again.
TEST_F(EngineRuntimeTest, ANestedSpriteMovieIsRefusedAndAnEndedRendererStartsTheMoviesAgain) {
    LinkEnd link;
    ASSERT_NO_FATAL_FAILURE(linkVariableMovie(link, "lobby"));

    // (Sprite tags written by hand: the innermost last, each closed by its end tag.)
    constexpr int LEVELS = 60000;
    std::vector<uint8_t> body;
    body.reserve(LEVELS * 12);
    auto u16 = [&body](uint32_t v) { body.insert(body.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    u16(1), u16(1);  // the outer sprite's id and frame count
    for (int level = LEVELS - 1; level > 0; --level) {
        u16(39 << 6 | 0x3F), u32(12 * level - 6);
        u16(static_cast<uint32_t>(level + 1)), u16(1);
    }
    for (int level = 0; level < LEVELS; ++level) u16(0);
    swf::Movie nested(10, 10, 8, 30);
    nested.rawTag(39, body);
    write("nested.swf", nested);
    swf::Actions load;
    load.push(5).push("holder").push(2).var("_root").push("createEmptyMovieClip").callMethod().pop();
    load.push("nested.swf").push(1).var("holder").push("loadMovie").callMethod().pop();
    // A movie from a data: address would reach the engine unread by the client: refused.
    swf::Movie inline_(10, 10, 8, 30);
    const QByteArray inlineBytes = [&] {
        auto b = inline_.bytes();
        return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
    }();
    const std::string dataAddress =
        "data:application/x-shockwave-flash;base64," + inlineBytes.toBase64().toStdString();
    load.push(6).push("inline").push(2).var("_root").push("createEmptyMovieClip").callMethod().pop();
    load.push(dataAddress).push(1).var("inline").push("loadMovie").callMethod().pop();
    auto loaderRecorder = std::make_shared<Recorder>();
    auto loader = std::make_unique<FlashPlayer>(&window, 0, loaderRecorder);
    loader->setGeometry(0, 0, 400, 300);
    loader->show();
    loader->loadMovie(0,
                      "file://" + write("loader.dat", enginetest::linkedMovie("loader", 400, 300, 8, load)));
    EXPECT_TRUE(waitFor([&] { return warned("its sprites nest more than 32 deep"); }, 60000))
        << testing::PrintToString(warnings);
    EXPECT_TRUE(waitFor([&] { return warned("the page fetches no data: address"); }, 30000))
        << testing::PrintToString(warnings);
    // Its ready report and its request for the nested movie reach the client by roads of their
    // own, in either order.
    EXPECT_TRUE(waitFor([&] { return loaderRecorder->saw("movie|loader ready complete"); }, 30000));
    link.send("_quality");
    EXPECT_EQ(link.next(), "HIGH") << "the movie beside stopped";
    EXPECT_FALSE(warned("renderer ended"));

    // The renderer ends.
    auto* view = player->findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    const qint64 renderer = view->page()->renderProcessPid();
    ASSERT_GT(renderer, 0);
    {
        std::lock_guard g(recorder->lock);
        recorder->commands.clear();
    }
    ::kill(static_cast<pid_t>(renderer), SIGKILL);
    EXPECT_TRUE(waitFor([&] { return warned("it was loading "); }, 30000))
        << testing::PrintToString(warnings);
    ASSERT_TRUE(waitFor([&] { return recorder->saw("movie|lobby ready complete"); }))
        << testing::PrintToString(warnings);
    // It had its link-up variable: it links again, as the same panel.
    ASSERT_TRUE(waitFor([&] { return listener.hasPendingConnections(); }, 30000));
    LinkEnd again;
    again.socket = listener.nextPendingConnection();
    EXPECT_EQ(again.next(), "-3");
    again.send("_quality");
    EXPECT_EQ(again.next(), "HIGH");
    EXPECT_TRUE(waitFor([&] { return loaderRecorder->saw("movie|loader ready complete"); }));
    loader->dispose();
    (void)loader.release();
}

// A second player in the window with its own recorder, for a movie beside the first.
struct SecondPlayer {
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::unique_ptr<FlashPlayer> player;
    explicit SecondPlayer(QWidget& window) : player(std::make_unique<FlashPlayer>(&window, 0, recorder)) {
        player->setGeometry(0, 0, 400, 300);
        player->show();
    }
    ~SecondPlayer() {
        player->dispose();
        (void)player.release();
    }
};

// A movie that makes a bitmap of 2880 x 2880 on every frame and keeps them all is stopped once it
// holds too much: by the bound on its own memory in the engine, or by the bound on the renderer
// every movie shares; the movie beside it plays on over its link, and the renderer does not end.
struct EngineMemoryTest : EngineRuntimeTest, ::testing::WithParamInterface<const char*> {};
TEST_P(EngineMemoryTest, AMovieThatTakesTooMuchMemoryIsStoppedAndTheOthersPlayOn) {
    if (movie::MovieEngine::instance(ENGINE_DIR)->playerCount() > 0 || std::string(GetParam()) == "")
        GTEST_SKIP() << "the engine has played in this process already: run the case alone, as ctest does";
    const bool ownBound = std::string(GetParam()) == "its own";
    ::setenv("GC_MOVIE_ENGINE_MAXMOVIEMEMORYMB", ownBound ? "256" : "4096", 1);
    ::setenv("GC_MOVIE_ENGINE_MAXRENDERERMEMORYMB", ownBound ? "100000" : "1024", 1);
    LinkEnd link;
    ASSERT_NO_FATAL_FAILURE(linkVariableMovie(link, "lobby"));
    swf::Actions setup;
    setup.push("n").push(0).setVariable();
    swf::Actions every;  // n = n + 1; this["b" + n] = new flash.display.BitmapData(2880, 2880)
    every.push("n").var("n").push(1).add().setVariable();
    every.push("b").var("n").add();
    every.push(2880).push(2880).push(2).var("flash").push("display").getMember().push("BitmapData");
    every.op(swf::Op::NewMethod).setVariable();
    SecondPlayer hog(window);
    hog.player->loadMovie(
        0, "file://" + write("hog.dat", enginetest::siteMovie("hog", enginetest::LINKED_FILL, {}, setup, 400,
                                                              300, 8, every)));
    ASSERT_TRUE(waitFor([&] { return hog.recorder->saw("movie|hog ready complete"); }));
    const char* why = ownBound ? "MiB on a movie's memory" : "of the engine's renderer, which held";
    EXPECT_TRUE(waitFor([&] { return warned(why); }, 120000)) << testing::PrintToString(warnings);
    link.send("_quality");
    EXPECT_EQ(link.next(), "HIGH") << "the movie beside stopped";
    EXPECT_FALSE(warned("renderer ended")) << testing::PrintToString(warnings);
    ::unsetenv("GC_MOVIE_ENGINE_MAXMOVIEMEMORYMB");
    ::unsetenv("GC_MOVIE_ENGINE_MAXRENDERERMEMORYMB");
}
INSTANTIATE_TEST_SUITE_P(Bound, EngineMemoryTest, ::testing::Values("its own", "the renderer's"),
                         [](const auto& info) {
                             return std::string(info.param) == "its own" ? "Own" : "Renderer";
                         });

// The client process's resident memory now and at its peak since the peak was last reset, from
// /proc; -1 when it cannot be read.
int64_t ownMemory(const char* which) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(which)) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}
bool resetPeakMemory() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// A movie that sends texts faster than they are taken (64 KiB texts, 2 MiB a tick, 512 MiB in
// all) loses its link, with a log line, when the listener does not read them; when it does, the
// link is closed as soon as the client falls behind the movie. Either way what the client holds of
// them meanwhile stays within the bridge's bounds, and the movie beside plays on over its link.
struct EngineFloodTest : EngineRuntimeTest, ::testing::WithParamInterface<bool> {};
TEST_P(EngineFloodTest, AMovieThatOutrunsItsLinkLosesItAndTheClientHoldsNoMoreThanTheBounds) {
    const bool listenerReads = GetParam();
    constexpr int TEXT_BYTES = 64 << 10, PER_TICK = 32, TEXTS = 8192;
    LinkEnd link;
    ASSERT_NO_FATAL_FAILURE(linkVariableMovie(link, "lobby"));

    swf::Actions setup = enginetest::longText("big", "", std::string(1024, 'x'), 6);
    setup.push("sent").push(0).setVariable();
    swf::Actions
        flood;  // once told "flood": PER_TICK texts a tick until TEXTS, then fscommand("flood", "done")
    flood.var("matched0").not_().ifTrue("flood_end");
    flood.var("done").ifTrue("flood_end");
    flood.push("i").push(0).setVariable();
    flood.label("flood_loop");
    flood.var("i").push(PER_TICK).less().not_().ifTrue("flood_tick_end");
    flood.var("big").push(1).var("s").push("send").callMethod().pop();
    flood.push("i").var("i").push(1).add().setVariable();
    flood.jump("flood_loop");
    flood.label("flood_tick_end");
    flood.push("sent").var("sent").push(PER_TICK).add().setVariable();
    flood.var("sent").push(TEXTS).less().ifTrue("flood_end");
    flood.push("done").pushBool(true).setVariable();
    flood.fscommand("flood", "done");
    flood.label("flood_end");
    SecondPlayer flooder(window);
    flooder.player->loadMovie(
        0, "file://" + write("flood.dat",
                             enginetest::siteMovie("flood", enginetest::LINKED_FILL,
                                                   {{{"flood"}, {"flooding"}}}, setup, 400, 300, 8, flood)));
    ASSERT_TRUE(waitFor([&] { return flooder.recorder->saw("movie|flood ready complete"); }));
    flooder.player->setVariable("m_sInternalState", "-4 " + std::to_string(listener.serverPort()));
    ASSERT_TRUE(waitFor([&] { return listener.hasPendingConnections(); }, 30000));
    LinkEnd floodLink{listener.nextPendingConnection(), {}};
    ASSERT_EQ(floodLink.next(), "-4");
    // (A listener that does not read holds nothing of it in the client either.)
    if (!listenerReads) floodLink.socket->setReadBufferSize(1);

    const int64_t before = ownMemory("VmRSS:");
    ASSERT_GT(before, 0);
    ASSERT_TRUE(resetPeakMemory());
    floodLink.send("flood");
    const char* closed[] = {"faster than the client read them", "more than the client took"};
    auto linkClosed = [&] { return warned(closed[0]) || warned(closed[1]); };
    int64_t received = 0;
    const int64_t all = int64_t{TEXTS} * (TEXT_BYTES + 1);
    EXPECT_TRUE(waitFor(
        [&] {
            if (listenerReads) received += floodLink.socket->readAll().size();
            return linkClosed() || received >= all;
        },
        300000))
        << received << " of " << all << " bytes read; " << testing::PrintToString(warnings);
    const int64_t peak = ownMemory("VmHWM:");
    if (!listenerReads) EXPECT_TRUE(linkClosed()) << testing::PrintToString(warnings);
    if (linkClosed()) {
        // (The listener's end learns it once it has read what came before.)
        floodLink.socket->setReadBufferSize(0);
        EXPECT_TRUE(waitFor([&] {
            floodLink.socket->readAll();
            return floodLink.socket->state() == QAbstractSocket::UnconnectedState;
        }));
        EXPECT_EQ(warnedTimes(closed[0]) + warnedTimes(closed[1]), 1) << testing::PrintToString(warnings);
    }
    // What the bridge lets wait for the listener and what it lets the page send unread, and what
    // the pages themselves take in the client meanwhile.
    constexpr int64_t PAGES = 64 << 20;
#ifdef GC_ADDRESS_CHECKER
    constexpr int64_t FREED_HELD_BY_THE_CHECKER = 64 << 20;
#else
    constexpr int64_t FREED_HELD_BY_THE_CHECKER = 0;
#endif
    EXPECT_LT(peak - before, movie::MovieSocketBridge::MAX_UNSENT_BYTES +
                                 movie::MovieSocketBridge::MAX_UNREAD_BYTES + PAGES +
                                 FREED_HELD_BY_THE_CHECKER)
        << "the client grew by " << (peak - before) / (1 << 20) << " MiB";
    link.send("_quality");
    EXPECT_EQ(link.next(), "HIGH") << "the movie beside stopped";
}
INSTANTIATE_TEST_SUITE_P(Link, EngineFloodTest, ::testing::Bool(), [](const auto& info) {
    return info.param ? "ListenerReads" : "ListenerDoesNotRead";
});

// Ends of the renderer while no movie was busy (the system's, here a kill from outside) count
// against no movie: the movie plays on after more of them than a movie may cause, and links again
// after each.
TEST_F(EngineRuntimeTest, EndsOfTheRendererNoMovieCausedStopNoMovie) {
    LinkEnd link;
    ASSERT_NO_FATAL_FAILURE(linkVariableMovie(link, "lobby"));
    auto* engine = movie::MovieEngine::instance(ENGINE_DIR);
    for (int end = 0; end <= movie::RendererEnds::MAX_ENDS; ++end) {
        SCOPED_TRACE(end);
        ASSERT_TRUE(waitFor([&] { return engine->busyMovies().isEmpty(); }, 60000));
        recorder->commands.clear();
        ASSERT_TRUE(killRenderer());
        ASSERT_TRUE(waitFor([&] { return listener.hasPendingConnections(); }, 90000))
            << testing::PrintToString(warnings);
        link = LinkEnd{listener.nextPendingConnection(), {}};
        ASSERT_EQ(link.next(), "-3");
    }
    link.send("_quality");
    EXPECT_EQ(link.next(), "HIGH");
    EXPECT_FALSE(warned("times within")) << testing::PrintToString(warnings);
}

// A movie that alone was busy (starting) at each end of the renderer is charged with every one,
// and past the bound it is not started again, with a log line; the movie beside it, settled at each
// end, is charged with none: it starts again after each and plays on over its link.
TEST_F(EngineRuntimeTest, AMovieAloneBusyAtEachEndIsStoppedAndTheOneBesidePlaysOn) {
    // (A movie that waits its turn to start again does so only by its own ready report, never by
    // the bound on it.)
    ::setenv("GC_MOVIE_ENGINE_READYTIMEOUTMS", "600000", 1);
    LinkEnd link;
    ASSERT_NO_FATAL_FAILURE(linkVariableMovie(link, "lobby"));
    auto* engine = movie::MovieEngine::instance(ENGINE_DIR);
    SecondPlayer table(window);
    table.player->loadMovie(0, "file://" + write("table.dat", enginetest::linkedMovie("table")));
    for (int end = 1; end <= movie::RendererEnds::MAX_ENDS + 1; ++end) {
        SCOPED_TRACE(end);
        ASSERT_TRUE(waitFor([&] {
            if (engine->busyMovies() != QStringList{"table.dat"}) return false;
            dropPendingLinks();
            recorder->commands.clear();
            return killRenderer(table.player.get());
        })) << testing::PrintToString(warnings);
        ASSERT_TRUE(waitFor([&] { return warnedTimes("busy: table.dat") == end; }, 30000))
            << testing::PrintToString(warnings);
    }
    EXPECT_TRUE(waitFor([&] { return warned("times within"); }, 30000)) << testing::PrintToString(warnings);
    EXPECT_EQ(warnedTimes("times within"), 1) << testing::PrintToString(warnings);
    ASSERT_TRUE(waitFor([&] { return recorder->saw("movie|lobby ready complete"); }))
        << testing::PrintToString(warnings);
    ASSERT_TRUE(waitFor([&] { return listener.hasPendingConnections(); }, 30000));
    link = LinkEnd{listener.nextPendingConnection(), {}};
    EXPECT_EQ(link.next(), "-3");
    link.send("_quality");
    EXPECT_EQ(link.next(), "HIGH") << "the movie beside stopped";
    EXPECT_FALSE(table.player->findChild<QWebEngineView*>()) << "the charged movie has a page still";
}

// After an end of the renderer from outside, every movie starts again and links again, however
// many there are; also when the renderer ends again while the first of them is starting again
// (which charges that one, once: it starts again too). No movie waits for the bound on another's
// ready report.
TEST_F(EngineRuntimeTest, AfterAnEndEveryMovieStartsAgainAndLinks) {
    ::setenv("GC_MOVIE_ENGINE_READYTIMEOUTMS", "600000", 1);
    LinkEnd link;
    ASSERT_NO_FATAL_FAILURE(linkVariableMovie(link, "lobby"));
    auto* engine = movie::MovieEngine::instance(ENGINE_DIR);
    std::vector<std::unique_ptr<SecondPlayer>> tables;
    for (const char* id : {"-4", "-5"}) {
        tables.push_back(std::make_unique<SecondPlayer>(window));
        FlashPlayer& table = *tables.back()->player;
        table.loadMovie(0, "file://" + write(std::string("table") + id + ".dat",
                                             enginetest::variableMovie(std::string("table") + id)));
        ASSERT_TRUE(waitFor([&] {
            return tables.back()->recorder->saw("movie|table" + std::string(id) + " ready complete");
        }));
        table.setVariable("m_sInternalState", id + std::string(" ") + std::to_string(listener.serverPort()));
        ASSERT_TRUE(waitFor([&] { return listener.hasPendingConnections(); }, 30000));
        LinkEnd linked{listener.nextPendingConnection(), {}};
        ASSERT_EQ(linked.next(), id);
    }
    ASSERT_TRUE(waitFor([&] { return engine->busyMovies().isEmpty(); }, 60000));
    for (int firstStartingToo : {0, 1}) {
        SCOPED_TRACE(firstStartingToo ? "ended again while the first starts again" : "one end");
        dropPendingLinks();
        ASSERT_TRUE(killRenderer());
        if (firstStartingToo) {
            ASSERT_TRUE(waitFor([&] { return engine->busyMovies().size() == 1 && killRenderer(); }))
                << testing::PrintToString(warnings);
        }
        std::map<std::string, LinkEnd> links;
        while (links.size() < 3) {
            ASSERT_TRUE(waitFor([&] { return listener.hasPendingConnections(); }))
                << testing::PrintToString(warnings) << " " << links.size() << " linked";
            LinkEnd again{listener.nextPendingConnection(), {}};
            const std::optional<QByteArray> id = again.next();
            ASSERT_TRUE(id);
            links[id->toStdString()] = std::move(again);
        }
        for (auto& [id, end] : links) {
            SCOPED_TRACE(id);
            end.send("_quality");
            EXPECT_EQ(end.next(), "HIGH");
        }
        EXPECT_EQ(links.count("-3") + links.count("-4") + links.count("-5"), 3u);
        ASSERT_TRUE(waitFor([&] { return engine->busyMovies().isEmpty(); }, 60000));
    }
    EXPECT_FALSE(warned("times within")) << testing::PrintToString(warnings);
    EXPECT_FALSE(warned("did not report ready")) << testing::PrintToString(warnings);
}

TEST_F(EngineRuntimeTest, MoviesTheEngineCannotPlayKeepThePlaceholderWithALogLine) {
    auto valid = enginetest::linkedMovie("lobby").bytes();
    QByteArray damaged(reinterpret_cast<const char*>(valid.data()), 20);
    damaged += QByteArray(4000, '\xff');
    // The area shows the movie's name only once it is plain that the engine will not play the
    // movie: at once for a file it refuses at the load, not while a movie it took is on its way.
    struct Case {
        const char* what;
        std::string file;
        std::string engineDir;
        std::string logged;
        bool engineTakesIt;
    } cases[] = {
        {"not a SWF file", write("lobby.rcs", QByteArray("placeholder movie lobby.rcs\n")), ENGINE_DIR,
         "not a SWF movie", false},
        {"engine files missing", write("cashier.dat", enginetest::linkedMovie("cashier")),
         dir.filePath("no-engine").toStdString(), "engine files are missing", false},
        {"never ready", write("pokergame.dat", damaged), ENGINE_DIR, "did not report ready", true},
    };
    auto* area = player->findChild<movie::MoviePlaceholder*>();
    ASSERT_NE(area, nullptr);
    ::setenv("GC_MOVIE_ENGINE_READYTIMEOUTMS", "8000", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        warnings.clear();
        recorder->lastReadyState = 0;
        ::setenv("GC_MOVIE_ENGINE", c.engineDir.c_str(), 1);
        player->loadMovie(0, "file://" + c.file);
        // The area's update from the load alone, before anything of the engine has run.
        QCoreApplication::sendPostedEvents(area, QEvent::MetaCall);
        EXPECT_EQ(area->getMovieName(), QFileInfo(QString::fromStdString(c.file)).fileName());
        EXPECT_EQ(area->showsName(), !c.engineTakesIt);
        EXPECT_TRUE(waitFor(
            [&] { return recorder->lastReadyState == MovieControl::READYSTATE_COMPLETE && !webView(); },
            30000));
        EXPECT_TRUE(warned(c.logged)) << (warnings.empty() ? "no log line" : warnings.back());
        EXPECT_TRUE(waitFor([&] { return area->showsName(); }, 10000)) << "a movie given up shows no name";
    }
}

// A movie loaded where it cannot be seen (a panel behind the current one) waits with its page
// asleep, and its bound on the ready report waits too; shown, it plays at once. Until it has
// drawn, its area shows the movie's own colour, not the web view's black. Hidden again (also
// under another window of the client), its page is told so at once and frozen a little later;
// shown again, it is awake before it draws.
TEST_F(EngineRuntimeTest, AMovieSleepsWhileItCannotBeSeenAndItsAreaShowsItsColourUntilItDraws) {
    ::setenv("GC_MOVIE_ENGINE_READYTIMEOUTMS", "15000", 1);
    player->hide();
    player->setBackgroundColor(0);
    player->loadMovie(0, "file://" + write("cashier.dat", enginetest::linkedMovie("cashier")));
    QWebEngineView* view = nullptr;
    ASSERT_TRUE(waitFor([&] { return (view = player->findChild<QWebEngineView*>()) != nullptr; }, 30000));
    auto* cover = view->findChild<movie::MovieCover*>();
    ASSERT_NE(cover, nullptr);
    // The movie's own background (linkedMovie's), though the panel asked for black.
    EXPECT_EQ(cover->colour(), QColor(0x10, 0x10, 0x10));
    EXPECT_FALSE(view->page()->isVisible());

    // A movie started where nobody sees it (a table opened behind another) starts all the same,
    // drawing nothing, and its page then sleeps.
    ASSERT_TRUE(waitFor([&] { return recorder->saw("movie|cashier ready complete"); }))
        << (warnings.empty() ? "" : warnings.back());
    EXPECT_FALSE(view->page()->isVisible());
    EXPECT_NE(view->findChild<movie::MovieCover*>(), nullptr) << "the cover went while nothing was drawn";
    EXPECT_TRUE(
        waitFor([&] { return view->page()->lifecycleState() == QWebEnginePage::LifecycleState::Frozen; },
                movie::MovieVisibility::FREEZE_AFTER_MS + 5000));
    // Asleep, it still links and answers each text of its link, as the client waits for it to.
    const std::string state = "-2 " + std::to_string(listener.serverPort());
    player->setVariable("m_sInternalState", state);
    LinkEnd link;
    ASSERT_TRUE(waitFor([&] { return listener.hasPendingConnections(); }, 30000));
    link.socket = listener.nextPendingConnection();
    EXPECT_EQ(link.next(), QByteArray("-2"));
    for (const char* text : {"first", "second"}) {
        EXPECT_TRUE(
            waitFor([&] { return view->page()->lifecycleState() == QWebEnginePage::LifecycleState::Frozen; },
                    movie::MovieVisibility::FREEZE_AFTER_MS + 5000));
        link.send(text);
        EXPECT_EQ(link.next(), "echo:" + QByteArray(text)) << "a sleeping movie left its text unanswered";
    }
    EXPECT_FALSE(view->page()->isVisible());
    // Longer than the bound on the ready report: nothing fails while it is not seen.
    waitFor([] { return false; }, 16000);
    EXPECT_NE(player->findChild<QWebEngineView*>(), nullptr) << (warnings.empty() ? "" : warnings.back());
    EXPECT_FALSE(warned("did not report ready"));

    player->show();
    EXPECT_TRUE(view->page()->isVisible());
    EXPECT_EQ(view->page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
    EXPECT_TRUE(waitFor([&] { return view->findChild<movie::MovieCover*>() == nullptr; }, 30000))
        << "the cover stays after the movie has drawn";

    // The window minimised: asleep; back: awake at once.
    window.showMinimized();
    EXPECT_TRUE(waitFor([&] { return !view->page()->isVisible(); }, 5000));
    EXPECT_TRUE(
        waitFor([&] { return view->page()->lifecycleState() == QWebEnginePage::LifecycleState::Frozen; },
                movie::MovieVisibility::FREEZE_AFTER_MS + 5000));
    // A movie hidden after it was seen answers too (the engine would pause it).
    link.send("third");
    EXPECT_EQ(link.next(), QByteArray("echo:third")) << "a movie sent behind left its text unanswered";
    window.showNormal();
    EXPECT_TRUE(waitFor([&] { return view->page()->isVisible(); }, 5000));
    EXPECT_EQ(view->page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);

    // Another window of the client over the whole of it, activated (as a table opens over the
    // lobby): asleep. That window moved so that a strip of the movie shows: awake at once.
    // Over it again, and then this window activated: awake.
    QWidget other;
    const QRect over = window.frameGeometry().adjusted(-20, -20, 20, 20);
    other.setGeometry(over);
    other.show();
    other.activateWindow();
    EXPECT_TRUE(waitFor([&] { return !view->page()->isVisible(); }, 5000)) << "a covered movie plays on";
    EXPECT_TRUE(
        waitFor([&] { return view->page()->lifecycleState() == QWebEnginePage::LifecycleState::Frozen; },
                movie::MovieVisibility::FREEZE_AFTER_MS + 5000));
    other.move(over.topLeft() + QPoint(60, 0));
    EXPECT_TRUE(waitFor([&] { return view->page()->isVisible(); }, 5000)) << "a movie partly shown sleeps";
    EXPECT_EQ(view->page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
    other.move(over.topLeft());
    EXPECT_TRUE(waitFor([&] { return !view->page()->isVisible(); }, 5000));
    window.activateWindow();
    EXPECT_TRUE(waitFor([&] { return view->page()->isVisible(); }, 5000))
        << "the movie's window on top sleeps";
    EXPECT_FALSE(warned("did not report ready"));
}

// A movie's first frame shows as soon as the movie has loaded, not a frame's time later: the
// sandbox's movies, at four frames a second, showed nothing for a quarter of a second, and this
// one, at a frame a minute, would show nothing for a minute.
TEST_F(EngineRuntimeTest, AMoviesFirstFrameShowsAsSoonAsItHasLoaded) {
    swf::Movie slow = enginetest::linkedMovie("slow");
    slow.setFrameRate(1.0 / 64);
    player->loadMovie(0, "file://" + write("slow.dat", slow));
    ASSERT_TRUE(waitFor([&] { return recorder->saw("movie|slow ready complete"); }, 30000))
        << "the first frame did not run";
    QWebEngineView* view = player->findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(waitFor([&] { return view->findChild<movie::MovieCover*>() == nullptr; }, 10000))
        << "the first frame's picture did not show";
}

// The cover goes only once the view has the movie's picture: what shows when it goes is the
// movie, never the empty view's black (which showed for up to a second on a busy machine).
TEST_F(EngineRuntimeTest, TheCoverGoesOnlyWhenTheViewShowsTheMovie) {
    player->loadMovie(0, "file://" + write("cashier.dat", enginetest::linkedMovie("cashier")));
    QWebEngineView* view = nullptr;
    ASSERT_TRUE(waitFor([&] { return (view = player->findChild<QWebEngineView*>()) != nullptr; }, 30000));
    auto* cover = view->findChild<movie::MovieCover*>();
    ASSERT_NE(cover, nullptr);
    // Looked at as soon as the cover has gone, before the view can take another frame.
    QImage shown;
    ASSERT_TRUE(waitFor(
        [&] {
            if (view->findChild<movie::MovieCover*>()) return false;
            shown = view->grab().toImage();
            return true;
        },
        30000))
        << "the cover stays after the movie has drawn";
    const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    const swf::Rgb fill = enginetest::LINKED_FILL;
    EXPECT_EQ(centre, QColor(fill.r, fill.g, fill.b)) << centre.name().toStdString();
}

// Started early (as the client does before it fetches its properties), the engine makes a page
// with its code before any movie needs one, and holds the client's start until that page has
// been served the engine's code (which then compiles beside the rest of the start), or for a
// bounded while, after which the start goes on without it. Either way the first movie, loaded
// while that page is still on its way, waits for it and plays there instead of compiling the
// engine a second time.
struct EarlyStart {
    const char* name;
    const char* holdMs;
    bool holdEndsWithTheCode;
};
// By name: the listing of the cases names each the same way at every run.
void PrintTo(const EarlyStart& c, std::ostream* out) {
    *out << c.name;
}
class EngineEarlyStartTest : public EngineRuntimeTest, public testing::WithParamInterface<EarlyStart> {};

TEST_P(EngineEarlyStartTest, TheEngineStartedEarlyGivesTheFirstMovieItsPage) {
    const EarlyStart& c = GetParam();
    movie::MovieEngine* engine = movie::MovieEngine::instance(ENGINE_DIR);
    if (!engine->spareId().isEmpty() || engine->playerCount() > 0)
        GTEST_SKIP() << "the engine has played in this process already: run the case alone, as ctest does";
    int codeServed = 0;
    QObject::connect(engine, &movie::MovieEngine::codeServed, [&codeServed] { ++codeServed; });
    ::setenv("GC_MOVIE_ENGINE_WARMUPHOLDMS", c.holdMs, 1);
    EngineMovieRuntime::startEarly();
    ::unsetenv("GC_MOVIE_ENGINE_WARMUPHOLDMS");
    EXPECT_EQ(codeServed, c.holdEndsWithTheCode ? 1 : 0)
        << (c.holdEndsWithTheCode ? "the start went on before the page had the engine's code"
                                  : "the start was held past its bound");
    const QString early = engine->spareId();
    ASSERT_FALSE(early.isEmpty()) << "no page was started";
    EXPECT_EQ(engine->playerCount(), 0);
    ASSERT_FALSE(engine->hasReadySpare()) << "the page was ready before the movie came: nothing waited";
    player->loadMovie(0, "file://" + write("login.dat", enginetest::linkedMovie("login")));
    ASSERT_TRUE(waitFor([&] { return recorder->saw("movie|login ready complete"); }))
        << (warnings.empty() ? "" : warnings.back());
    EXPECT_EQ(codeServed, 1);
    ASSERT_NE(webView(), nullptr);
    EXPECT_EQ(webView()->page()->url().path(), "/" + early + "/index.html");
    // The page is the movie's now, under the movie's own id.
    EXPECT_EQ(engine->find(early), nullptr);
    EXPECT_NE(engine->findByPage(early), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Hold, EngineEarlyStartTest,
                         testing::Values(
                             // A bound no start reaches: the hold ends when the page has the engine's code.
                             EarlyStart{"CodeComesWithinTheHold", "120000", true},
                             // A bound reached at once: the start goes on before the page has the code.
                             EarlyStart{"HoldEndsFirst", "0", false}),
                         [](const testing::TestParamInfo<EarlyStart>& info) {
                             return std::string(info.param.name);
                         });

// Two movies wait in turn for the page the engine starts early. The first stops waiting (its wait
// is over at once, and it plays on a page of its own or fails); the page, once ready, goes to the
// second, which still waits, and not to the first.
TEST_F(EngineRuntimeTest, ThePageStartedEarlyGoesToAMovieThatStillWaitsForIt) {
    movie::MovieEngine* engine = movie::MovieEngine::instance(ENGINE_DIR);
    if (!engine->spareId().isEmpty() || engine->playerCount() > 0)
        GTEST_SKIP() << "the engine has played in this process already: run the case alone, as ctest does";
    EngineMovieRuntime::startEarly();
    const QString early = engine->spareId();
    ASSERT_FALSE(early.isEmpty()) << "no page was started";
    // The first movie's wait, and its bound on a ready report, end at once.
    ::setenv("GC_MOVIE_ENGINE_READYTIMEOUTMS", "1", 1);
    player->loadMovie(0, "file://" + write("first.dat", enginetest::linkedMovie("first")));
    // It plays on a page of its own, or, its ready report not come within the bound, fails (its
    // view gone at once): either way it waits no more.
    ASSERT_TRUE(
        waitFor([&] { return webView() != nullptr || warned("did not report ready within 1 ms"); }, 30000))
        << "the first movie never played";
    ::setenv("GC_MOVIE_ENGINE_READYTIMEOUTMS", "120000", 1);
    ASSERT_FALSE(engine->hasReadySpare())
        << "the page was ready before the second movie came: nothing waited";

    auto first = std::move(player);
    auto firstRecorder = recorder;
    recorder = std::make_shared<Recorder>();
    player = std::make_unique<FlashPlayer>(&window, 0, recorder);
    player->setGeometry(0, 0, 400, 300);
    player->show();
    player->loadMovie(0, "file://" + write("second.dat", enginetest::linkedMovie("second")));
    // Well within the second movie's own wait.
    ASSERT_TRUE(waitFor([&] { return recorder->saw("movie|second ready complete"); }, 60000))
        << (warnings.empty() ? "" : warnings.back());
    QWebEngineView* view = player->findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->page()->url().path(), "/" + early + "/index.html");
    first->dispose();
    (void)first.release();
}

// While the first movie is the only one (the login screen), the engine readies pages for the
// movies of the next screen, which come together (the lobby, the bar beside it, the cashier),
// and lets them sleep meanwhile; loaded at once, each of those movies plays on one of them.
// Afterwards the engine keeps one page ready.
TEST_F(EngineRuntimeTest, TheMoviesOfTheNextScreenFindTheirPagesReady) {
    movie::MovieEngine* engine = movie::MovieEngine::instance(ENGINE_DIR);
    if (engine->playerCount() > 0)
        GTEST_SKIP() << "the engine has played in this process already: run the case alone, as ctest does";
    player->loadMovie(0, "file://" + write("login.dat", enginetest::linkedMovie("login")));
    ASSERT_TRUE(waitFor([&] { return recorder->saw("movie|login ready complete"); }))
        << (warnings.empty() ? "" : warnings.back());

    const int target = movie::MovieEngine::SPARES_BESIDE_FIRST_MOVIE;
    ASSERT_TRUE(waitFor([&] { return engine->readySpares() == target; }, 240000))
        << engine->readySpares() << " of " << target << " pages ready";
    EXPECT_EQ(engine->spareCount(), target);
    const QStringList ready = engine->spareIds();
    for (auto* page : engine->findChildren<QWebEnginePage*>()) {
        const QString id = page->url().path().section('/', 1, 1);
        if (ready.contains(id))
            EXPECT_EQ(page->lifecycleState(), QWebEnginePage::LifecycleState::Frozen) << id.toStdString();
    }

    struct Next {
        std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
        std::unique_ptr<FlashPlayer> player;
    };
    std::vector<Next> next(static_cast<size_t>(target));
    for (size_t i = 0; i < next.size(); ++i) {
        next[i].player = std::make_unique<FlashPlayer>(&window, 0, next[i].recorder);
        next[i].player->setGeometry(0, 0, 400, 300);
        next[i].player->show();
    }
    for (size_t i = 0; i < next.size(); ++i) {
        const std::string name = "next" + std::to_string(i);
        next[i].player->loadMovie(0, "file://" + write(name + ".dat", enginetest::linkedMovie(name)));
    }
    QStringList used;
    for (size_t i = 0; i < next.size(); ++i) {
        const std::string name = "next" + std::to_string(i);
        SCOPED_TRACE(name);
        ASSERT_TRUE(waitFor([&] { return next[i].recorder->saw("movie|" + name + " ready complete"); }))
            << (warnings.empty() ? "" : warnings.back());
        auto* view = next[i].player->findChild<QWebEngineView*>();
        ASSERT_NE(view, nullptr);
        used.append(view->page()->url().path().section('/', 1, 1));
    }
    used.sort();
    QStringList expected = ready;
    expected.sort();
    EXPECT_EQ(used, expected) << "each movie plays on one of the pages made ready for it";

    // With the next screen's movies playing, one page waits for the next movie.
    EXPECT_TRUE(waitFor([&] { return engine->readySpares() == 1; }, 120000));
    EXPECT_EQ(engine->spareCount(), 1);
    for (auto& n : next) {
        n.player->dispose();
        (void)n.player.release();
    }
}

TEST_F(EngineRuntimeTest, BridgeJoinsOnlyTheEnginesOwnSockets) {
    // The engine starts with the first movie.
    player->loadMovie(0, "file://" + write("login.dat", enginetest::linkedMovie("login")));
    ASSERT_TRUE(waitFor([&] { return recorder->saw("movie|login ready complete"); }));
    auto* bridge = movie::MovieEngine::instance(ENGINE_DIR)->bridge();
    const QString good = bridge->endpointUrl();

    struct Case {
        const char* what;
        QString url;
        bool joined;
    } cases[] = {
        {"no secret", QStringLiteral("ws://127.0.0.1:%1/").arg(bridge->port()), false},
        {"wrong secret", QStringLiteral("ws://127.0.0.1:%1/0123456789abcdef").arg(bridge->port()), false},
        {"the pages' address", good, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t joined = bridge->joinedCount();
        // Before the socket: its destructor still reports the disconnection.
        bool closed = false;
        QWebSocket ws;
        QObject::connect(&ws, &QWebSocket::disconnected, [&] { closed = true; });
        ws.open(QUrl(c.url));
        if (c.joined) {
            ASSERT_TRUE(waitFor([&] { return listener.hasPendingConnections(); }, 60000));
            LinkEnd link;
            link.socket = listener.nextPendingConnection();
            // The bridge reaches the listener as it takes the socket, which may be before this
            // end has read the answer to its handshake: a text sent before then is not sent.
            ASSERT_TRUE(waitFor([&] { return ws.state() == QAbstractSocket::ConnectedState; }, 60000));
            ws.sendBinaryMessage(QByteArray("42\0", 3));
            EXPECT_EQ(link.next(), QByteArray("42"));
            // Two texts in one piece reach the socket as two messages, each with its NUL.
            std::vector<QByteArray> got;
            QObject::connect(&ws, &QWebSocket::binaryMessageReceived,
                             [&](const QByteArray& m) { got.push_back(m); });
            link.socket->write(QByteArray("a\0bc\0", 5));
            ASSERT_TRUE(waitFor([&] { return got.size() == 2; }, 60000));
            EXPECT_EQ(got[0], QByteArray("a\0", 2));
            EXPECT_EQ(got[1], QByteArray("bc\0", 3));
            EXPECT_EQ(bridge->joinedCount(), joined + 1);
        } else {
            EXPECT_TRUE(waitFor([&] { return closed; }, 60000));
            QApplication::processEvents();
            EXPECT_FALSE(listener.hasPendingConnections());
            EXPECT_EQ(bridge->joinedCount(), joined);
        }
    }
}

// A movie that floods its socket while the listener reads nothing loses its link once the
// bridge holds its bound of unsent texts; the bridge's memory does not grow without end.
TEST(MovieSocketBridgeTest, AFloodTheListenerDoesNotReadIsBounded) {
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    movie::MovieSocketBridge bridge([&listener] { return listener.serverPort(); });
    ASSERT_TRUE(bridge.isListening());
    QWebSocket ws;
    bool closed = false;
    QObject::connect(&ws, &QWebSocket::disconnected, [&] { closed = true; });
    ws.open(QUrl(bridge.endpointUrl(QStringLiteral("7"))));
    ASSERT_TRUE(waitFor([&] { return ws.state() == QAbstractSocket::ConnectedState; }, 60000));
    ASSERT_TRUE(waitFor([&] { return listener.hasPendingConnections(); }, 60000));
    QTcpSocket* held = listener.nextPendingConnection();  // never read
    ASSERT_NE(held, nullptr);
    held->setReadBufferSize(1);

    const QByteArray frame(1 << 20, 'f');
    constexpr qint64 LIMIT = 4 * movie::MovieSocketBridge::MAX_UNSENT_BYTES;
    qint64 sent = 0;
    while (!closed && sent < LIMIT) {
        ws.sendBinaryMessage(frame);
        sent += frame.size();
        // Handed to the bridge before the next one.
        waitFor([&] { return closed || ws.bytesToWrite() == 0; }, 30000);
        QApplication::processEvents();
    }
    EXPECT_TRUE(waitFor([&] { return closed; }, 30000)) << sent << " bytes sent";
    EXPECT_LT(sent, LIMIT);
}

}  // namespace
