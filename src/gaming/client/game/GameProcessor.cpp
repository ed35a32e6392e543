#include "gaming/client/game/GameProcessor.h"

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/messaging/GameListMgr.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

std::shared_ptr<GameProcessor> GameProcessor::getInstance() {
    std::lock_guard lock(instanceLock);
    return instance;
}

void GameProcessor::setInstance(std::shared_ptr<GameProcessor> processor) {
    std::lock_guard lock(instanceLock);
    instance = std::move(processor);
}

void GameProcessor::processGameAdminResponse(const std::shared_ptr<Message>&) {}

void GameProcessor::processGameMessage(const std::shared_ptr<Message>&) {}

void GameProcessor::updatePlayer(int64_t, int32_t, int32_t, const std::optional<std::string>&,
                                 const std::string&, int32_t, int32_t) {}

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

void GameProcessor::recover() {
    std::shared_ptr<LobbyWindow> lobby = hub ? hub->getLobby() : nullptr;
    std::shared_ptr<LobbyFlashPanel> panel = lobby ? lobby->getLobbyFlashPanel() : nullptr;
    if (!panel || !panel->initDone()) return;
    if (ClientEventMgr* bus = ClientEventMgr::getInstance())
        bus->createEvent(ClientEvent(ClientEventType::UPDATE_PLAYER, 0));

    std::shared_ptr<GameListMgr> list = GameListMgr::getInstance();
    std::shared_ptr<const User> user = hub->getUser();
    if (!list || !user) return;
    auto games = list->getUserGames(user->getNickName().value_or(""));
    std::shared_ptr<WindowMgr> windows = WindowMgr::getInstance();
    const int32_t windowMode = windows ? windows->getWindowMode() : -1;
    const int32_t layoutMode = windows ? windows->getLayoutMode() : -1;
    for (const MyGameListData& game : games.value_or(std::vector<MyGameListData>{})) {
        if (game.instanceID != 0) {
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
    panel->refreshMyGames();
}

}  // namespace gaming::client
