/*
 * Passes the requests of the notification handling and the tray on to the game client, the lobby
 * window, the lobby's movie panel or the game processor. The object holds nothing but the hub
 * pointer, so the lobby and its panel are fetched anew on each call and may be absent at any time
 * before or between calls. Most actions then quietly do nothing, while queries fall back to a
 * default. Joining a game and listing the games also consult the window manager, which knows the
 * tables already open.
 */
#include "gaming/client/GameClientNotificationHub.h"

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/mygames/LobbyGameActions.h"
#include "gaming/client/lobby/mygames/MyGamesMgr.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

bool GameClientNotificationHub::showSystemTray() const {
    return hub->isShowSystemTray();
}

bool GameClientNotificationHub::bringToFront() const {
    return hub->bringToFront();
}

void GameClientNotificationHub::setBringToFront(bool on) {
    hub->setBringToFront(on);
}

bool GameClientNotificationHub::notifyContactOnline() const {
    return hub->notifyContactOnline();
}

void GameClientNotificationHub::setNotifyContactOnline(bool on) {
    hub->setNotifyContactOnline(on);
}

std::string GameClientNotificationHub::getDefaultPokerViewType() const {
    auto options = hub->getOptionsData();
    auto view = options ? options->getDefaultPokerViewType() : std::nullopt;
    // "0" is returned both when no options are loaded and when the options hold no view type.
    return view.value_or("0");
}

int64_t GameClientNotificationHub::getLastNotificationId() const {
    return hub->getLastNotificationId();
}

void GameClientNotificationHub::setLastNotificationId(int64_t id) {
    hub->setLastNotificationId(id);
}

std::string GameClientNotificationHub::getToken() const {
    return hub->getToken();
}

std::optional<std::string> GameClientNotificationHub::getClientProperty(const std::string& name) const {
    return hub->getClientProperty(name);
}

std::string GameClientNotificationHub::getRoomName() const {
    return Casino::getRoomName();
}

void GameClientNotificationHub::getUserFromAuthServer() {
    if (auto* auth = hub->getAuthProcessor()) auth->getUserFromAuthServer();
}

// The lobby window itself serves as the listener, so the result is null while there is no lobby.
std::shared_ptr<NotificationResponseListener> GameClientNotificationHub::getLobbyListener() {
    return hub->getLobby();
}

void GameClientNotificationHub::openURL(const std::string& url) {
    if (auto lobby = hub->getLobby()) lobby->openURL(url);
}

void GameClientNotificationHub::promptWindowClose() {
    if (auto lobby = hub->getLobby()) lobby->promptWindowClose();
}

bool GameClientNotificationHub::refreshCashier() {
    return hub->refreshCashier();
}

void GameClientNotificationHub::displayLobbyOptions(int tab) {
    if (FlashHub* movies = hub->getFlashHub()) movies->displayLobbyOptions(tab);
}

bool GameClientNotificationHub::hasLobbyPanel() const {
    auto lobby = hub->getLobby();
    // Both are needed: a lobby window can exist while its movie panel does not.
    return lobby && lobby->getLobbyFlashPanel();
}

void GameClientNotificationHub::refreshTaggedPlayer(const std::string& nickname, bool online) {
    hub->refreshTaggedPlayer(nickname, online);
}

bool GameClientNotificationHub::notifyWhenTaggedPlayerLogin(const std::string& nickname) {
    return hub->notifyWhenTaggedPlayerLogin(nickname);
}

std::optional<std::string> GameClientNotificationHub::getTagName(const std::string& nickname) {
    return hub->getTagName(nickname);
}

namespace {
// The lobby panel's view of the player's games; none before the lobby is loaded.
std::shared_ptr<LobbyGameActions> myGamesOf(GameClient* hub) {
    auto lobby = hub->getLobby();
    // The cast gives null in three cases: no lobby, no panel yet, or a panel that does not
    // implement LobbyGameActions. Callers need only the one null test.
    return std::dynamic_pointer_cast<LobbyGameActions>(lobby ? lobby->getLobbyFlashPanel() : nullptr);
}
}  // namespace

