// The lobby panel's game grids: the plan of every grid, making them over the
// movie, choosing the one a tab of the movie shows and the filters that apply
// to all of them.
#include <QWidget>

#include "gaming/client/GameClient.h"
#include "gaming/client/lobby/GamePlayerTablePanel.h"
#include "gaming/client/lobby/ListTypeConstants.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/MyClientTablePanel.h"
#include "gaming/client/lobby/filter/FilterWindow.h"
#include "gaming/client/lobby/mygames/MyGamesMgr.h"
#include "gaming/client/lobby/quickstart/QuickStartPanel.h"
#include "gaming/client/lobby/tournament/TournamentDetailsWindow.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/TableDefinitions.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

using L = ListTypeConstants;
using K = LobbyFlashPanel::ListKind;
using T = TableConstants;

// Shared by the grid of all hold'em games and the filtered one, so the two ask for the same list
// types.
const std::vector<std::string> HOLDEM{L::TEXAS_HOLDEM_NO_LIMIT, L::TEXAS_HOLDEM_FIXED_LIMIT,
                                      L::TEXAS_HOLDEM_POT_LIMIT};
const std::vector<std::string> SCHEDULED{L::TOURNAMENT_SCHEDULED_REGULAR, L::TOURNAMENT_SCHEDULED_SATELLITE,
                                         L::TOURNAMENT_SCHEDULED_SPECIAL};
// The custom list type is not among these, so its games are in their own grid and not in the one
// for all sit-and-go tournaments.
const std::vector<std::string> SITNGO{L::TOURNAMENT_SITNGO_REGULAR, L::TOURNAMENT_SITNGO_SATELLITE,
                                      L::TOURNAMENT_SITNGO_HEADSUP};

}  // namespace

