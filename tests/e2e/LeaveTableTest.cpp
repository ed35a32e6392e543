// Leaving tables in-process with the real hub, lobby window, lobby panel, game processor and router
// connection: three tables share one game window (grid layout). Leaving one of them the ordinary
// way keeps that window in front; leaving one through the lobby's "My games" menu sends the leave
// to the router and, once the table closes, brings the lobby window forward. Each table left, also
// one the player is moved away from, takes its balance line out of the cashier movie.
#include <QAction>
#include <QMenu>
#include <algorithm>

#include "InProcessLobby.h"
#include "gaming/client/cashier/CashierFlashPanel.h"
#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lobby/MyClientTablePanel.h"
#include "gaming/client/lobby/mygames/MyGamesMgr.h"
#include "gaming/client/lobby/mygames/MyGamesTableControl.h"
#include "gaming/client/lobby/mygames/MyGamesTablePanel.h"
#include "gaming/client/table/FlashTablePanel.h"
#include "gaming/client/window/WindowFakes.h"
#include "gaming/client/window/WindowMgr.h"

namespace e2e {
namespace {

using windowtest::FakePanel;

constexpr int64_t LEFT_PLAINLY = 9101;
constexpr int64_t LEFT_FROM_MY_GAMES = 9102;
constexpr int64_t STAYS = 9103;

class LeaveTableTest : public InProcessLobby {
protected:
    void SetUp() override {
        // The player keeps his tables four to a game window.
        WindowMgr::init(nullptr, 768, 1024, WindowConstants::NEW_WINDOW_MODE, WindowConstants::LAYOUT_GRID);
        InProcessLobby::SetUp();
    }
    void TearDown() override {
        for (auto& t : tables)
            if (auto windows = WindowMgr::getInstance()) windows->closeContainer(t->getId());
        QApplication::processEvents();
        InProcessLobby::TearDown();
        WindowMgr::init(nullptr, 768, 1024, 1, 0);
    }

    std::shared_ptr<FakePanel> open(int64_t id) {
        auto table = std::make_shared<FakePanel>(id);
        tables.push_back(table);
        WindowMgr::getInstance()->getNewWindow(hub.get(), id, table);
        return table;
    }
    static bool disposed(FakePanel& table) {
        const auto calls = table.calls();
        return std::find(calls.begin(), calls.end(), "dispose") != calls.end();
    }
    bool cashierTold(const std::string& text) const {
        auto cashier = window->getCashierFlashPanel();
        if (!cashier) return false;
        const auto pending = cashier->getPendingMessages();
        return std::find(pending.begin(), pending.end(), text) != pending.end();
    }
    // Lets posted window work run for a while.
    static void settle() {
        const auto end = std::chrono::steady_clock::now() + 500ms;
        while (std::chrono::steady_clock::now() < end) QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    std::vector<std::shared_ptr<FakePanel>> tables;
};

TEST_F(LeaveTableTest, LeavingThroughMyGamesBringsTheLobbyForwardAndEveryLeaveClearsTheCashierLine) {
    auto plain = open(LEFT_PLAINLY);
    auto mine = open(LEFT_FROM_MY_GAMES);
    open(STAYS);
    auto windows = WindowMgr::getInstance();
    auto game = windows->findFlashPanelWindow(LEFT_PLAINLY);
    ASSERT_TRUE(game);
    ASSERT_EQ(windows->findFlashPanelWindow(STAYS), game);
    ASSERT_EQ(game->getGameContainerInUseCount(), 3);
    game->signalActive();
    ASSERT_TRUE(await([&] { return QApplication::activeWindow() == game->getShell(); }))
        << "no active window";

    // Left the ordinary way: the window still holds two tables and stays in front.
    processor->leaveGame(plain, LEFT_PLAINLY, false);
    ASSERT_TRUE(await([&] { return disposed(*plain); }));
    EXPECT_TRUE(await([&] { return game->getGameContainerInUseCount() == 2; }));
    EXPECT_TRUE(await([&] {
        return cashierTold("game state stateGameBalance -1||" + std::to_string(LEFT_PLAINLY) + "||P");
    }));
    // Nothing posted brings another window forward.
    settle();
    EXPECT_EQ(QApplication::activeWindow(), game->getShell());

    // The other table is in the player's games; he leaves it from the lobby's menu.
    panel->playGame(LEFT_FROM_MY_GAMES, std::string("Lantern Row"), 3, &GameType::TEXAS_HOLDEM,
                    &GameStatusType::PLAYING);
    panel->refreshMyGames();
    auto grid = std::dynamic_pointer_cast<MyGamesTablePanel>(panel->getMyClientTable()->getMyGamesList());
    ASSERT_TRUE(grid);
    ASSERT_TRUE(await([&] {
        for (int r = 0; r < grid->getTable()->rowCount(); ++r)
            if (grid->getItemAt(r) && grid->getItemAt(r)->getKey() == std::to_string(LEFT_FROM_MY_GAMES)) {
                grid->getTable()->selectRow(r);
                return true;
            }
        return false;
    }));
    QMenu* menu = grid->getPopupMenu();
    ASSERT_NE(menu, nullptr);
    auto control = grid->getControl();
    ASSERT_TRUE(control);
    control->prepareMenu(menu, grid.get());
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 2);
    ASSERT_TRUE(items[MyGamesTableControl::ITEM_REMOVE]->isEnabled());
    items[MyGamesTableControl::ITEM_REMOVE]->trigger();

    // The leave reaches the router for that table.
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::LEAVE_GAME, 1));
    const auto leaves = received(FunctionNameEnum::LEAVE_GAME);
    EXPECT_EQ(leaves.front()->getInstanceId(), LEFT_FROM_MY_GAMES);
    EXPECT_EQ(leaves.front()->getServerId(), 3);
    ASSERT_TRUE(MyGamesMgr::getInstance()->wasLeaveGameRequestedFromMyGames(LEFT_FROM_MY_GAMES));

    // The server confirms and the table closes, as its panel does on the answer: though the game
    // window still holds a table, the lobby comes forward, and the mark is gone with the table.
    processor->leaveGame(mine, LEFT_FROM_MY_GAMES, true);
    ASSERT_TRUE(await([&] { return disposed(*mine); }));
    EXPECT_TRUE(await([&] { return QApplication::activeWindow() == window->getShell(); }))
        << "active: " << QApplication::activeWindow();
    EXPECT_EQ(windows->findFlashPanelWindow(STAYS), game);
    EXPECT_FALSE(MyGamesMgr::getInstance()->wasLeaveGameRequestedFromMyGames(LEFT_FROM_MY_GAMES));
    EXPECT_TRUE(cashierTold("game state stateGameBalance -1||" + std::to_string(LEFT_FROM_MY_GAMES) + "||R"));

    // The last table is moved to another one (tournament balancing): it closes and its line goes
    // from the cashier too.
    auto moved = tables.back();
    processor->leaveGame(moved, STAYS, false, STAYS + 1);
    ASSERT_TRUE(await([&] { return disposed(*moved); }));
    EXPECT_TRUE(await([&] { return !windows->findFlashPanelWindow(STAYS); }));
    EXPECT_TRUE(cashierTold("game state stateGameBalance -1||" + std::to_string(STAYS) + "||P"));
}

}  // namespace
}  // namespace e2e
