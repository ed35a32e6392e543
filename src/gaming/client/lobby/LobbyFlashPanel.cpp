#include "gaming/client/lobby/LobbyFlashPanel.h"

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <iostream>
#include <string_view>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/cashier/CashierFlashPanel.h"
#include "gaming/client/event/ClientEvent.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/flashplayer/FlashPlayer.h"
#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/ThreadInterrupt.h"
#include "gaming/client/framework/Timer.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameStakesMgr.h"
#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/handhistory/PlayerHistoryMgr.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/GameListOptionsEventData.h"
#include "gaming/client/lobby/GamePlayerTablePanel.h"
#include "gaming/client/lobby/ListTypeConstants.h"
#include "gaming/client/lobby/LobbyFlashPanelDialogs.h"
#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/MyClientTablePanel.h"
#include "gaming/client/lobby/RandomGameData.h"
#include "gaming/client/lobby/RingGameKeyData.h"
#include "gaming/client/lobby/backgammon/BackgammonGameKeyData.h"
#include "gaming/client/lobby/backgammon/CreateBackgammonWindow.h"
#include "gaming/client/lobby/contact/AddContactWindow.h"
#include "gaming/client/lobby/contact/ContactTableListWindow.h"
#include "gaming/client/lobby/contact/TagOptionsData.h"
#include "gaming/client/lobby/contact/TaggedPlayerEventData.h"
#include "gaming/client/lobby/contact/TaggedPlayerKeyData.h"
#include "gaming/client/lobby/contact/TaggedPlayerTablePanel.h"
#include "gaming/client/lobby/create/CreateGameWindow.h"
#include "gaming/client/lobby/filter/FilterWindow.h"
#include "gaming/client/lobby/joining/JoiningWindow.h"
#include "gaming/client/lobby/joining/RegisteringWindow.h"
#include "gaming/client/lobby/mygames/MyGamesKeyData.h"
#include "gaming/client/lobby/mygames/MyGamesMgr.h"
#include "gaming/client/lobby/news/AnnouncementsMgr.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/lobby/quickstart/QuickStartPanel.h"
#include "gaming/client/lobby/tournament/TournamentDetailsWindow.h"
#include "gaming/client/lobby/tournament/TournamentKeyData.h"
#include "gaming/client/lobby/waitinglist/JoinWaitingListWindow.h"
#include "gaming/client/lobby/waitinglist/LeaveWaitingListWindow.h"
#include "gaming/client/lobby/waitinglist/WaitingListMgr.h"
#include "gaming/client/messaging/GameListMgr.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/notification/NotificationHub.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/TableDefinitions.h"
#include "gaming/client/update/UpdateMgr.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/DateUtils.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

namespace {

const char* flag(bool on) {
    return on ? "1" : "0";
}

// How long the announcements thread waits for them to load.
constexpr int ANNOUNCEMENT_WAITS = 5;
constexpr std::chrono::milliseconds ANNOUNCEMENT_WAIT{1000};

using L = ListTypeConstants;
using K = LobbyFlashPanel::ListKind;
using T = TableConstants;

const std::vector<std::string> HOLDEM{L::TEXAS_HOLDEM_NO_LIMIT, L::TEXAS_HOLDEM_FIXED_LIMIT,
                                      L::TEXAS_HOLDEM_POT_LIMIT};
const std::vector<std::string> SCHEDULED{L::TOURNAMENT_SCHEDULED_REGULAR, L::TOURNAMENT_SCHEDULED_SATELLITE,
                                         L::TOURNAMENT_SCHEDULED_SPECIAL};
const std::vector<std::string> SITNGO{L::TOURNAMENT_SITNGO_REGULAR, L::TOURNAMENT_SITNGO_SATELLITE,
                                      L::TOURNAMENT_SITNGO_HEADSUP};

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

// The movie's "open" buttons and the page each opens.
const std::vector<std::pair<std::string, std::string>> OPEN_COMMANDS{
    {"system action open store", "compPointsStore"},
    {"system action open rules", "rules"},
    {"system action open forum", "forum"},
    {"system action open blog", "blog"},
    {"system action open admin", "admin"},
    {"system action open support", "liveChat"},
    {"system action open help", "help"},
};

}  // namespace

const std::vector<LobbyFlashPanel::GridPlan>& LobbyFlashPanel::gridPlans() {
    static const std::vector<GridPlan> plans{
        {"pokerHoldemNoLimitTable",
         T::LOBBY_POKERTABLES_HOLDEM_NL_ID,
         "gamelist,texas,nolimit",
         {L::TEXAS_HOLDEM_NO_LIMIT},
         K::RING,
         true},
        {"pokerHoldemPotLimitTable",
         T::LOBBY_POKERTABLES_HOLDEM_PL_ID,
         "gamelist,texas,potlimit",
         {L::TEXAS_HOLDEM_POT_LIMIT},
         K::RING,
         true},
        {"pokerHoldemFixedLimitTable",
         T::LOBBY_POKERTABLES_HOLDEM_FL_ID,
         "gamelist,texas,limit",
         {L::TEXAS_HOLDEM_FIXED_LIMIT},
         K::RING,
         true},
        {"pokerHoldemAllTable", T::LOBBY_POKERTABLES_HOLDEM_ALL_ID, "gamelist,texas,all", HOLDEM, K::RING,
         true},
        {"pokerHoldemFilteredTable", T::LOBBY_POKERTABLES_HOLDEM_FILTERED_ID, "gamelist,texas,filter", HOLDEM,
         K::RING, true},
        {"pokerOmahaTable", T::LOBBY_POKERTABLES_OMAHA_ID, "gamelist,omaha,omaha", {L::OMAHA}, K::RING, true},
        {"pokerOmahaHiLoTable",
         T::LOBBY_POKERTABLES_OMAHA_HILO_ID,
         "gamelist,omaha,omahahilo",
         {L::OMAHA_HILO},
         K::RING,
         true},
        {"pokerOmahaFilteredTable",
         T::LOBBY_POKERTABLES_OMAHA_FILTERED_ID,
         "gamelist,omaha,filter",
         {L::OMAHA, L::OMAHA_HILO},
         K::RING,
         true},
        {"pokerSevenCardStudTable",
         T::LOBBY_POKERTABLES_SEVEN_CARD_STUD_ID,
         "gamelist,stud,7card",
         {L::SEVEN_CARD_STUD},
         K::RING,
         true},
        {"pokerSevenCardStudHiLoTable",
         T::LOBBY_POKERTABLES_SEVEN_CARD_STUD_HILO_ID,
         "gamelist,stud,7cardhilo",
         {L::SEVEN_CARD_STUD_HILO},
         K::RING,
         true},
        {"pokerRazzTable", T::LOBBY_POKERTABLES_RAZZ_ID, "gamelist,stud,razz", {L::RAZZ}, K::RING, true},
        {"pokerFiveCardStudTable",
         T::LOBBY_POKERTABLES_FIVE_CARD_STUD_ID,
         "gamelist,stud,5card",
         {L::FIVE_CARD_STUD},
         K::RING,
         true},
        {"pokerStudFilteredTable",
         T::LOBBY_POKERTABLES_STUD_FILTERED_ID,
         "gamelist,stud,filter",
         {L::SEVEN_CARD_STUD, L::SEVEN_CARD_STUD_HILO, L::RAZZ, L::FIVE_CARD_STUD},
         K::RING,
         true},
        {"pokerFiveCardDrawTable",
         T::LOBBY_POKERTABLES_FIVE_CARD_DRAW_ID,
         "gamelist,draw,5card",
         {L::FIVE_CARD_DRAW},
         K::RING,
         true},
        {"pokerTripleDrawTable",
         T::LOBBY_POKERTABLES_TRIPLE_DRAW_ID,
         "gamelist,draw,triple",
         {L::TRIPLE_DRAW},
         K::RING,
         true},
        {"pokerBadugiTable",
         T::LOBBY_POKERTABLES_BADUGI_ID,
         "gamelist,draw,badugi",
         {L::BADUGI},
         K::RING,
         true},
        {"pokerMixedTable", T::LOBBY_POKERTABLES_MIXED_ID, "gamelist,draw,mixed", {L::MIXED}, K::RING, true},
        {"pokerDrawFilteredTable",
         T::LOBBY_POKERTABLES_DRAW_FILTERED_ID,
         "gamelist,draw,filter",
         {L::FIVE_CARD_DRAW, L::TRIPLE_DRAW, L::BADUGI, L::MIXED},
         K::RING,
         true},
        {"pokerCustomGamesTable",
         T::LOBBY_POKERTABLES_CUSTOM_GAMES_ID,
         "gamelist,custom,games",
         {L::CUSTOM},
         K::RING,
         false},
        {"pokerCustomFilteredTable",
         T::LOBBY_POKERTABLES_CUSTOM_FILTERED_ID,
         "gamelist,custom,filter",
         {L::CUSTOM},
         K::RING,
         false},
        {"tournamentScheduledAllTable", T::LOBBY_TOURNAMENT_SCHEDULED_ALL_ID, "tournament,scheduled,all",
         SCHEDULED, K::SCHEDULED, true},
        {"tournamentScheduledRegularTable",
         T::LOBBY_TOURNAMENT_SCHEDULED_REGULAR_ID,
         "tournament,scheduled,regular",
         {L::TOURNAMENT_SCHEDULED_REGULAR},
         K::SCHEDULED,
         true},
        {"tournamentScheduledSatelliteTable",
         T::LOBBY_TOURNAMENT_SCHEDULED_SATELLITE_ID,
         "tournament,scheduled,satellite",
         {L::TOURNAMENT_SCHEDULED_SATELLITE},
         K::SCHEDULED,
         true},
        {"tournamentScheduledSpecialTable",
         T::LOBBY_TOURNAMENT_SCHEDULED_SPECIAL_ID,
         "tournament,scheduled,special",
         {L::TOURNAMENT_SCHEDULED_SPECIAL},
         K::SCHEDULED,
         false},
        {"tournamentScheduledFilteredTable", T::LOBBY_TOURNAMENT_SCHEDULED_FILTERED_ID,
         "tournament,scheduled,filter", SCHEDULED, K::SCHEDULED, true},
        {"tournamentSitNGoAllTable", T::LOBBY_TOURNAMENT_SITNGO_ALL_ID, "tournament,sitngo,all", SITNGO,
         K::SITNGO, true},
        {"tournamentSitNGoHeadsUpTable",
         T::LOBBY_TOURNAMENT_SITNGO_HEADSUP_ID,
         "tournament,sitngo,headsup",
         {L::TOURNAMENT_SITNGO_HEADSUP},
         K::SITNGO,
         true},
        {"tournamentSitNGoSatelliteTable",
         T::LOBBY_TOURNAMENT_SITNGO_SATELLITE_ID,
         "tournament,sitngo,satellite",
         {L::TOURNAMENT_SITNGO_SATELLITE},
         K::SITNGO,
         true},
        {"tournamentSitNGoCustomTable",
         T::LOBBY_TOURNAMENT_SITNGO_CUSTOM_ID,
         "tournament,sitngo,custom",
         {L::TOURNAMENT_SITNGO_CUSTOM},
         K::SITNGO,
         false},
        {"tournamentSitNGoFilteredTable", T::LOBBY_TOURNAMENT_SITNGO_FILTERED_ID, "tournament,sitngo,filter",
         SITNGO, K::SITNGO, true},
        {"tournamentSatelliteScheduledTable",
         T::LOBBY_TOURNAMENT_SATELLITE_SCHEDULED_ID,
         "tournament,satellite,scheduled",
         {L::TOURNAMENT_SCHEDULED_SATELLITE},
         K::SCHEDULED,
         true},
        {"tournamentSatelliteSitNGoTable",
         T::LOBBY_TOURNAMENT_SATELLITE_SITNGO_ID,
         "tournament,satellite,sitngo",
         {L::TOURNAMENT_SITNGO_SATELLITE},
         K::SITNGO,
         true},
        {"tournamentPrivateScheduledTable",
         T::LOBBY_TOURNAMENT_PRIVATE_SCHEDULED_ID,
         "tournament,private,scheduled",
         {L::TOURNAMENT_PRIVATE_SCHEDULED},
         K::SCHEDULED,
         true},
        {"tournamentPrivateLeagueTable",
         T::LOBBY_TOURNAMENT_PRIVATE_LEAGUE_ID,
         "tournament,private,league",
         {L::TOURNAMENT_PRIVATE_LEAGUE},
         K::SCHEDULED,
         true},
        {"tournamentPrivateSatelliteTable",
         T::LOBBY_TOURNAMENT_PRIVATE_SATELLITE_ID,
         "tournament,private,satellite",
         {L::TOURNAMENT_PRIVATE_SATELLITE},
         K::SCHEDULED,
         true},
        {"tournamentPrivateFilteredTable",
         T::LOBBY_TOURNAMENT_PRIVATE_FILTERED_ID,
         "tournament,private,filter",
         {L::TOURNAMENT_PRIVATE_SATELLITE, L::TOURNAMENT_PRIVATE_LEAGUE, L::TOURNAMENT_PRIVATE_SCHEDULED},
         K::SCHEDULED,
         true},
        {"backgammonTable",
         T::LOBBY_BACKGAMMON_ID,
         "othergames,backgammon",
         {L::BACKGAMMON},
         K::BACKGAMMON,
         true},
    };
    return plans;
}