// The table that drives this file. An entry holds the grid's name, its table id, the words the
// movie sends to show it, the list types it loads, its kind and a flag. createTables makes the
// grids from it, showHideGrid finds them by their words, and the filter methods walk it. A new
// grid needs an id and words that no other entry uses, as both searches stop at the first match.
const std::vector<LobbyFlashPanel::GridPlan>& LobbyFlashPanel::gridPlans() {
    // Built once, on the first call, and the language makes other threads wait for that. It must
    // stay unchanged afterwards, because planOf hands out pointers into it.
    static const std::vector<GridPlan> plans{
        {"pokerHoldemNoLimitTable",
         T::LOBBY_POKERTABLES_HOLDEM_NL_ID,
         "gamelist,texas,nolimit",
         {L::TEXAS_HOLDEM_NO_LIMIT},
         K::RING,
         true},
        {"pokerHoldemPotLimitTable",
         T::LOBBY_POKERTABLES_HOLDEM_PL_ID,
         "gamelist,texas,potlimit",
         {L::TEXAS_HOLDEM_POT_LIMIT},
         K::RING,
         true},
        {"pokerHoldemFixedLimitTable",
         T::LOBBY_POKERTABLES_HOLDEM_FL_ID,
         "gamelist,texas,limit",
         {L::TEXAS_HOLDEM_FIXED_LIMIT},
         K::RING,
         true},
        {"pokerHoldemAllTable", T::LOBBY_POKERTABLES_HOLDEM_ALL_ID, "gamelist,texas,all", HOLDEM, K::RING,
         true},
        {"pokerHoldemFilteredTable", T::LOBBY_POKERTABLES_HOLDEM_FILTERED_ID, "gamelist,texas,filter", HOLDEM,
         K::RING, true},
        {"pokerOmahaTable", T::LOBBY_POKERTABLES_OMAHA_ID, "gamelist,omaha,omaha", {L::OMAHA}, K::RING, true},
        {"pokerOmahaHiLoTable",
         T::LOBBY_POKERTABLES_OMAHA_HILO_ID,
         "gamelist,omaha,omahahilo",
         {L::OMAHA_HILO},
         K::RING,
         true},
        {"pokerOmahaFilteredTable",
         T::LOBBY_POKERTABLES_OMAHA_FILTERED_ID,
         "gamelist,omaha,filter",
         {L::OMAHA, L::OMAHA_HILO},
         K::RING,
         true},
        {"pokerSevenCardStudTable",
         T::LOBBY_POKERTABLES_SEVEN_CARD_STUD_ID,
         "gamelist,stud,7card",
         {L::SEVEN_CARD_STUD},
         K::RING,
         true},
        {"pokerSevenCardStudHiLoTable",
         T::LOBBY_POKERTABLES_SEVEN_CARD_STUD_HILO_ID,
         "gamelist,stud,7cardhilo",
         {L::SEVEN_CARD_STUD_HILO},
         K::RING,
         true},
        {"pokerRazzTable", T::LOBBY_POKERTABLES_RAZZ_ID, "gamelist,stud,razz", {L::RAZZ}, K::RING, true},
        {"pokerFiveCardStudTable",
         T::LOBBY_POKERTABLES_FIVE_CARD_STUD_ID,
         "gamelist,stud,5card",
         {L::FIVE_CARD_STUD},
         K::RING,
         true},
        {"pokerStudFilteredTable",
         T::LOBBY_POKERTABLES_STUD_FILTERED_ID,
         "gamelist,stud,filter",
         {L::SEVEN_CARD_STUD, L::SEVEN_CARD_STUD_HILO, L::RAZZ, L::FIVE_CARD_STUD},
         K::RING,
         true},
        {"pokerFiveCardDrawTable",
         T::LOBBY_POKERTABLES_FIVE_CARD_DRAW_ID,
         "gamelist,draw,5card",
         {L::FIVE_CARD_DRAW},
         K::RING,
         true},
        {"pokerTripleDrawTable",
         T::LOBBY_POKERTABLES_TRIPLE_DRAW_ID,
         "gamelist,draw,triple",
         {L::TRIPLE_DRAW},
         K::RING,
         true},
        {"pokerBadugiTable",
         T::LOBBY_POKERTABLES_BADUGI_ID,
         "gamelist,draw,badugi",
         {L::BADUGI},
         K::RING,
         true},
        {"pokerMixedTable", T::LOBBY_POKERTABLES_MIXED_ID, "gamelist,draw,mixed", {L::MIXED}, K::RING, true},
        {"pokerDrawFilteredTable",
         T::LOBBY_POKERTABLES_DRAW_FILTERED_ID,
         "gamelist,draw,filter",
         {L::FIVE_CARD_DRAW, L::TRIPLE_DRAW, L::BADUGI, L::MIXED},
         K::RING,
         true},
        {"pokerCustomGamesTable",
         T::LOBBY_POKERTABLES_CUSTOM_GAMES_ID,
         "gamelist,custom,games",
         {L::CUSTOM},
         K::RING,
         false},
        {"pokerCustomFilteredTable",
         T::LOBBY_POKERTABLES_CUSTOM_FILTERED_ID,
         "gamelist,custom,filter",
         {L::CUSTOM},
         K::RING,
         false},
        {"tournamentScheduledAllTable", T::LOBBY_TOURNAMENT_SCHEDULED_ALL_ID, "tournament,scheduled,all",
         SCHEDULED, K::SCHEDULED, true},
        {"tournamentScheduledRegularTable",
         T::LOBBY_TOURNAMENT_SCHEDULED_REGULAR_ID,
         "tournament,scheduled,regular",
         {L::TOURNAMENT_SCHEDULED_REGULAR},
         K::SCHEDULED,
         true},
        {"tournamentScheduledSatelliteTable",
         T::LOBBY_TOURNAMENT_SCHEDULED_SATELLITE_ID,
         "tournament,scheduled,satellite",
         {L::TOURNAMENT_SCHEDULED_SATELLITE},
         K::SCHEDULED,
         true},
        {"tournamentScheduledSpecialTable",
         T::LOBBY_TOURNAMENT_SCHEDULED_SPECIAL_ID,
         "tournament,scheduled,special",
         {L::TOURNAMENT_SCHEDULED_SPECIAL},
         K::SCHEDULED,
         false},
        {"tournamentScheduledFilteredTable", T::LOBBY_TOURNAMENT_SCHEDULED_FILTERED_ID,
         "tournament,scheduled,filter", SCHEDULED, K::SCHEDULED, true},
        {"tournamentSitNGoAllTable", T::LOBBY_TOURNAMENT_SITNGO_ALL_ID, "tournament,sitngo,all", SITNGO,
         K::SITNGO, true},
        {"tournamentSitNGoHeadsUpTable",
         T::LOBBY_TOURNAMENT_SITNGO_HEADSUP_ID,
         "tournament,sitngo,headsup",
         {L::TOURNAMENT_SITNGO_HEADSUP},
         K::SITNGO,
         true},
        {"tournamentSitNGoSatelliteTable",
         T::LOBBY_TOURNAMENT_SITNGO_SATELLITE_ID,
         "tournament,sitngo,satellite",
         {L::TOURNAMENT_SITNGO_SATELLITE},
         K::SITNGO,
         true},
        {"tournamentSitNGoCustomTable",
         T::LOBBY_TOURNAMENT_SITNGO_CUSTOM_ID,
         "tournament,sitngo,custom",
         {L::TOURNAMENT_SITNGO_CUSTOM},
         K::SITNGO,
         false},
        {"tournamentSitNGoFilteredTable", T::LOBBY_TOURNAMENT_SITNGO_FILTERED_ID, "tournament,sitngo,filter",
         SITNGO, K::SITNGO, true},
        {"tournamentSatelliteScheduledTable",
         T::LOBBY_TOURNAMENT_SATELLITE_SCHEDULED_ID,
         "tournament,satellite,scheduled",
         {L::TOURNAMENT_SCHEDULED_SATELLITE},
         K::SCHEDULED,
         true},
        {"tournamentSatelliteSitNGoTable",
         T::LOBBY_TOURNAMENT_SATELLITE_SITNGO_ID,
         "tournament,satellite,sitngo",
         {L::TOURNAMENT_SITNGO_SATELLITE},
         K::SITNGO,
         true},
        {"tournamentPrivateScheduledTable",
         T::LOBBY_TOURNAMENT_PRIVATE_SCHEDULED_ID,
         "tournament,private,scheduled",
         {L::TOURNAMENT_PRIVATE_SCHEDULED},
         K::SCHEDULED,
         true},
        {"tournamentPrivateLeagueTable",
         T::LOBBY_TOURNAMENT_PRIVATE_LEAGUE_ID,
         "tournament,private,league",
         {L::TOURNAMENT_PRIVATE_LEAGUE},
         K::SCHEDULED,
         true},
        {"tournamentPrivateSatelliteTable",
         T::LOBBY_TOURNAMENT_PRIVATE_SATELLITE_ID,
         "tournament,private,satellite",
         {L::TOURNAMENT_PRIVATE_SATELLITE},
         K::SCHEDULED,
         true},
        {"tournamentPrivateFilteredTable",
         T::LOBBY_TOURNAMENT_PRIVATE_FILTERED_ID,
         "tournament,private,filter",
         {L::TOURNAMENT_PRIVATE_SATELLITE, L::TOURNAMENT_PRIVATE_LEAGUE, L::TOURNAMENT_PRIVATE_SCHEDULED},
         K::SCHEDULED,
         true},
        {"backgammonTable",
         T::LOBBY_BACKGAMMON_ID,
         "othergames,backgammon",
         {L::BACKGAMMON},
         K::BACKGAMMON,
         true},
    };
    return plans;
}

