/*
 * Checks the process-wide debug monitor: how ages are written, that nothing is recorded while it
 * is off, and how a worker moves from the thread list to the log when it ends. Data goes in
 * through worker creation, debug lines and resource updates, and is read back both from the
 * manager and from its window. The window fills as Qt events are processed, so the test has to
 * pump them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <chrono>
#include <thread>

#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/framework/ClientDebugMgr.h"
#include "gaming/client/framework/ClientDebugMgrWindow.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/LogMgr.h"

using namespace gaming::client;
using namespace std::chrono_literals;

namespace {

class Idle : public ClientThread {
public:
    using ClientThread::ClientThread;

protected:
    void run() override {}
};

// Runs the event loop in slices of up to 20 ms until the condition holds. After 20 seconds it
// returns without reporting anything, so the caller's own expectations must catch a time-out.
void pumpUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + 20s;
    while (!done() && std::chrono::steady_clock::now() < end) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

TEST(ClientDebugMgr, AgeFormatting) {
    struct Case {
        int64_t ms;
        const char* text;
    };
    // Ages are cut, not rounded: 1500 ms gives 1 second and 59900 ms gives 59. From 60000 ms on,
    // the number is still whole seconds but the unit is left out.
    const Case cases[] = {{0, "0 ms"},         {999, "999 ms"},        {1000, "1 seconds"},
                          {1500, "1 seconds"}, {59'900, "59 seconds"}, {60'000, "60"},
                          {125'000, "125"}};
    for (const auto& c : cases) EXPECT_EQ(ClientDebugMgr::formatAge(c.ms), c.text) << c.ms;
}

// One process-wide monitor: the off and on states are checked in one test.
TEST(ClientDebugMgr, RegistersOnlyWhenSwitchedOnAndFollowsWorkers) {
    ClientDebugMgr::init();
    ClientDebugMgr* mgr = ClientDebugMgr::getInstance();
    ASSERT_NE(mgr, nullptr);
    // A second init must keep the existing instance, not replace it.
    ClientDebugMgr::init();
    EXPECT_EQ(ClientDebugMgr::getInstance(), mgr);

    ASSERT_FALSE(ClientDebugMgr::isActive());
    LogMgr::setShowMessages(true);
    testing::internal::CaptureStdout();
    auto off = std::make_shared<Idle>("OffWorker", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Thread started: OffWorker\n");
    LogMgr::setShowMessages(false);
    ClientDebugMgr::debug("not kept");
    EXPECT_TRUE(mgr->getThreadList().empty());
    EXPECT_TRUE(mgr->getDebugLines().empty());

    ClientDebugMgr::setActive(true);
    mgr->open();
    auto on = std::make_shared<Idle>("OnWorker", nullptr);
    // Registration happens on construction, before start. The count of 1 also shows that the
    // worker made while the monitor was off is not picked up afterwards.
    ASSERT_EQ(mgr->getThreadList().size(), 1u);
    EXPECT_EQ(mgr->getThreadList()[0].name, "OnWorker");
    ClientDebugMgr::debug("router line");
    mgr->updateResource("lobby.swf", "http://127.0.0.1/lobby.swf", "lobby.swf", "Downloading");
    // The same name updates the existing row, so the table is expected to hold one row whose
    // status is Done.
    mgr->updateResource("lobby.swf", "", "", "Done");

    auto* window = qobject_cast<ClientDebugMgrWindow*>([] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == "Client Thread Manager") return w;
        // The cast gives both returns the same type, which the lambda's deduced return type
        // requires.
        return static_cast<QWidget*>(nullptr);
    }());
    ASSERT_NE(window, nullptr);
    pumpUntil(
        [&] { return window->threadTable()->rowCount() == 1 && window->updateTable()->rowCount() == 1; });
    EXPECT_EQ(window->threadTable()->item(0, 0)->text(), "OnWorker");
    EXPECT_EQ(window->updateTable()->item(0, 3)->text(), "Done");
    EXPECT_TRUE(window->debugText()->toPlainText().startsWith("System Info\nAvailable processors: "));
    EXPECT_TRUE(window->debugText()->toPlainText().contains(": router line"));

    on->start();
    ASSERT_TRUE(on->join(10s));
    EXPECT_TRUE(mgr->getThreadList().empty());
    auto log = mgr->getThreadLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "Start : OnWorker");
    // A match at position 0 means "starts with"; the rest of the line is left unchecked.
    EXPECT_EQ(log[1].rfind("\tEnd : OnWorker - ", 0), 0u);

    mgr->close();
    EXPECT_TRUE(mgr->isShutdown());
    ClientDebugMgr::debug("after close");
    // The one line is "router line": those sent while off and after closing were both dropped.
    EXPECT_EQ(mgr->getDebugLines().size(), 1u);
    // The switch is process-wide, so it is put back for tests that run later.
    ClientDebugMgr::setActive(false);
}

}  // namespace
