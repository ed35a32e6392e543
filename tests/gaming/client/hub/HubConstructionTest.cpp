#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/GameClient.h"
#include "gaming/client/GameClientConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/utils/SWTUtils.h"
#include "gaming/client/utils/SingleInstanceLock.h"
#include "gaming/client/utils/StringUtils.h"
#include "support/ClientPropertiesFiles.h"
#include "support/LoopbackHttpServer.h"
#include "support/Process.h"

namespace fs = std::filesystem;
using namespace gaming::client;
using testsupport::PropertyMap;

namespace {

// A folder holding a client installation: the program, its texts and images.
class Installation {
public:
    explicit Installation(const std::string& name) {
        dir = fs::temp_directory_path() / ("gc_hub_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* f : {"client.exe", "language.dat", "extension"})
            fs::copy(fs::path(GC_INSTALL_DIR) / f, dir / f, fs::copy_options::recursive);
    }
    ~Installation() { fs::remove_all(dir); }
    fs::path dir;
};

// Serves the enciphered client properties to every request.
class PropertiesServer {
public:
    explicit PropertiesServer(const PropertyMap& entries)
        : body(testsupport::encipheredProperties(entries)), server([this](const testsupport::HttpRequest&) {
              return testsupport::HttpAnswer{200, body};
          }) {}
    std::string url() const { return server.url("/properties"); }
    std::string body;
    testsupport::LoopbackHttpServer server;
};

// The title and message of the first top-level window that shows up while
// `action` runs; the window is closed so that the action can return.
struct ShownWindow {
    std::string title;
    std::string message;
};

ShownWindow captureWindow(const std::function<void()>& action) {
    ShownWindow shown;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || !shown.title.empty()) continue;
            shown.title = w->windowTitle().toStdString();
            for (QLabel* l : w->findChildren<QLabel*>()) shown.message += l->text().toStdString();
            w->close();
        }
    });
    timer.start();
    action();
    timer.stop();
    return shown;
}

class CurrentDirectory {
public:
    explicit CurrentDirectory(const fs::path& dir) : old(fs::current_path()) { fs::current_path(dir); }
    ~CurrentDirectory() { fs::current_path(old); }
    fs::path old;
};

struct WindowCase {
    const char* name;
    // Prepares the installation; may hand back an object to keep alive.
    std::function<std::shared_ptr<void>(const fs::path& dir)> prepare;
    const char* titleKey;
    const char* messageKey;
    // "%url%" in the message becomes this.
    const char* url = nullptr;
    // What standard error says of it: console messages are not known to be on before the client
    // properties are read.
    const char* told = nullptr;
};

