// The lobby's grids: rows hidden by money, status, seats and limit type,
// pinned rows, the option switches, the selection, the ring-game pop-up
// menu, the player list and the player's own two lists.
#include <gtest/gtest.h>

#include <QAction>
#include <QBrush>
#include <QMenu>
#include <QWidget>
#include <functional>
#include <set>
#include <thread>
#include <utility>

#include "gaming/client/authentication/Casino.h"
#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/hub/HubTestClient.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/GamePlayerKeyData.h"
#include "gaming/client/lobby/GamePlayerTablePanel.h"
#include "gaming/client/lobby/LobbyPanelQueries.h"
#include "gaming/client/lobby/LobbyTableActions.h"
#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/lobby/MyClientTablePanel.h"
#include "gaming/client/lobby/RingGameKeyData.h"
#include "gaming/client/lobby/contact/TaggedPlayerKeyData.h"
#include "gaming/client/lobby/contact/TaggedPlayerTablePanel.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/tournament/TournamentKeyData.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/panels/GridFixture.h"

namespace {

using namespace gridtest;
using namespace gaming::client;

// The lobby panel as the grids see it: it answers about the player's games
// and records what the grids ask it to do.
class FakeLobby : public LobbyPanelQueries, public LobbyTableActions {
public:
    // Answers from the set below, which a test can change while the panel is in use.
    bool isWaiting(int64_t id) override { return waiting.count(id) > 0; }
    // The remaining queries give fixed negative answers, so the registered status expected further
    // down has to come from the flag on the row's key.
    bool isGamePlaying(int64_t) override { return false; }
    bool isTournamentPlaying(int64_t, int64_t) override { return false; }
    bool isTournamentRegistered(int64_t, int64_t) override { return false; }
    std::optional<std::string> getPlayerTag(const std::string&) override { return std::nullopt; }
    std::shared_ptr<QPixmap> getTagImage(int32_t) override { return nullptr; }

    void refreshGamePlayerList() override { calls.push_back("players"); }
    // Both numbers go into the record, so 1,0 and 0,1 can be told apart.
    void handleOpenTable(int w, int l) override {
        calls.push_back("open " + std::to_string(w) + "," + std::to_string(l));
    }
    void joinWaitingList() override { calls.push_back("join"); }
    void leaveWaitingList() override { calls.push_back("leave"); }
    void stickRow() override { calls.push_back("stick"); }
    void unStickRow() override { calls.push_back("unstick"); }

    std::set<int64_t> waiting;
    // Actions in the order they arrived. Tests compare the whole list, so an extra call fails as
    // surely as a missing one.
    std::vector<std::string> calls;
};

// Looked up on the first call instead of before main() starts, then kept for the rest of the run.
const std::string& playMoney() {
    static const std::string text = LanguageMgr::text("00152");
    return text;
}

// A ring table: "<id>|1|-|R|<limit>|1|0.10|<name>|9".
TableRow ring(int64_t id, const std::string& name, const std::string& players, bool real = true,
              const std::string& limit = "N", const std::string& status = "") {
    // For example ring(1, "a", "1/9") gives the key 1|1|-|R|N|1|0.10|a|9.
    auto key = std::make_shared<RingGameKeyData>(std::to_string(id) + "|1|-|" + (real ? "R" : "P") + "|" +
                                                 limit + "|1|0.10|" + name + "|9");
    // The panel's full-table filter depends on the key as well as on the visible cells, so the
    // flag is set to agree with the players text: 9/9 is full, 8/9 is not.
    key->setFullTable(players == "9/9");
    return row(key, {name, real ? "Real Money" : playMoney(), players, status});
}

TableRow tournament(int64_t id, const std::string& name, const std::string& players,
                    const std::string& status, bool registered = false) {
    // The N after the name is the limit type, which is why the no-limit switch also hides these
    // rows.
    auto key = std::make_shared<TournamentKeyData>(std::to_string(id) + "|1|7|-|R|" + name + "|N|1");
    key->setRegistered(registered);
    return row(key, {name, "Real Money", players, status});
}

// Shared base of the lobby grid tests: one fake lobby and a small four-column grid. The grid sorts
// by its first column, ascending, so expected names are listed alphabetically unless rows are
// pinned.
class LobbyGridTest : public ::testing::Test {
protected:
    // This switch is static and shared by the whole process, so TearDown() resets it to keep one
    // test from influencing the next.
    void SetUp() override { Casino::CASINO_REAL_MONEY = true; }
    void TearDown() override { Casino::reset(); }