const LobbyFlashPanel::GridPlan* LobbyFlashPanel::planOf(int32_t gridId) {
    for (const GridPlan& plan : gridPlans())
        if (plan.id == gridId) return &plan;
    return nullptr;
}

std::shared_ptr<LobbyFlashPanel> LobbyFlashPanel::create(FlashHub* parent, GameClient* hub,
                                                         FlashWindow* window, QWidget* container) {
    auto panel = std::make_shared<LobbyFlashPanel>(parent, hub, window);
    try {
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

LobbyFlashPanel::~LobbyFlashPanel() = default;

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

void LobbyFlashPanel::createNewBackgammon() {
    try {
        if (maxGamesOpen()) return;
        CreateBackgammonWindow dialog(lobbyShell());
        if (dialog.open() != NotificationConstants::BUTTON_OK()) return;
        createBackgammonGame(&GameType::BACKGAMMON, dialog.getStake(), dialog.getLimit(),
                             dialog.getMatchLength(), dialog.isRealMoney(), dialog.isDoublingAllowed(),
                             dialog.isJacobyRuleEnabled(), dialog.isCrawfordRuleEnabled(),
                             dialog.isBeaversAllowed(), dialog.isAutomaticDoublesEnabled(),
                             dialog.getPassword());
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
        LogMgr::displayError(hub ? hub->getLobby() : nullptr, nullptr,
                             StringUtils::replaceAll(LanguageMgr::text("00387"),
                                                     std::string_view(LanguageConstants::PARAM_SUPPORT_EMAIL),
                                                     std::string_view(Casino::getSupportEmail())));
        if (hub) hub->clearJoining();
    }
}

void LobbyFlashPanel::createBackgammonGame(const GameType* gameType, const std::optional<Decimal>& stake,
                                           const std::optional<Decimal>& limit, int32_t matchLength,
                                           bool realMoney, bool doublingAllowed, bool jacobyRuleEnabled,
                                           bool crawfordRuleEnabled, bool beaversAllowed,
                                           bool automaticDoublesEnabled,
                                           const std::optional<std::string>& password) {
    try {
        auto cashier = hub && hub->getLobby() ? hub->getLobby()->getCashierFlashPanel() : nullptr;
        if (realMoney && !(cashier && cashier->hasRealMoneyAvailable())) {
            LogMgr::displayError(hub ? hub->getLobby() : nullptr, nullptr, LanguageMgr::text("00141"),
                                 LanguageMgr::text("00381"));
            if (hub) hub->clearJoining();
            return;
        }
        auto games = GameProcessor::getInstance();
        if (!games) throw std::runtime_error("No game processor to create the backgammon game");
        games->createBackgammonGame(gameType, stake, limit, matchLength, realMoney, doublingAllowed,
                                    jacobyRuleEnabled, crawfordRuleEnabled, beaversAllowed,
                                    automaticDoublesEnabled, password);
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
        showLobbyError("00382");
        if (hub) hub->clearJoining();
    }
}

bool LobbyFlashPanel::maxGamesOpen() {
    if (!hub || !hub->isMaxGamesOpen()) return false;
    hub->showMaxGamesReachedError(hub->getLobby());
    return true;
}

// ---- Creation and start-up ----

void LobbyFlashPanel::createTables(QWidget* container) {
    int width = BASE_WIDTH, height = BASE_HEIGHT;
    auto lobby = hub ? hub->getLobby() : nullptr;
    QWidget* shell = lobbyShell();
    if (lobby && lobby->isMaximised() && shell) {
        width = shell->width();
        height = shell->height();
    }
    std::shared_ptr<FlashPanel> me = shared_from_this();
    std::lock_guard guard(panelLock);
    for (const GridPlan& plan : gridPlans()) {
        auto data = TableDefinitions::getTableData(plan.id);
        if (!data) continue;
        auto grid = std::make_shared<LobbyTablePanel>(me, hub, container, data, shell);
        grid->resize(BASE_WIDTH, BASE_HEIGHT, width, height);
        grid->show(false);
        if (plan.id == T::LOBBY_BACKGAMMON_ID) {
            backgammonTable = grid;
        } else {
            grids[plan.id] = grid;
        }
        gridStates[plan.id] = std::make_shared<GridState>();
    }
    myClientTable = std::make_shared<MyClientTablePanel>(me, hub, shell, container, width, height);
    MyGamesMgr::init(myClientTable->getMyGamesList());
    playerList = std::make_shared<GamePlayerTablePanel>(
        me, hub, container, TableDefinitions::getTableData(T::LOBBY_GAME_PLAYERS_ID), shell);
    playerList->resize(BASE_WIDTH, BASE_HEIGHT, width, height);
    playerList->show(false);
    quickStart = std::make_shared<QuickStartPanel>(weak_from_this(), hub, container);
    quickStart->resize(BASE_WIDTH, BASE_HEIGHT, width, height);
    if (QWidget* area = quickStart->getPanel()) area->hide();
}

std::shared_ptr<LobbyTablePanel> LobbyFlashPanel::getTable(int32_t gridId) const {
    std::lock_guard guard(panelLock);
    if (gridId == T::LOBBY_BACKGAMMON_ID) return backgammonTable;
    auto found = grids.find(gridId);
    return found == grids.end() ? nullptr : found->second;
}

std::shared_ptr<LobbyTablePanel> LobbyFlashPanel::getCurrentTable() const {
    std::lock_guard guard(panelLock);
    return currentTable;
}

void LobbyFlashPanel::init() {
    addMessageToList(stateInitText());
    {
        std::lock_guard guard(urlLock);
        for (const auto& [name, property] : PAGE_PROPERTIES) {
            auto value = parent ? parent->getClientProperty(property) : std::nullopt;
            if (value && !value->empty()) pageURLs[name] = *value;
        }
    }
    sendSideGameInfoToLobby();
    if (auto bar = ExtensionBarMgr::getInstance()) bar->signal();
    setTime();
    sendAnnouncements();
    std::shared_ptr<ClientOptionsData> opts = options();
    std::shared_ptr<LobbyOptionsData> lobbyOptions = opts ? opts->getLobbyOptions() : nullptr;
    displayNews(lobbyOptions ? lobbyOptions->showGameNews() : true);
    addMessageToList("game state initdone");
    initDone_.store(true);
}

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
    const bool slowPC = options && options->isSupportSlowPC();
    const bool playMoney = options && options->showPlayMoney();
    const bool fullTables = options && options->showFullTables();
    const bool endedTournaments = options && options->isShowEndedStatus();
    std::string text = "game state stateInit ";
    text += flag(!slowPC);
    text += ",";
    text += flag(playMoney);
    text += ",";
    text += flag(!fullTables);
    text += ",";
    text += flag(!endedTournaments);
    text += "," + (user ? user->getNickName().value_or("") : std::string());
    text += "," + (options ? options->getActiveLobbyPokerTab() : std::string());
    text += "," + (options ? options->getActiveLobbyTournamentTab() : std::string());
    text += ",";
    text += flag(user && user->isRealMoneyPlayer());
    return text;
}

void LobbyFlashPanel::setTime() {
    addMessageToList("game state setTime " + GameClient::getServerTimeText().value_or("null"), false);
}

void LobbyFlashPanel::setOnlineUserCount(int32_t count) {
    addMessageToList("game state usersOnline " + std::to_string(count));
}

void LobbyFlashPanel::showGameNews(bool show) {
    addMessageToList(std::string("game state gameTickerNews ") + (show ? "true" : "false"));
}

std::string LobbyFlashPanel::announcementText() const {
    std::shared_ptr<AnnouncementsMgr> mgr = AnnouncementsMgr::getInstance();
    if (!mgr || !mgr->isLoaded()) return "";
    const AnnouncementsMgr::Announcements all = mgr->getAnnouncements();
    std::string text;
    auto append = [&](const std::string& key) {
        auto found = all.find(key);
        if (found == all.end()) return;
        for (const std::string& item : found->second) {
            if (!text.empty()) text += "~";
            text += item;
        }
    };
    append(std::to_string(hub ? hub->getClassId() : 0));
    append("0");
    return text;
}

void LobbyFlashPanel::sendAnnouncements() {
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    ClientThread::startNew("LobbyFlashPanel (sendAnnouncements)", hub, [weak] {
        try {
            for (int waits = 0; waits < ANNOUNCEMENT_WAITS; ++waits) {
                std::shared_ptr<AnnouncementsMgr> mgr = AnnouncementsMgr::getInstance();
                if (mgr && mgr->isLoaded()) break;
                ThreadInterrupt::sleep(ANNOUNCEMENT_WAIT);
            }
            if (auto self = std::static_pointer_cast<LobbyFlashPanel>(weak.lock()))
                self->addMessageToList("game state lobbyAnnouncement " + self->announcementText());
        } catch (const InterruptedException&) {
            // The client is closing.
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    });
}

void LobbyFlashPanel::sendSideGameInfoToLobby() {
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    ClientThread::startNew("LobbyFlashPanel (sendSideGameInfo)", hub, [weak] {
        try {
            auto self = std::static_pointer_cast<LobbyFlashPanel>(weak.lock());
            if (!self) return;
            self->sendSideGameStakes();
            self->sendSideGameNumberOfHands();
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    });
}

void LobbyFlashPanel::sendSideGameStakes() {
    std::shared_ptr<GameStakesMgr> stakes = GameStakesMgr::getInstance();
    if (!stakes) return;
    if (!stakes->isSideGameStakesLoaded()) stakes->populateSideGameStakesFromGameList();
    if (!stakes->isSideGameStakesLoaded()) return;
    const bool realMoney = Casino::isRealMoney();
    addMessageToList("game state gameStakes " +
                     getLobbyStakesForGameTypeId("blackjack", GameType::BLACKJACK, 0, realMoney) + " " +
                     getLobbyStakesForGameTypeId("caribbean", GameType::CARIBBEAN_STUD, 0, realMoney) + " " +
                     getLobbyStakesForGameTypeId("roulette", GameType::ROULETTE, 0, realMoney));
}

void LobbyFlashPanel::sendSideGameNumberOfHands() {
    std::shared_ptr<GameStakesMgr> stakes = GameStakesMgr::getInstance();
    if (!stakes) return;
    if (!stakes->isSideGameNumberOfHandsLoaded()) stakes->populateSideGameNumberOfHandsFromGameList();
    if (!stakes->isSideGameNumberOfHandsLoaded()) return;
    const bool realMoney = Casino::isRealMoney();
    addMessageToList("game state videoPokerNumHands " +
                     getLobbyNumberOfHandsForGameTypeId("joker", GameType::JOKER_POKER, realMoney) + " " +
                     getLobbyNumberOfHandsForGameTypeId("jacks", GameType::JACKS_OR_BETTER, realMoney) + " " +
                     getLobbyNumberOfHandsForGameTypeId("deuces", GameType::DEUCES_WILD, realMoney));
}

std::string LobbyFlashPanel::getLobbyStakesForGameTypeId(const std::string& name, const GameType& type,
                                                         int32_t numberOfHands, bool realMoney) {
    std::shared_ptr<GameStakesMgr> stakes = GameStakesMgr::getInstance();
    const int32_t id = realMoney ? type.getRealMoneyGameTypeId() : type.getPlayMoneyGameTypeId();
    auto levels = stakes ? stakes->getSideGameStakes(id, numberOfHands) : std::nullopt;
    if (!levels || levels->empty()) return "";
    std::string text = name + "#";
    for (size_t i = 0; i < levels->size(); ++i) {
        const GameStakesData& level = (*levels)[i];
        if (i > 0) text += "|";
        text += (level.getMinBet() ? level.getMinBet()->toString() : "null") + "," +
                (level.getMaxBet() ? level.getMaxBet()->toString() : "null");
    }
    return text;
}

std::string LobbyFlashPanel::getLobbyNumberOfHandsForGameTypeId(const std::string& name, const GameType& type,
                                                                bool realMoney) {
    std::shared_ptr<GameStakesMgr> stakes = GameStakesMgr::getInstance();
    const int32_t id = realMoney ? type.getRealMoneyGameTypeId() : type.getPlayMoneyGameTypeId();
    auto hands = stakes ? stakes->getSideGameNumberOfHands(id) : std::nullopt;
    if (!hands || hands->empty()) return "";
    std::string text = name + "#";
    for (size_t i = 0; i < hands->size(); ++i) text += (i > 0 ? "|" : "") + std::to_string((*hands)[i]);
    return text;
}

// ---- Grid selection ----

void LobbyFlashPanel::showHideGrid(const std::optional<std::string>&, const std::string& command) {
    static const std::string SHOWGRID = "system action showgrid ";
    if (command.starts_with("system action hidegrid") || command == SHOWGRID + "news") {
        setCurrentTable(nullptr);
        setExtraTableDisplay(true, false, false, true);
        showPlayersAndContacts();
        return;
    }
    if (command.starts_with(SHOWGRID)) {
        const std::string words = command.substr(SHOWGRID.size());
        for (const GridPlan& plan : gridPlans()) {
            if (plan.id == T::LOBBY_BACKGAMMON_ID || words != plan.words) continue;
            const std::string key = StringUtils::replaceAll(words, ",", "|");
            if (hub) {
                if (words.starts_with("gamelist")) {
                    hub->setActiveLobbyPokerTab(key);
                } else {
                    hub->setActiveLobbyTournamentTab(key);
                }
            }
            refreshAndSetCurrentTable(getTable(plan.id));
            setExtraTableDisplay(true, true, false, false);
            showPlayersAndContacts();
            return;
        }
    }
    static const std::vector<std::pair<std::string, std::string>> casinoPages{
        {"othergames,casino", "othergames|casino"},
        {"othergames,videopoker,jacks", "othergames|videopoker|jacks"},
        {"othergames,videopoker,joker", "othergames|videopoker|joker"},
        {"othergames,videopoker,deuces", "othergames|videopoker|deuces"},
    };
    for (const auto& [words, key] : casinoPages) {
        if (!command.starts_with(SHOWGRID + words)) continue;
        if (hub) hub->setActiveLobbyTournamentTab(key);
        setCurrentTable(nullptr);
        setExtraTableDisplay(true, true, false, false);
        showPlayersAndContacts();
        refreshGamePlayerList();
        return;
    }
    if (command == SHOWGRID + "othergames,backgammon") {
        if (!isBackgammonDownloading.load()) {
            if (hub) hub->setActiveLobbyTournamentTab("othergames|backgammon");
            refreshAndSetCurrentTable(getTable(T::LOBBY_BACKGAMMON_ID));
        }
        setExtraTableDisplay(true, true, true, false);
        showPlayersAndContacts();
    }
}

void LobbyFlashPanel::setCurrentTable(std::shared_ptr<LobbyTablePanel> grid) {
    std::lock_guard guard(panelLock);
    if (currentTable && currentTable != grid) currentTable->show(false);
    currentTable = std::move(grid);
    if (currentTable) currentTable->show(true);
}

void LobbyFlashPanel::refreshAndSetCurrentTable(std::shared_ptr<LobbyTablePanel> grid) {
    if (grid) refreshTable(grid);
    setCurrentTable(std::move(grid));
}

void LobbyFlashPanel::refreshCurrentTable() {
    if (auto grid = getCurrentTable()) grid->refresh();
}

void LobbyFlashPanel::setExtraTableDisplay(bool contacts, bool players, bool backgammonPlayers,
                                           bool quickStart) {
    showMyContactsGames = contacts && hub && hub->isShowMyContacts();
    showPlayerList = players;
    backgamonPlayerList = backgammonPlayers;
    showQuickStart = quickStart;
}

void LobbyFlashPanel::showPlayersAndContacts() {
    if (myClientTable) myClientTable->show(showMyContactsGames.load());
    if (quickStart) quickStart->show(showQuickStart.load() && hub && hub->isRealMoneyPlayer());
    if (playerList) {
        playerList->updateColumnName(backgamonPlayerList.load());
        playerList->show(showPlayerList.load());
    }
}

void LobbyFlashPanel::hidePlayersAndContacts() {
    if (quickStart) quickStart->show(false);
    if (myClientTable) myClientTable->show(false);
    if (playerList) playerList->show(false);
}

// ---- Activation, events, options ----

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

void LobbyFlashPanel::handleTablesOnActive(bool active) {
    auto grid = getCurrentTable();
    if (active) {
        if (grid) {
            grid->show(true);
            refreshTable(grid);
        }
        showPlayersAndContacts();
        // The details the player had open when a table or the cashier took the window come back.
        if (tournamentDetailsDisplayed.exchange(false) && tournamentDetails &&
            !tournamentDetails->isDisplayed())
            tournamentDetails->show(true);
    } else {
        if (grid) grid->show(false);
        hidePlayersAndContacts();
        if (tournamentDetails && tournamentDetails->isDisplayed()) {
            tournamentDetailsDisplayed = true;
            tournamentDetails->show(false);
        }
    }
}

void LobbyFlashPanel::onFocus() {
    if (auto bars = ExtensionBarMgr::getInstance()) bars->setCurrentExtension(FlashConstants::LOBBY_ID);
    if (auto* w = dynamic_cast<Window*>(getWindow())) w->setInFocusPanel(shared_from_this());
}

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
                addMessageToList(std::string("game state showPlayMoney ") + flag(data->showPlayMoney));
                addMessageToList(std::string("game state hideFullTables ") + flag(!data->showFullGames));
                addMessageToList(std::string("game state hideFinished ") +
                                 flag(!data->showFinishedTournaments));
            }
            break;
        case ClientEventType::CHANGE_TAG_OPTIONS:
            if (event.hasData()) {
                if (playerList) playerList->refresh();
                if (myClientTable) myClientTable->refreshTaggedPlayers();
            }
            break;
        default:
            break;
    }
}