// Sets an environment variable for a scope (the settings read it first).
class ScopedVariable {
public:
    // No value: unset for the scope.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (previous) {
            ::setenv(name, previous->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    const char* name;
    std::optional<std::string> previous;
};

// Each installation of these tests is a client of its own: the marker of the
// running client lies in the installation folder, whatever else runs meanwhile.
constexpr const char* LOCK_FOLDER_VARIABLE = "GC_INSTANCE_LOCKFOLDER";

// Failures the player can act on: a window with their texts, a disposed hub
// and nothing left running for the loop.
TEST(HubConstruction, FailuresThePlayerCanActOnShowTheirWindowAndDisposeTheHub) {
    const std::vector<WindowCase> cases = {
        {"no start-up file", [](const fs::path&) { return std::shared_ptr<void>(); }, "00099", "00100",
         nullptr, "Casino Id not found or invalid in startup properties"},
        {"casino id not a number",
         [](const fs::path& d) {
             testsupport::writeStartupFile(
                 d, {{"casino.id", "x"}, {"environment.id", "1"}, {"properties.url", "u"}});
             return std::shared_ptr<void>();
         },
         "00099", "00100", nullptr, "Casin Id not found or invalid in startup properties"},
        {"no properties address",
         [](const fs::path& d) {
             testsupport::writeStartupFile(d, {{"casino.id", "3"}, {"environment.id", "1"}});
             return std::shared_ptr<void>();
         },
         "00099", "00100", nullptr, "Properties URL not found in startup properties"},
        {"second instance",
         [](const fs::path& d) {
             auto server = std::make_shared<PropertiesServer>(testsupport::validClientProperties());
             testsupport::writeStartupFile(
                 d, {{"casino.id", "3"}, {"environment.id", "1"}, {"properties.url", server->url()}});
             auto lock = std::make_shared<SingleInstanceLock>();
             EXPECT_EQ(lock->tryAcquire(d / std::string(GameClientConstants::UNIQUE_SHELL_ID)),
                       SingleInstanceLock::Result::Acquired);
             return std::shared_ptr<void>(
                 std::make_shared<std::pair<decltype(server), decltype(lock)>>(server, lock));
         },
         "00861", "00862", nullptr, "Another client holds the instance marker"},
        {"properties server unreachable",
         [](const fs::path& d) {
             testsupport::writeStartupFile(d, {{"casino.id", "3"},
                                               {"environment.id", "1"},
                                               {"properties.url", "http://127.0.0.1:1/p"},
                                               {"properties.url.backup", "http://127.0.0.1:1/b"}});
             return std::shared_ptr<void>();
         },
         "00097", "00098", nullptr, "Unable to load client properties"},
        {"properties address not https",
         [](const fs::path& d) {
             testsupport::writeStartupFile(
                 d,
                 {{"casino.id", "3"}, {"environment.id", "1"}, {"properties.url", "http://127.0.0.1:1/p"}});
             return std::shared_ptr<void>(
                 std::make_shared<ScopedVariable>("GC_UPDATE_ALLOWPLAINHTTP", "false"));
         },
         "00099", "00901", "http://127.0.0.1:1/p", "http://127.0.0.1:1/p"},
        // A marker that cannot be opened is no other client: the start goes on
        // (here to the properties, which cannot be had).
        {"marker folder missing",
         [](const fs::path& d) {
             testsupport::writeStartupFile(
                 d,
                 {{"casino.id", "3"}, {"environment.id", "1"}, {"properties.url", "http://127.0.0.1:1/p"}});
             return std::shared_ptr<void>(
                 std::make_shared<ScopedVariable>(LOCK_FOLDER_VARIABLE, (d / "no such folder").string()));
         },
         "00097", "00098", nullptr, "Unable to load primary client properties"},
    };
    ScopedVariable ownFolder(LOCK_FOLDER_VARIABLE, ".");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installation install(std::string("window_") + std::to_string(&c - cases.data()));
        auto keep = c.prepare(install.dir);
        CurrentDirectory cd(install.dir);
        std::unique_ptr<GameClient> hub;
        testing::internal::CaptureStderr();
        ShownWindow shown = captureWindow([&] {
            hub = std::make_unique<GameClient>(ClientDisplay::getDefault(), std::nullopt, std::nullopt,
                                               std::nullopt, 800, 600, std::nullopt, -1, -1, std::nullopt,
                                               std::nullopt, false, std::vector<std::string>{});
        });
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_TRUE(hub->isDisposed());
        EXPECT_EQ(shown.title, LanguageMgr::text(c.titleKey));
        std::string message = LanguageMgr::text(c.messageKey);
        if (c.url) message = StringUtils::replaceAll(message, "%url%", c.url);
        EXPECT_EQ(shown.message, message);
        hub->shutdown();
    }
}

