// The lobby panel's listings: asking the game-list servers for a grid's
// games and showing the newest answer.
#include <iostream>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/messaging/GameListMgr.h"
#include "gaming/client/utils/DateUtils.h"

namespace gaming::client {

// Fetches the games of a grid on a ClientThread and shows an answer only if it is newer than the
// one on display. refreshTable finds the grid's plan, and refreshLobbyTable stamps the grid, draws
// a generation number and starts the fetch. The job hands the reply to applyListing, which parses
// it by kind and repopulates the grid. The generation numbers live in gridStates under
// listingLock: started counts the requests made and shown holds the one on display.
void LobbyFlashPanel::refreshTable(const std::shared_ptr<LobbyTablePanel>& grid) {
    if (!grid) return;
    const GridPlan* plan = planOf(grid->getTableId());
    if (!plan) return;
    refreshLobbyTable(plan->name, grid, plan->categories, plan->kind == ListKind::SCHEDULED,
                      plan->kind == ListKind::SITNGO, plan->community, plan->kind == ListKind::BACKGAMMON);
}

// Numbers are counted separately for each grid, so a request for one grid never outdates a list of
// another. The state is created on first use, here or in applyListing, whichever comes first.
uint64_t LobbyFlashPanel::nextGeneration(int32_t gridId) {
    std::lock_guard guard(listingLock);
    auto& state = gridStates[gridId];
    if (!state) state = std::make_shared<GridState>();
    return ++state->started;
}

void LobbyFlashPanel::refreshLobbyTable(const std::string& name, const std::shared_ptr<LobbyTablePanel>& grid,
                                        const std::vector<std::string>& categories, bool tournament,
                                        bool sitngo, bool, bool backgammon) {
    if (!grid || categories.empty()) return;
    const int64_t now = DateUtils::nowMillis();
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    // Inside the refresh interval only the player list is fetched. With an interval of 30000 ms
    // and a last update at 100000, a call at 120000 stops here, while one at 130000 fetches the
    // games again.
    if (now < grid->getLastUpdated() + getGameListRefresh()) {
        ClientThread::startNew("RefreshGamePlayerList (" + name + ")", hub, [weak] {
            if (auto panel = std::static_pointer_cast<LobbyFlashPanel>(weak.lock()))
                panel->refreshGamePlayerList();
        });
        return;
    }
    // Stamped before the fetch rather than after it, so that further calls made while it runs fall
    // inside the interval and do not start fetches of their own.
    grid->setLastUpdated(now);
    // Drawn before the thread starts, so the numbers follow the order of the requests and not the
    // order in which the threads get to run.
    const uint64_t generation = nextGeneration(grid->getTableId());
    const ListKind kind = backgammon   ? ListKind::BACKGAMMON
                          : tournament ? ListKind::SCHEDULED
                          : sitngo     ? ListKind::SITNGO
                                       : ListKind::RING;
    std::shared_ptr<const User> user = hub ? hub->getUser() : nullptr;
    // The user's casino comes first, then the hub's, then 0. The ids are read before the job
    // starts, so it uses the values that held at the time of the request.
    const int32_t casinoId = user ? user->getCasinoId() : (hub ? hub->getCasinoId() : 0);
    const int32_t classId = hub ? hub->getClassId() : 0;
    ClientThread::startNew(
        "RefreshTable (" + name + ")", hub, [weak, grid, categories, kind, generation, casinoId, classId] {
            try {
                auto lists = GameListMgr::getInstance();
                if (!lists) return;
                const std::optional<std::string> listing =
                    kind == ListKind::BACKGAMMON ? lists->getBackgammonList(casinoId, classId, categories)
                                                 : lists->getGameList(casinoId, classId, categories);
                auto panel = std::static_pointer_cast<LobbyFlashPanel>(weak.lock());
                if (!panel) return;
                // The player list follows only a listing that was really shown; a dropped or
                // unparsed one leaves it alone.
                if (panel->applyListing(grid, generation, listing, kind)) panel->refreshGamePlayerList();
            } catch (const std::exception& e) {
                LogMgr::writeToLog(e);
            }
        });
}

// Returns true only when the rows were put on the grid.
bool LobbyFlashPanel::applyListing(const std::shared_ptr<LobbyTablePanel>& grid, uint64_t generation,
                                   const std::optional<std::string>& listing, ListKind kind) {
    if (!grid) return false;
    std::optional<LobbyTableUtils::Rows> rows;
    switch (kind) {
        case ListKind::BACKGAMMON:
            rows = LobbyTableUtils::parseLobbyBackgammonListing(this, listing);
            break;
        case ListKind::SCHEDULED:
            rows = LobbyTableUtils::parseLobbyTournamentListing(this, listing, false);
            break;
        case ListKind::SITNGO:
            rows = LobbyTableUtils::parseLobbyTournamentListing(this, listing, true);
            break;
        case ListKind::RING:
            rows = LobbyTableUtils::parseLobbyRingGameListing(listing, this);
            break;
    }
    // No value means there is no list to show, so the grid keeps its rows and shown stays where it
    // is. That differs from a list with no rows, which goes on and empties the grid.
    if (!rows) return false;
    std::shared_ptr<ClientOptionsData> opts = options();
    // Held from the check until the rows are in the grid. Otherwise generation 4 could pass the
    // check, wait while 5 is shown, and then overwrite it. Parsing is done before this point and
    // so does not hold up other listings.
    std::lock_guard guard(listingLock);
    auto& state = gridStates[grid->getTableId()];
    if (!state) state = std::make_shared<GridState>();
    // Fetches may overlap and end in any order: a list older than the one
    // shown would take the newer rows away.
    if (generation <= state->shown) {
        LogMgr::writeToLog("Lobby: an older list of grid " + std::to_string(grid->getTableId()) +
                           " arrived after a newer one and was dropped");
        return false;
    }
    state->shown = generation;
    LogMgr::writeToLog("Lobby grid " + std::to_string(grid->getTableId()) + " listed " +
                       std::to_string(rows->size()) + " rows");
    // Without options the grid shows play money and leaves out ended and full tables.
    grid->repopulate(std::make_shared<const LobbyTableUtils::Rows>(std::move(*rows)),
                     opts ? opts->showPlayMoney() : true, opts ? opts->isShowEndedStatus() : false,
                     opts ? opts->showFullTables() : false);
    return true;
}

}  // namespace gaming::client
