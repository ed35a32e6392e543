// The lobby panel's opening of tables: a double-clicked row, the movie's
// open button, a private table's password and the joining indication.
#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/MyClientTablePanel.h"
#include "gaming/client/lobby/RingGameKeyData.h"
#include "gaming/client/lobby/backgammon/BackgammonGameKeyData.h"
#include "gaming/client/lobby/joining/JoiningWindow.h"
#include "gaming/client/lobby/mygames/MyGamesKeyData.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/tournament/TournamentKeyData.h"
#include "gaming/client/notification/NotificationHub.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

namespace {

using T = TableConstants;

}  // namespace

// Turns a choice made in the lobby into a request to join a table. A double-click is routed by
// grid: a ring or backgammon row passes through handleOpenTable, openTable and openPrivateOrJoin
// before it reaches joinSelectedGame, which hands the join to a ClientThread. The player's own
// games and tournament tables call joinSelectedGame directly, with no password and without the
// login and table-limit steps. The joining box is apart from this path: showJoining and
// hideJoining share one joinWindow and touch it only inside tasks given to GameClient::runAsAsync.
void LobbyFlashPanel::tableItemDoubleClicked(int32_t gridId, const std::shared_ptr<TableKeyData>& key) {
    auto mgr = WindowMgr::getInstance();
    // Without a window manager both modes are -1, and that value travels unchanged down to
    // GameProcessor::joinGame.
    const int windowMode = mgr ? mgr->getWindowMode() : -1;
    const int layoutMode = mgr ? mgr->getLayoutMode() : -1;
    if (gridId == T::LOBBY_MY_GAMES_ID) {
        gotoMyGamesTable();
    } else if (LobbyTableUtils::isRingGameTable(gridId) || LobbyTableUtils::isBackgammon(gridId)) {
        // handleOpenTable asks maxGamesOpen again, so a caller that goes straight to it is held to
        // the same limit.
        if (!maxGamesOpen()) handleOpenTable(windowMode, layoutMode);
    } else if (gridId == T::LOBBY_TAGGED_PLAYERS_ID) {
        listTaggedPlayerTables();
    } else if (LobbyTableUtils::isTournamentTable(gridId)) {
        // The cast gives null for a null key as well as for another row type, and the double-click
        // then does nothing.
        if (auto tournament = std::dynamic_pointer_cast<TournamentKeyData>(key))
            displayTournamentDetails(*tournament);
    }
}

// The gate before a table is opened: first a hub with a logged-in user, then room for one more
// table. The modes are only passed on.
void LobbyFlashPanel::handleOpenTable(int windowMode, int layoutMode) {
    try {
        if (!hub || !hub->getUser() || !hub->isLoggedIn()) {
            showLobbyMessage("00141", "00374");
            // The attempt ends here, so the hub's joining state is cleared with it. A missing hub
            // is one of the ways into this branch, hence the test.
            if (hub) hub->clearJoining();
            return;
        }
        if (maxGamesOpen()) return;
        openTable(windowMode, layoutMode);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        showLobbyError("00374");
        if (hub) hub->clearJoining();
    }
}

