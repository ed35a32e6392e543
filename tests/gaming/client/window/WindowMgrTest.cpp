/*
 * Exercises WindowMgr with fake panels and a fake lobby: where a new panel is placed, which window
 * counts as active, how lookups choose, and what closing and disposing leave behind. Each test
 * calls start first, which replaces the single manager instance and registers the lobby, and then
 * works through the manager. Focus and visibility changes arrive as UI events, so tests that
 * depend on them pump the event loop before they check. TearDown puts an empty manager in place,
 * which keeps the tests independent of one another.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <future>
#include <thread>

#include "WindowFakes.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/game/window/GameWindow.h"
#include "gaming/client/window/WindowMgr.h"

using namespace gaming::client;
using namespace windowtest;

namespace {

// Holds the manager and lobby of the current test. Setting up is left to start, because the modes
// differ from test to test and sometimes within one.
class WindowMgrFixture : public ::testing::Test {
protected:
    void start(int32_t windowMode, int32_t layoutMode) {
        WindowMgr::init(nullptr, 768, 1024, windowMode, layoutMode);
        // Fetched after init, since the instance held before belongs to the previous setup.
        mgr = WindowMgr::getInstance();
        lobby = TestWindow::create(WindowConstants::LOBBY_WINDOW);
        mgr->addWindow(lobby);
    }
    void TearDown() override {
        // The placement test calls TearDown itself after each case, and the framework calls it
        // once more at the end. By then the manager has been reset, and this check skips the
        // disposal.
        if (mgr)
            for (auto& w : mgr->getWindows()) w->dispose();
        // The manager is a single instance: leave an empty one behind so that
        // no window outlives the application object.
        WindowMgr::init(nullptr, 768, 1024, 1, 0);
        mgr.reset();
        lobby.reset();
        // Runs what the disposed windows left in the event queue before the next setup begins.
        pump();
    }
    // Gives null for a window that is not a GameWindow, such as the lobby, so callers rule that
    // out first.
    std::shared_ptr<GameWindow> game(const std::shared_ptr<Window>& w) {
        return std::dynamic_pointer_cast<GameWindow>(w);
    }

    std::shared_ptr<WindowMgr> mgr;
    std::shared_ptr<TestWindow> lobby;
};

}  // namespace

// Places panels one after another and checks the window id each one gets. Id 0 is the lobby, and
// new windows are numbered from 2. With a grid the first four tables share window 2 and the fifth
// opens 3. In the mixed case a grid table opens 2, a single one opens 3, the next grid table
// returns to 2 and the next single one opens 4.
TEST_F(WindowMgrFixture, PlacementFollowsWindowAndLayoutModes) {
    constexpr int32_t D = WindowConstants::DEFAULT_WINDOW_MODE, NEW = WindowConstants::NEW_WINDOW_MODE,
                      LOBBY = WindowConstants::LOBBY_WINDOW_MODE, LD = WindowConstants::LAYOUT_DEFAULT,
                      SINGLE = WindowConstants::LAYOUT_SINGLE, GRID = WindowConstants::LAYOUT_GRID;
    // A panel's own modes come before the manager's; the default values leave the choice to the
    // manager.
    struct PanelCase {
        int32_t windowMode, layoutMode;
        int32_t expectedWindow;
    };
    struct Case {
        const char* name;
        int32_t mgrWindowMode, mgrLayoutMode;
        // Order matters, because each expected id depends on the panels placed before it.
        std::vector<PanelCase> panels;
    } cases[] = {
        {"in the lobby", LOBBY, SINGLE, {{D, LD, 0}, {D, LD, 0}}},
        {"own windows, single: one window per table, ids from 2",
         NEW,
         SINGLE,
         {{D, LD, 2}, {D, LD, 3}, {D, LD, 4}}},
        {"own windows, grid: four tables per window",
         NEW,
         GRID,
         {{D, LD, 2}, {D, LD, 2}, {D, LD, 2}, {D, LD, 2}, {D, LD, 3}}},
        {"panel's own lobby mode wins", NEW, SINGLE, {{LOBBY, LD, 0}, {D, LD, 2}}},
        {"panel's own window mode wins", LOBBY, SINGLE, {{NEW, GRID, 2}, {NEW, GRID, 2}, {D, LD, 0}}},
        {"grid and single windows kept apart",
         NEW,
         GRID,
         {{D, LD, 2}, {D, SINGLE, 3}, {D, LD, 2}, {D, SINGLE, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.mgrWindowMode, c.mgrLayoutMode);
        int64_t id = 100;
        for (const auto& p : c.panels) {
            auto panel = std::make_shared<FakePanel>(++id, p.windowMode, p.layoutMode);
            auto w = mgr->getNewWindow(nullptr, id, panel);
            ASSERT_TRUE(w);
            EXPECT_EQ(w->getWindowId(), p.expectedWindow) << "panel " << id;
            EXPECT_TRUE(w->containsFlashPanel(id));
            EXPECT_EQ(mgr->findFlashPanelWindow(id), w);
            EXPECT_EQ(mgr->findFlashPanel(id), panel);
            // The lobby is left out because its fake shell need not be shown and it has no layout
            // mode to ask for.
            if (p.expectedWindow != 0) {
                EXPECT_TRUE(w->getShell()->isVisible());
                EXPECT_EQ(game(w)->getLayoutMode(), p.layoutMode == LD ? c.mgrLayoutMode : p.layoutMode);
            }
        }
        pump();
        // The next case needs a fresh manager, or its window ids would not start from 2 again.
        TearDown();
    }
}

TEST_F(WindowMgrFixture, DialogAndUnknownModesFailWithTheirTexts) {
    start(WindowConstants::NEW_WINDOW_MODE, WindowConstants::LAYOUT_SINGLE);
    struct Case {
        int32_t mode;
        const char* text;
    } cases[] = {
        {WindowConstants::DIALOG_WINDOW_MODE,
         "Internal error, unable to find Window for new game, DIALOG WINDOW not implemented yet"},
        {7, "Internal error, unable to find Window for new game"},
    };
    // Caught by hand rather than with EXPECT_THROW, because the message is compared too.
    // ADD_FAILURE covers the case where nothing is thrown.
    for (const auto& c : cases) {
        try {
            mgr->getNewWindow(nullptr, 5, std::make_shared<FakePanel>(5, c.mode));
            ADD_FAILURE() << "no failure for mode " << c.mode;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    // A failed placement must not leave a half-made window registered; the lobby is the one that
    // remains.
    EXPECT_EQ(mgr->getWindows().size(), 1u);
}

// Both panels use default modes, so the manager's grid layout puts them together, and the second
// call must return the very window the first one did.
TEST_F(WindowMgrFixture, TwoTablesOfAGridShareOneWindowTitledWithTheRoomBeforeLogin) {
    start(WindowConstants::NEW_WINDOW_MODE, WindowConstants::LAYOUT_GRID);
    auto first = mgr->getNewWindow(nullptr, 11, std::make_shared<FakePanel>(11));
    auto w = mgr->getNewWindow(nullptr, 12, std::make_shared<FakePanel>(12));
    pump();
    EXPECT_EQ(first, w);
    // The tables' names join the title once a player has logged in.
    EXPECT_EQ(w->getShell()->windowTitle().toStdString(), gaming::client::Casino::getRoomName());
}

TEST_F(WindowMgrFixture, SilentTableOpensBehindTheActiveWindowWithoutTakingFocus) {
    start(WindowConstants::NEW_WINDOW_MODE, WindowConstants::LAYOUT_SINGLE);
    auto first = mgr->getNewWindow(nullptr, 1, std::make_shared<FakePanel>(1));
    // Activation comes back through events, so the test waits until the manager has noticed it.
    // Without this there would be no active window for the silent table to leave in place.
    first->getShell()->activateWindow();
    ASSERT_TRUE(pumpUntil([&] { return mgr->getCurrentActivatedWindow() == first; }));

    auto silent = mgr->getNewWindow(nullptr, 2, std::make_shared<FakePanel>(2, -1, -1, true));
    ASSERT_TRUE(pumpUntil([&] { return silent->getShell()->isVisible(); }));
    // Visibility may arrive before activation. The extra rounds give a late focus change the
    // chance to show itself before the checks below.
    pump();
    EXPECT_TRUE(silent->getShell()->isVisible());
    EXPECT_TRUE(silent->getShell()->testAttribute(Qt::WA_WState_Visible));
    // Checked on both sides: in the manager's own record and in Qt's active window.
    EXPECT_EQ(mgr->getCurrentActivatedWindow(), first);
    EXPECT_EQ(QApplication::activeWindow(), first->getShell());

    // The counterpart: a panel without the silent flag does become active, so the checks above are
    // not passing merely because activation fails to work here.
    auto loud = mgr->getNewWindow(nullptr, 3, std::make_shared<FakePanel>(3));
    EXPECT_TRUE(pumpUntil([&] { return mgr->getCurrentActivatedWindow() == loud; }));
}

TEST_F(WindowMgrFixture, ClosingTheLastContainerOfTheActiveGameWindowMakesTheLobbyActive) {
    start(WindowConstants::NEW_WINDOW_MODE, WindowConstants::LAYOUT_GRID);
    auto w = mgr->getNewWindow(nullptr, 1, std::make_shared<FakePanel>(1));
    mgr->getNewWindow(nullptr, 2, std::make_shared<FakePanel>(2));
    // Set directly, so the starting state does not depend on when the window system delivers
    // focus.
    mgr->setActiveWindow(w);
    mgr->setLastDisplayedWindow(w);
    // Drops the entries from the setup, so the check for an empty list below covers just the
    // closing.
    lobby->calls.clear();

    mgr->closeContainer(1);
    EXPECT_EQ(mgr->getWindow(2), w) << "a window with a table left stays";
    EXPECT_FALSE(w->containsFlashPanel(1));

    // Window 2 is now empty, so closing its last container unregisters it, disposes it and clears
    // it as the last displayed window, while the active role passes to the lobby.
    mgr->closeContainer(2);
    EXPECT_EQ(mgr->getWindow(2), nullptr);
    EXPECT_EQ(mgr->getCurrentActivatedWindow(), lobby);
    EXPECT_EQ(mgr->getLastDisplayedWindow(), nullptr);
    EXPECT_EQ(w->getShell(), nullptr) << "disposed";
    EXPECT_TRUE(lobby->calls.empty()) << "the lobby is made active without being told";
    pump();  // whatever the disposed shell raises changes nothing
    EXPECT_EQ(mgr->getCurrentActivatedWindow(), lobby);
    EXPECT_EQ(mgr->getLastDisplayedWindow(), nullptr);
}

// The counterpart for window 0: its panel goes, but the window stays registered and undisposed
// even when it is empty.
TEST_F(WindowMgrFixture, ClosingAContainerOfTheLobbyNeverDisposesIt) {
    start(WindowConstants::LOBBY_WINDOW_MODE, WindowConstants::LAYOUT_SINGLE);
    mgr->getNewWindow(nullptr, 9, std::make_shared<FakePanel>(9));
    mgr->closeContainer(9);
    EXPECT_EQ(mgr->getLobbyWindow(), lobby);
    EXPECT_FALSE(lobby->disposed);
    EXPECT_FALSE(lobby->containsFlashPanel(9));
}

TEST_F(WindowMgrFixture, UnplacedPanelsAreFoundFirstAndDisposedOnClose) {
    start(WindowConstants::LOBBY_WINDOW_MODE, WindowConstants::LAYOUT_SINGLE);
    // Two panels share id 4 on purpose, one placed in the lobby and one still waiting. The lookup
    // must answer the waiting one until it is removed, and then the placed one.
    auto placed = std::make_shared<FakePanel>(4);
    lobby->addFlashPanel(4, placed);
    auto waiting = std::make_shared<FakePanel>(4);
    mgr->addUnassignedFlashPanel(4, waiting, 0, 0);
    EXPECT_EQ(mgr->findFlashPanel(4), waiting);
    mgr->removeUnassignedFlashPanel(4);
    EXPECT_EQ(mgr->findFlashPanel(4), placed);

    auto other = std::make_shared<FakePanel>(8);
    mgr->addUnassignedFlashPanel(8, other, 0, 0);
    mgr->closeContainer(8);
    EXPECT_EQ(mgr->findFlashPanel(8), nullptr);
    // Exactly one entry: a panel that was never placed is disposed directly, without a close call
    // before it.
    EXPECT_EQ(other->calls(), std::vector<std::string>{"dispose"});
    mgr->closeContainer(12345);  // nothing holds it: nothing happens
}

TEST_F(WindowMgrFixture, ActivityKeepsTheLastDisplayedWindowAndTellsTheWindows) {
    start(WindowConstants::NEW_WINDOW_MODE, WindowConstants::LAYOUT_SINGLE);
    // Two fake windows record onActive, so both the order and the number of notifications can be
    // compared.
    auto a = TestWindow::create(5, "a"), b = TestWindow::create(6, "b");
    mgr->addWindow(a);
    mgr->addWindow(b);
    // The two getters differ when nothing is active: getActiveWindow falls back to the lobby,
    // while getCurrentActivatedWindow answers null.
    EXPECT_EQ(mgr->getActiveWindow(), lobby) << "never none while the lobby is registered";
    EXPECT_EQ(mgr->getCurrentActivatedWindow(), nullptr);

    mgr->setActiveWindow(a);
    mgr->setActiveWindow(a);  // already active: nothing more
    // Switching tells the old window false and the new one true, and the old one becomes the last
    // displayed window.
    mgr->setActiveWindow(b);
    EXPECT_EQ(a->calls, (std::vector<std::string>{"onActive true", "onActive false"}));
    EXPECT_EQ(b->calls, (std::vector<std::string>{"onActive true"}));
    EXPECT_EQ(mgr->getLastDisplayedWindow(), a);

    mgr->setWindowInactive(a);  // not the active one: ignored
    EXPECT_EQ(mgr->getCurrentActivatedWindow(), b);
    // Deactivating the active window leaves none in its place, and it becomes the last displayed
    // one itself.
    mgr->setWindowInactive(b);
    EXPECT_EQ(mgr->getCurrentActivatedWindow(), nullptr);
    EXPECT_EQ(mgr->getLastDisplayedWindow(), b);
    EXPECT_EQ(b->calls.back(), "onActive false");
    EXPECT_EQ(mgr->getActiveWindow(), lobby);
}

TEST_F(WindowMgrFixture, LookupsAnswerTheFirstRegisteredMatch) {
    start(WindowConstants::NEW_WINDOW_MODE, WindowConstants::LAYOUT_SINGLE);
    // Duplicate ids are accepted, for windows as well as for panels, and the order of registration
    // decides which one is found.
    auto first = TestWindow::create(7, "first"), second = TestWindow::create(7, "second");
    mgr->addWindow(first);
    mgr->addWindow(second);
    first->addFlashPanel(3, std::make_shared<FakePanel>(3));
    second->addFlashPanel(3, std::make_shared<FakePanel>(3));
    EXPECT_EQ(mgr->getWindow(7), first);
    EXPECT_EQ(mgr->findFlashPanelWindow(3), first);
    // Removal goes by the window object and not by its id, so the second window with id 7 remains
    // and is found from now on.
    mgr->removeWindow(first);
    EXPECT_EQ(mgr->getWindow(7), second);
    EXPECT_EQ(mgr->getWindow(99), nullptr);
}

TEST_F(WindowMgrFixture, DisplayLobbyBringsTheLobbyPanelForwardWithItsCommand) {
    start(WindowConstants::NEW_WINDOW_MODE, WindowConstants::LAYOUT_SINGLE);
    // The lobby panel is looked up under id -1, and the cashier panel further down under -2.
    auto lobbyPanel = std::make_shared<FakePanel>(-1);
    lobby->addFlashPanel(-1, lobbyPanel);
    mgr->displayLobby("game state showNews");
    mgr->displayCashier("game state deposit");  // no cashier window: nothing
    pump();
    EXPECT_EQ(std::count(lobby->calls.begin(), lobby->calls.end(), "front -1"), 1);
    // The command waits on the panel as a pending message, and the panel is brought to the front
    // exactly once.
    EXPECT_EQ(lobbyPanel->getPendingMessages(), std::vector<std::string>{"game state showNews"});
    EXPECT_TRUE(lobby->getShell()->isVisible());

    auto cashierWindow = TestWindow::create(9, "cashier");
    auto cashier = std::make_shared<FakePanel>(-2);
    cashierWindow->addFlashPanel(-2, cashier);
    mgr->addWindow(cashierWindow);
    mgr->displayCashier();
    pump();
    EXPECT_EQ(std::count(cashierWindow->calls.begin(), cashierWindow->calls.end(), "front -2"), 1);
    // The earlier cashier command was dropped and not kept for later: once a cashier exists, a
    // call without a command leaves no message waiting.
    EXPECT_TRUE(cashier->getPendingMessages().empty());
}

TEST_F(WindowMgrFixture, PanelsClosedAcrossWindowsAndDisposeAll) {
    start(WindowConstants::NEW_WINDOW_MODE, WindowConstants::LAYOUT_SINGLE);
    auto open = std::make_shared<FakePanel>(1);
    mgr->getNewWindow(nullptr, 1, open);
    auto other = std::make_shared<FakePanel>(2);
    // This panel sits in the lobby and the open one in window 2, so the answer has to take both
    // windows into account. It stays false until the second flag is set as well.
    other->setClosed(true);
    lobby->addFlashPanel(2, other);
    EXPECT_FALSE(mgr->allPanelsClosed());
    open->setClosed(true);
    EXPECT_TRUE(mgr->allPanelsClosed());

    mgr->disposeAll();
    pump();
    EXPECT_TRUE(lobby->disposed);
    // Disposing all windows does not unregister them: window 2 is still found, but its shell is
    // gone.
    EXPECT_EQ(mgr->getWindow(2)->getShell(), nullptr);
}

TEST_F(WindowMgrFixture, PlacingFromAWorkerThreadBuildsTheWindowOnTheUiThread) {
    start(WindowConstants::NEW_WINDOW_MODE, WindowConstants::LAYOUT_SINGLE);
    // The worker needs the UI thread to build the window, so the test must not block on the
    // future. Calling get() at once would leave both threads waiting for each other.
    auto placed = std::async(std::launch::async, [&] {
        auto w = mgr->getNewWindow(nullptr, 1, std::make_shared<FakePanel>(1));
        return std::make_pair(w, w->getShell()->thread());
    });
    ASSERT_TRUE(
        pumpUntil([&] { return placed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    auto [w, thread] = placed.get();
    EXPECT_EQ(w->getWindowId(), 2);
    EXPECT_EQ(thread, QApplication::instance()->thread());
    // The failure has to travel back as well: the exception reaches the calling worker, is stored
    // in the future and is thrown again by get().
    auto failing = std::async(std::launch::async, [&] {
        mgr->getNewWindow(nullptr, 2, std::make_shared<FakePanel>(2, WindowConstants::DIALOG_WINDOW_MODE));
    });
    ASSERT_TRUE(
        pumpUntil([&] { return failing.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_THROW(failing.get(), std::runtime_error);
}