// The pointer refers to the static plans and stays valid; an id without a plan gives null, which
// callers must test for.
const LobbyFlashPanel::GridPlan* LobbyFlashPanel::planOf(int32_t gridId) {
    for (const GridPlan& plan : gridPlans())
        if (plan.id == gridId) return &plan;
    return nullptr;
}

// Makes the grids, the client table, the player list and the quick-start area over the movie. The
// grids, the player list and the quick-start area start out hidden.
void LobbyFlashPanel::createTables(QWidget* container) {
    // The base size is what the layout was drawn for. Only a maximised lobby with a shell replaces
    // it, so otherwise the resize calls below are given the same size twice.
    int width = BASE_WIDTH, height = BASE_HEIGHT;
    auto lobby = hub ? hub->getLobby() : nullptr;
    QWidget* shell = lobbyShell();
    if (lobby && lobby->isMaximised() && shell) {
        width = shell->width();
        height = shell->height();
    }
    // shared_from_this works only once a shared pointer owns the panel, so this method cannot be
    // called from the constructor.
    std::shared_ptr<FlashPanel> me = shared_from_this();
    // Held until the end, so another thread calling getTable waits and sees either no grids or the
    // finished set.
    std::lock_guard guard(panelLock);
    for (const GridPlan& plan : gridPlans()) {
        auto data = TableDefinitions::getTableData(plan.id);
        // A plan without a table definition gets neither grid nor state. getTable then returns
        // null for it, which is why the loops below test each grid.
        if (!data) continue;
        auto grid = std::make_shared<LobbyTablePanel>(me, hub, container, data, shell);
        grid->resize(BASE_WIDTH, BASE_HEIGHT, width, height);
        // Grids lie over one another in the same container, so they stay hidden until
        // setCurrentTable picks one.
        grid->show(false);
        // Backgammon has a member of its own instead of a place in the map; getTable hides that
        // difference from callers.
        if (plan.id == T::LOBBY_BACKGAMMON_ID) {
            backgammonTable = grid;
        } else {
            grids[plan.id] = grid;
        }
        // The state is kept under the grid's id for backgammon too, although its grid is not in
        // the map.
        gridStates[plan.id] = std::make_shared<GridState>();
    }
    myClientTable = std::make_shared<MyClientTablePanel>(me, hub, shell, container, width, height);
    // Must follow the line above, since the list handed over belongs to the client table made
    // there.
    MyGamesMgr::init(myClientTable->getMyGamesList());
    playerList = std::make_shared<GamePlayerTablePanel>(
        me, hub, container, TableDefinitions::getTableData(T::LOBBY_GAME_PLAYERS_ID), shell);
    playerList->resize(BASE_WIDTH, BASE_HEIGHT, width, height);
    playerList->show(false);
    // This area gets a weak pointer to the panel, where the grids and lists above get the shared
    // one.
    quickStart = std::make_shared<QuickStartPanel>(weak_from_this(), hub, container);
    quickStart->resize(BASE_WIDTH, BASE_HEIGHT, width, height);
    // The area's widget can be null, so it is tested before being hidden.
    if (QWidget* area = quickStart->getPanel()) area->hide();
}

