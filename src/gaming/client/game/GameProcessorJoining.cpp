// Joining a table: its game's files brought up to date first, then its panel made and filed
// and the join sent.

#include <stdexcept>

#include "gaming/client/GameClient.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/backgammon/BackgammonFlashPanel.h"
#include "gaming/client/game/blackjack/BlackjackFlashPanel.h"
#include "gaming/client/game/blackjack/GameClientBlackjackStore.h"
#include "gaming/client/game/casino/CasinoPanels.h"
#include "gaming/client/game/casino/GameClientCasinoHub.h"
#include "gaming/client/game/poker/PokerFlashPanel.h"
#include "gaming/client/lobby/mygames/LobbyGameActions.h"
#include "gaming/client/update/UpdateMgr.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

void GameProcessor::joinGame(int64_t instanceId, int32_t serverId, const GameType* gameType,
                             const std::optional<std::string>& viewType,
                             const std::optional<std::string>& password, int32_t windowMode,
                             int32_t layoutMode) {
    joinGame(instanceId, serverId, gameType, viewType, password, false, -1, false, true, windowMode,
             layoutMode);
}

void GameProcessor::joinGame(int64_t instanceId, int32_t serverId, const GameType* gameType,
                             int32_t windowMode, int32_t layoutMode) {
    joinGame(instanceId, serverId, gameType, std::optional<std::string>(), std::optional<std::string>(),
             windowMode, layoutMode);
}

void GameProcessor::joinGame(int64_t instanceId, int32_t serverId, const GameType* gameType,
                             const std::optional<std::string>& viewType, int32_t seat, int32_t windowMode,
                             int32_t layoutMode) {
    joinGame(instanceId, serverId, gameType, viewType, std::nullopt, false, seat, true, true, windowMode,
             layoutMode);
}

void GameProcessor::joinGameSilent(int64_t instanceId, int32_t serverId, const GameType* gameType,
                                   const std::optional<std::string>& viewType, int32_t windowMode,
                                   int32_t layoutMode) {
    joinGame(instanceId, serverId, gameType, viewType, std::nullopt, false, -1, false, false, windowMode,
             layoutMode);
}

void GameProcessor::joinGame(int64_t instanceId, int32_t serverId, const GameType* gameType,
                             const std::optional<std::string>& viewType,
                             const std::optional<std::string>& password, bool transfer, int32_t seat,
                             bool reserved, bool highlight, int32_t windowMode, int32_t layoutMode) {
    std::weak_ptr<GameProcessor> weak = weak_from_this();
    auto task = ClientRunnable::make("GameProcessor joinGame", [=] {
        if (auto self = weak.lock())
            self->joinTask(instanceId, serverId, gameType, viewType, password, transfer, seat, reserved,
                           highlight, windowMode, layoutMode);
    });
    if (!gameType) {
        // No game type, no resources to check: the server is still asked.
        GameClient::runAsAsync(std::move(task));
        return;
    }
    try {
        if (processAfterResourceUpdate(*gameType, std::move(task))) {
            if (auto lobby = lobbyActions()) {
                lobby->sendStartDownloadingResourceToMovie(*gameType);
                if (gameType == &GameType::BACKGAMMON) {
                    lobby->showHideGrid(std::nullopt, "system action hidegrid");
                    lobby->setBackgammonDownloading(true);
                }
            }
        }
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
    }
}

void GameProcessor::joinTask(int64_t instanceId, int32_t serverId, const GameType* gameType,
                             const std::optional<std::string>& viewType,
                             const std::optional<std::string>& password, bool transfer, int32_t seat,
                             bool reserved, bool highlight, int32_t windowMode, int32_t layoutMode) {
    if (auto lobby = lobbyActions(); lobby && gameType) {
        lobby->sendFinishedDownloadingResourceToMovie(*gameType);
        if (gameType == &GameType::BACKGAMMON) {
            lobby->setBackgammonDownloading(false);
            lobby->showHideGrid(std::nullopt, "system action showgrid othergames,backgammon");
        }
    }
    if (hub) hub->showJoining();
    const bool send =
        initGameWindow(instanceId, serverId, gameType, viewType, password, highlight, windowMode, layoutMode);
    // The join has no deadline: the joining notice goes by itself, but the table waits for its
    // answer, since the server may seat the player however late it answers. A table given up here
    // would leave him seated (and, at a tournament, blinded out) at a table he cannot see.
    if (send || transfer || reserved) sendJoinGame(instanceId, serverId, password, transfer, seat, reserved);
}