// One client per user and desktop: the marker lies in the user's runtime
// folder whichever installation starts, the setting moves it, and a marker
// that cannot be opened is reported as such, never as another client.
TEST(HubConstruction, OneRunningClientPerUserWhicheverInstallation) {
    Installation first("marker_first"), second("marker_second");
    const fs::path runtime = first.dir / "runtime";
    fs::create_directories(runtime);
    ScopedVariable noSetting(LOCK_FOLDER_VARIABLE, std::nullopt);
    ScopedVariable runtimeFolder("XDG_RUNTIME_DIR", runtime.string());
    const std::string id(GameClientConstants::UNIQUE_SHELL_ID);

    SingleInstanceLock one, two;
    {
        CurrentDirectory cd(first.dir);
        EXPECT_EQ(SingleInstanceLock::markerFile(id), runtime / id);
        EXPECT_EQ(one.tryAcquire(SingleInstanceLock::markerFile(id)), SingleInstanceLock::Result::Acquired);
    }
    {
        CurrentDirectory cd(second.dir);
        EXPECT_EQ(two.tryAcquire(SingleInstanceLock::markerFile(id)),
                  SingleInstanceLock::Result::HeldElsewhere);
        one.release();
        EXPECT_EQ(two.tryAcquire(SingleInstanceLock::markerFile(id)), SingleInstanceLock::Result::Acquired);
    }
    two.release();

    ScopedVariable setting(LOCK_FOLDER_VARIABLE, (first.dir / "elsewhere").string());
    EXPECT_EQ(SingleInstanceLock::markerFile(id), first.dir / "elsewhere" / id);
    std::string error;
    EXPECT_EQ(one.tryAcquire(SingleInstanceLock::markerFile(id), &error),
              SingleInstanceLock::Result::Unavailable);
    EXPECT_NE(error.find("elsewhere"), std::string::npos) << error;
    EXPECT_FALSE(one.isHeld());
}