void GameClientNotificationHub::endTournament(int64_t tournamentId, int64_t secondId) {
    if (auto games = myGamesOf(hub)) {
        games->endTournament(tournamentId, secondId);
    } else {
        // Without a lobby there is no list to take the tournament off; the notice is only logged.
        LogMgr::writeToLog("Lobby endTournament " + std::to_string(tournamentId) + " " +
                           std::to_string(secondId) + ": no lobby loaded");
    }
}

void GameClientNotificationHub::refreshMyGames() {
    auto lobby = hub->getLobby();
    if (auto panel = lobby ? lobby->getLobbyFlashPanel() : nullptr) panel->refreshMyGames();
}

void GameClientNotificationHub::displayTournamentDetails(const MyGamesKeyData& key) {
    auto lobby = hub->getLobby();
    // The details can be shown only by a LobbyFlashPanel; with no lobby or another kind of panel
    // the request is dropped without a log entry.
    if (auto panel =
            std::dynamic_pointer_cast<LobbyFlashPanel>(lobby ? lobby->getLobbyFlashPanel() : nullptr))
        panel->displayTournamentDetails(key);
}

// Looks for a window that already holds the instance and brings its panel up; only when there is
// none does the request go to the game processor. The server, type, view, password and mode
// arguments matter only for that second path.
void GameClientNotificationHub::joinSelectedGame(int64_t instanceId, int32_t serverId, int32_t gameType,
                                                 const std::string& viewType,
                                                 const std::optional<std::string>& password,
                                                 int32_t windowMode, int32_t layoutMode) {
    if (auto windows = WindowMgr::getInstance()) {
        if (auto window = windows->findFlashPanelWindow(instanceId)) {
            window->signalActive();
            // The task holds the window weakly, so waiting for its turn does not keep a closed
            // window alive; if the window has gone by then, the task does nothing.
            std::weak_ptr<Window> weak = window;
            GameClient::runAsAsync("GameClient showTable", [weak, instanceId] {
                if (auto w = weak.lock()) w->setActiveFlashPanel(instanceId);
            });
            // Leaving here keeps a table that is already open from being joined a second time.
            return;
        }
    }
    auto games = GameProcessor::getInstance();
    if (!games) return;
    games->joinGame(instanceId, serverId, GameProcessor::getGameTypeForID(gameType), viewType, password,
                    windowMode, layoutMode);
}

// Takes the list from the games manager when there is one, otherwise builds it from the open
// windows. The optional returned here always holds a list, possibly an empty one.
std::optional<std::vector<NotificationHub::OpenGame>> GameClientNotificationHub::getAllGames() {
    std::vector<OpenGame> games;
    if (auto mine = MyGamesMgr::getInstance()) {
        for (const MyGamesMgr::Row& row : mine->getAllGames()) games.emplace_back(*row.key, row.name);
        // The manager's answer is final even when it has no rows; the windows are not searched as
        // well.
        return games;
    }
    // Before the lobby has its games list: the tables open here.
    auto windows = WindowMgr::getInstance();
    if (!windows) return games;
    for (const auto& window : windows->getWindows()) {
        if (!window) continue;
        for (const auto& panel : window->getFlashPanels()) {
            // Panels with a negative id are left out of the list; an id of 0 is still included.
            if (!panel || panel->getId() < 0) continue;
            // The key is built from the panel id as decimal text, so panel 42 gets the key "42",
            // and the same id is set as its instance id.
            MyGamesKeyData key(std::to_string(panel->getId()));
            key.setInstanceId(panel->getId());
            key.setGameServerId(panel->getServerId());
            key.setGameType(GameType::fromID(panel->getGameTypeId()));
            games.emplace_back(key, panel->getName());
        }
    }
    return games;
}

}  // namespace gaming::client