bool GameProcessor::initGameWindow(int64_t instanceId, int32_t serverId, const GameType* gameType,
                                   const std::optional<std::string>& viewType,
                                   const std::optional<std::string>& password, bool highlight,
                                   int32_t windowMode, int32_t layoutMode) {
    std::shared_ptr<FlashPanel> created;
    try {
        auto windows = WindowMgr::getInstance();
        if (auto panel = windows ? windows->findFlashPanel(instanceId) : nullptr) {
            // Still starting: the join goes out again and nothing else changes.
            if (!panel->initDone()) return true;
            if (highlight) {
                try {
                    if (auto bar = ExtensionBarMgr::getInstance()) bar->activateExtension(instanceId);
                } catch (const std::exception& e) {
                    LogMgr::writeToLog(e);
                }
            }
            clearJoining();
            return false;
        }
        if (gameType == &GameType::BACKGAMMON) {
            FlashHub* movies = hub ? hub->getFlashHub() : nullptr;
            if (!movies) throw std::runtime_error("No movie hub for the backgammon game");
            created = std::make_shared<BackgammonFlashPanel>(
                movies, std::make_shared<GameClientCasinoHub>(hub), hub, nullptr, instanceId, serverId,
                gameType, password, highlight, windowMode, layoutMode);
            if (windows) windows->addUnassignedFlashPanel(instanceId, created, windowMode, layoutMode);
            return true;
        }
        if (gameType == &GameType::BLACKJACK) {
            FlashHub* flashHub = hub ? hub->getFlashHub() : nullptr;
            if (!flashHub) throw std::runtime_error("No movie hub for the blackjack table");
            created = std::make_shared<BlackjackFlashPanel>(
                flashHub, std::make_shared<GameClientCasinoHub>(hub),
                std::make_shared<GameClientBlackjackStore>(hub), nullptr, instanceId, serverId, gameType,
                windowMode, layoutMode);
            if (windows) windows->addUnassignedFlashPanel(instanceId, created, windowMode, layoutMode);
            return true;
        }
        if (CasinoPanels::isCasinoPanelGame(gameType)) {
            created = CasinoPanels::create(hub ? hub->getFlashHub() : nullptr, hub, instanceId, serverId,
                                           gameType, windowMode, layoutMode);
            if (windows) windows->addUnassignedFlashPanel(instanceId, created, windowMode, layoutMode);
            return true;
        }
        if (!gameType || !gameType->isPokerGame()) {
            // Casino tables open in panels of their own kind, which come with the casino games.
            LogMgr::writeToLog("No table panel for game type " +
                               (gameType ? gameType->getGameTypeName() : std::string("none")));
            return true;
        }
        FlashHub* flashHub = hub ? hub->getFlashHub() : nullptr;
        if (!flashHub) throw std::runtime_error("No movie hub for the table");
        created = std::make_shared<PokerFlashPanel>(flashHub, hub, nullptr, instanceId, serverId, gameType,
                                                    password, viewType, highlight, windowMode, layoutMode);
        // Filed before its join goes out: the answer can come back before this task ends.
        // My games learns of the table from the table itself: as played once the player's own join
        // or snapshot gives him a seat, under the table's name; a watched table is not his game.
        if (windows) windows->addUnassignedFlashPanel(instanceId, created, windowMode, layoutMode);
        return true;
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
        if (created) {
            if (auto windows = WindowMgr::getInstance()) windows->removeUnassignedFlashPanel(instanceId);
            created->dispose();
        }
        return true;
    }
}

bool GameProcessor::processAfterResourceUpdate(const GameType& gameType,
                                               std::shared_ptr<ClientRunnable> task) {
    if (!task) return false;
    auto updater = UpdateMgr::getInstance();
    if (!updater) {
        // No update service (a client made without one): the files carried
        // in the installation are used as they are.
        GameClient::runAsAsync(std::move(task));
        return false;
    }
    // Already brought up to date in this run: no need to test the files again.
    if (auto name = gameType.getRequiredResourceName();
        name && updater->hasResourceBeenDownloaded(std::string(*name))) {
        GameClient::runAsAsync(std::move(task));
        return false;
    }
    return updater->processAfterResourceUpdate(gameType, std::move(task), false);
}

}  // namespace gaming::client