void LobbyFlashPanel::saveOptions(const std::shared_ptr<ClientOptionsData>& newOptions) {
    if (!newOptions) return;
    std::shared_ptr<LobbyOptionsData> lobbyOptions = newOptions->getLobbyOptions();
    if (!lobbyOptions) return;
    addMessageToList(std::string("system state animateLobby ") + (newOptions->isSupportSlowPC() ? "0" : "1"));
    if (auto current = options(); current && current != newOptions) current->setLobbyOptions(lobbyOptions);
    if (hub) {
        if (auto* auth = hub->getAuthProcessor())
            auth->saveOptions(lobbyOptions->showUserStars(), lobbyOptions->hideMyGames());
    }
}

void LobbyFlashPanel::dispose() {
    Timer::getInstance().shutdownNow();
    disposed = true;
    std::vector<std::shared_ptr<TablePanel>> all;
    std::shared_ptr<MyClientTablePanel> mine;
    {
        std::lock_guard guard(panelLock);
        for (const auto& [gridId, grid] : grids) all.push_back(grid);
        if (backgammonTable) all.push_back(backgammonTable);
        if (playerList) all.push_back(playerList);
        mine = myClientTable;
        currentTable.reset();
    }
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    GameClient::runAsAsync("Lobby dispose tables", [all, mine, weak, details = tournamentDetails] {
        for (const auto& grid : all) grid->dispose();
        if (mine) mine->dispose();
        if (details) details->dispose();
        if (auto self = std::static_pointer_cast<LobbyFlashPanel>(weak.lock())) {
            if (self->quickStart) self->quickStart->dispose();
            if (self->joinWindow) self->joinWindow->dispose();
            if (auto registering = std::exchange(self->registeringWindow, nullptr)) registering->close();
        }
    });
    disposeFromAnyThread("Lobby dispose");
}

