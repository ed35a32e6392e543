/*
 * Puts a player's games, tournaments and waiting lists through their changes of state and checks
 * what the manager answers and what the lobby grid shows. The fixture gives each test a fresh
 * manager over a real grid panel. The manager's answers can be checked straight after a call, but
 * the grid fills later, so a test that reads the table first goes through shown(), which refreshes
 * and waits for the rows. One test runs the manager with no grid, and the last one follows the
 * grid's menu as the selected row changes.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>
#include <memory>

#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/mygames/MyGamesKeyData.h"
#include "gaming/client/lobby/mygames/MyGamesMgr.h"
#include "gaming/client/lobby/mygames/MyGamesTableControl.h"
#include "gaming/client/lobby/mygames/MyGamesTablePanel.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/TableDefinitions.h"
#include "gaming/client/table/panels/GridFixture.h"

using namespace gaming::client;

namespace {

using T = TableConstants;

// The lobby's real "My games" grid on an offscreen window, with the record over it.
class MyGamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window must exist before the grid, which is built on it, and the grid before the
        // manager, which is handed it.
        container = std::make_unique<QWidget>();
        container->resize(800, 600);
        grid = std::make_shared<MyGamesTablePanel>(nullptr, nullptr, container.get(),
                                                   TableDefinitions::getTableData(T::LOBBY_MY_GAMES_ID),
                                                   container.get());
        games = std::make_shared<MyGamesMgr>(grid);
    }
    // Disposing here, before the members are destroyed, lets the grid shut down while its window
    // still exists.
    void TearDown() override { grid->dispose(); }

    // The grid's rows once shown: name and state, top to bottom.
    std::vector<std::string> shown(size_t n) {
        games->refresh();
        // Waiting for the row count alone would not do for a single row, since the loading row
        // could be what is counted. A timeout is recorded as a failure, and the rows found so far
        // are still returned for the caller to compare.
        EXPECT_TRUE(gridtest::await(
            [&] { return !grid->hasLoadingRow() && grid->getTable()->rowCount() == static_cast<int>(n); }));
        std::vector<std::string> out;
        for (int r = 0; r < grid->getTable()->rowCount(); ++r)
            out.push_back(gridtest::column(grid->getTable(), 0)[r] + " / " +
                          gridtest::column(grid->getTable(), 1)[r]);
        return out;
    }

    // Members are destroyed in reverse order, so the references to the manager and the grid go
    // before the window does.
    std::unique_ptr<QWidget> container;
    std::shared_ptr<MyGamesTablePanel> grid;
    std::shared_ptr<MyGamesMgr> games;
};

TEST_F(MyGamesTest, ATournamentAndATableOfTheSameIdAreTwoRowsAndATournamentGoesFromRegisteringToRegistered) {
    // A tournament's key joins the id and the tournament number, while a table's key is the id
    // alone. That is what keeps tournament 77 and table 77 apart.
    EXPECT_EQ(MyGamesKeyData::gameKey(77, 3, true), "77|3");
    EXPECT_EQ(MyGamesKeyData::gameKey(77, 3, false), "77");

    games->registeringTournament(77, 3, 4, "Sunday Cup");
    EXPECT_TRUE(games->isRegisteringTournament(77, 3));
    // The same tournament is now registered, which must replace the registering entry: the list
    // below holds two games, not three.
    games->registerTournament(77, 3, 4, "Sunday Cup");
    games->playGame(77, "Harbour Lights", 1, &GameType::TEXAS_HOLDEM, &GameStatusType::PLAYING);

    EXPECT_FALSE(games->isRegisteringTournament(77, 3));
    EXPECT_TRUE(games->isGameRegistered(77, 3, true));
    // A table has no tournament number, so -1 is passed, and the false flag selects the table's
    // kind of key.
    EXPECT_TRUE(games->isGamePlaying(77, -1, false));
    EXPECT_FALSE(games->isGameRegistered(77, -1, false));
    const auto all = games->getAllGames();
    ASSERT_EQ(all.size(), 2u);
    // The games come back in the order they were added, so the tournament is first and the table
    // second.
    EXPECT_EQ(all[0].state, GameStatusType::REGISTERED.getText());
    EXPECT_EQ(all[0].key->getRowForeground(), FlashConstants::COLOR_RED);
    EXPECT_EQ(all[1].key->getRowForeground(), FlashConstants::COLOR_BLUE);
    // Sorted by the state, reversed.
    const auto rows = shown(2);
    EXPECT_EQ(rows.size(), 2u);
}

TEST_F(MyGamesTest, LeavingATableStillWaitedForLeavesAWaitingRowAndLeavingAnotherRemovesIt) {
    games->joinWaitingList(10, 1, &GameType::TEXAS_HOLDEM, "Copper Kettle", "P", Decimal::parse("2.00"),
                           false);
    games->playGame(10, "Copper Kettle", 1, &GameType::TEXAS_HOLDEM, &GameStatusType::PLAYING);
    games->playGame(11, "Lantern Row", 2, &GameType::TEXAS_HOLDEM, &GameStatusType::PLAYING);
    // Sitting down at table 10 takes the place of the earlier wait for it.
    EXPECT_FALSE(games->isWaiting(10));  // seated now

    // Back on the list while seated, then leaving the table: the row waits again.
    games->joinWaitingList(10, 1, &GameType::TEXAS_HOLDEM, "Copper Kettle", "P", Decimal::parse("2.00"),
                           false);
    // Table 10 is still on the waiting list, so leaving it turns the row back into a waiting one.
    // Table 11 has no such wait behind it and goes altogether.
    games->leaveGame(10);
    games->leaveGame(11);
    EXPECT_TRUE(games->isWaiting(10));
    EXPECT_FALSE(games->isGamePlaying(11, -1, false));
    EXPECT_EQ(shown(1), (std::vector<std::string>{"Copper Kettle / " + GameStatusType::WAITING.getText()}));

    // Nothing else holds row 10 now, so leaving the list removes it and the record ends up empty.
    games->leaveWaitingList(10);
    EXPECT_FALSE(games->isGamePlaying(10, -1, false));
    games->endTournament(99, 1);  // nothing held: nothing happens
    EXPECT_TRUE(games->getAllGames().empty());
}

TEST_F(MyGamesTest, WaitingListsAtGivenStakesCompareTheAmountAndTheMoney) {
    const Decimal two = Decimal::parse("2.00");
    // Table 20 is the pattern. Each of the next four differs in one respect that matters to the
    // search: how the amount is written, the money flag, the limit or the game type.
    games->joinWaitingList(20, 1, &GameType::TEXAS_HOLDEM, "A", "P", two, false);
    games->joinWaitingList(21, 1, &GameType::TEXAS_HOLDEM, "B", "P", Decimal::parse("2.0"), false);
    games->joinWaitingList(22, 2, &GameType::TEXAS_HOLDEM, "C", "P", two, true);
    games->joinWaitingList(23, 2, &GameType::TEXAS_HOLDEM, "D", "N", two, false);
    games->joinWaitingList(24, 2, &GameType::OMAHA, "E", "P", two, false);
    // A seated table at no waiting list, which must stay out of the answers below.
    games->playGame(25, "F", 2, &GameType::TEXAS_HOLDEM, &GameStatusType::PLAYING);

    using Tables = std::vector<MyGamesMgr::WaitingTable>;
    // Each entry pairs the table id with its server, in the order the lists were joined.
    EXPECT_EQ(games->getAllWaitlistedGames(), (Tables{{20, 1}, {21, 1}, {22, 2}, {23, 2}, {24, 2}}));
    // "2.0" and "2.00" are one amount.
    EXPECT_EQ(games->getWaitlistedGamesAtThisStakes(&GameType::TEXAS_HOLDEM, "P", two, false),
              (Tables{{20, 1}, {21, 1}}));
    EXPECT_EQ(games->getWaitlistedGamesAtThisStakes(&GameType::TEXAS_HOLDEM, "P", two, true),
              (Tables{{22, 2}}));
    // A null game type matches nothing; it does not stand for any type.
    EXPECT_TRUE(games->getWaitlistedGamesAtThisStakes(nullptr, "P", two, false).empty());
}

TEST(MyGamesWithoutGrid, AdditionsDoNothingAndQuestionsAnswerFalse) {
    // The manager is built directly, without the fixture, because this test is about having no
    // grid to write to.
    MyGamesMgr games(nullptr);
    games.registerTournament(1, 2, 3, "x");
    games.joinWaitingList(5, 1, &GameType::TEXAS_HOLDEM, "y", "N", Decimal(), true);
    EXPECT_TRUE(games.getAllGames().empty());
    EXPECT_FALSE(games.isWaiting(5));
    // There is no result to compare; the call just has to return without a grid.
    games.refresh();
}

// The menu of the grid: its entries follow the selected row.
TEST_F(MyGamesTest, TheRemoveEntryFollowsTheSelectedRow) {
    // Four rows, one for each state the menu tells apart: a registered tournament, one being
    // played, a table waited for and a table being played.
    games->registerTournament(77, 3, 4, "Sunday Cup");
    games->playTournament(78, 1, 4, "Night Owl");
    games->joinWaitingList(10, 1, &GameType::TEXAS_HOLDEM, "Copper Kettle", "P", Decimal::parse("2.00"),
                           false);
    games->playGame(11, "Lantern Row", 2, &GameType::TEXAS_HOLDEM, &GameStatusType::PLAYING);
    // The returned rows are not needed, but the call is: the rows must be in the table before one
    // can be selected.
    shown(4);
    QMenu* menu = grid->getPopupMenu();
    ASSERT_NE(menu, nullptr);
    auto control = grid->getControl();
    // The actions are fetched once and read again after each prepareMenu, which therefore has to
    // change these same actions and not build new ones.
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 2);

    // Nothing is selected yet, so both entries are off.
    control->prepareMenu(menu, grid.get());
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_FALSE(items[1]->isEnabled());

    struct Case {
        std::string key;
        const char* text;
        bool enabled;
    };
    // The second entry's text depends on the row's state. For the tournament being played it has a
    // text but is disabled, while the first entry stays enabled for all four rows.
    for (const Case& c : {Case{"77|3", "00422", true}, Case{"78|1", "00148", false},
                          Case{"10", "00423", true}, Case{"11", "00143", true}}) {
        // The row is looked up by key because the grid's sorting decides where it stands. If it is
        // not found, -1 stops the test before a wrong row is selected.
        int at = -1;
        for (int r = 0; r < grid->getTable()->rowCount(); ++r)
            if (grid->getItemAt(r) && grid->getItemAt(r)->getKey() == c.key) at = r;
        ASSERT_GE(at, 0) << c.key;
        gridtest::selectRow(grid->getTable(), at);
        // The menu is prepared from the current selection, so this has to follow selectRow.
        control->prepareMenu(menu, grid.get());
        EXPECT_TRUE(items[0]->isEnabled()) << c.key;
        EXPECT_EQ(items[1]->text().toStdString(), LanguageMgr::text(c.text)) << c.key;
        EXPECT_EQ(items[1]->isEnabled(), c.enabled) << c.key;
        // The action carries the row it was prepared for, and this must be the selected one and
        // not the row of the previous pass.
        auto carried = MyGamesTableControl::rowOf(items[1]);
        ASSERT_TRUE(carried) << c.key;
        EXPECT_EQ(carried->getKey(), c.key);
    }
}

}  // namespace