// Gives a copy of the shared pointer taken under the lock, so the grid stays alive for the caller
// after the lock is released. An unknown id, or a grid that was never made, gives null.
std::shared_ptr<LobbyTablePanel> LobbyFlashPanel::getTable(int32_t gridId) const {
    std::lock_guard guard(panelLock);
    if (gridId == T::LOBBY_BACKGAMMON_ID) return backgammonTable;
    auto found = grids.find(gridId);
    return found == grids.end() ? nullptr : found->second;
}

std::shared_ptr<LobbyTablePanel> LobbyFlashPanel::getCurrentTable() const {
    std::lock_guard guard(panelLock);
    return currentTable;
}

// Carries out the movie's commands for showing and hiding grids. The order is: hiding or news, the
// planned grids, the casino pages, then backgammon. A command that matches none of them changes
// nothing, and the first parameter is not used.
void LobbyFlashPanel::showHideGrid(const std::optional<std::string>&, const std::string& command) {
    static const std::string SHOWGRID = "system action showgrid ";
    // Hiding is matched by its beginning, so words may follow it, while the news command must
    // match exactly. Both leave no current grid.
    if (command.starts_with("system action hidegrid") || command == SHOWGRID + "news") {
        setCurrentTable(nullptr);
        setExtraTableDisplay(true, false, false, true);
        showPlayersAndContacts();
        return;
    }
    if (command.starts_with(SHOWGRID)) {
        // What follows the prefix must equal a plan's words: "system action showgrid
        // gamelist,texas,all" leaves "gamelist,texas,all".
        const std::string words = command.substr(SHOWGRID.size());
        for (const GridPlan& plan : gridPlans()) {
            // Backgammon has a plan too but is passed over here, because its branch at the end
            // first checks whether the game is still downloading.
            if (plan.id == T::LOBBY_BACKGAMMON_ID || words != plan.words) continue;
            // The hub keeps tab names with bars, so "gamelist,texas,all" is stored as
            // "gamelist|texas|all".
            const std::string key = StringUtils::replaceAll(words, ",", "|");
            if (hub) {
                // Words that start with gamelist are the ring games. The other plans reaching this
                // point all start with tournament and set the other tab.
                if (words.starts_with("gamelist")) {
                    hub->setActiveLobbyPokerTab(key);
                } else {
                    hub->setActiveLobbyTournamentTab(key);
                }
            }
            // If the grid was not made, getTable gives null: the refresh is skipped and the former
            // grid is hidden with nothing in its place.
            refreshAndSetCurrentTable(getTable(plan.id));
            // A grid listed a moment ago is shown with the rows it has, without a new listing.
            LogMgr::writeToLog("Lobby grid " + std::to_string(plan.id) + " shown");
            setExtraTableDisplay(true, true, false, false);
            showPlayersAndContacts();
            return;
        }
    }
    // Pages that have no grid here, each with the tab name the hub stores for it.
    static const std::vector<std::pair<std::string, std::string>> casinoPages{
        {"othergames,casino", "othergames|casino"},
        {"othergames,videopoker,jacks", "othergames|videopoker|jacks"},
        {"othergames,videopoker,joker", "othergames|videopoker|joker"},
        {"othergames,videopoker,deuces", "othergames|videopoker|deuces"},
    };
    for (const auto& [words, key] : casinoPages) {
        // Only the beginning has to match, so a command with further words after
        // "othergames,casino" still opens that page.
        if (!command.starts_with(SHOWGRID + words)) continue;
        if (hub) hub->setActiveLobbyTournamentTab(key);
        // These pages have no grid of games, so the one shown before is hidden.
        setCurrentTable(nullptr);
        setExtraTableDisplay(true, true, false, false);
        showPlayersAndContacts();
        refreshGamePlayerList();
        return;
    }
    if (command == SHOWGRID + "othergames,backgammon") {
        // While the game downloads, neither the tab nor the current grid changes; the display
        // around them is still switched below.
        if (!isBackgammonDownloading.load()) {
            if (hub) hub->setActiveLobbyTournamentTab("othergames|backgammon");
            refreshAndSetCurrentTable(getTable(T::LOBBY_BACKGAMMON_ID));
        }
        setExtraTableDisplay(true, true, true, false);
        showPlayersAndContacts();
    }
}