// ---- Refreshing the grids ----

void LobbyFlashPanel::refreshTable(const std::shared_ptr<LobbyTablePanel>& grid) {
    if (!grid) return;
    const GridPlan* plan = planOf(grid->getTableId());
    if (!plan) return;
    refreshLobbyTable(plan->name, grid, plan->categories, plan->kind == ListKind::SCHEDULED,
                      plan->kind == ListKind::SITNGO, plan->community, plan->kind == ListKind::BACKGAMMON);
}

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
    if (now < grid->getLastUpdated() + getGameListRefresh()) {
        ClientThread::startNew("RefreshGamePlayerList (" + name + ")", hub, [weak] {
            if (auto panel = std::static_pointer_cast<LobbyFlashPanel>(weak.lock()))
                panel->refreshGamePlayerList();
        });
        return;
    }
    grid->setLastUpdated(now);
    const uint64_t generation = nextGeneration(grid->getTableId());
    const ListKind kind = backgammon   ? ListKind::BACKGAMMON
                          : tournament ? ListKind::SCHEDULED
                          : sitngo     ? ListKind::SITNGO
                                       : ListKind::RING;
    std::shared_ptr<const User> user = hub ? hub->getUser() : nullptr;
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
                if (panel->applyListing(grid, generation, listing, kind)) panel->refreshGamePlayerList();
            } catch (const std::exception& e) {
                LogMgr::writeToLog(e);
            }
        });
}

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
    if (!rows) return false;
    std::shared_ptr<ClientOptionsData> opts = options();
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
    if (LogMgr::getShowMessages())
        std::cout << "Lobby grid " << grid->getTableId() << " listed " << rows->size() << " rows"
                  << std::endl;
    grid->repopulate(std::make_shared<const LobbyTableUtils::Rows>(std::move(*rows)),
                     opts ? opts->showPlayMoney() : true, opts ? opts->isShowEndedStatus() : false,
                     opts ? opts->showFullTables() : false);
    return true;
}

void LobbyFlashPanel::refreshGamePlayerList() {
    refreshLobbyExtraTable(playerList, false);
}

