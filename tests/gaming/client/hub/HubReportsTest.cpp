// What the hub itself puts in front of the player or into its files when something goes wrong: a
// crash report that names the client's live workers and the box of a movie that cannot start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "HubTestClient.h"
#include "gaming/client/authentication/LoginFlashPanel.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/ExceptionFile.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/notification/NotificationWindow.h"
#include "gaming/client/platform/movie/MovieControl.h"
#include "gaming/client/platform/ole/ControlRegistry.h"
#include "gaming/client/window/WindowMgr.h"

namespace fs = std::filesystem;
using namespace gaming::client;
using namespace std::chrono_literals;
using hubtest::CurrentDirectory;
using hubtest::TempDir;
using hubtest::TestHub;

namespace {

std::vector<NotificationWindow*> openBoxes() {
    std::vector<NotificationWindow*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = dynamic_cast<NotificationWindow*>(w); box && !box->isDisposed() && box->isVisible())
            out.push_back(box);
    return out;
}

// A report the hub writes names the user and every worker of the client that is alive.
TEST(HubReports, ACrashReportOfTheHubListsTheClientsLiveThreads) {
    TempDir dir("report_threads");
    CurrentDirectory cd(dir.path);
    TestHub hub(dir.path);
    hub.getUser()->setUsername("pat");
    hub.installReportContext();
    ExceptionFile::setWriteDebug(true);

    std::atomic<bool> release{false};
    auto witness = ClientThread::startNew("Crash Witness", &hub, [&] {
        while (!release.load()) std::this_thread::sleep_for(5ms);
    });
    GameClient::writeExceptionFile(std::make_exception_ptr(std::runtime_error("boom")));
    release = true;
    witness->join();
    auto text = ExceptionFile::read(ExceptionFile::POKER_EXCEPTIONS_FILE);
    ExceptionFile::setWriteDebug(false);
    ExceptionFile::setContextProvider(nullptr);

    ASSERT_TRUE(text);
    EXPECT_NE(text->find("Username: pat\r\n"), std::string::npos) << *text;
    const size_t threads = text->find("Active threads: \r\n");
    const size_t named = text->find("Thread: Crash Witness\r\n");
    ASSERT_NE(threads, std::string::npos) << *text;
    ASSERT_NE(named, std::string::npos) << *text;
    EXPECT_LT(threads, named);
    EXPECT_LT(named, text->find("Occurred: "));
}

// A start whose client properties never loaded knows no bug-report address: the crash file (which
// may be another running client's) stays where it is, unsent and whole.
TEST(HubReports, WithoutTheClientPropertiesTheCrashFileIsKept) {
    TempDir dir("report_unsent");
    CurrentDirectory cd(dir.path);
    TestHub hub(dir.path);
    ASSERT_FALSE(hub.getClientProperty("url.bugReport"));
    ASSERT_TRUE(ExceptionFile::writeText(ExceptionFile::POKER_EXCEPTIONS_FILE, "Exception: kept\r\n", false));
    GameClient::submitBugReports();
    EXPECT_EQ(ExceptionFile::read(ExceptionFile::POKER_EXCEPTIONS_FILE).value_or(""), "Exception: kept\r\n");
    for (const auto& entry : fs::directory_iterator(dir.path))
        EXPECT_EQ(entry.path().filename().string().rfind("poker.jex.", 0), std::string::npos) << entry.path();
}

// A hub whose construction fails after it installed the crash report's provider, as one does when
// its lobby window cannot be made: the client's main then writes the crash file, which no longer
// asks the hub that is gone, and goes on.
class HubFailingAfterTheReportContext : public TestHub {
public:
    explicit HubFailingAfterTheReportContext(const fs::path& dir) : TestHub(dir) {
        getUser()->setUsername("pat");
        installReportContext();
        throw std::runtime_error("the lobby window could not be made");
    }
};

TEST(HubReports, AHubWhoseConstructionFailsLeavesACrashFileWithoutIt) {
    TempDir dir("report_failed_hub");
    CurrentDirectory cd(dir.path);
    ExceptionFile::setWriteDebug(true);
    std::exception_ptr failure;
    try {
        HubFailingAfterTheReportContext hub(dir.path);
    } catch (...) {
        failure = std::current_exception();
    }
    ASSERT_TRUE(failure);
    GameClient::writeExceptionFile(failure);
    auto text = ExceptionFile::read(ExceptionFile::POKER_EXCEPTIONS_FILE);
    ExceptionFile::setWriteDebug(false);

    ASSERT_TRUE(text);
    EXPECT_NE(text->find("the lobby window could not be made"), std::string::npos) << *text;
    EXPECT_EQ(text->find("Username: pat"), std::string::npos) << *text;
}

// When the movie control cannot be made, the player is asked to check the installation: the
// "flashError" box with OK and Cancel over the panel's window.
TEST(HubReports, AMovieWhoseControlCannotBeMadeAsksToCheckThePlayer) {
    TempDir dir("movie_start");
    TestHub hub(dir.path);
    WindowMgr::init(&hub, 600, 800, 1, 0);
    auto lobby = std::make_shared<LobbyWindow>(&hub, 800, 600);
    WindowMgr::getInstance()->addWindow(lobby);

    auto& registry = ole::ControlRegistry::getInstance();
    registry.registerControl(movie::MovieControl::PROG_ID, {});
    auto panel = LoginFlashPanel::create(hub.getFlashHub(), &hub, lobby.get(), lobby->getShell());
    ole::registerBuiltInControls(registry);

    EXPECT_EQ(panel->getFlashPlayer(), nullptr);
    QApplication::processEvents();
    auto boxes = openBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    NotificationWindow* box = boxes[0];
    EXPECT_EQ(box->windowTitle().toStdString(), LanguageMgr::text("00301"));
    ASSERT_EQ(box->getButtons().size(), 2u);
    EXPECT_TRUE(box->buttonWidget(0) && box->buttonWidget(0)->isVisible());
    EXPECT_TRUE(box->buttonWidget(1) && box->buttonWidget(1)->isVisible());

    box->dispose();
    panel->shutdown();
    WindowMgr::getInstance()->removeWindow(lobby);
    lobby->dispose();
}

}  // namespace
