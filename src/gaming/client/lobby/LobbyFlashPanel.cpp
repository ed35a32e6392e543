// The lobby panel itself: making it with its grids and details window, the
// start-up texts, activation, resizing, the client's events and options, and
// disposing. Each area of the movie has its own LobbyFlashPanel<Area>.cpp.
#include "gaming/client/lobby/LobbyFlashPanel.h"

#include <QWidget>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/event/ClientEvent.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/flash/MovieText.h"
#include "gaming/client/flashplayer/FlashPlayer.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/Timer.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/GameListOptionsEventData.h"
#include "gaming/client/lobby/GamePlayerTablePanel.h"
#include "gaming/client/lobby/LobbyFlashPanelDialogs.h"
#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/MyClientTablePanel.h"
#include "gaming/client/lobby/joining/JoiningWindow.h"
#include "gaming/client/lobby/joining/RegisteringWindow.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/lobby/quickstart/QuickStartPanel.h"
#include "gaming/client/lobby/tournament/TournamentDetailsWindow.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

namespace {

const char* flag(bool on) {
    return on ? "1" : "0";
}

// The page addresses of the lobby's buttons and the property each is read from.
const std::vector<std::pair<std::string, std::string>> PAGE_PROPERTIES{
    {"liveChat", "url.lobby.chat"},
    {"admin", "url.lobby.admin"},
    {"help", "url.lobby.help"},
    {"suspended", "url.lobby.suspended"},
    {"compPointsStore", "url.lobby.compPointsStore"},
    {"rules", "url.lobby.rules"},
    {"forum", "url.lobby.forum"},
    {"blog", "url.lobby.blog"},
};

}  // namespace

// The panel is owned by a shared_ptr before anything else is built, because the details window is
// handed that pointer and posted tasks need a weak one. An exception during the build is logged
// and passed to the parent, and the panel is returned all the same, possibly without its grids or
// details window.
std::shared_ptr<LobbyFlashPanel> LobbyFlashPanel::create(FlashHub* parent, GameClient* hub,
                                                         FlashWindow* window, QWidget* container) {
    auto panel = std::make_shared<LobbyFlashPanel>(parent, hub, window);
    try {
        // A false result only skips enabling the player; the grids and the details window are
        // still made.
        if (panel->createFlashPlayer(container, FlashConstants::LOBBY_MOVIE, 0, 0,
                                     FlashConstants::MOVIE_WIDTH, MOVIE_HEIGHT)) {
            if (FlashPlayer* player = panel->getFlashPlayer()) player->setEnabled(true);
        }
        panel->createTables(container);
        panel->tournamentDetails = std::make_shared<TournamentDetailsWindow>(
            hub, container ? container->window() : nullptr, BASE_WIDTH, BASE_HEIGHT);
        panel->tournamentDetails->setLobbyPanel(panel);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        if (parent) parent->handleFlashException(window, e);
    }
    return panel;
}

LobbyFlashPanel::LobbyFlashPanel(FlashHub* parent, GameClient* hub, FlashWindow* window)
    : FlashPanel(parent, window, -1, -1),
      hub(hub),
      id(FlashConstants::LOBBY_ID),
      dialogs(std::make_unique<LobbyFlashPanelDialogs>()) {}

// Defined here because the header only forward-declares the types held by unique_ptr, and
// destroying them needs their full definitions.
LobbyFlashPanel::~LobbyFlashPanel() = default;

// Works only while a shared_ptr owns the panel; otherwise shared_from_this throws
// std::bad_weak_ptr.
std::shared_ptr<LobbyFlashPanel> LobbyFlashPanel::self() {
    return std::static_pointer_cast<LobbyFlashPanel>(shared_from_this());
}

std::shared_ptr<ClientOptionsData> LobbyFlashPanel::options() const {
    return hub ? hub->getOptionsData() : nullptr;
}

QWidget* LobbyFlashPanel::lobbyShell() const {
    auto lobby = hub ? hub->getLobby() : nullptr;
    return lobby ? lobby->getShell() : nullptr;
}