// Opens the row that the current grid reports as selected; the key given to tableItemDoubleClicked
// is not passed this far. A ring row is recognised by the type of its key, a backgammon row by the
// id of its grid. Any other selection falls through and opens nothing.
void LobbyFlashPanel::openTable(int windowMode, int layoutMode) {
    try {
        auto grid = getCurrentTable();
        auto selected = grid ? grid->getCurrentlySelectedItem() : nullptr;
        if (!selected) {
            showLobbyMessage("00142", "00380");
            if (hub) hub->clearJoining();
            return;
        }
        std::shared_ptr<ClientOptionsData> opts = options();
        const std::optional<std::string> viewType = opts ? opts->getDefaultPokerViewType() : std::nullopt;
        if (auto ring = std::dynamic_pointer_cast<RingGameKeyData>(selected)) {
            const GameType* type = GameType::fromID(ring->getGameTypeId());
            // A ring row needs positive instance and server ids and a game type known to
            // GameType::fromID. An instance id of 0, for example, ends in the message and no join
            // is started.
            if (ring->getGameInstanceId() <= 0 || ring->getGameServerId() <= 0 || !type) {
                showLobbyMessage("00141", "00374");
                if (hub) hub->clearJoining();
                return;
            }
            openPrivateOrJoin(ring->getGameInstanceId(), ring->getGameServerId(), type, viewType,
                              ring->isPrivateGame(), windowMode, layoutMode);
        } else if (grid->getTableId() == T::LOBBY_BACKGAMMON_ID) {
            // A backgammon row's ids are read from the text of its key, instance first and server
            // second: "5012|7|x" gives instance 5012 on server 7. A field that is absent or not a
            // number leaves its id empty, and the throw below takes the row to the catch at the
            // end, which logs it and shows the error.
            const StringUtils::Pieces fields = StringUtils::split(selected->getKey(), "|");
            auto instanceId =
                fields.size() > 0 && fields[0] ? NumberUtils::tryParseLong(*fields[0]) : std::nullopt;
            auto serverId =
                fields.size() > 1 && fields[1] ? NumberUtils::tryParseInt(*fields[1]) : std::nullopt;
            if (!instanceId || !serverId)
                throw std::invalid_argument("Backgammon row without a game: " + selected->getKey());
            auto bg = std::dynamic_pointer_cast<BackgammonGameKeyData>(selected);
            // Backgammon gets the fixed view type "0", since the player's default taken from the
            // options is a poker setting.
            openPrivateOrJoin(*instanceId, *serverId, &GameType::BACKGAMMON, "0", bg && bg->isPrivateGame(),
                              windowMode, layoutMode);
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        showLobbyError("00374");
    }
}

// A public game is joined at once with no password. For a private one, a table that is already
// open is brought forward, and only otherwise is the player asked for the password.
void LobbyFlashPanel::openPrivateOrJoin(int64_t instanceId, int32_t serverId, const GameType* type,
                                        const std::optional<std::string>& viewType, bool privateGame,
                                        int windowMode, int layoutMode) {
    if (!privateGame) {
        joinSelectedGame(instanceId, serverId, type, viewType, std::nullopt, windowMode, layoutMode);
        return;
    }
    auto mgr = WindowMgr::getInstance();
    // This look comes before the prompt so that a player who already has the table open is not
    // asked for its password again. The return stands outside the inner test, so a panel found
    // without its window does not lead to a second join either.
    if (mgr && mgr->findFlashPanel(instanceId)) {
        if (auto window = mgr->findFlashPanelWindow(instanceId)) {
            window->activateExtension(instanceId);
            window->signalActive();
        }
        return;
    }
    std::optional<std::string> password = promptForPassword(lobbyShell());
    // Only a missing value counts as giving up. An empty string is still a value and would go on
    // to joinSelectedGame as the password.
    if (!password) {
        if (hub) hub->clearJoining();
        return;
    }
    joinSelectedGame(instanceId, serverId, type, viewType, password, windowMode, layoutMode);
}

// Runs joinGame on a ClientThread, so a failure cannot reach the caller as an exception; the job's
// own catch logs it and shows it on the panel. The arguments are copied into the job, but gameType
// is copied as a bare pointer, so the GameType it points to must outlive the job.
void LobbyFlashPanel::joinSelectedGame(int64_t instanceId, int32_t serverId, const GameType* gameType,
                                       const std::optional<std::string>& viewType,
                                       const std::optional<std::string>& password, int windowMode,
                                       int layoutMode) {
    // The job holds the panel weakly and does not keep it alive. If the panel has gone the join is
    // still made, and only the error message has nowhere to appear.
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    ClientThread::startNew(
        "LobbyFlashPabel (joinSelectedGame)", hub,
        [weak, instanceId, serverId, gameType, viewType, password, windowMode, layoutMode] {
            try {
                auto games = GameProcessor::getInstance();
                // Throwing sends a missing processor through the same logging and error message as
                // a failed join.
                if (!games) throw std::runtime_error("No game processor to join a game");
                games->joinGame(instanceId, serverId, gameType, viewType, password, windowMode, layoutMode);
            } catch (const std::exception& e) {
                LogMgr::writeToLog(e);
                if (auto panel = std::static_pointer_cast<LobbyFlashPanel>(weak.lock()))
                    panel->showLobbyError("00374");
            }
        });
}

void LobbyFlashPanel::gotoMyGamesTable() {
    try {
        auto game = myClientTable ? myClientTable->getCurrentlySelectedGame() : nullptr;
        // With nothing selected the first row stands in, so the player can go to his game without
        // picking it. The message below appears only if that yields no game either.
        if (!game && myClientTable) game = myClientTable->getGameAt(0);
        if (!game) {
            showLobbyMessage("00141", "00380");
            return;
        }
        auto mine = std::dynamic_pointer_cast<MyGamesKeyData>(game);
        if (!mine) return;
        if (mine->isTournament()) {
            // The tournament's details window belongs to the tournaments.
            if (hub && hub->getNotificationHub()) hub->getNotificationHub()->displayTournamentDetails(*mine);
            return;
        }
        std::shared_ptr<ClientOptionsData> opts = options();
        auto mgr = WindowMgr::getInstance();
        joinSelectedGame(mine->getInstanceId(), mine->getGameServerId(), mine->getGameType(),
                         opts ? opts->getDefaultPokerViewType() : std::nullopt, std::nullopt,
                         mgr ? mgr->getWindowMode() : -1, mgr ? mgr->getLayoutMode() : -1);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

// Does what gotoMyGamesTable does for a game that is not a tournament, but with ids supplied by
// the caller. The catch here covers only the steps up to starting the job; a failed join is
// handled inside joinSelectedGame's job.
void LobbyFlashPanel::gotoMyTournamentTable(int64_t instanceId, int32_t serverId, const GameType* gameType) {
    try {
        std::shared_ptr<ClientOptionsData> opts = options();
        auto mgr = WindowMgr::getInstance();
        joinSelectedGame(instanceId, serverId, gameType,
                         opts ? opts->getDefaultPokerViewType() : std::nullopt, std::nullopt,
                         mgr ? mgr->getWindowMode() : -1, mgr ? mgr->getLayoutMode() : -1);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

// Goes to GameProcessor, unlike the overload that takes only an instance id, which updates the
// player's own games in MyGamesMgr and the player list.
void LobbyFlashPanel::leaveGame(int64_t instanceId, int32_t serverId) {
    if (auto games = GameProcessor::getInstance()) games->leaveGame(instanceId, serverId);
}

// The panel is looked up when the task runs, not when it is requested, so a panel destroyed or
// disposed in between shows no box.
void LobbyFlashPanel::showJoining() {
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    GameClient::runAsAsync("Lobby showJoining", [weak] {
        auto panel = std::static_pointer_cast<LobbyFlashPanel>(weak.lock());
        if (!panel || panel->isDisposed()) return;
        try {
            // One box serves every join.
            if (!panel->joinWindow)
                panel->joinWindow =
                    std::make_unique<JoiningWindow>(panel->lobbyShell(), JoiningWindow::JOINING_WINDOW);
            panel->joinWindow->open(panel->hub);
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
            panel->showLobbyError("00374");
            // If open fails, the box may already exist in joinWindow, so it is closed by the usual
            // route.
            panel->hideJoining();
        }
    });
}

// Closes the box but leaves the object in joinWindow, ready for the next showJoining. Unlike
// showJoining it does not ask isDisposed, so a box can still be closed on a disposed panel that is
// alive. If no box was ever made there is nothing to do.
void LobbyFlashPanel::hideJoining() {
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    GameClient::runAsAsync("Lobby hideJoining", [weak] {
        auto panel = std::static_pointer_cast<LobbyFlashPanel>(weak.lock());
        if (!panel) return;
        try {
            if (panel->joinWindow) panel->joinWindow->close();
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    });
}

}  // namespace gaming::client
