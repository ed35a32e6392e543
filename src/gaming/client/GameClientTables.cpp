// The tables open in this client and the limit on them.

#include "gaming/client/GameClientTables.h"

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

// Returns the new number of games alone, without the tournaments.
int GameClientTables::openGame() {
    std::lock_guard g(lock);
    return ++games;
}

int GameClientTables::openTournament() {
    std::lock_guard g(lock);
    return ++tournaments;
}

// There is no floor at zero, so each close must match one earlier open or the total comes out too
// low.
void GameClientTables::closeGame() {
    std::lock_guard g(lock);
    --games;
}

void GameClientTables::closeTournament() {
    std::lock_guard g(lock);
    --tournaments;
}

// Both counts are read under one lock, so the sum belongs to a single moment.
int GameClientTables::total() const {
    std::lock_guard g(lock);
    return games + tournaments;
}

int GameClient::incrementGameCount() {
    return openTables.openGame();
}

int GameClient::incrementTournamentCount() {
    return openTables.openTournament();
}

void GameClient::decrementGameCount() {
    openTables.closeGame();
}

void GameClient::decrementGameTournamentCount() {
    openTables.closeTournament();
}

int GameClient::getOpenGames() const {
    return openTables.total();
}

// Games and tournaments share the limit: with maxOpenGames at 4, three games and one tournament
// make this true.
bool GameClient::isMaxGamesOpen() const {
    return maxOpenGames <= getOpenGames();
}

// Falls back to boxWindow when no window is given. The joining notice is taken down as well, since
// the refused join will not go on to do it.
void GameClient::showMaxGamesReachedError(const std::shared_ptr<Window>& window) {
    std::string message =
        StringUtils::replaceAll(LanguageMgr::text("00109"), "%num_games%", std::to_string(maxOpenGames));
    LogMgr::displayError(window ? window : boxWindow(), nullptr, LanguageMgr::text("00141"), message);
    clearJoining();
}

// Does nothing while there is no lobby panel, as does showJoining.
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