// The queued task holds the panel weakly, so it does not prolong the panel's life, and it does
// nothing once the panel is gone or disposed. Standard exceptions thrown by the task are logged
// here and go no further.
void LobbyFlashPanel::postUI(const std::string& name, std::function<void(LobbyFlashPanel&)> task) {
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    GameClient::runAsAsync(name, [weak, task = std::move(task)] {
        auto panel = std::static_pointer_cast<LobbyFlashPanel>(weak.lock());
        if (!panel || panel->isDisposed()) return;
        try {
            task(*panel);
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    });
}

void LobbyFlashPanel::showLobbyError(const std::string& messageKey) {
    LogMgr::displayError(hub ? hub->getLobby() : nullptr, nullptr, LanguageMgr::text(messageKey));
}

void LobbyFlashPanel::showLobbyMessage(const std::string& titleKey, const std::string& messageKey) {
    LogMgr::displayMessage(hub ? hub->getLobby() : nullptr, nullptr, LanguageMgr::text(titleKey),
                           LanguageMgr::text(messageKey));
}

// True means the player has already been shown the error, so a caller only has to stop.
bool LobbyFlashPanel::maxGamesOpen() {
    if (!hub || !hub->isMaxGamesOpen()) return false;
    hub->showMaxGamesReachedError(hub->getLobby());
    return true;
}

// Also run again for a movie that starts over, so each step must bear repeating. The state text is
// queued first and "initdone" after the other texts queued directly here; the side-game details
// and the announcements may follow later, since they are sent from workers.
void LobbyFlashPanel::init() {
    addMessageToList(stateInitText());
    {
        std::lock_guard guard(urlLock);
        for (const auto& [name, property] : PAGE_PROPERTIES) {
            auto value = parent ? parent->getClientProperty(property) : std::nullopt;
            // A missing or empty property adds no entry, so getPageURL answers none for it; on a
            // repeated run an address read earlier is kept.
            if (value && !value->empty()) pageURLs[name] = *value;
        }
    }
    sendSideGameInfoToLobby();
    if (auto bar = ExtensionBarMgr::getInstance()) bar->signal();
    setTime();
    sendAnnouncements();
    std::shared_ptr<ClientOptionsData> opts = options();
    std::shared_ptr<LobbyOptionsData> lobbyOptions = opts ? opts->getLobbyOptions() : nullptr;
    // Without options the news is shown.
    displayNews(lobbyOptions ? lobbyOptions->showGameNews() : true);
    addMessageToList(MovieText(MovieTexts::LOBBY_ARGUMENT, "initdone", ""));
    // Set last, because movieStartedAgain ignores a restart until this is true.
    initDone_.store(true);
}

// Returns a copy, since the map may change once the lock is released.
std::optional<std::string> LobbyFlashPanel::getPageURL(const std::string& which) const {
    std::lock_guard guard(urlLock);
    auto found = pageURLs.find(which);
    if (found == pageURLs.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> LobbyFlashPanel::getSuspendedURL() const {
    return getPageURL("suspended");
}

int64_t LobbyFlashPanel::getGameListRefresh() const {
    return hub ? hub->getGameListRefreshInterval() : 15000;
}

std::string LobbyFlashPanel::stateInitText() const {
    std::shared_ptr<ClientOptionsData> options = hub ? hub->getOptionsData() : nullptr;
    std::shared_ptr<const User> user = hub ? hub->getUser() : nullptr;
    return stateInitText(options.get(), user.get());
}

// Builds one comma-separated text whose fields are known by position. Three of the first four
// switches are inverted, because they tell the movie to animate or to hide. A slow PC with play
// money and full tables shown and ended tournaments hidden gives "0,1,0,1"; without options the
// four read "1,0,1,1".
std::string LobbyFlashPanel::stateInitText(const ClientOptionsData* options, const User* user) {
    const bool slowPC = options && options->isSupportSlowPC();
    const bool playMoney = options && options->showPlayMoney();
    const bool fullTables = options && options->showFullTables();
    const bool endedTournaments = options && options->isShowEndedStatus();
    const MovieTextShape& shape = MovieTexts::LOBBY_START;
    std::string text(shape.head);
    text += flag(!slowPC);
    text += ",";
    text += flag(playMoney);
    text += ",";
    text += flag(!fullTables);
    text += ",";
    text += flag(!endedTournaments);
    // A positional field: a nickname with a "," cannot be carried and is left out, logged.
    text += "," + MovieField::field(user ? user->getNickName() : std::nullopt, "", MovieField::Place::FIELD,
                                    shape.separators);
    // An empty tab still gets its comma, so the fields after it keep their places.
    text += "," + (options ? options->getActiveLobbyPokerTab() : std::string());
    text += "," + (options ? options->getActiveLobbyTournamentTab() : std::string());
    text += ",";
    text += flag(user && user->isRealMoneyPlayer());
    return text;
}

// When there is no server time the movie is sent the word "null".
void LobbyFlashPanel::setTime() {
    addMessageToList(MovieText(MovieTexts::LOBBY_ARGUMENT, "setTime")
                         .own(GameClient::getServerTimeText().value_or("null")),
                     false);
}

void LobbyFlashPanel::movieStartedAgain() {
    // Before its start-up the movie is given everything then; the listings come with the next
    // refresh, as they do every few seconds.
    if (!initDone_) return;
    init();
    // The start-up texts do not include the count of players, so it is sent separately. It is read
    // once, so the value tested is the value sent, and a negative one means that no count has
    // arrived yet.
    if (const int32_t count = usersOnline; count >= 0) setOnlineUserCount(count);
}

void LobbyFlashPanel::setOnlineUserCount(int32_t count) {
    // Kept so that a movie that starts over can be given the same count again.
    usersOnline = count;
    addMessageToList(MovieText(MovieTexts::LOBBY_ARGUMENT, "usersOnline").number(count));
}

// Leaving the top always mutes the lobby, but coming back unmutes it only if the parent does not
// have the lobby muted. The grids are told of both changes.
void LobbyFlashPanel::onTop(bool top) {
    setOnTop(top);
    if (top) {
        if (!parent->isLobbyMute()) mute(false);
        handleTablesOnActive(true);
    } else {
        mute(true);
        handleTablesOnActive(false);
    }
}

void LobbyFlashPanel::onFocus() {
    if (auto bars = ExtensionBarMgr::getInstance()) bars->setCurrentExtension(FlashConstants::LOBBY_ID);
    // The cast gives null when the panel's window is not a Window, and the step is then skipped.
    if (auto* w = dynamic_cast<Window*>(getWindow())) w->setInFocusPanel(shared_from_this());
}

// The grids are collected under panelLock but resized after it is released, so the lock is not
// held during the widget work. The copied pointers keep each grid alive meanwhile.
void LobbyFlashPanel::resize(int width, int height) {
    std::vector<std::shared_ptr<TablePanel>> all;
    {
        std::lock_guard guard(panelLock);
        for (const auto& [gridId, grid] : grids) all.push_back(grid);
        if (backgammonTable) all.push_back(backgammonTable);
        if (playerList) all.push_back(playerList);
    }
    for (const auto& grid : all) grid->resize(BASE_WIDTH, BASE_HEIGHT, width, height);
    if (myClientTable) myClientTable->resize(BASE_WIDTH, BASE_HEIGHT, width, height);
    if (quickStart) quickStart->resize(BASE_WIDTH, BASE_HEIGHT, width, height);
}

// The base class handles every event first. Where a case needs data and dataAs gives null, the
// event has no further effect here.
void LobbyFlashPanel::handleEvent(const ClientEvent& event) {
    FlashPanel::handleEvent(event);
    switch (event.getClientEventType()) {
        case ClientEventType::CLIENT_OPTIONS_UPDATE:
            if (auto* data = event.dataAs<std::shared_ptr<ClientOptionsData>>()) saveOptions(*data);
            break;
        case ClientEventType::ADJUST_VOLUME:
            if (auto* level = event.dataAs<std::string>()) adjustVolume(*level);
            break;
        case ClientEventType::SET_GAMELIST_OPTIONS:
            if (auto* data = event.dataAs<GameListOptionsEventData>()) {
                addMessageToList(
                    MovieText(MovieTexts::LOBBY_ARGUMENT, "showPlayMoney").own(flag(data->showPlayMoney)));
                // The movie's switch hides what the option shows, so the value is inverted:
                // showFullGames false is sent as "1". The finished tournaments below work the same
                // way.
                addMessageToList(
                    MovieText(MovieTexts::LOBBY_ARGUMENT, "hideFullTables").own(flag(!data->showFullGames)));
                addMessageToList(MovieText(MovieTexts::LOBBY_ARGUMENT, "hideFinished")
                                     .own(flag(!data->showFinishedTournaments)));
            }
            break;
        case ClientEventType::CHANGE_TAG_OPTIONS:
            // Only the presence of data is checked; its content is not used, as both lists simply
            // refresh their tags.
            if (event.hasData()) {
                if (playerList) playerList->refresh();
                if (myClientTable) myClientTable->refreshTaggedPlayers();
            }
            break;
        default:
            break;
    }
}

// Options that are null or lack a lobby part are ignored before anything is sent. Otherwise the
// movie is told about animation, the hub's options take over the lobby part, and the
// authentication processor is given the two settings it saves.
void LobbyFlashPanel::saveOptions(const std::shared_ptr<ClientOptionsData>& newOptions) {
    if (!newOptions) return;
    std::shared_ptr<LobbyOptionsData> lobbyOptions = newOptions->getLobbyOptions();
    if (!lobbyOptions) return;
    addMessageToList(MovieText(MovieTexts::MOVIE_SYSTEM_STATE, "animateLobby")
                         .flag(!newOptions->isSupportSlowPC(), "1", "0"));
    // The hub may hold the very object that was passed in; then there is nothing to copy.
    if (auto current = options(); current && current != newOptions) current->setLobbyOptions(lobbyOptions);
    if (hub) {
        if (auto* auth = hub->getAuthProcessor())
            auth->saveOptions(lobbyOptions->showUserStars(), lobbyOptions->hideMyGames());
    }
}

// Can be called from any thread: the panel is marked disposed at once, while the grids and windows
// are disposed of in a posted task.
void LobbyFlashPanel::dispose() {
    Timer::getInstance().shutdownNow();
    disposed = true;
    std::vector<std::shared_ptr<TablePanel>> all;
    std::shared_ptr<MyClientTablePanel> mine;
    {
        // Copies the pointers under the lock, so the posted task works on its own list and does
        // not need panelLock.
        std::lock_guard guard(panelLock);
        for (const auto& [gridId, grid] : grids) all.push_back(grid);
        if (backgammonTable) all.push_back(backgammonTable);
        if (playerList) all.push_back(playerList);
        mine = myClientTable;
        currentTable.reset();
    }
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    // Posted directly because postUI skips a disposed panel. The grids, the contacts panel and the
    // details window are captured by shared pointer, so they are disposed of even if the panel has
    // gone by then. The quick start, joining and registering windows belong to the UI thread and
    // are reached through the weak pointer, only while the panel still exists.
    GameClient::runAsAsync("Lobby dispose tables", [all, mine, weak, details = tournamentDetails] {
        for (const auto& grid : all) grid->dispose();
        if (mine) mine->dispose();
        if (details) details->dispose();
        if (auto self = std::static_pointer_cast<LobbyFlashPanel>(weak.lock())) {
            if (self->quickStart) self->quickStart->dispose();
            if (self->joinWindow) self->joinWindow->dispose();
            // The member is emptied before the window closes, so code run by the closing finds no
            // registering window.
            if (auto registering = std::exchange(self->registeringWindow, nullptr)) registering->close();
        }
    });
    disposeFromAnyThread("Lobby dispose");
}

}  // namespace gaming::client