// A client that forked a child which has not started its program yet (the engine's helpers are
// forked so, also as the client ends) leaves the marker free when it ends: the child has the
// client's descriptors but not its lock, and the next start is not taken for a second client.
TEST(HubConstruction, AChildTheClientForkedDoesNotKeepTheMarkerOnceTheClientEnds) {
    Installation installation("marker_fork");
    const fs::path marker = installation.dir / std::string(GameClientConstants::UNIQUE_SHELL_ID);
    int ready[2], hold[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t client = ::fork();
    ASSERT_GE(client, 0);
    if (client == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        SingleInstanceLock lock;
        if (lock.tryAcquire(marker) != SingleInstanceLock::Result::Acquired) ::_exit(2);
        if (::fork() == 0) {
            // The forked child: it says where it is and waits, holding what it inherited.
            const pid_t self = ::getpid();
            if (::write(ready[1], &self, sizeof self) != sizeof self) ::_exit(3);
            char c;
            while (::read(hold[0], &c, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    pid_t child = -1;
    const bool childUp = ::read(ready[0], &child, sizeof child) == sizeof child;
    ::close(ready[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(client, &status, 0), client);
    // The child ends as the test closes its pipe, also when an expectation fails.
    struct EndChild {
        int fd;
        pid_t pid;
        ~EndChild() {
            ::close(fd);
            if (pid > 0) ::kill(pid, SIGKILL);
        }
    } endChild{hold[1], childUp ? child : -1};
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_TRUE(childUp);
    ASSERT_EQ(::kill(child, 0), 0) << "the forked child is still there";

    SingleInstanceLock next;
    EXPECT_EQ(next.tryAcquire(marker), SingleInstanceLock::Result::Acquired);
    // Within one process a marker held is still held.
    SingleInstanceLock again;
    EXPECT_EQ(again.tryAcquire(marker), SingleInstanceLock::Result::HeldElsewhere);
    EXPECT_TRUE(next.isHeld());
}

// What another process gets when it tries to take the marker.
SingleInstanceLock::Result tryFromAnotherProcess(const fs::path& marker) {
    const pid_t child = ::fork();
    if (child == 0) {
        SingleInstanceLock lock;
        ::_exit(static_cast<int>(lock.tryAcquire(marker)));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<SingleInstanceLock::Result>(WEXITSTATUS(status));
}

// The hub holds its marker until it shuts down, whatever else in the client opens and closes the
// file: a checksum of the folder's files, the client's own question whether a client runs.
TEST(HubConstruction, TheMarkerStaysHeldWhenTheClientOpensItAgain) {
    ScopedVariable ownFolder(LOCK_FOLDER_VARIABLE, ".");
    ScopedVariable plainHttp("GC_UPDATE_ALLOWPLAINHTTP", "true");
    Installation install("marker_reopened");
    const fs::path marker = install.dir / std::string(GameClientConstants::UNIQUE_SHELL_ID);
    // Past the marker, the start stops at the properties, which cannot be had.
    testsupport::writeStartupFile(
        install.dir,
        {{"casino.id", "3"}, {"environment.id", "1"}, {"properties.url", "http://127.0.0.1:1/p"}});
    CurrentDirectory cd(install.dir);
    std::unique_ptr<GameClient> hub;
    testing::internal::CaptureStderr();
    captureWindow([&] {
        hub = std::make_unique<GameClient>(ClientDisplay::getDefault(), std::nullopt, std::nullopt,
                                           std::nullopt, 800, 600, std::nullopt, -1, -1, std::nullopt,
                                           std::nullopt, false, std::vector<std::string>{});
    });
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(tryFromAnotherProcess(marker), SingleInstanceLock::Result::HeldElsewhere);

    std::ifstream(marker).get();
    EXPECT_TRUE(SWTUtils::isClientAlreadyRunning(marker));
    EXPECT_EQ(tryFromAnotherProcess(marker), SingleInstanceLock::Result::HeldElsewhere);

    hub->shutdown();
    EXPECT_FALSE(SWTUtils::isClientAlreadyRunning(marker));
    EXPECT_EQ(tryFromAnotherProcess(marker), SingleInstanceLock::Result::Acquired);
}

struct SettingCase {
    const char* name;
    PropertyMap changes;
    const char* text;
};

// A missing or invalid server setting ends the client without a window, with
// its text in the log, and exit code 0.
TEST(HubConstruction, MissingOrInvalidSettingsEndTheClientWithTheirText) {
    const std::vector<SettingCase> cases = {
        {"router host missing",
         {{"router.hostname", std::nullopt}},
         "Router Hostname must be supplied when using SSL"},
        {"router port missing",
         {{"router.port", std::nullopt}},
         "Router Port must be supplied when using SSL"},
        {"router port zero", {{"router.port", "0"}}, "Router Port must be a valid number greater than zero"},
        {"router port text", {{"router.port", "x"}}, "Router Port must be a valid number greater than zero"},
        {"compression empty",
         {{"router.compressdata", ""}},
         "Router Compression must be supplied when using SSL"},
        {"game list host empty",
         {{"gamelist.hostname", ""}},
         "Game List Hostname must be supplied when using SSL"},
        {"game list port missing",
         {{"gamelist.port", std::nullopt}},
         "Game List Port must be supplied when using SSL"},
        {"game list port negative",
         {{"gamelist.port", "-4"}},
         "Game List Port must be a valid number greater than zero"},
        {"backup host missing",
         {{"gamelist.backup.hostname", std::nullopt}},
         "Game List Backup Hostname must be supplied when using SSL"},
        {"backup port missing",
         {{"gamelist.backup.port", std::nullopt}},
         "Game List Backup Port must be supplied when using SSL"},
        {"backup port zero",
         {{"gamelist.backup.port", "0"}},
         "Game List Backup Port must be a valid number greater than zero"},
        {"animation delay zero",
         {{"animation.disable.delay", "0"}},
         "Animation Disable Delay must be a valid number greater than zero"},
        {"file server missing", {{"fileserver.url", std::nullopt}}, "File Server URL must be supplied"},
        {"manifest missing",
         {{"update.manifest.location", std::nullopt}},
         "Manifest location not provided to UpdateMgr"},
    };
    ScopedVariable ownFolder(LOCK_FOLDER_VARIABLE, ".");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installation install(std::string("setting_") + std::to_string(&c - cases.data()));
        PropertyMap props = testsupport::validClientProperties();
        props["gameclient.showmessages"] = "true";
        for (const auto& [k, v] : c.changes) props[k] = v;
        PropertiesServer server(props);
        testsupport::writeStartupFile(
            install.dir, {{"casino.id", "3"}, {"environment.id", "1"}, {"properties.url", server.url()}});
        auto r = testsupport::runProcess({(install.dir / "client.exe").string()}, install.dir.string(), 120,
                                         {"QT_QPA_PLATFORM=offscreen"});
        ASSERT_TRUE(r.exited) << r.out << r.err;
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_NE((r.out + r.err).find(c.text), std::string::npos) << r.out << r.err;
        // The hub never got as far as its windows.
        EXPECT_EQ((r.out + r.err).find("Thread started: GameClient (closeClient)"), std::string::npos);
    }
}

}  // namespace