void LobbyFlashPanel::loadLobbyExtraTables() {
    if (myClientTable && myClientTable->getTaggedPlayers())
        refreshLobbyExtraTable(myClientTable->getTaggedPlayers(), true);
    refreshLobbyExtraTable(playerList, false);
}

void LobbyFlashPanel::clearPlayerList() {
    if (!playerList) return;
    playerList->setLastUpdated(DateUtils::nowMillis());
    playerList->setDisplayedInstanceId(0);
    playerList->repopulate(nullptr);
}

void LobbyFlashPanel::refreshLobbyExtraTable(const std::shared_ptr<FlashTablePanel>& list, bool) {
    if (!list || !hub || !hub->isLoggedIn()) return;
    const int64_t now = DateUtils::nowMillis();
    if (myClientTable &&
        list == std::static_pointer_cast<FlashTablePanel>(myClientTable->getTaggedPlayers())) {
        if (now < list->getLastUpdated() + getGameListRefresh()) return;
        list->setLastUpdated(now);
        auto user = hub->getUser();
        auto nick = user ? user->getNickName() : std::nullopt;
        if (!nick) return;
        std::weak_ptr<TablePanel> weakList = list;
        ClientThread::startNew("LobbyFlashPanel (getTaggedPlayers)", hub, [weakList, nick] {
            try {
                auto lists = GameListMgr::getInstance();
                auto rows = lists ? LobbyTableUtils::parseLobbyTaggedPlayersListing(
                                        lists->getTaggedPlayerList(*nick), std::nullopt)
                                  : std::nullopt;
                auto target = weakList.lock();
                if (rows && target) target->repopulate(std::make_shared<const LobbyTableUtils::Rows>(*rows));
            } catch (const std::exception& e) {
                LogMgr::writeToLog(e);
            }
        });
        return;
    }
    if (list != std::static_pointer_cast<FlashTablePanel>(playerList)) return;
    auto grid = getCurrentTable();
    if (!grid || !grid->isTableVisible()) {
        clearPlayerList();
        return;
    }
    const int32_t gridId = grid->getTableId();
    const bool ring = LobbyTableUtils::isRingGameTable(gridId);
    const bool backgammon = LobbyTableUtils::isBackgammon(gridId);
    if (!ring && !backgammon) {
        clearPlayerList();
        return;
    }
    auto selection = grid->getCurrentSelection();
    if (!selection) {
        clearPlayerList();
        return;
    }
    const StringUtils::Pieces fields = StringUtils::split(selection->getKey(), "|");
    if (fields.size() < 4) return;
    auto instanceId = fields[0] ? NumberUtils::tryParseLong(*fields[0]) : std::nullopt;
    if (!instanceId) return;
    if (ring && fields[2] != std::optional<std::string>("O")) {
        clearPlayerList();
        return;
    }
    if (playerList->getDisplayedInstanceId() == *instanceId &&
        now < playerList->getLastUpdated() + getGameListRefresh())
        return;
    repopulatePlayerList(*instanceId, backgammon);
}