    // Builds a panel without rows. A client is passed when a test needs saved options or the
    // pop-up menu; otherwise the panel runs with none.
    std::shared_ptr<LobbyTablePanel> makePanel(GameClient* client = nullptr) {
        auto grid = makeGrid(TableConstants::LOBBY_POKERTABLES_HOLDEM_ALL_ID,
                             {{"Name"},
                              {TableConstants::COLUMN_MONEY()},
                              {TableConstants::COLUMN_PLAYERS(), TableConstants::COL_PLAYERS},
                              {TableConstants::COLUMN_STATUS()}});
        auto panel = std::make_shared<LobbyTablePanel>(nullptr, client, &container, grid, &container);
        // One object takes both roles, so a test can steer the answers and read the recorded
        // actions in the same place.
        panel->setLobbyQueries(lobby);
        panel->setLobbyActions(lobby);
        return panel;
    }

    QWidget container;
    std::shared_ptr<FakeLobby> lobby = std::make_shared<FakeLobby>();
};

// Runs one list of five rows through combinations of the four switches. Each row but ring-open is
// there to be hidden by a particular one.
TEST_F(LobbyGridTest, RowsHiddenByTheLobbyOptions) {
    const std::string finished = GameStatusType::FINISHED.getText();
    // The full tournament follows the ended switch and not the full one: it stays hidden with full
    // set and ended clear, and appears with ended set and full clear.
    auto list = rows({ring(1, "ring-full", "9/9"), ring(2, "ring-open", "8/9"),
                      tournament(3, "tourn-full", "100/100", "Registering"),
                      ring(4, "ended", "2/9", true, "N", finished), ring(5, "play", "2/9", false)});
    // Real money has a setter of its own on the panel, while the other three switches are
    // arguments of repopulate().
    struct Case {
        bool realMoney, playMoney, ended, full;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {true, false, false, false, {"ring-open"}},
        {true, false, false, true, {"ring-full", "ring-open"}},  // a full tournament stays hidden
        {true, false, true, false, {"ended", "ring-open", "tourn-full"}},
        {true, true, false, false, {"play", "ring-open"}},
        {true, true, true, true, {"ended", "play", "ring-full", "ring-open", "tourn-full"}},
        {false, true, true, true, {"play"}},
    };
    auto panel = makePanel();
    // These column numbers count from 1, unlike the 0 passed to column() below.
    EXPECT_EQ(panel->getPlayersColumn(), 3);
    EXPECT_EQ(panel->getStatusColumn(), 4);
    for (const Case& c : cases) {
        // Has to come before repopulate(), which filters with the value set here. The panel is
        // reused for all cases, so rows hidden in one case must be able to return in the next.
        panel->setShowRealMoney(c.realMoney);
        panel->repopulate(list, c.playMoney, c.ended, c.full);
        EXPECT_EQ(column(panel->getTable(), 0), c.shown) << "real " << c.realMoney << " play " << c.playMoney
                                                         << " ended " << c.ended << " full " << c.full;
    }
}

TEST_F(LobbyGridTest, OptionSwitchesRedrawFromTheLastRows) {
    auto panel = makePanel();
    // Both rows start hidden for different reasons: a is a full table, b is a play money table.
    // Each switch below therefore reveals a known row, with no new listing passed in.
    panel->repopulate(rows({ring(1, "a", "9/9"), ring(2, "b", "1/9", false)}), false, false, false);
    EXPECT_EQ(panel->getTable()->rowCount(), 0);
    panel->showFullTables(true);
    EXPECT_EQ(column(panel->getTable(), 0), std::vector<std::string>{"a"});
    panel->showPlayMoney(true);
    EXPECT_EQ(column(panel->getTable(), 0), (std::vector<std::string>{"a", "b"}));
    // Neither row has ended, so the switch changes the flag but not the number of rows.
    panel->showEndedGames(true);
    EXPECT_TRUE(panel->isShowEndedStatus());
    EXPECT_EQ(panel->getTable()->rowCount(), 2);
}

// A listing arrives on a worker and, before the UI thread has shown it, another worker has the
// grid redrawn (the player's games changed, an option was switched): the redraw must show that
// listing, not the rows it would have read when it was asked for (none yet), which left the
// grid empty until the next listing.
TEST_F(LobbyGridTest, ARedrawAskedBeforeAListingIsShownKeepsTheListing) {
    // The ways to ask for a redraw that are tried, each on a fresh panel so that no earlier rows
    // can hide a loss.
    const std::pair<const char*, std::function<void(LobbyTablePanel&)>> redraws[] = {
        {"refresh", [](LobbyTablePanel& p) { p.refresh(); }},
        {"full tables", [](LobbyTablePanel& p) { p.showFullTables(true); }},
        {"play money", [](LobbyTablePanel& p) { p.showPlayMoney(true); }},
        {"ended games", [](LobbyTablePanel& p) { p.showEndedGames(true); }},
    };
    for (const auto& [name, redraw] : redraws) {
        auto panel = makePanel();
        // The copy in the capture is needed because C++17 does not let a lambda capture a
        // structured binding directly. Joining at once blocks the UI thread until both requests
        // are queued, so neither call may wait for the UI thread or the test would hang.
        std::thread([&, redraw = redraw] {
            panel->repopulate(rows({ring(1, "a", "1/9"), ring(2, "b", "2/9")}), true, true, true);
            redraw(*panel);
        }).join();
        // Waits for the deferred tasks to run; processing events once more afterwards handles what
        // those tasks may have posted themselves.
        ASSERT_TRUE(await([] { return ClientDisplay::getDefault()->getDeferredCount() == 0; })) << name;
        QApplication::processEvents();
        // The placeholder row must be gone too, otherwise the grid would still look as if it were
        // waiting for data.
        EXPECT_FALSE(panel->hasLoadingRow()) << name;
        EXPECT_EQ(column(panel->getTable(), 0), (std::vector<std::string>{"a", "b"})) << name;
    }
}

// Limit types are read from the keys, as the grid has no column for them. The tournament carries N
// and so goes and comes with the no-limit table.
TEST_F(LobbyGridTest, LimitFlagsHideRowsOfTheirLimitTypeTournamentsIncluded) {
    auto panel = makePanel();
    auto list = rows({ring(1, "fixed", "1/9", true, "F"), ring(2, "nolimit", "1/9", true, "N"),
                      ring(3, "pot", "1/9", true, "P"), tournament(4, "tourn", "1/9", "Registering")});
    panel->setShowNoLimit(false);  // as the filter window does, before the filter
    panel->repopulate(list, false, false, false);
    EXPECT_EQ(column(panel->getTable(), 0), (std::vector<std::string>{"fixed", "pot"}));
    panel->setShowNoLimit(true);
    panel->setShowLimit(false);
    panel->setShowPotLimit(false);
    // Applies the three flags to the rows of the last listing. Fixed and pot limit are now off,
    // which leaves the two N rows.
    panel->refresh();
    EXPECT_EQ(column(panel->getTable(), 0), (std::vector<std::string>{"nolimit", "tourn"}));
}

// The flags must come from the options stored for this grid's id. No-limit is the telling one: the
// other tests show that a panel without a client starts with the limit types visible.
TEST_F(LobbyGridTest, SavedFilterSetsTheLimitFlags) {
    // Declared before the hub, so the folder outlives the hub that works in it.
    hubtest::TempDir dir("tablepanels_limits");
    hubtest::TestHub hub(dir.path);
    FilterItemOptionData saved;
    saved.setShowFixedLimit(true);
    saved.setShowPotLimit(true);
    saved.setShowNoLimit(false);
    // Filters are stored under the grid id written as text. They have to be in place before the
    // panel is made, because nothing afterwards asks it to load them.
    hub.getOptionsData()->setTableFilter(
        {{std::to_string(TableConstants::LOBBY_POKERTABLES_HOLDEM_ALL_ID), saved}});
    auto panel = makePanel(&hub);
    EXPECT_TRUE(panel->showLimit());
    EXPECT_TRUE(panel->showPotLimit());
    EXPECT_FALSE(panel->showNoLimit());
}

TEST_F(LobbyGridTest, PinnedRowsComeFirstInTheirOwnOrderAndColours) {
    auto panel = makePanel();
    auto list = rows({ring(1, "a", "1/9"), ring(2, "b", "1/9"), ring(3, "y", "1/9"), ring(4, "z", "1/9")});
    // z is pinned before y, yet y is expected first: pinned rows follow the grid's sort order
    // among themselves, not the order of pinning.
    panel->addStickyRowKey(list->at(3).key->getKey());
    panel->addStickyRowKey(list->at(2).key->getKey());
    // Pinning without a key must leave the pinned rows as they are.
    panel->addStickyRowKey(std::nullopt);
    panel->repopulate(list, false, false, false);
    GridView* table = panel->getTable();
    EXPECT_EQ(column(table, 0), (std::vector<std::string>{"y", "z", "a", "b"}));
    // Row 1 is z, the second pinned row.
    EXPECT_EQ(table->model()->index(1, 2).data(Qt::BackgroundRole).value<QBrush>().color(),
              FlashConstants::COLOR_PRETTY_BROWN);
    EXPECT_TRUE(panel->getItemAt(0)->isSticky());
    // Row 2 is the first unpinned one. It must supply no background at all, so that the view's own
    // colours apply.
    EXPECT_FALSE(table->model()->index(2, 2).data(Qt::BackgroundRole).isValid());

    // Unpinning takes effect with the refresh, when y drops from the top to its alphabetical place
    // at the end. Its key must lose the sticky mark as well.
    panel->removeStickyRowKey(list->at(2).key->getKey());
    panel->refresh();
    EXPECT_EQ(column(table, 0), (std::vector<std::string>{"z", "a", "b", "y"}));
    EXPECT_FALSE(panel->getItemAt(3)->isSticky());
}

TEST_F(LobbyGridTest, RegisteredTournamentShowsRegisteredStatus) {
    auto panel = makePanel();
    // Both rows arrive with the same status text, so the difference in the grid can come only from
    // the registered flag on the first key.
    panel->repopulate(rows({tournament(1, "mine", "5/9", "Registering", true),
                            tournament(2, "other", "5/9", "Registering")}),
                      false, false, false);
    EXPECT_EQ(column(panel->getTable(), 3),
              (std::vector<std::string>{GameStatusType::REGISTERED.getText(), "Registering"}));
}

TEST_F(LobbyGridTest, SelectingARowListsItsPlayersOnce) {
    auto panel = makePanel();
    auto list = rows({ring(1, "a", "1/9"), ring(2, "b", "1/9")});
    panel->repopulate(list, false, false, false);
    // Filling the grid must not count as a selection, or the lobby would ask for a player list
    // nobody chose.
    EXPECT_TRUE(lobby->calls.empty());
    selectRow(panel->getTable(), 1);
    ASSERT_EQ(lobby->calls, std::vector<std::string>{"players"});
    // The list was built in alphabetical order, so grid row 1 and list entry 1 are the same table.
    EXPECT_EQ(panel->getCurrentSelection()->getKey(), list->at(1).key->getKey());
    // Refreshes that rewrite or drop the selected row are not the player's choice.
    panel->repopulate(rows({ring(1, "a", "1/9")}), false, false, false);
    // The previous listing has already dropped the selected table b, and this removes what is
    // left. Neither may add a second request for players.
    panel->clear();
    EXPECT_EQ(lobby->calls.size(), 1u);
}

// Adds a client and the pop-up menu to the lobby fixture. After sorting, row 0 is the full table 7
// and row 1 is the open table 8.
class RingMenuTest : public LobbyGridTest {
protected:
    void SetUp() override {
        LobbyGridTest::SetUp();
        panel = makePanel(&hub);
        menu = panel->getPopupMenu();
        // A fatal failure in SetUp() keeps the test body from running, so the tests can use the
        // menu without checking it again.
        ASSERT_NE(menu, nullptr);
        // The last argument shows full tables; without it row 0 would be missing and the row
        // numbers in the tests would shift.
        panel->repopulate(rows({ring(7, "full", "9/9"), ring(8, "open", "3/9")}), false, false, true);
    }
    // Returns one flag per top-level item. The menu is not really opened here, so the signal is
    // emitted by hand to make the panel update its items for the current selection.
    std::vector<bool> enabled() {
        emit menu->aboutToShow();
        std::vector<bool> out;
        for (QAction* a : menu->actions()) out.push_back(a->isEnabled());
        return out;
    }