// Keeps at most one grid visible: the former one is hidden before the new one is shown. Null
// leaves none current.
void LobbyFlashPanel::setCurrentTable(std::shared_ptr<LobbyTablePanel> grid) {
    std::lock_guard guard(panelLock);
    // A grid chosen again is not hidden first, which spares it a needless switch off and on.
    if (currentTable && currentTable != grid) currentTable->show(false);
    currentTable = std::move(grid);
    if (currentTable) currentTable->show(true);
}

void LobbyFlashPanel::refreshAndSetCurrentTable(std::shared_ptr<LobbyTablePanel> grid) {
    // Asks for the refresh before the grid is shown, and before the pointer is moved away in the
    // next line. refreshTable is only given a real grid.
    if (grid) refreshTable(grid);
    setCurrentTable(std::move(grid));
}

void LobbyFlashPanel::refreshCurrentTable() {
    // Calls the grid's own refresh, not refreshTable, so it does not go through the latter's
    // handling of grids listed a moment ago.
    if (auto grid = getCurrentTable()) grid->refresh();
}

// Hides everything laid over the movie when the lobby stops being active and brings it back later.
// The current grid stays the current one meanwhile, so the same grid returns.
void LobbyFlashPanel::handleTablesOnActive(bool active) {
    auto grid = getCurrentTable();
    if (active) {
        if (grid) {
            grid->show(true);
            refreshTable(grid);
        }
        showPlayersAndContacts();
        // The details the player had open when a table or the cashier took the window come back.
        if (tournamentDetailsDisplayed.exchange(false) && tournamentDetails &&
            !tournamentDetails->isDisplayed()) {
            // Reached once per hiding: the exchange above reads the mark and clears it in one
            // step, so activating twice does not open the details again.
            tournamentDetails->show(true);
            // Hidden, they were not refreshed: the tournament may have filled or started since.
            tournamentDetails->refreshTournamentDetails();
        }
    } else {
        // Only hidden, not replaced through setCurrentTable, so that activation finds it again.
        if (grid) grid->show(false);
        hidePlayersAndContacts();
        if (tournamentDetails && tournamentDetails->isDisplayed()) {
            // Set only when the details were really open. Details the player had closed are
            // therefore not brought back on activation.
            tournamentDetailsDisplayed = true;
            tournamentDetails->show(false);
        }
    }
}

