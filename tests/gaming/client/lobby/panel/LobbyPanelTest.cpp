// The lobby panel's grids, their refresh and the opening of tables, on the real lobby window.
#include "LobbyFixture.h"
#include "gaming/client/lobby/LobbyFlashPanelTestSeam.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/RingGameKeyData.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/ArgumentNameEnum.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/table/TableConstants.h"

namespace lobbytest {
namespace {

// Returns the value of the first argument with this name, in the order the function lists them,
// and nullopt when none carries it. The tests use it to show that an argument was left out as well
// as what it holds.
std::optional<std::string> argumentValue(const Message& m, ArgumentNameEnum name) {
    for (const Argument& a : m.getFunction()->getArgument())
        if (a.getName() == name) return a.getValue1();
    return std::nullopt;
}

// Follows one grid through sorting and then through a change of tab, so the later steps rely on
// the hold'em grid still being held here while another one is current.
TEST_F(LobbyFixture, ShowgridListsTheTabsGamesAndTheHeaderSortsThem) {
    auto grid = showTab("gamelist,texas,nolimit", TableConstants::LOBBY_POKERTABLES_HOLDEM_NL_ID, 5);
    ASSERT_TRUE(grid);
    EXPECT_EQ(panel->getCurrentTable(), grid);
    EXPECT_TRUE(grid->isTableVisible());
    // The listing's order until the player sorts.
    const std::vector<std::string> listed = column(grid->getTable(), 0);
    ASSERT_EQ(listed.size(), 5u);

    // The expected order is built from the names the grid itself listed, so the test does not
    // depend on what the sandbox calls its tables, only that there are five.
    std::vector<std::string> sorted = listed;
    std::sort(sorted.begin(), sorted.end());
    grid->headerClicked(1);
    // The sort is polled for because the new order need not be in place when headerClicked
    // returns. The first click has to give ascending names, and a second click on the same header
    // turns them round.
    ASSERT_TRUE(await([&] { return column(grid->getTable(), 0) == sorted; }))
        << column(grid->getTable(), 0)[0];
    grid->headerClicked(1);
    std::vector<std::string> reversed(sorted.rbegin(), sorted.rend());
    EXPECT_TRUE(await([&] { return column(grid->getTable(), 0) == reversed; }));

    // Another tab hides this grid and shows its own; the tab is remembered as the player's.
    auto sitAndGos = showTab("tournament,sitngo,all", TableConstants::LOBBY_TOURNAMENT_SITNGO_ALL_ID, 3);
    EXPECT_TRUE(await([&] { return !grid->isTableVisible(); }));
    // The tab is stored with bars where the command had commas. Poker and tournament tabs are
    // remembered separately, so choosing sit-and-gos must leave the hold'em tab in its own place.
    EXPECT_EQ(hub->getActiveLobbyTournamentTab(), "tournament|sitngo|all");
    EXPECT_EQ(hub->getActiveLobbyPokerTab(), "gamelist|texas|nolimit");

    // A selection the catalogue does not know and a fourth word change nothing.
    panel->showHideGrid(std::nullopt, "system action showgrid tournament,sitngo,all,more");
    EXPECT_EQ(panel->getCurrentTable(), sitAndGos);
    // The word after hidegrid names no tab, yet the current grid is still cleared: hiding does not
    // depend on which grid is named.
    panel->showHideGrid(std::nullopt, "system action hidegrid anything");
    EXPECT_EQ(panel->getCurrentTable(), nullptr);
}

TEST_F(LobbyFixture, ADoubleClickJoinsTheTableWatching) {
    auto grid = showTab("gamelist,texas,nolimit", TableConstants::LOBBY_POKERTABLES_HOLDEM_NL_ID, 5);
    ASSERT_TRUE(grid);
    ASSERT_TRUE(selectByName(grid, "Harbour Lights"));
    const GridView* table = grid->getTable();
    // Emitting the grid's signal skips the mouse but still runs whatever is connected to it. The
    // row passed is the one selectByName made current, so the request must carry that table's
    // instance, 1001.
    emit grid->getTable()->cellDoubleClicked(table->currentRow(), 0);
    auto join = hub->nextRequest();
    ASSERT_TRUE(join);
    EXPECT_EQ(join->getFunctionName(), FunctionNameEnum::JOIN_GAME);
    EXPECT_EQ(join->getInstanceId(), 1001);
    EXPECT_EQ(join->getServerId(), 1);
    EXPECT_FALSE(argumentValue(*join, ArgumentNameEnum::PASSWORD));

    // At the limit of open games nothing is sent.
    hub->setMaxOpenGames(0);
    // A limit of 0 is reached with no table open at all, so the same double click that joined
    // above must now stop before a request is made.
    emit grid->getTable()->cellDoubleClicked(table->currentRow(), 0);
    // Proving that nothing is sent needs a wait: nextRequest has to come back empty after half a
    // second. A shorter wait could miss a request that is merely slow.
    EXPECT_FALSE(hub->nextRequest(500ms));
}

TEST_F(LobbyFixture, APrivateTableAsksForItsPasswordAndACancelJoinsNothing) {
    auto grid = showTab("gamelist,texas,nolimit", TableConstants::LOBBY_POKERTABLES_HOLDEM_NL_ID, 5);
    ASSERT_TRUE(grid);
    ASSERT_TRUE(selectByName(grid, "Quiet Orchard"));
    int asked = 0;
    std::optional<std::string> answer;
    // The prompt captures both locals by reference. Setting answer later therefore changes what
    // this same prompt returns, and both variables must outlive every double click made below.
    LobbyFlashPanelTestSeam::setPasswordPrompt(*panel, [&](QWidget*) {
        ++asked;
        return answer;
    });
    // The answer is still nullopt here, which stands for a cancelled prompt. The player is asked
    // once, and no request may follow.
    panel->tableItemDoubleClicked(grid->getTableId(), grid->getCurrentlySelectedItem());
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(hub->nextRequest(500ms));

    // With an answer present the same call goes through, and the typed text travels in the
    // PASSWORD argument of the join.
    answer = "harbour";
    panel->tableItemDoubleClicked(grid->getTableId(), grid->getCurrentlySelectedItem());
    auto join = hub->nextRequest();
    ASSERT_TRUE(join);
    EXPECT_EQ(join->getInstanceId(), 1004);
    EXPECT_EQ(argumentValue(*join, ArgumentNameEnum::PASSWORD), "harbour");
}

TEST_F(LobbyFixture, AnOlderListThatArrivesLateDoesNotReplaceANewerOne) {
    auto grid = panel->getTable(TableConstants::LOBBY_POKERTABLES_HOLDEM_PL_ID);
    ASSERT_TRUE(grid);
    // Generations are taken in the order the lists are asked for, and a list is judged by its
    // number, not by when it arrives. Applying the newer one first plays an answer that overtakes
    // an earlier one.
    const uint64_t older = panel->nextGeneration(grid->getTableId());
    const uint64_t newer = panel->nextGeneration(grid->getTableId());
    const std::string newList = sandbox::SandboxLobby::ringGames("Texas Holdem Pot Limit");
    const std::string oldList = sandbox::SandboxLobby::ringGames("Texas Holdem No Limit");
    EXPECT_TRUE(panel->applyListing(grid, newer, newList, LobbyFlashPanel::ListKind::RING));
    EXPECT_FALSE(panel->applyListing(grid, older, oldList, LobbyFlashPanel::ListKind::RING));
    // The rows reach the grid through the UI thread's events, so they are awaited. The extra round
    // of events after that gives a wrongly accepted older list the chance to show: it would bring
    // five rows, where the newer pot-limit list has two.
    ASSERT_TRUE(await([&] { return grid->getTableRowData() != nullptr; }));
    QApplication::processEvents();
    EXPECT_EQ(grid->getTableRowData()->size(), 2u);
    // A list the grid cannot use leaves the rows it shows.
    const uint64_t broken = panel->nextGeneration(grid->getTableId());
    // This generation is the latest, so the refusal comes from the missing list and not from its
    // age.
    EXPECT_FALSE(panel->applyListing(grid, broken, std::nullopt, LobbyFlashPanel::ListKind::RING));
    EXPECT_EQ(grid->getTableRowData()->size(), 2u);
}

TEST_F(LobbyFixture, WebAddressesGoToTheMovieAsWrittenWithOnlyTheTokenFilledIn) {
    // The token holds an ampersand, an equals sign and a space, each of which would change the
    // meaning of a query if put in raw. It must come out as a%26b%3Dc%20d, with the space as %20
    // and not as a plus.
    hub->setToken(std::string("a&b=c d"));
    struct Case {
        std::string url;
        std::optional<std::string> sent;
    };
    // Outside the token nothing is decoded or encoded: %41 stays %41, a raw space stays a space,
    // and the capitals of HTTPS are kept though the scheme is accepted. Schemes other than http
    // and https give nullopt even when they hold the token. The explicit length of 24 in the last
    // case keeps the NUL and the letter after it; without it the string would end after 22
    // characters.
    const std::vector<Case> cases{
        {"https://site.example/help", "https://site.example/help"},
        // Form-encoded values and a key without a value stay as they are.
        {"http://site.example/store?x=a+b&flag&t=%TOKEN%",
         "http://site.example/store?x=a+b&flag&t=a%26b%3Dc%20d"},
        {"https://site.example/%TOKEN%/p?q=%41", "https://site.example/a%26b%3Dc%20d/p?q=%41"},
        {"HTTPS://site.example/p?q=a b", "HTTPS://site.example/p?q=a b"},
        {"file:///etc/passwd?t=%TOKEN%", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"ftp://site.example/%TOKEN%", std::nullopt},
        {"not an address", std::nullopt},
        // A line break or a NUL would end the movie's text early.
        {"https://site.example/a\ngame state suspended x", std::nullopt},
        {std::string("https://site.example/a\0b", 24), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(window->urlForMovie(c.url), c.sent) << c.url;
}

TEST_F(LobbyFixture, MovieSwitchesReachTheGridsAndOnlyTheirTwoValuesCount) {
    auto grid = panel->getTable(TableConstants::LOBBY_POKERTABLES_HOLDEM_NL_ID);
    auto tournaments = panel->getTable(TableConstants::LOBBY_TOURNAMENT_SITNGO_ALL_ID);
    ASSERT_TRUE(grid && tournaments);
    struct Case {
        std::string text;
        // A callable and not a value, because the switch has to be read after the command has been
        // handled.
        std::function<bool()> state;
        bool expected;
    };
    // The order of the cases matters. The value 2 comes straight after 0, so the expected false
    // shows that the earlier setting was left alone. The two hide switches are the reverse of the
    // grid's show flags: 1 turns the flag off and 0 turns it on.
    const std::vector<Case> cases{
        {"system action showPlayMoney 0", [&] { return grid->isShowPlayMoney(); }, false},
        {"system action showPlayMoney 2", [&] { return grid->isShowPlayMoney(); }, false},
        {"system action showPlayMoney 1", [&] { return grid->isShowPlayMoney(); }, true},
        {"system action hideFullTables 0", [&] { return grid->isShowFullTables(); }, true},
        {"system action hideFullTables 1", [&] { return grid->isShowFullTables(); }, false},
        {"system action hideFinished 0", [&] { return tournaments->isShowEndedStatus(); }, true},
        {"system action hideFinished 1", [&] { return tournaments->isShowEndedStatus(); }, false},
    };
    for (const Case& c : cases) {
        panel->handleSocketCommand("update", c.text);
        EXPECT_EQ(c.state(), c.expected) << c.text;
    }
    // The last play-money command was 1, and it must have reached the player's stored options as
    // well as the grid.
    EXPECT_TRUE(hub->getOptionsData()->showPlayMoney());
}

TEST_F(LobbyFixture, TheWindowIsCentredOrFillsAnEightHundredByFiveHundredScreen) {
    // On a larger screen the 808 x 630 window is centred: (1024 - 808) / 2 = 108 and (768 - 630) /
    // 2 = 69. A screen of 800 x 600 cannot hold it, so the window takes the whole screen from its
    // corner.
    EXPECT_EQ(LobbyWindow::normalGeometry(1024, 768), QRect(108, 69, 808, 630));
    EXPECT_EQ(LobbyWindow::normalGeometry(800, 600), QRect(0, 0, 800, 600));
    EXPECT_EQ(LobbyWindow::normalGeometry(640, 480), QRect(0, 0, 640, 480));
    // The frame is part of the 808 x 630: inside it lies the 800 x 600 the movies are made for,
    // with no strip left below them; a frameless window is all inside.
    EXPECT_EQ(LobbyWindow::insideSize(QRect(108, 69, 808, 630), true), QSize(800, 600));
    // The frame takes 8 from the width and 30 from the height whatever the window's size: 640 - 8
    // = 632 and 480 - 30 = 450.
    EXPECT_EQ(LobbyWindow::insideSize(QRect(0, 0, 640, 480), true), QSize(632, 450));
    EXPECT_EQ(LobbyWindow::insideSize(QRect(0, 0, 800, 600), false), QSize(800, 600));
}

}  // namespace
}  // namespace lobbytest