    // The order of these members matters: they are destroyed in reverse, so the panel goes before
    // its hub and the hub before its folder.
    hubtest::TempDir dir{"tablepanels_menu"};
    hubtest::TestHub hub{dir.path};
    std::shared_ptr<LobbyTablePanel> panel;
    // Borrowed from the panel and not deleted here.
    QMenu* menu = nullptr;
};

// Items 4 and 5 join and leave the waiting list. They are offered in turn, depending on whether
// the player is already waiting for the selected table.
TEST_F(RingMenuTest, WaitingListItemsFollowTheSelectedTable) {
    EXPECT_EQ(enabled(), std::vector<bool>(6, false));  // no selection
    selectRow(panel->getTable(), 0);                    // full, not waiting
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true, true, false}));
    menu->actions()[4]->trigger();
    // The fake just records the join, so the test itself has to put table 7 on the waiting list
    // before the menu is updated again.
    lobby->waiting.insert(7);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true, false, true}));
    EXPECT_TRUE(std::static_pointer_cast<LobbyTableKeyData>(panel->getCurrentlySelectedItem())->isWaiting());
    menu->actions()[5]->trigger();
    // The first entry comes from selecting the row, before either menu item was used.
    EXPECT_EQ(lobby->calls, (std::vector<std::string>{"players", "join", "leave"}));
    selectRow(panel->getTable(), 1);  // a table with free seats has no waiting list to join
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true, false, false}));
}