void LobbyFlashPanel::showFullTables(bool show) {
    // Applies to the ring-game grids alone, whether shown or not, so a grid opened later follows
    // the same setting. Plans without a grid are skipped.
    for (const GridPlan& plan : gridPlans())
        if (LobbyTableUtils::isRingGameTable(plan.id))
            if (auto grid = getTable(plan.id)) grid->showFullTables(show);
}

void LobbyFlashPanel::showPlayMoney(bool show) {
    // No test of the kind here: the choice reaches every grid made, backgammon included.
    for (const GridPlan& plan : gridPlans())
        if (auto grid = getTable(plan.id)) grid->showPlayMoney(show);
}

void LobbyFlashPanel::showEndedStatus(bool show) {
    // The counterpart of showFullTables for tournaments: grids of other kinds have no change made
    // to them.
    for (const GridPlan& plan : gridPlans())
        if (LobbyTableUtils::isTournamentTable(plan.id))
            if (auto grid = getTable(plan.id)) grid->showEndedGames(show);
}

// Marks the selected row of the current grid as sticky. Without a visible grid or a selection it
// does nothing.
void LobbyFlashPanel::stickRow() {
    auto grid = getCurrentTable();
    if (!grid || !grid->isTableVisible()) return;
    auto selection = grid->getCurrentSelection();
    if (!selection) return;
    // The mark is kept by the row's key and not by its position, which can change when the grid is
    // listed anew.
    grid->addStickyRowKey(selection->getKey());
    // The refresh comes after the key is added, so that it already takes the new mark into
    // account.
    grid->refresh();
}

void LobbyFlashPanel::unStickRow() {
    auto grid = getCurrentTable();
    if (!grid || !grid->isTableVisible()) return;
    auto selection = grid->getCurrentSelection();
    if (!selection) return;
    // Undoes stickRow for the row selected now, using the same key, so the player must select that
    // row first.
    grid->removeStickyRowKey(selection->getKey());
    grid->refresh();
}

void LobbyFlashPanel::openTableFilter() {
    // Posted as a UI task because it opens a window. The current grid is read when the task runs,
    // so a tab changed in the meantime is the one filtered.
    postUI("Lobby openTableFilter", [](LobbyFlashPanel& panel) {
        auto grid = panel.getCurrentTable();
        if (!grid) return;
        // The window shares ownership of the grid, or at least is given the shared pointer held
        // here, so the grid cannot vanish while open() runs even if another becomes current.
        FilterWindow window(panel.hub, panel.lobbyShell(), grid);
        window.open();
    });
}

}  // namespace gaming::client
