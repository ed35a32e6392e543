// The tables open in this client and the limit on them.

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

int GameClient::incrementGameCount() {
    std::lock_guard g(gameCountLock);
    return ++gameCount;
}

int GameClient::incrementTournamentCount() {
    std::lock_guard g(gameCountLock);
    return ++gameTournamentCount;
}

void GameClient::decrementGameCount() {
    std::lock_guard g(gameCountLock);
    --gameCount;
}

void GameClient::decrementGameTournamentCount() {
    std::lock_guard g(gameCountLock);
    --gameTournamentCount;
}

int GameClient::getOpenGames() const {
    std::lock_guard g(gameCountLock);
    return gameCount + gameTournamentCount;
}

bool GameClient::isMaxGamesOpen() const {
    return maxOpenGames <= getOpenGames();
}

void GameClient::showMaxGamesReachedError(const std::shared_ptr<Window>& window) {
    std::string message =
        StringUtils::replaceAll(LanguageMgr::text("00109"), "%num_games%", std::to_string(maxOpenGames));
    LogMgr::displayError(window ? window : boxWindow(), nullptr, LanguageMgr::text("00141"), message);
    clearJoining();
}

void GameClient::clearJoining() {
    if (auto panel = lobbyPanel()) panel->hideJoining();
}

void GameClient::showJoining() {
    if (auto panel = lobbyPanel()) panel->showJoining();
}

void GameClient::recoverUserSessions() {
    if (auto games = GameProcessor::getInstance()) games->recoverUserSessions();
}

}  // namespace gaming::client