// Checks that one item switches between pinning and unpinning, and that the four ways to open a
// table pass on different pairs of numbers.
TEST_F(RingMenuTest, StickyItemPinsOrUnpinsAndOpenItemsCarryTheirModes) {
    selectRow(panel->getTable(), 1);
    // Called for its side effect: the signal it emits sets the text of the sticky item. The
    // returned flags are not needed.
    enabled();
    QAction* sticky = menu->actions()[0];
    EXPECT_EQ(sticky->text().toStdString(), LanguageMgr::text("00415"));
    sticky->trigger();
    // The fake does not pin anything, so the row is marked here. The next update of the menu must
    // then offer the opposite action.
    panel->getCurrentlySelectedItem()->setSticky(true);
    enabled();
    EXPECT_EQ(sticky->text().toStdString(), LanguageMgr::text("00414"));
    sticky->trigger();

    // The items are triggered in the order of the expected records: this one gives -1,-1, the
    // first item of the submenu 1,0, and the two items of the nested menu 0,0 and 0,1.
    menu->actions()[2]->trigger();
    QMenu* joinIn = menu->actions()[3]->menu();
    ASSERT_NE(joinIn, nullptr);
    joinIn->actions()[0]->trigger();
    QMenu* newWindow = joinIn->actions()[1]->menu();
    ASSERT_NE(newWindow, nullptr);
    newWindow->actions()[0]->trigger();
    newWindow->actions()[1]->trigger();
    lobby->calls.erase(lobby->calls.begin());  // the selection's player list
    EXPECT_EQ(lobby->calls, (std::vector<std::string>{"stick", "unstick", "open -1,-1", "open 1,0",
                                                      "open 0,0", "open 0,1"}));
}

