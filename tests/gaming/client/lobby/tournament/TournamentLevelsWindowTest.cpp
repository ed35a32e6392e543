/*
 * Checks the window that lists a tournament's levels, with a level source set by each test in
 * place of a server. A test sets the source, shows the window with display() or open(), and runs
 * the UI loop until the fetched rows are in the grid; then it reads headers and cells back as
 * plain strings. Between them the tests cover the columns and placement for a game and limit, the
 * filtering, sorting and reuse of fetched levels, and the blocking open().
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <atomic>

#include "gaming/client/game/GameType.h"
#include "gaming/client/lobby/tournament/TournamentLevelKeyData.h"
#include "gaming/client/lobby/tournament/TournamentLevelsWindow.h"
#include "gaming/client/table/DialogTablePanel.h"
#include "gaming/client/table/TableConstants.h"
#include "support/TaskWorkers.h"

using namespace gaming::client;
using TC = TableConstants;

namespace {

std::vector<std::string> headers(GridView* table) {
    std::vector<std::string> out;
    for (int c = 0; c < table->columnCount(); ++c) out.push_back(table->headerText(c).toStdString());
    return out;
}

// The grid as shown, indexed by row and then column, so that a whole table can be compared in one
// check.
std::vector<std::vector<std::string>> cells(GridView* table) {
    std::vector<std::vector<std::string>> out;
    for (int r = 0; r < table->rowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < table->columnCount(); ++c) row.push_back(table->text(r, c).toStdString());
        out.push_back(row);
    }
    return out;
}

// Runs the UI thread's loop until the grid shows `rows` rows.
bool waitForRows(TournamentLevelsWindow& window, int rows) {
    // A minute bounds the wait, so levels that do not arrive fail the test instead of hanging it.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000) {
        // Rows can only appear while this thread handles its events, so the loop has to pump them;
        // sleeping here would hold back the very update it waits for.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Fetched anew on each turn and checked for null, since the grid may not be there yet. The
        // loading row is ruled out separately, because a placeholder could make the row count
        // match too early.
        auto grid = window.getTournamentLevels();
        if (grid && grid->getTable() && grid->getTable()->rowCount() == rows && !grid->hasLoadingRow())
            return true;
    }
    return false;
}

// "#" parts the levels and "^" the cells of a level. Level 2 stands before level 1 to show the
// sorting; level 3 has nine cells and level 4 seven, so only levels 1, 2 and 5 have the eight
// cells that are accepted.
const std::string LISTING =
    "2^20^40^5^0^0^0^0#1^10^20^0^0^0^0^0#3^30^60^5^2^1^4^8^9#4^1^2^3^4^5^6#5^50^100^10^5^3^100^200";

TEST(TournamentLevelsWindow, ColumnsFollowGameAndLimit) {
    testsupport::AwaitedTaskWorkers workers;  // the level fetches end before the process does
    struct Case {
        const GameType* type;
        const char* limit;
        int width;
        std::vector<std::string> headers;
    };
    // The game decides between blinds, bring-in or both, and the limit changes the betting
    // columns: the "F" cases end in a maximum bet, while the "N" and "P" cases have none. The
    // expected width grows with the columns, from 267 for four to 464 for seven.
    const Case cases[] = {
        {&GameType::TEXAS_HOLDEM_MTT,
         "N",
         267,
         {TC::COLUMN_LEVEL(), TC::COLUMN_ANTE(), TC::COLUMN_SMALL_BLIND(), TC::COLUMN_BIG_BLIND()}},
        {&GameType::RAZZ_MTT,
         "F",
         334,
         {TC::COLUMN_LEVEL(), TC::COLUMN_ANTE(), TC::COLUMN_BRING_IN(), TC::COLUMN_MIN_BET(),
          TC::COLUMN_MAX_BET()}},
        {&GameType::HORSE_MTT,
         "F",
         464,
         {TC::COLUMN_LEVEL(), TC::COLUMN_ANTE(), TC::COLUMN_SMALL_BLIND(), TC::COLUMN_STUD_ANTE(),
          TC::COLUMN_BRING_IN(), TC::COLUMN_BB_MIN_BET(), TC::COLUMN_MAX_BET()}},
        {&GameType::HOSE_MTT,
         "P",
         399,
         {TC::COLUMN_LEVEL(), TC::COLUMN_ANTE(), TC::COLUMN_SMALL_BLIND(), TC::COLUMN_STUD_ANTE(),
          TC::COLUMN_BRING_IN(), TC::COLUMN_BB_MIN_BET()}},
        {&GameType::OMAHA_MTT,
         "F",
         334,
         {TC::COLUMN_LEVEL(), TC::COLUMN_ANTE(), TC::COLUMN_SMALL_BLIND(), TC::COLUMN_BB_MIN_BET(),
          TC::COLUMN_MAX_BET()}},
    };
    QWidget parent;
    parent.setGeometry(100, 100, 800, 600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type->getGameTypeName() + " " + c.limit);
        auto window = std::make_shared<TournamentLevelsWindow>(nullptr, &parent, 0, 0, nullptr, std::nullopt);
        // No levels are delivered: the headers and the size must follow from game and limit alone.
        window->setLevelSource([](int32_t) { return std::optional<std::string>(); });
        window->display(7, c.type, std::string(c.limit));
        ASSERT_TRUE(window->getShell()->isVisible());
        EXPECT_EQ(window->getShell()->width(), c.width);
        EXPECT_EQ(window->getShell()->height(), TournamentLevelsWindow::HEIGHT);
        // Centred across the parent: for a width of 267 this is 100 + 533 / 2 = 366 in whole
        // numbers.
        EXPECT_EQ(window->getShell()->x(), 100 + (800 - c.width) / 2);
        // Not centred downwards: 100 + 100 + 50 = 250, which is 50 below the middle position for a
        // height of 400.
        EXPECT_EQ(window->getShell()->y(), 100 + (600 - 400) / 2 + 50);
        EXPECT_EQ(headers(window->getTournamentLevels()->getTable()), c.headers);
        window->dispose();
    }
}

TEST(TournamentLevelsWindow, LevelsFetchedOnceAndRowsOfEightCellsShown) {
    testsupport::AwaitedTaskWorkers workers;  // the level fetches end before the process does
    // Atomic because the source may run on a worker while the test thread reads the counts.
    std::atomic<int> fetches{0};
    std::atomic<int> asked{-1};
    auto window = std::make_shared<TournamentLevelsWindow>(nullptr, nullptr, 0, 0, nullptr, std::nullopt);
    window->setLevelSource([&](int32_t id) {
        ++fetches;
        asked = id;
        return std::optional<std::string>(LISTING);
    });
    window->display(12, &GameType::TEXAS_HOLDEM_MTT, std::string("N"));
    ASSERT_TRUE(waitForRows(*window, 3));
    EXPECT_EQ(asked.load(), 12);
    // Sorted by level; the rows of seven and nine cells are left out.
    const std::vector<std::vector<std::string>> expected{
        {"1", "0", "10", "20"}, {"2", "5", "20", "40"}, {"5", "10", "50", "100"}};
    // The ante is the fourth cell of the text but the second column: "2^20^40^5^..." is shown as
    // 2, 5, 20, 40.
    EXPECT_EQ(cells(window->getTournamentLevels()->getTable()), expected);
    // A level row has a key object of its own type, but its key text is empty and it sets no
    // background.
    auto key = window->getTournamentLevels()->getItemAt(0);
    ASSERT_TRUE(std::dynamic_pointer_cast<TournamentLevelKeyData>(key));
    EXPECT_EQ(key->getKey(), "");
    EXPECT_FALSE(key->getRowBackground());

    // The close button hides the window; the same levels again come from
    // what is shown, without asking the server.
    window->getShell()->findChild<QPushButton*>("close")->click();
    EXPECT_FALSE(window->isDisplayed());
    EXPECT_FALSE(window->getShell()->isVisible());
    window->display(12, &GameType::TEXAS_HOLDEM_MTT, std::string("N"));
    // Waited for before counting, so that a second fetch, had this display started one, would show
    // up in the count.
    window->joinRefresh();
    EXPECT_EQ(fetches.load(), 1);
    EXPECT_EQ(window->getTournamentLevels()->getTable()->rowCount(), 3);

    // Another limit asks again and lays out its own columns.
    window->display(12, &GameType::TEXAS_HOLDEM_MTT, std::string("F"));
    ASSERT_TRUE(waitForRows(*window, 3));
    EXPECT_EQ(fetches.load(), 2);
    // Row 2 is level 5, present because three rows were just awaited. Under "F" the row gains a
    // fifth column, whose 200 is the eighth cell of the text.
    EXPECT_EQ(cells(window->getTournamentLevels()->getTable())[2],
              (std::vector<std::string>{"5", "10", "50", "100", "200"}));
    window->dispose();
}

// open() waits in its own loop until the player closes the window; the
// close box only hides it.
TEST(TournamentLevelsWindow, OpenReturnsWhenClosed) {
    testsupport::AwaitedTaskWorkers workers;  // the level fetches end before the process does
    auto window = std::make_shared<TournamentLevelsWindow>(nullptr, nullptr, 0, 0, nullptr, std::nullopt);
    window->setLevelSource([](int32_t) { return std::optional<std::string>(LISTING); });
    bool sawRows = false;
    // Queued before open() is called, because open() blocks: the timer fires inside its loop, and
    // waitForRows pumps events from there.
    QTimer::singleShot(0, [&] {
        sawRows = waitForRows(*window, 3);
        // Closed even when the rows did not come, so that open() returns and the check on sawRows
        // fails instead of the test hanging.
        window->getShell()->close();
    });
    window->open(3, std::string("Level 1"), nullptr, std::nullopt);
    EXPECT_TRUE(sawRows);
    EXPECT_FALSE(window->isDisplayed());
    EXPECT_EQ(window->getLevelId(), 3);
    window->dispose();
}

}  // namespace