void LobbyFlashPanel::repopulatePlayerList(int64_t instanceId, bool backgammon) {
    if (!playerList) return;
    playerList->setLastUpdated(DateUtils::nowMillis());
    playerList->setDisplayedInstanceId(instanceId);
    if (instanceId <= 0) {
        playerList->repopulate(nullptr);
        return;
    }
    std::weak_ptr<TablePanel> weakList = playerList;
    ClientThread::startNew("LobbyFlashPanel (getPlayerList)", hub, [weakList, instanceId, backgammon] {
        try {
            auto lists = GameListMgr::getInstance();
            if (!lists) return;
            auto rows =
                LobbyTableUtils::parseGamePlayersListing(lists->getGamePlayerList(instanceId), backgammon);
            auto target = std::static_pointer_cast<GamePlayerTablePanel>(weakList.lock());
            // A newer selection may have asked for another game meanwhile.
            if (rows && target && target->getDisplayedInstanceId() == instanceId)
                target->repopulate(std::make_shared<const LobbyTableUtils::Rows>(std::move(*rows)));
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    });
}

void LobbyFlashPanel::showFullTables(bool show) {
    for (const GridPlan& plan : gridPlans())
        if (LobbyTableUtils::isRingGameTable(plan.id))
            if (auto grid = getTable(plan.id)) grid->showFullTables(show);
}

void LobbyFlashPanel::showPlayMoney(bool show) {
    for (const GridPlan& plan : gridPlans())
        if (auto grid = getTable(plan.id)) grid->showPlayMoney(show);
}

void LobbyFlashPanel::showEndedStatus(bool show) {
    for (const GridPlan& plan : gridPlans())
        if (LobbyTableUtils::isTournamentTable(plan.id))
            if (auto grid = getTable(plan.id)) grid->showEndedGames(show);
}

void LobbyFlashPanel::showOfflineContacts(bool show) {
    if (hub) hub->setShowOfflineContacts(show);
    if (myClientTable) myClientTable->showOfflineContacts(show);
}

void LobbyFlashPanel::showMyGamesListTable() {
    if (myClientTable) myClientTable->showMyGamesList();
}

void LobbyFlashPanel::showTaggedPlayersTable() {
    if (myClientTable) myClientTable->showTaggedPlayers();
}

void LobbyFlashPanel::stickRow() {
    auto grid = getCurrentTable();
    if (!grid || !grid->isTableVisible()) return;
    auto selection = grid->getCurrentSelection();
    if (!selection) return;
    grid->addStickyRowKey(selection->getKey());
    grid->refresh();
}

void LobbyFlashPanel::unStickRow() {
    auto grid = getCurrentTable();
    if (!grid || !grid->isTableVisible()) return;
    auto selection = grid->getCurrentSelection();
    if (!selection) return;
    grid->removeStickyRowKey(selection->getKey());
    grid->refresh();
}

void LobbyFlashPanel::openTableFilter() {
    postUI("Lobby openTableFilter", [](LobbyFlashPanel& panel) {
        auto grid = panel.getCurrentTable();
        if (!grid) return;
        FilterWindow window(panel.hub, panel.lobbyShell(), grid);
        window.open();
    });
}

// ---- Opening tables ----

void LobbyFlashPanel::tableItemDoubleClicked(int32_t gridId, const std::shared_ptr<TableKeyData>& key) {
    auto mgr = WindowMgr::getInstance();
    const int windowMode = mgr ? mgr->getWindowMode() : -1;
    const int layoutMode = mgr ? mgr->getLayoutMode() : -1;
    if (gridId == T::LOBBY_MY_GAMES_ID) {
        gotoMyGamesTable();
    } else if (LobbyTableUtils::isRingGameTable(gridId) || LobbyTableUtils::isBackgammon(gridId)) {
        if (!maxGamesOpen()) handleOpenTable(windowMode, layoutMode);
    } else if (gridId == T::LOBBY_TAGGED_PLAYERS_ID) {
        listTaggedPlayerTables();
    } else if (LobbyTableUtils::isTournamentTable(gridId)) {
        if (auto tournament = std::dynamic_pointer_cast<TournamentKeyData>(key))
            displayTournamentDetails(*tournament);
    }
}

void LobbyFlashPanel::handleOpenTable(int windowMode, int layoutMode) {
    try {
        if (!hub || !hub->getUser() || !hub->isLoggedIn()) {
            showLobbyMessage("00141", "00374");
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
            if (ring->getGameInstanceId() <= 0 || ring->getGameServerId() <= 0 || !type) {
                showLobbyMessage("00141", "00374");
                if (hub) hub->clearJoining();
                return;
            }
            openPrivateOrJoin(ring->getGameInstanceId(), ring->getGameServerId(), type, viewType,
                              ring->isPrivateGame(), windowMode, layoutMode);
        } else if (grid->getTableId() == T::LOBBY_BACKGAMMON_ID) {
            const StringUtils::Pieces fields = StringUtils::split(selected->getKey(), "|");
            auto instanceId =
                fields.size() > 0 && fields[0] ? NumberUtils::tryParseLong(*fields[0]) : std::nullopt;
            auto serverId =
                fields.size() > 1 && fields[1] ? NumberUtils::tryParseInt(*fields[1]) : std::nullopt;
            if (!instanceId || !serverId)
                throw std::invalid_argument("Backgammon row without a game: " + selected->getKey());
            auto bg = std::dynamic_pointer_cast<BackgammonGameKeyData>(selected);
            openPrivateOrJoin(*instanceId, *serverId, &GameType::BACKGAMMON, "0", bg && bg->isPrivateGame(),
                              windowMode, layoutMode);
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        showLobbyError("00374");
    }
}

void LobbyFlashPanel::openPrivateOrJoin(int64_t instanceId, int32_t serverId, const GameType* type,
                                        const std::optional<std::string>& viewType, bool privateGame,
                                        int windowMode, int layoutMode) {
    if (!privateGame) {
        joinSelectedGame(instanceId, serverId, type, viewType, std::nullopt, windowMode, layoutMode);
        return;
    }
    auto mgr = WindowMgr::getInstance();
    if (mgr && mgr->findFlashPanel(instanceId)) {
        if (auto window = mgr->findFlashPanelWindow(instanceId)) {
            window->activateExtension(instanceId);
            window->signalActive();
        }
        return;
    }
    std::optional<std::string> password = promptForPassword(lobbyShell());
    if (!password) {
        if (hub) hub->clearJoining();
        return;
    }
    joinSelectedGame(instanceId, serverId, type, viewType, password, windowMode, layoutMode);
}

void LobbyFlashPanel::joinSelectedGame(int64_t instanceId, int32_t serverId, const GameType* gameType,
                                       const std::optional<std::string>& viewType,
                                       const std::optional<std::string>& password, int windowMode,
                                       int layoutMode) {
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    ClientThread::startNew(
        "LobbyFlashPabel (joinSelectedGame)", hub,
        [weak, instanceId, serverId, gameType, viewType, password, windowMode, layoutMode] {
            try {
                auto games = GameProcessor::getInstance();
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

// ---- The player's own games ----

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

std::shared_ptr<RingGameKeyData> LobbyFlashPanel::selectedWaitingListTable() {
    auto grid = getCurrentTable();
    auto selected = grid ? grid->getCurrentlySelectedItem() : nullptr;
    if (!selected) return nullptr;
    if (selected->isTournament()) {
        // Tournaments have no waiting lists: registering is the way in.
        showLobbyMessage("00142", "00388");
        return nullptr;
    }
    if (!LobbyTableUtils::isRingGameTable(grid->getTableId())) return nullptr;
    return std::dynamic_pointer_cast<RingGameKeyData>(selected);
}

void LobbyFlashPanel::joinWaitingList() {
    auto ring = selectedWaitingListTable();
    if (!ring) return;
    if (!ring->isFullTable()) {
        // Only full tables have waiting lists.
        LogMgr::displayMessage(
            hub ? hub->getLobby() : nullptr, nullptr, LanguageMgr::text("00141"),
            StringUtils::replaceAll(LanguageMgr::text("00788"), LanguageConstants::PARAM_GAME_NAME,
                                    ring->getGameName().value_or("")));
        return;
    }
    std::shared_ptr<const User> user = hub ? hub->getUser() : nullptr;
    if (!ring->isPlayMoneyGame() && !(user && user->isRealMoneyPlayer())) {
        auto lobby = hub ? hub->getLobby() : nullptr;
        auto cashier = lobby ? lobby->getCashierFlashPanel() : nullptr;
        if (!cashier || !cashier->hasRealMoneyAvailable()) {
            showLobbyMessage("00141", "00789");
            return;
        }
    }
    if (user && user->getClassId() == 4) {
        showLobbyMessage("00141", "00816");
        return;
    }
    JoinWaitingListWindow window(lobbyShell(), ring->getGameInstanceId(), ring->getGameServerId(),
                                 ring->getGameName().value_or(""), GameType::fromID(ring->getGameTypeId()),
                                 ring->getGameLimitType().value_or(""), ring->getMinBet().value_or(Decimal()),
                                 ring->getMaxPlayers(), !ring->isPlayMoneyGame(), ring->isPrivateGame());
    dialogs->runJoinWaitingList(window);
    window.sendWaitingListRequests();
}

void LobbyFlashPanel::leaveWaitingList() {
    auto ring = selectedWaitingListTable();
    if (!ring) return;
    if (!isWaiting(ring->getGameInstanceId())) {
        showLobbyMessage("00142", "00051");
        return;
    }
    leaveWaitingList(ring->getGameInstanceId(), ring->getGameServerId(), ring->getGameName().value_or(""),
                     GameType::fromID(ring->getGameTypeId()), ring->getGameLimitType().value_or(""),
                     ring->getMinBet().value_or(Decimal()), !ring->isPlayMoneyGame());
}

void LobbyFlashPanel::leaveWaitingList(int64_t instanceId, int32_t serverId, const std::string& tableName,
                                       const GameType* gameType, const std::string& gameLimitType,
                                       const Decimal& minBet, bool realMoney) {
    try {
        LeaveWaitingListWindow window(lobbyShell(), instanceId, serverId, tableName, gameType, gameLimitType,
                                      minBet, realMoney);
        dialogs->runLeaveWaitingList(window);
        window.sendWaitingListRequests();
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

void LobbyFlashPanel::leaveGame(int64_t instanceId, int32_t serverId) {
    if (auto games = GameProcessor::getInstance()) games->leaveGame(instanceId, serverId);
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

void LobbyFlashPanel::hideRegistering() {
    postUI("Lobby hideRegistering", [](LobbyFlashPanel& panel) {
        if (auto registering = std::exchange(panel.registeringWindow, nullptr)) registering->close();
    });
}

void LobbyFlashPanel::showRegistering() {
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    GameClient::runAsAsync("Lobby showRegistering", [weak] {
        auto panel = std::static_pointer_cast<LobbyFlashPanel>(weak.lock());
        if (!panel || panel->isDisposed()) return;
        try {
            if (auto earlier = std::exchange(panel->registeringWindow, nullptr)) earlier->close();
            auto box = std::make_shared<RegisteringWindow>(panel->lobbyShell(), [weak] {
                if (auto p = std::static_pointer_cast<LobbyFlashPanel>(weak.lock())) p->hideRegistering();
            });
            panel->registeringWindow = box;
            // Runs until the answer or the player's OK closes it; the box is kept alive meanwhile.
            box->open(panel->hub);
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
            panel->hideRegistering();
        }
    });
}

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
            panel->hideJoining();
        }
    });
}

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

// ---- Creating games and quick start ----

void LobbyFlashPanel::openCreateGameDialog(bool tournament) {
    try {
        CreateGameWindow dialog(lobbyShell(), tournament);
        if (dialog.open() != NotificationConstants::BUTTON_OK()) return;
        createPokerGame(dialog.getGameType(), "0", dialog.getGameName(), dialog.getStakes(),
                        dialog.getMaxPlayers(), dialog.isRealMoney(), dialog.getPassword());
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        showLobbyError("00374");
        if (hub) hub->clearJoining();
    }
}

void LobbyFlashPanel::createPokerGame(const GameType* gameType, const std::string& viewType,
                                      const std::string& name, const std::string& stakes,
                                      const std::string& maxPlayers, bool realMoney,
                                      const std::string& password) {
    try {
        if (realMoney) {
            auto lobby = hub ? hub->getLobby() : nullptr;
            auto cashier = lobby ? lobby->getCashierFlashPanel() : nullptr;
            // The balance is compared as an amount: no cashier, or nothing in it, is no real money.
            if (!cashier || !cashier->hasRealMoneyAvailable()) {
                LogMgr::writeToLog(
                    "Lobby: a real-money game was not created: the cashier holds no real money");
                showLobbyError("00381");
                if (hub) hub->clearJoining();
                return;
            }
        }
        auto games = GameProcessor::getInstance();
        if (!games || !gameType) throw std::runtime_error("No game processor or game type to create a game");
        const std::optional<std::string> pass = password.empty() ? std::nullopt : std::optional(password);
        if (gameType->isTournament()) {
            const auto seats = NumberUtils::tryParseInt(maxPlayers);
            if (!seats) throw std::invalid_argument("A seat count that is no number: " + maxPlayers);
            games->createTournament(gameType, name, name, stakes, 1, *seats, 0, realMoney, pass);
        } else {
            games->createPokerGame(gameType, viewType, name, stakes, maxPlayers, realMoney, pass);
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        showLobbyError("00382");
        if (hub) hub->clearJoining();
    }
}

void LobbyFlashPanel::handleQuickStart(const std::vector<std::string>& listTypes, int32_t maxPlayers,
                                       const std::string& stakes, int32_t minPlayers) {
    auto games = GameProcessor::getInstance();
    try {
        if (!games) throw std::runtime_error("No game processor for a quick start");
        // One quick start at a time: a press meanwhile is dropped.
        if (games->isQuickStartActive()) return;
        if (maxGamesOpen()) return;
        games->setQuickStartActive(true);
        std::shared_ptr<const User> user = hub ? hub->getUser() : nullptr;
        const int32_t casinoId = user ? user->getCasinoId() : (hub ? hub->getCasinoId() : 0);
        const int32_t classId = hub ? hub->getClassId() : 0;
        std::weak_ptr<FlashPanel> weak = weak_from_this();
        ClientThread::startNew(
            "Join Random Game", hub,
            [weak, games, listTypes, maxPlayers, stakes, minPlayers, casinoId, classId] {
                auto nothingFound = [weak, games] {
                    games->setRandomGamesList(std::nullopt);
                    games->setQuickStartActive(false);
                    if (auto panel = std::static_pointer_cast<LobbyFlashPanel>(weak.lock()))
                        panel->showLobbyMessage("00290", "00292");
                };
                try {
                    auto lists = GameListMgr::getInstance();
                    std::optional<std::vector<RandomGameData>> found =
                        lists ? lists->getRandomGameByStakes(casinoId, listTypes, stakes, maxPlayers, classId,
                                                             minPlayers, 10, true)
                              : std::nullopt;
                    auto panel = std::static_pointer_cast<LobbyFlashPanel>(weak.lock());
                    if (!found || !panel) return nothingFound();
                    std::vector<RandomGameData> candidates = std::move(*found);
                    // Tables the player already sits at are no candidates.
                    while (!candidates.empty() && panel->isGamePlaying(candidates.front().id))
                        candidates.erase(candidates.begin());
                    if (candidates.empty()) return nothingFound();
                    const RandomGameData first = candidates.front();
                    LogMgr::writeToLog("Quick start: asking for a seat at " + std::to_string(first.id));
                    // The list is handed over before the reservation's answer can arrive.
                    games->setRandomGamesList(std::move(candidates));
                    games->reserveSeat(first.id, first.serverId, -1, std::nullopt);
                } catch (const std::exception& e) {
                    LogMgr::writeToLog(e);
                    nothingFound();
                }
            });
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        if (games) games->setQuickStartActive(false);
        showLobbyError("00292");
        if (hub) hub->clearJoining();
    }
}

void LobbyFlashPanel::setRegisteredForTournament(bool registered) {
    addMessageToList(std::string("game state setTournamentRegistered ") + (registered ? "true" : "false"));
    refreshTournamentDetails();
    addMessageToList("game state disableGameList");
    addMessageToList("game state enableGameList " + std::to_string(getGameListRefresh()));
}

void LobbyFlashPanel::setTournamentRegisterable() {
    addMessageToList("game state setTournamentRegistered false");
    if (isTournamentDetailsDisplayed()) {
        tournamentDetails->disableDeregisterable();
        tournamentDetails->enableRegisterable();
    }
}

void LobbyFlashPanel::setTournamentDeregisterable() {
    addMessageToList("game state setTournamentRegistered true");
    if (isTournamentDetailsDisplayed()) {
        tournamentDetails->disableRegisterable();
        tournamentDetails->enableDeregisterable();
    }
}

void LobbyFlashPanel::setTournamentActionsDisabled(int64_t instanceId, int64_t gameNumber) {
    if (tournamentDetails) tournamentDetails->setTournamentActionsDisabledIfDisplayed(instanceId, gameNumber);
}

bool LobbyFlashPanel::isTournamentDetailsDisplayed() const {
    return tournamentDetails && tournamentDetails->isDisplayed();
}

void LobbyFlashPanel::refreshTournamentDetails() {
    if (isTournamentDetailsDisplayed()) tournamentDetails->refreshTournamentDetails();
}

std::string LobbyFlashPanel::downloadWord(const GameType& type) {
    if (&type == &GameType::BLACKJACK) return "blackjack";
    if (&type == &GameType::JACKS_OR_BETTER) return "jacks";
    if (&type == &GameType::JOKER_POKER) return "joker";
    if (&type == &GameType::DEUCES_WILD) return "deuces";
    if (&type == &GameType::BACKGAMMON) return "backgammon";
    if (&type == &GameType::CARIBBEAN_STUD) return "caribbean";
    if (&type == &GameType::ROULETTE) return "roulette";
    return "";
}

void LobbyFlashPanel::sendStartDownloadingResourceToMovie(const GameType& gameType) {
    const std::string word = downloadWord(gameType);
    if (!word.empty()) addMessageToList("game state " + word + "Downloading 1");
}

void LobbyFlashPanel::sendFinishedDownloadingResourceToMovie(const GameType& gameType) {
    const std::string word = downloadWord(gameType);
    if (!word.empty()) addMessageToList("game state " + word + "Downloading 0");
}

void LobbyFlashPanel::setBackgammonDownloading(bool downloading) {
    isBackgammonDownloading = downloading;
}

// ---- The movie's commands ----

void LobbyFlashPanel::onSocketCommand(const std::string& command, const std::string& text) {
    if (disposed) return;
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    execute(ClientRunnable::make("Lobby SocketCommand", [weak, command, text] {
        if (auto self = std::static_pointer_cast<LobbyFlashPanel>(weak.lock()))
            self->handleSocketCommand(command, text);
    }));
}

void LobbyFlashPanel::handleSocketCommand(const std::string& command, const std::string& text) {
    logFSCommand(command, text);
    const std::string lower = StringUtils::toLower(text);
    if (lower.ends_with("complete")) {
        if (lower == "system state suspended complete") {
            if (hub) hub->closeClient();
        } else {
            completeMessage();
        }
        return;
    }
    try {
        dispatch(text);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
    sendNextMessage();
}

void LobbyFlashPanel::openLimitCheckedCasinoGame(const FlashData& data, const std::string& title) {
    if (maxGamesOpen()) return;
    auto failed = [this] {
        showLobbyError("00374");
        if (hub) hub->clearJoining();
    };
    const std::optional<StringUtils::Pieces> values =
        data.getParam() ? std::optional(StringUtils::split(*data.getParam(), ",")) : std::nullopt;
    auto games = GameProcessor::getInstance();
    const bool video = title == "openVideoPoker";
    const size_t wanted = video ? 3 : 4;
    if (!values || values->size() != wanted || !games) return failed();
    for (const auto& v : *values)
        if (!v) return failed();
    auto trim = [](const std::string& s) {
        const size_t first = s.find_first_not_of(" \t");
        if (first == std::string::npos) return std::string();
        return s.substr(first, s.find_last_not_of(" \t") - first + 1);
    };
    try {
        if (video) {
            const std::string& name = *(*values)[0];
            const GameType* type = name == "Joker"    ? &GameType::JOKER_POKER
                                   : name == "Deuces" ? &GameType::DEUCES_WILD
                                                      : &GameType::JACKS_OR_BETTER;
            const bool realMoney = *(*values)[1] == "real" && Casino::isRealMoney();
            auto hands = NumberUtils::tryParseInt(trim(*(*values)[2]));
            if (!hands) return failed();
            games->createVideoPokerGame(type, *hands, realMoney);
            return;
        }
        const bool realMoney = *(*values)[0] == "real" && Casino::isRealMoney();
        const Decimal minBet = CurrencyUtils::create(trim(*(*values)[1]));
        const Decimal maxBet = CurrencyUtils::create(trim(*(*values)[2]));
        const Decimal minChip = CurrencyUtils::create(trim(*(*values)[3]));
        if (title == "openBlackjack") {
            createBlackjackGame(minBet, maxBet, minChip, realMoney);
        } else if (title == "openRoulette") {
            games->createRouletteGame(minBet, maxBet, minChip, realMoney);
        } else {
            games->createCaribbeanStudGame(minBet, maxBet, minChip, realMoney);
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        failed();
    }
}

void LobbyFlashPanel::createBlackjackGame(const std::optional<Decimal>& minBet,
                                          const std::optional<Decimal>& maxBet,
                                          const std::optional<Decimal>& minChipValue, bool realMoney) {
    if (auto games = GameProcessor::getInstance())
        games->createBlackjackGame(minBet, maxBet, minChipValue, realMoney);
}

void LobbyFlashPanel::createBlackjackGame(const std::shared_ptr<Window>&,
                                          const std::optional<Decimal>& minBet,
                                          const std::optional<Decimal>& maxBet,
                                          const std::optional<Decimal>& minChipValue, bool realMoney) {
    createBlackjackGame(minBet, maxBet, minChipValue, realMoney);
}

void LobbyFlashPanel::dispatch(const std::string& text) {
    const FlashData data = decodeMessage(text);
    auto mgr = WindowMgr::getInstance();
    const int windowMode = mgr ? mgr->getWindowMode() : -1;
    const int layoutMode = mgr ? mgr->getLayoutMode() : -1;
    auto begins = [&](std::string_view prefix) { return text.starts_with(prefix); };

    if (text == "system action showFilter" || text == "system action showFilterTourny") {
        openTableFilter();
    } else if (begins("system action hidegrid") || begins("system action showgrid")) {
        std::weak_ptr<FlashPanel> weak = weak_from_this();
        GameClient::forceRunAsAsync("Lobby showHideGrid", [weak, text] {
            auto panel = std::static_pointer_cast<LobbyFlashPanel>(weak.lock());
            if (!panel || panel->isDisposed()) return;
            panel->showHideGrid(std::nullopt, text);
            if (auto* w = dynamic_cast<Window*>(panel->getWindow())) w->signalActive();
        });
    } else if (begins("system action mute")) {
        const auto& param = data.getParam();
        if (!param) return;
        const StringUtils::Pieces values = StringUtils::split(*param, ",");
        if (values.empty() || !values[0]) return;
        const bool on = *values[0] == "0";
        mute(on);
        if (auto opts = options(); opts && opts->getLobbyOptions()) {
            opts->getLobbyOptions()->setLobbyMute(on);
            if (hub) hub->setPropertiesFromOptions();
        }
    } else if (begins("system action open ")) {
        for (const auto& [prefix, page] : OPEN_COMMANDS) {
            if (!begins(prefix)) continue;
            if (auto url = getPageURL(page)) {
                if (auto lobby = hub ? hub->getLobby() : nullptr) lobby->openURL(*url);
            }
            break;
        }
    } else if (begins("system action openBlackjack")) {
        openLimitCheckedCasinoGame(data, "openBlackjack");
    } else if (begins("system action openVideoPoker")) {
        openLimitCheckedCasinoGame(data, "openVideoPoker");
    } else if (begins("system action openRoulette")) {
        openLimitCheckedCasinoGame(data, "openRoulette");
    } else if (begins("system action openCaribbean")) {
        openLimitCheckedCasinoGame(data, "openCaribbean");
    } else if (begins("system action cancel") && text != "system action cancelBackgammonDownload") {
        static const std::vector<std::pair<std::string, const GameType*>> downloads{
            {"system action cancelBlackjackDownload", &GameType::BLACKJACK},
            {"system action cancelJacksDownload", &GameType::JACKS_OR_BETTER},
            {"system action cancelJokerDownload", &GameType::JOKER_POKER},
            {"system action cancelDeucesDownload", &GameType::DEUCES_WILD},
            {"system action cancelRouletteDownload", &GameType::ROULETTE},
            {"system action cancelCaribbeanDownload", &GameType::CARIBBEAN_STUD},
        };
        for (const auto& [prefix, type] : downloads) {
            if (!begins(prefix)) continue;
            sendFinishedDownloadingResourceToMovie(*type);
            if (auto updates = UpdateMgr::getInstance()) {
                const auto resource = type->getRequiredResourceName();
                updates->cancelActiveDownload(resource ? std::optional<std::string>(*resource)
                                                       : std::nullopt);
            }
            break;
        }
    } else if (text == "system action cancelBackgammonDownload") {
        sendFinishedDownloadingResourceToMovie(GameType::BACKGAMMON);
        setBackgammonDownloading(false);
        showHideGrid(std::nullopt, "system action showgrid othergames,backgammon");
        if (auto updater = UpdateMgr::getInstance())
            if (auto resource = GameType::BACKGAMMON.getRequiredResourceName())
                updater->cancelActiveDownload(std::string(*resource));
    } else if (begins("system action openTable")) {
        if (maxGamesOpen()) return;
        postUI("Lobby openTable", [windowMode, layoutMode](LobbyFlashPanel& panel) {
            panel.handleOpenTable(windowMode, layoutMode);
        });
    } else if (begins("system action addTag")) {
        postUI("Lobby addTag", [](LobbyFlashPanel& panel) { panel.addContact(); });
    } else if (begins("system action removeTag")) {
        postUI("Lobby removeTag", [](LobbyFlashPanel& panel) { panel.deleteTag(); });
    } else if (begins("system action tagPlayer")) {
        auto selected = playerList ? playerList->getCurrentlySelectedItem() : nullptr;
        if (!selected) {
            showLobbyError("00379");
            return;
        }
        const StringUtils::Pieces parts = StringUtils::split(selected->getKey(), "|");
        if (parts.size() >= 2 && parts[1] && hub && hub->getAuthProcessor())
            hub->getAuthProcessor()->addTag(*parts[1], 0);
    } else if (begins("system action createPokerGame")) {
        if (maxGamesOpen()) return;
        const bool tournament = data.getParam() == std::optional<std::string>("tournament");
        postUI("Lobby createPokerGame",
               [tournament](LobbyFlashPanel& panel) { panel.openCreateGameDialog(tournament); });
    } else if (begins("system action createBackgammon")) {
        postUI("Lobby createBackgammon", [](LobbyFlashPanel& panel) { panel.createNewBackgammon(); });
    } else if (begins("system action quickStart")) {
        if (!quickStart) return;
        postUI("Lobby quickStart", [](LobbyFlashPanel& panel) {
            if (panel.quickStart) panel.quickStart->buttonClicked();
        });
    } else if (begins("system action showPlayMoney")) {
        const auto& param = data.getParam();
        if (param == std::optional<std::string>("0") || param == std::optional<std::string>("1")) {
            const bool show = *param == "1";
            if (hub) hub->setShowPlayMoney(show);
            showPlayMoney(show);
        }
    } else if (begins("system action showTablePlayers")) {
        auto grid = getCurrentTable();
        if (playerList) {
            playerList->showStatus("P", grid && LobbyTableUtils::isBackgammon(grid->getTableId()));
            playerList->refresh();
        }
    } else if (begins("system action showTableWaiters")) {
        if (playerList) {
            playerList->showStatus("A", false);
            playerList->refresh();
        }
    } else if (begins("system action showTableContacts")) {
        showTaggedPlayersTable();
    } else if (begins("system action showTableMyGames")) {
        showMyGamesListTable();
    } else if (begins("system action hideFinished")) {
        const auto& param = data.getParam();
        if (param == std::optional<std::string>("1") || param == std::optional<std::string>("0")) {
            const bool show = *param == "0";
            if (hub) hub->setShowEndedStatus(show);
            showEndedStatus(show);
        }
    } else if (begins("system action hideFullTables")) {
        const auto& param = data.getParam();
        if (param == std::optional<std::string>("1") || param == std::optional<std::string>("0")) {
            const bool show = *param == "0";
            if (hub) hub->setShowFullTables(show);
            showFullTables(show);
        }
    } else if (begins("system action showTournamentDetails")) {
        postUI("Lobby showTournamentDetails", [](LobbyFlashPanel& panel) {
            auto grid = panel.getCurrentTable();
            if (!grid || !LobbyTableUtils::isTournamentTable(grid->getTableId())) return;
            auto key = std::dynamic_pointer_cast<TournamentKeyData>(grid->getCurrentlySelectedItem());
            if (key) panel.displayTournamentDetails(*key);
        });
    } else if (text == "system action showSettings" || text == "system action showSettingsTags" ||
               text == "system action showSettingsGame" || text == "system action showSettingsGamelist" ||
               text == "system action showSettingsWindow" ||
               text == "system action showSettingsPerformance") {
        static const std::vector<std::string> tabs{"", "Tags", "Game", "Gamelist", "Window", "Performance"};
        for (size_t tab = 0; tab < tabs.size(); ++tab)
            if (text == "system action showSettings" + tabs[tab] && parent)
                parent->displayLobbyOptions(static_cast<int>(tab));
    } else if (begins("system action gotoSpecificTable")) {
        postUI("Lobby gotoSpecificTable", [](LobbyFlashPanel& panel) { panel.gotoMyGamesTable(); });
    } else if (begins("system action joinWaitingList")) {
        postUI("Lobby joinWaitingList", [](LobbyFlashPanel& panel) { panel.joinWaitingList(); });
    } else if (begins("system action leaveWaitingList")) {
        postUI("Lobby leaveWaitingList", [](LobbyFlashPanel& panel) { panel.leaveWaitingList(); });
    } else if (StringUtils::equalsIgnoreCase(std::string_view(text), "system action history")) {
        if (auto history = PlayerHistoryMgr::getInstance())
            history->displayHistory(std::nullopt, std::nullopt, false);
    } else if (begins("system action adjustVolume ")) {
        const StringUtils::Pieces words = StringUtils::split(text, " ");
        if (words.size() >= 4 && words[3])
            ClientEventMgr::createNewEvent(ClientEventType::ADJUST_VOLUME, *words[3]);
    } else if (begins("system request news")) {
        std::shared_ptr<ClientOptionsData> opts = options();
        std::shared_ptr<LobbyOptionsData> lobbyOptions = opts ? opts->getLobbyOptions() : nullptr;
        displayNews(lobbyOptions ? lobbyOptions->showGameNews() : true);
    } else if (begins("system request")) {
        processRequestFromMovie(text);
    } else if (begins("system state exit")) {
        if (hub) hub->promptLogout();
    } else if (begins("system action cashier")) {
        if (mgr) {
            if (auto window = mgr->findFlashPanelWindow(FlashConstants::CASHIER_ID)) {
                window->signalActive();
                window->setActiveFlashPanel(FlashConstants::CASHIER_ID);
            }
        }
        displayCashier("game state showDeposit");
    } else if (begins("system state about")) {
        if (getWindow() && hub) hub->showAboutBox();
    }
}

}  // namespace gaming::client