// The grid starts out sorted by its second column, descending. The column holds decimals, so 20
// comes before 5, which a comparison as text would turn round.
TEST(GamePlayerGridTest, StatusChoosesThePlayersAndTitlesTheSecondColumn) {
    QWidget container;
    auto grid = makeGrid(TableConstants::LOBBY_GAME_PLAYERS_ID,
                         {{"Player"}, {"Balance", TableConstants::COL_DECIMAL}}, {2}, {true});
    auto panel = std::make_shared<GamePlayerTablePanel>(nullptr, nullptr, &container, grid, nullptr);
    auto player = [](const std::string& nick, const std::string& status, const std::string& chips) {
        return row(std::make_shared<GamePlayerKeyData>("1|" + nick + "|" + status), {nick, chips});
    };
    // No status has been chosen yet, and the rows with status P are shown, so that is the panel's
    // starting state.
    panel->repopulate(rows({player("ann", "P", "5"), player("bob", "A", "1"), player("cy", "P", "20"),
                            player("dee", "A", "3")}));
    EXPECT_EQ(column(panel->getTable(), 0), (std::vector<std::string>{"cy", "ann"}));

    struct Case {
        const char* status;
        bool backgammon;
        std::string title;
    };
    // The status is matched without regard to case, the game changes the title for seated players,
    // and an unknown status gives an empty title.
    for (const Case& c :
         {Case{"P", false, LanguageMgr::text("00270")}, Case{"p", true, LanguageMgr::text("00278")},
          Case{"A", true, LanguageMgr::text("00259")}, Case{"X", false, ""}}) {
        EXPECT_EQ(GamePlayerTablePanel::columnTitle(c.status, c.backgammon), c.title) << c.status;
    }

    // From seated players to all in a poker game: retitled, and ascending.
    panel->showStatus("P", false);
    panel->showStatus("A", false);
    EXPECT_EQ(panel->getTable()->headerText(1).toStdString(), LanguageMgr::text("00259"));
    EXPECT_EQ(panel->getReverseSort(), std::vector<bool>{false});
    EXPECT_EQ(column(panel->getTable(), 0), (std::vector<std::string>{"bob", "dee"}));
    // Going back must restore the descending order as well as the rows, since the previous status
    // had switched it to ascending.
    panel->showStatus("P", false);
    EXPECT_EQ(panel->getReverseSort(), std::vector<bool>{true});
    EXPECT_EQ(column(panel->getTable(), 0), (std::vector<std::string>{"cy", "ann"}));
    // Without a status no player matches, so the grid is emptied even though the rows are still
    // the same.
    panel->showStatus(std::nullopt, false);
    EXPECT_EQ(panel->getTable()->rowCount(), 0);
}

