// The lobby panel's forwards to the player's own games.
#include "gaming/client/GameClient.h"
#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/lobby/mygames/MyGamesMgr.h"

namespace gaming::client {

bool LobbyFlashPanel::isWaiting(int64_t instanceId) {
    std::lock_guard guard(panelLock);
    auto games = MyGamesMgr::getInstance();
    return games && games->isWaiting(instanceId);
}

bool LobbyFlashPanel::isGamePlaying(int64_t instanceId) {
    std::lock_guard guard(panelLock);
    auto games = MyGamesMgr::getInstance();
    return games && games->isGamePlaying(instanceId, -1, false);
}

bool LobbyFlashPanel::isTournamentPlaying(int64_t instanceId, int64_t number) {
    std::lock_guard guard(panelLock);
    auto games = MyGamesMgr::getInstance();
    return games && games->isGamePlaying(instanceId, number, true);
}

bool LobbyFlashPanel::isTournamentRegistered(int64_t instanceId, int64_t number) {
    std::lock_guard guard(panelLock);
    auto games = MyGamesMgr::getInstance();
    return games && games->isGameRegistered(instanceId, number, true);
}

bool LobbyFlashPanel::isRegisteringTournament(int64_t instanceId, int64_t number) {
    std::lock_guard guard(panelLock);
    auto games = MyGamesMgr::getInstance();
    return games && games->isRegisteringTournament(instanceId, number);
}

bool LobbyFlashPanel::isDeregisteringTournament(int64_t instanceId, int64_t number) {
    std::lock_guard guard(panelLock);
    auto games = MyGamesMgr::getInstance();
    return games && games->isDeregisteringTournament(instanceId, number);
}

void LobbyFlashPanel::joinWaitingList(int64_t instanceId, int32_t serverId, const GameType* gameType,
                                      const std::optional<std::string>& name, const std::string& limit,
                                      const Decimal& minStake, bool realMoney) {
    std::lock_guard guard(panelLock);
    if (auto games = MyGamesMgr::getInstance())
        games->joinWaitingList(instanceId, serverId, gameType, name, limit, minStake, realMoney);
}

void LobbyFlashPanel::leaveWaitingList(int64_t instanceId) {
    std::lock_guard guard(panelLock);
    if (auto games = MyGamesMgr::getInstance()) games->leaveWaitingList(instanceId);
}

void LobbyFlashPanel::registeringTournament(int64_t instanceId, int64_t number, int32_t serverId,
                                            const std::optional<std::string>& name) {
    std::lock_guard guard(panelLock);
    if (auto games = MyGamesMgr::getInstance())
        games->registeringTournament(instanceId, number, serverId, name);
}

void LobbyFlashPanel::registerTournament(int64_t instanceId, int64_t number, int32_t serverId,
                                         const std::optional<std::string>& name) {
    std::lock_guard guard(panelLock);
    if (auto games = MyGamesMgr::getInstance()) games->registerTournament(instanceId, number, serverId, name);
}

void LobbyFlashPanel::deRegisteringTournament(int64_t instanceId, int64_t number, int32_t serverId,
                                              const std::optional<std::string>& name) {
    std::lock_guard guard(panelLock);
    if (auto games = MyGamesMgr::getInstance())
        games->deRegisteringTournament(instanceId, number, serverId, name);
}

void LobbyFlashPanel::playTournament(int64_t instanceId, int64_t number, int32_t serverId,
                                     const std::optional<std::string>& name) {
    std::lock_guard guard(panelLock);
    if (auto games = MyGamesMgr::getInstance()) games->playTournament(instanceId, number, serverId, name);
}

void LobbyFlashPanel::endTournament(int64_t instanceId, int64_t number) {
    std::lock_guard guard(panelLock);
    if (auto games = MyGamesMgr::getInstance()) games->endTournament(instanceId, number);
}

void LobbyFlashPanel::playGame(int64_t instanceId, const std::optional<std::string>& name, int32_t serverId,
                               const GameType* type, const GameStatusType* status) {
    std::lock_guard guard(panelLock);
    if (auto games = MyGamesMgr::getInstance()) games->playGame(instanceId, name, serverId, type, status);
}

void LobbyFlashPanel::leaveGame(int64_t instanceId) {
    std::lock_guard guard(panelLock);
    if (auto games = MyGamesMgr::getInstance()) games->leaveGame(instanceId);
}

void LobbyFlashPanel::refreshMyGames() {
    std::lock_guard guard(panelLock);
    if (auto games = MyGamesMgr::getInstance()) games->refresh();
    // The grids' marks of the player's tables follow the games list.
    if (currentTable) currentTable->refresh();
}

}  // namespace gaming::client
