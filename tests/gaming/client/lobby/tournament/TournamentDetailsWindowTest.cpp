// The tournament details window on the offscreen platform: what it shows of a record, which
// values it hides for each kind of tournament, and which of register and deregister it offers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "gaming/client/lobby/tournament/TournamentDetailsWindow.h"
#include "gaming/client/table/DialogTablePanel.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "support/TaskWorkers.h"

namespace gaming::client {
namespace {

// Runs the UI thread's events until the condition holds (bounded).
bool awaitUI(const std::function<bool()>& done) {
    // The bound is on passes, not on time. Each pass handles events for about 5 ms at most and
    // returns sooner when none are waiting, so an idle wait can end well before ten seconds.
    for (int i = 0; i < 2000 && !done(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asked once more because the last pass may have been the one that met the condition.
    return done();
}

// A scheduled hold'em tournament registering: the fields each case then changes.
TournamentDetailsData record() {
    // Each call builds a new record, so a change made by one case cannot leak into the next. The
    // ids are those the fixture opens the window with.
    TournamentDetailsData d;
    d.setId(2001);
    d.setGameServerID(4);
    d.setGameNumber(77001);
    d.setTableGameTypeId(23);
    d.setName(std::string("Sunday"));
    d.setGameLimitType(std::string("N"));
    d.setNumRegistered(4);
    d.setMaxPlayers(100);
    d.setRegistrationRequired(true);
    d.setGameState(std::string("Registering"));
    d.setTournamentStatus(std::string("Registering"));
    // What counts for these tests is that a start time is present, not which one. The sit-and-go
    // cases remove it and clear the registration flag.
    d.setStartTime(DateUtils::Date{});
    return d;
}

// Gives each test an open window whose contents come from the records the test passes to
// updateFromDetails. The workers are declared before the window, so they are destroyed after it.
class DetailsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_shared<TournamentDetailsWindow>(nullptr, nullptr, 800, 600);
        // Set before open, so that a fetch the opening starts already finds this source. It
        // returns nothing, which keeps fetched details from replacing the record a test has put
        // in.
        window->setDetailsSource([](int64_t, int64_t) { return std::nullopt; });
        window->open(2001, 4, 77001);
    }
    void TearDown() override {
        // The window is disposed of first, and only then are the workers waited for.
        window->dispose();
        // The details fetch outlives the closed window; it ends before the process does.
        workers.await();
    }
    // The label is used without a check, so the name must be one the window has.
    std::string value(const std::string& name) const {
        return window->valueLabel(name)->text().toStdString();
    }
    // Asks for isHidden because isVisible would also be false for a label whose window is not on
    // screen. This way only the label's own hiding counts.
    bool shown(const std::string& name) const { return !window->valueLabel(name)->isHidden(); }
    // Finds the button by its object name. The result is null when there is no such button, and it
    // belongs to the shell, so it must not be kept past dispose.
    QPushButton* button(const char* name) const { return window->getShell()->findChild<QPushButton*>(name); }

    testsupport::TaskWorkers workers;
    std::shared_ptr<TournamentDetailsWindow> window;
};

TEST_F(DetailsWindowTest, ValuesShownForARecord) {
    // Each case changes a fresh record and names one label with the exact text expected there. The
    // five-digit words are compared literally, as part of that text.
    struct Case {
        const char* what;
        std::function<void(TournamentDetailsData&)> change;
        const char* field;
        const char* expected;
    } cases[] = {
        {"sit-and-go players before start",
         [](TournamentDetailsData& d) {
             // No start time and no required registration make this a sit-and-go. With 9 places,
             // the record's 4 registered and 1 reserved, the label reads 6, which is 9 - 4 + 1.
             d.setStartTime(std::nullopt);
             d.setRegistrationRequired(false);
             d.setMaxPlayers(9);
             d.setMaxReserved(1);
         },
         "playersBeforeStart", "6"},
        {"unlimited add-ons with chips and price",
         [](TournamentDetailsData& d) {
             // Minus one means add-ons without limit. The chips and the price follow in brackets,
             // and the price of 10.00 loses its zero fraction and reads $10.
             d.setAddons(-1);
             d.setAddonChips(CurrencyUtils::create("1500"));
             d.setAddonAmount(CurrencyUtils::create("10.00"));
         },
         "addonsAllowed", "00544 (1500 00656 $10)"},
        {"no rebuys", [](TournamentDetailsData& d) { d.setRebuys(0); }, "rebuysAllowed", "00460"},
        {"level increment in minutes",
         [](TournamentDetailsData& d) { d.setLevelIncrement(std::string("20 Minutes")); }, "levels",
         "20 00167 00545"},
        {"hands to the next level",
         [](TournamentDetailsData& d) { d.setHandsUntilNextLevel(std::string("4 Hands")); }, "nextLevelStart",
         "4 00662"},
        {"pot limit", [](TournamentDetailsData& d) { d.setGameLimitType(std::string("P")); }, "limitType",
         "00534"},
        {"no most players", [](TournamentDetailsData& d) { d.setMaxPlayers(0); }, "maxPlayers", ""},
        {"prize pool", [](TournamentDetailsData& d) { d.setPrizePool(CurrencyUtils::create("250.5")); },
         "totalPayout", "$250.50"},
        {"comp points without a zero fraction",
         [](TournamentDetailsData& d) { d.setCompPointCriteria(CurrencyUtils::create("7.00")); },
         "compPointsEarned", "7"},
    };
    // One window serves all the cases, so each update also has to overwrite what the case before
    // left. The amounts follow different styles: the prize pool of 250.5 is filled out to $250.50,
    // while comp points of 7.00 shrink to 7.
    for (const auto& c : cases) {
        TournamentDetailsData d = record();
        c.change(d);
        window->updateFromDetails(d);
        EXPECT_EQ(value(c.field), c.expected) << c.what;
    }
    // The title joins the name, the instance id and the game number; the server id, 4, is not part
    // of it.
    EXPECT_EQ(window->getShell()->windowTitle().toStdString(), "Sunday (2001:77001)");
}

TEST_F(DetailsWindowTest, WhatIsShownFollowsTheKindOfTournamentAndItsState) {
    // A scheduled tournament registering: registration times and start, no levels.
    TournamentDetailsData d = record();
    window->updateFromDetails(d);
    EXPECT_TRUE(shown("regStart") && shown("startTime"));
    EXPECT_FALSE(shown("currentLevel") || shown("playersRemaining") || shown("playersBeforeStart"));
    EXPECT_TRUE(button("refresh")->isEnabled());

    // In play: levels and players remaining take the registration times' places.
    d.setGameState(std::string("In Progress"));
    // Only the two states change. The record still has its start time and still requires
    // registration, so those labels must be hidden because play has begun and not because their
    // values are missing.
    d.setTournamentStatus(std::string("Closed"));
    window->updateFromDetails(d);
    EXPECT_TRUE(shown("currentLevel") && shown("nextBreakTime") && shown("playersRemaining"));
    EXPECT_FALSE(shown("regStart") || shown("regEnd") || shown("startTime"));
    EXPECT_TRUE(window->isTournamentPlaying());

    // A sit-and-go registering: players before start only.
    d = record();
    d.setRegistrationRequired(false);
    // Together with the cleared registration flag this turns the scheduled record into a
    // sit-and-go. The labels shown during play must disappear again on the same window.
    d.setStartTime(std::nullopt);
    window->updateFromDetails(d);
    EXPECT_TRUE(shown("playersBeforeStart"));
    EXPECT_FALSE(shown("regStart") || shown("startTime") || shown("currentLevel") ||
                 shown("playersRemaining"));

    // A finished tournament: nothing to refresh.
    d.setGameState(std::string("Finished"));
    // The tournament status still says Registering, so it is the game state that has to switch
    // refreshing off.
    window->updateFromDetails(d);
    EXPECT_FALSE(button("refresh")->isEnabled());
}

TEST_F(DetailsWindowTest, RegisterIsOfferedOnlyWhileThereIsRoom) {
    TournamentDetailsData d = record();
    window->updateFromDetails(d);
    EXPECT_TRUE(button("register")->isEnabled());
    EXPECT_FALSE(button("deregister")->isEnabled());

    // Reaching the maximum of 100 already counts as full. Deregistering stays off too, since
    // nothing here has registered this player.
    d.setNumRegistered(100);  // full
    window->updateFromDetails(d);
    EXPECT_TRUE(window->isTournamentFull());
    EXPECT_FALSE(button("register")->isEnabled());
    EXPECT_FALSE(button("deregister")->isEnabled());

    // Registration over: neither.
    d = record();
    // There is room again, with 4 of 100 registered, and the tournament status still says
    // Registering. The refusal therefore has to come from the game state.
    d.setGameState(std::string("Seating"));
    window->updateFromDetails(d);
    EXPECT_FALSE(button("register")->isEnabled());
}

TEST_F(DetailsWindowTest, AnAnswerForAnotherTournamentClearsTheWindowFirst) {
    TournamentDetailsData d = record();
    d.setDescription(std::string("weekly"));
    TournamentMTListData table;
    table.gameInstanceID = 9101;
    table.gameServerID = 4;
    table.tableNumber = 1;
    table.name = "Table 1";
    d.tables.push_back(table);
    window->updateFromDetails(d);
    // The grid takes its rows through the UI thread's events, so the count is polled. Without this
    // wait the later check for zero rows could pass before the first table had ever appeared.
    ASSERT_TRUE(awaitUI([&] { return window->getTablesGrid()->getTable()->rowCount() == 1; }));

    // This record brings neither a description nor tables, so anything of the first tournament
    // that was not cleared would still be seen.
    TournamentDetailsData other = record();
    other.setId(2002);
    other.setName(std::string("Other"));
    window->updateFromDetails(other);
    EXPECT_EQ(value("tournamentDescription"), "");
    EXPECT_TRUE(awaitUI([&] { return window->getTablesGrid()->getTable()->rowCount() == 0; }));
    // The window's own tournament stays the one it was opened on.
    EXPECT_EQ(window->getGameInstanceId(), 2001);
}

// Builds the rows straight from a record, without a window. Players come first and results after
// them, each keeping the order of its own list.
TEST(TournamentDetailsRows, PlayersThenResultsAndShortAmounts) {
    TournamentDetailsData d;
    TournamentPlayerOrResultListData player;
    player.userNickname = "Al";
    // The table number becomes the row's key, as "2". The results below are given no table, and
    // their key is "0".
    player.table = 2;
    player.chips = CurrencyUtils::create("1500.00");
    d.players.push_back(player);
    TournamentPlayerOrResultListData result;
    result.userNickname = "Bo";
    result.positionFinished = 3;
    result.winnings = CurrencyUtils::create("12.50");
    result.couponDescription = "Seat";
    d.results.push_back(result);
    // A copy of the first result without its winnings. The coupon then stands alone as "Seat",
    // where beside an amount it goes in brackets, as in "$12.50 (Seat)".
    TournamentPlayerOrResultListData couponOnly = result;
    couponOnly.winnings.reset();
    couponOnly.positionFinished = 4;
    d.results.push_back(couponOnly);

    const auto rows = TournamentDetailsWindow::playerRows(d);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].key->getKey(), "2");
    EXPECT_EQ(rows[0].cells, (std::vector<std::optional<std::string>>{"1", "Al", "1500"}));
    EXPECT_EQ(rows[1].key->getKey(), "0");
    EXPECT_EQ(rows[1].cells, (std::vector<std::optional<std::string>>{"3", "Bo", "$12.50 (Seat)"}));
    EXPECT_EQ(rows[2].cells, (std::vector<std::optional<std::string>>{"4", "Bo", "Seat"}));
    // Only a zero fraction is cut: 1500.00 is shown as 1500 in the first row, but 0.05 keeps its
    // decimals.
    EXPECT_EQ(TournamentDetailsWindow::shortAmount(CurrencyUtils::create("0.05")), "0.05");
}

}  // namespace
}  // namespace gaming::client