// Uses the two lists through their container, which decides which one is visible and which
// selection counts as current.
TEST(MyClientGridTest, OneListAtATimeAndOfflineContactsOnRequest) {
    QWidget container;
    MyClientTablePanel lists(nullptr, nullptr, &container, &container, 800, 600);
    auto contacts = lists.getTaggedPlayers();
    ASSERT_TRUE(contacts && lists.getMyGamesList());
    EXPECT_EQ(lists.getCurrentlySelectedTab(), lists.getMyGamesList());

    lists.showTaggedPlayers();
    EXPECT_TRUE(contacts->isTableVisible());
    EXPECT_FALSE(lists.getMyGamesList()->isTableVisible());

    // The online state is given twice, as a flag on the key and as text in the first cell. The
    // nickname is in the second cell, hence column 1 below.
    auto contact = [](const std::string& nick, bool online) {
        return row(std::make_shared<TaggedPlayerKeyData>(nick, 1, online), {online ? "on" : "off", nick, ""});
    };
    contacts->repopulate(rows({contact("ann", true), contact("bob", false)}));
    EXPECT_EQ(contacts->getTable()->rowCount(), 2);  // shown while the player has no options
    // Filters the rows already held by the list; switching back below returns bob without a new
    // listing.
    lists.showOfflineContacts(false);
    EXPECT_EQ(column(contacts->getTable(), 1), std::vector<std::string>{"ann"});
    lists.showOfflineContacts(true);
    EXPECT_EQ(contacts->getTable()->rowCount(), 2);

    selectRow(contacts->getTable(), 0);
    ASSERT_NE(lists.getCurrentlySelectedTag(), nullptr);
    // The current item is taken from the visible list, so with the contacts in front it is the
    // selected contact and no game is reported.
    EXPECT_EQ(lists.getCurrentlySelectedItem(), lists.getCurrentlySelectedTag());
    EXPECT_EQ(lists.getCurrentlySelectedGame(), nullptr);

    lists.showMyGamesList();
    EXPECT_FALSE(contacts->isTableVisible());
    // The contact was selected in the list that is now hidden, so it no longer counts; the games
    // list has no selection of its own.
    EXPECT_EQ(lists.getCurrentlySelectedItem(), nullptr);
    lists.dispose();
    // The test still holds the contacts panel, so the object remains, but its table is gone: code
    // that keeps a panel beyond dispose() must expect a null table.
    EXPECT_EQ(contacts->getTable(), nullptr);
}

}  // namespace
