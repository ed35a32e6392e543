// After login, the games the player is in are taken up again: tables are watched again and
// tournaments are shown in the lobby.

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/event/ClientEvent.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameInstanceConstants.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/mygames/LobbyGameActions.h"
#include "gaming/client/messaging/GameListMgr.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

// Takes up one game again. The work is wrapped in a task and handed to processAfterResourceUpdate,
// so the panel is made only once the game's files are up to date; the call itself returns earlier.
void GameProcessor::updatePlayer(int64_t instanceId, int32_t serverId, int32_t gameTypeId,
                                 const std::optional<std::string>& status, const std::string& viewType,
                                 int32_t windowMode, int32_t layoutMode) {
    const GameType* type = getGameTypeForID(gameTypeId);
    std::weak_ptr<GameProcessor> weak = weak_from_this();
    // The ids and strings are copied, since the task can run long after the caller's arguments are
    // gone. Members are reached only through self, so the task does not keep the processor alive.
    auto task = ClientRunnable::make("GameProcessor updatePlayer", [=] {
        auto self = weak.lock();
        if (!self) return;
        // A missing status compares unequal to "A" and so takes the table branch below.
        if (status == "A") {
            // Only waiting for a seat: the server tells of the waiting-list entry.
            self->sendUpdatePlayer(instanceId, serverId, false, std::nullopt);
        } else {
            // Tested again here although recover has tested it already: the table may have been
            // opened between queuing and running. The result of initGameWindow is not needed,
            // because the watching update goes out whether or not a panel was made.
            auto windows = WindowMgr::getInstance();
            if (!windows || !windows->findFlashPanelWindow(instanceId))
                self->initGameWindow(instanceId, serverId, type, viewType, std::nullopt, true, windowMode,
                                     layoutMode);
            self->sendUpdatePlayer(instanceId, serverId, true, std::nullopt);
        }
        if (auto lobby = self->lobbyActions()) lobby->refreshMyGames();
    });
    // Must come before the type is dereferenced below. The task is dropped without running, so the
    // server is not asked about this game, unlike in joinGame, which still sends its join without
    // a type.
    if (!type) {
        LogMgr::writeToLog("Recovered game of unknown type " + std::to_string(gameTypeId) + " skipped");
        return;
    }
    processAfterResourceUpdate(*type, std::move(task));
}

// Hands recover to a thread of its own. The locked pointer keeps the processor alive until recover
// has finished, and a standard exception ends in the log instead of leaving the thread.
void GameProcessor::recoverUserSessions() {
    std::weak_ptr<GameProcessor> weak = weak_from_this();
    ClientThread::startNew(RECOVERY_THREAD_NAME, hub, [weak] {
        auto self = weak.lock();
        if (!self) return;
        try {
            self->recover();
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    });
}

// Walks the player's game list and sorts each entry into table or tournament. It does nothing
// until the lobby panel has finished starting. Getting past that test also proves hub is set,
// which is why hub is used below without another check.
void GameProcessor::recover() {
    std::shared_ptr<LobbyWindow> lobby = hub ? hub->getLobby() : nullptr;
    std::shared_ptr<LobbyFlashPanel> panel = lobby ? lobby->getLobbyFlashPanel() : nullptr;
    if (!panel || !panel->initDone()) return;
    // Sent before the list and user are tested, so listeners hear of it even when there is nothing
    // to recover.
    if (ClientEventMgr* bus = ClientEventMgr::getInstance())
        bus->createEvent(ClientEvent(ClientEventType::UPDATE_PLAYER, 0));

    std::shared_ptr<GameListMgr> list = GameListMgr::getInstance();
    std::shared_ptr<const User> user = hub->getUser();
    if (!list || !user) return;
    // A missing nickname is looked up as an empty name, and a missing list becomes an empty one,
    // so the loop simply does not run.
    auto games = list->getUserGames(user->getNickName().value_or(""));
    std::shared_ptr<WindowMgr> windows = WindowMgr::getInstance();
    // Without a window manager both modes are passed on as -1.
    const int32_t windowMode = windows ? windows->getWindowMode() : -1;
    const int32_t layoutMode = windows ? windows->getLayoutMode() : -1;
    for (const MyGameListData& game : games.value_or(std::vector<MyGameListData>{})) {
        // The instance id decides the kind. An entry with id 512 is a table and goes to
        // updatePlayer unless a window already shows it. An entry with id 0 is a tournament, shown
        // as registered or as being played according to its status.
        if (game.instanceID != 0) {
            // A table played at is listed under its name; a waited-for one when its stakes come,
            // and a watched one is no game of the player's.
            if (game.status == GameInstanceConstants::PLAYER_STATUS_PLAYING)
                panel->playGame(game.instanceID, game.gameName, game.serverID,
                                getGameTypeForID(game.gameTypeID), &GameStatusType::PLAYING);
            if (!windows || !windows->findFlashPanelWindow(game.instanceID))
                updatePlayer(game.instanceID, game.serverID, game.gameTypeID, game.status, "0", windowMode,
                             layoutMode);
        } else if (game.status == REGISTERING_STATUS) {
            panel->registerTournament(game.tournamentInstanceId, game.gameNumber, game.serverID,
                                      game.gameName);
        } else {
            panel->playTournament(game.tournamentInstanceId, game.gameNumber, game.serverID, game.gameName);
        }
    }
    // One refresh covers the entries handled in this loop; the queued updatePlayer tasks each ask
    // for their own when they run.
    panel->refreshMyGames();
}

}  // namespace gaming::client
