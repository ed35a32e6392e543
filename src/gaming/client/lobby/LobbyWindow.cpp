#include "gaming/client/lobby/LobbyWindow.h"

#include <QStackedLayout>

#include "gaming/client/GameClient.h"
#include "gaming/client/GameClientCashierHub.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/authentication/LoginFlashPanel.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/cashier/CashierFlashPanel.h"
#include "gaming/client/chat/LobbyChatWindow.h"
#include "gaming/client/display/ClientApplication.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameStakesMgr.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyRefreshProcessor.h"
#include "gaming/client/lobby/news/AnnouncementsMgr.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/lobby/reservation/SeatReservationMgr.h"
#include "gaming/client/lobby/waitinglist/WaitingListMgr.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/notification/NotificationMgr.h"
#include "gaming/client/notification/NotificationResponseListenerData.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/WindowMgr.h"
#include "gaming/client/window/WindowShellAdapter.h"

namespace gaming::client {

std::shared_ptr<LobbyWindow> LobbyWindow::create(GameClient* hub, FlashHub* flashHub,
                                                 AuthenticationHub* authHub, NotificationHub* notificationHub,
                                                 int width, int height) {
    auto window = std::make_shared<LobbyWindow>(hub, width, height);
    WindowShellAdapter::install(window.get());
    if (auto mgr = WindowMgr::getInstance()) mgr->addWindow(window);
    window->flashHub = flashHub;
    if (flashHub && authHub) window->createLoginPanel(flashHub, authHub);
    if (notificationHub) NotificationMgr::init(notificationHub, window->getShell());
    window->setChatWindow(std::make_shared<LobbyChatWindow>(window.get()));
    window->refreshThread = std::make_shared<LobbyRefreshProcessor>(
        hub ? hub->getGameListRefreshInterval() : LobbyRefreshProcessor::DEFAULT_INTERVAL, hub, window);
    return window;
}

LobbyWindow::LobbyWindow(GameClient* hub, int width, int height)
    : Window(hub, WINDOW_ID, "LobbyWindow"), hub(hub), shell(new QWidget(nullptr, Qt::Window)) {
    shell->setObjectName("LobbyWindow");
    // A termination request leaves this window to the client's own closing.
    shell->setProperty(ClientApplication::CLOSES_CLIENT_PROPERTY, true);
    stack = new QStackedLayout(shell);
    loginContainer = new QWidget(shell);
    loginContainer->setObjectName("loginContainer");
    lobbyContainer = new QWidget(shell);
    lobbyContainer->setObjectName("lobbyContainer");
    gameContainer = new QWidget(shell);
    gameContainer->setObjectName("gameContainer");
    stack->addWidget(loginContainer);
    stack->addWidget(lobbyContainer);
    stack->addWidget(gameContainer);
    cashierContainer = new QWidget(shell);
    cashierContainer->setObjectName("cashierContainer");
    stack->addWidget(cashierContainer);
    if (width > 0 && height > 0) shell->resize(width * 3 / 4, height * 3 / 4);
    shell->setWindowTitle(QString::fromStdString(Casino::getRoomName()));
}

LobbyWindow::~LobbyWindow() {
    if (shell) shell->deleteLater();
}

void LobbyWindow::createLoginPanel(FlashHub* flashHub, AuthenticationHub* authHub) {
    try {
        auto panel = LoginFlashPanel::create(flashHub, authHub, this, loginContainer.data());
        if (panel) {
            addFlashPanel(panel->getId(), panel);
            setInFocusPanel(panel);
        }
        std::lock_guard g(panelLock);
        login = std::move(panel);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

std::shared_ptr<LoginFlashPanel> LobbyWindow::getLoginFlashPanel() const {
    std::lock_guard g(panelLock);
    return login;
}

std::shared_ptr<LobbyFlashPanel> LobbyWindow::getLobbyFlashPanel() const {
    std::lock_guard g(panelLock);
    return lobbyFlashPanel;
}

std::shared_ptr<CashierFlashPanel> LobbyWindow::getCashierFlashPanel() const {
    std::lock_guard g(panelLock);
    return cashier;
}

void LobbyWindow::createCashierPanel() {
    if (!flashHub || getCashierFlashPanel()) return;
    try {
        auto panel = CashierFlashPanel::create(flashHub, std::make_shared<GameClientCashierHub>(hub), this,
                                               cashierContainer.data(), shell.data());
        addFlashPanel(panel->getId(), panel);
        {
            std::lock_guard g(panelLock);
            cashier = panel;
        }
        GameClientCashierHub(hub).registerExtension(panel);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

void LobbyWindow::open() {
    if (disposed.load()) return;
    Window::open();
}

void LobbyWindow::dispose() {
    if (disposed.exchange(true)) return;
    unregisterListener();
    if (refreshThread && refreshThread->isAlive()) refreshThread->shutdown();
    std::shared_ptr<FlashPanel> panels[3];
    {
        std::lock_guard g(panelLock);
        panels[0] = login;
        panels[1] = lobbyFlashPanel;
        panels[2] = cashier;
    }
    for (const auto& panel : panels) {
        if (!panel) continue;
        try {
            panel->dispose();
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    }
    if (shell) {
        shell->hide();
        shell->deleteLater();
    }
}

void LobbyWindow::initLogin() {
    std::weak_ptr<Window> self = weak_from_this();
    GameClient::runAsAsync("LobbyWindow initLogin", [self] {
        auto w = std::static_pointer_cast<LobbyWindow>(self.lock());
        auto panel = w ? w->getLoginFlashPanel() : nullptr;
        if (!panel) return;
        try {
            panel->init();
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    });
}

void LobbyWindow::loadLobby() {
    // A login after a reconnection finds the lobby in place.
    if (lobbyInitialised.load()) return;
    std::weak_ptr<Window> self = weak_from_this();
    try {
        GameClient::runAsAsync("LobbyWindow loadLobby", [self] {
            auto w = std::static_pointer_cast<LobbyWindow>(self.lock());
            if (!w || w->disposed.load() || w->lobbyInitialised.load()) return;
            try {
                w->showLobby();
            } catch (const std::exception& e) {
                LogMgr::writeToLog(e);
            }
        });
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

void LobbyWindow::showLobby() {
    std::shared_ptr<LoginFlashPanel> oldLogin;
    {
        std::lock_guard g(panelLock);
        oldLogin = std::move(login);
    }
    if (oldLogin) {
        removeFlashPanel(oldLogin->getId());
        oldLogin->dispose();
    }
    if (hub) hub->startNewsTicker();

    createCashierPanel();
    std::shared_ptr<LobbyFlashPanel> panel;
    if (flashHub) {
        panel = LobbyFlashPanel::create(flashHub, hub, this, lobbyContainer.data());
        addFlashPanel(panel->getId(), panel);
        {
            std::lock_guard g(panelLock);
            lobbyFlashPanel = panel;
        }
        panel->init();
        std::shared_ptr<ClientOptionsData> options = hub ? hub->getOptionsData() : nullptr;
        std::shared_ptr<LobbyOptionsData> lobbyOptions = options ? options->getLobbyOptions() : nullptr;
        if (lobbyOptions) {
            panel->addMessageToList(std::string("system state animateLobby ") +
                                    (options->isSupportSlowPC() ? "0" : "1"));
            panel->mute(lobbyOptions->getLobbyMute());
            panel->addMessageToList("system state adjustVolume " +
                                    std::to_string(lobbyOptions->getLobbyVolume()));
        }
    }
    if (refreshThread && !refreshThread->isStarted()) refreshThread->start();
    if (auto games = GameProcessor::getInstance()) games->recoverUserSessions();

    lobbyInitialised.store(true);
    if (stack && lobbyContainer) stack->setCurrentWidget(lobbyContainer);
    if (panel) setInFocusPanel(panel);
    if (hub) hub->refreshOnlineUserCount();
    updateClientTitle();
}

void LobbyWindow::updateClientTitle() {
    std::string title = Casino::getRoomName();
    if (hub) {
        if (hub->isLoggedIn()) {
            auto user = hub->getUser();
            auto nick = user ? user->getNickName() : std::nullopt;
            if (nick && !nick->empty()) title += " - " + *nick;
        } else if (!hub->isConnected()) {
            title += " - " + LanguageMgr::text("00104");
        }
    }
    setTitle(title);
}

void LobbyWindow::signalCheckingForUpdates() {
    setTitle(LanguageMgr::text("00791"));
    auto panel = getLoginFlashPanel();
    if (panel && !panel->isDisposed()) panel->sendStateInit(true);
}

void LobbyWindow::signalDownloadingUpdates() {
    setTitle(LanguageMgr::text("00863"));
}

void LobbyWindow::signalRestartRequired() {
    if (auto panel = getLoginFlashPanel()) panel->addMessageToList("game state restartRequired");
}

std::string LobbyWindow::updateStatusText(int32_t totalSize, int32_t totalReceived,
                                          const std::optional<std::string>& name, int32_t size,
                                          int32_t received) {
    std::string shown;
    if (name) {
        // Every "." followed by "/" or "\" is left out.
        for (size_t i = 0; i < name->size(); ++i) {
            if ((*name)[i] == '.' && i + 1 < name->size() &&
                ((*name)[i + 1] == '/' || (*name)[i + 1] == '\\')) {
                ++i;
                continue;
            }
            shown += (*name)[i];
        }
    } else {
        shown = "null";
    }
    return "game state updateStatus " + std::to_string(totalSize) + "|" + std::to_string(totalReceived) +
           "|" + shown + "|" + std::to_string(size) + "|" + std::to_string(received);
}

void LobbyWindow::updateStatus(int32_t totalSize, int32_t totalReceived, const std::string& name,
                               int32_t size, int32_t received) {
    if (auto panel = getLoginFlashPanel())
        panel->addMessageToList(updateStatusText(totalSize, totalReceived, name, size, received));
}

void LobbyWindow::startMaintenanceMode(int minutes) {
    if (auto panel = getLoginFlashPanel())
        panel->addMessageToList("game state maintenance " + std::to_string(minutes), false);
}

void LobbyWindow::setOnlineUserCount(int32_t count) {
    if (auto panel = getLobbyFlashPanel()) panel->setOnlineUserCount(count);
}

bool LobbyWindow::isLobbyShown() {
    auto mgr = WindowMgr::getInstance();
    std::shared_ptr<Window> shown = mgr ? mgr->getLobbyWindow() : nullptr;
    if (!shown || shown->getWindowId() != WINDOW_ID || !shown->isActive()) return false;
    auto panel = getLobbyFlashPanel();
    return panel && panel->initDone();
}

void LobbyWindow::refreshOnlineUserCount() {
    if (hub) hub->refreshOnlineUserCount();
}

bool LobbyWindow::isAnnouncementsLoaded() {
    // Without a manager there is nothing to wait for.
    auto mgr = AnnouncementsMgr::getInstance();
    return !mgr || mgr->isLoaded();
}

bool LobbyWindow::loadAnnouncements() {
    auto mgr = AnnouncementsMgr::getInstance();
    return mgr && mgr->loadAnnouncements();
}

bool LobbyWindow::isSideGameInfoLoaded() {
    // Without a stakes manager there is nothing to wait for.
    auto stakes = GameStakesMgr::getInstance();
    return !stakes || (stakes->isSideGameStakesLoaded() && stakes->isSideGameNumberOfHandsLoaded());
}

void LobbyWindow::sendSideGameInfoToLobby() {
    if (auto panel = getLobbyFlashPanel()) panel->sendSideGameInfoToLobby();
}

void LobbyWindow::sendAnnouncements() {
    if (auto panel = getLobbyFlashPanel()) panel->sendAnnouncements();
}

void LobbyWindow::buttonPressed(NotificationResponseListenerData& data) {
    const auto& callBack = data.getCallBack();
    if (!callBack || !hub) return;
    const std::string button = data.getButton().value_or("");
    using C = NotificationConstants;
    if (*callBack == C::CALLBACK_CONNECT_FAIL) {
        if (button == C::BUTTON_RETRY()) {
            hub->initSSLProcessor();
            hub->startSSLProcessor();
        } else {
            hub->closeClient();
        }
    } else if (*callBack == C::CALLBACK_LOGOUT) {
        if (button == C::BUTTON_OK()) hub->closeClient();
    } else if (*callBack == C::CALLBACK_RESTART || *callBack == C::CALLBACK_INVALID_VERSION ||
               *callBack == C::CALLBACK_INVALID_SESSION_ID) {
        hub->closeClient();
    } else if (callBack->rfind(C::CALLBACK_SHOW_GAME, 0) == 0) {
        showGame(*callBack);
    } else if (callBack->rfind(C::CALLBACK_TOURNAMENT_TRANSFER, 0) == 0) {
        joinTransferredTournament(*callBack);
    } else if (callBack->rfind(GameProcessor::CALLBACK_WAITLIST_NOTIFY, 0) == 0) {
        answerSeatReserved(data);
    }
}

namespace {

// The text after the callback word's first blank, when there is one.
std::optional<std::string> argumentOf(const std::string& callBack) {
    const size_t blank = callBack.find(' ');
    if (blank == std::string::npos) return std::nullopt;
    return callBack.substr(blank + 1);
}

}  // namespace

void LobbyWindow::showGame(const std::string& callBack) {
    auto argument = argumentOf(callBack);
    auto id = argument ? NumberUtils::tryParseLong(*argument) : std::nullopt;
    auto mgr = WindowMgr::getInstance();
    if (!id || !mgr) return;
    auto panel = mgr->findFlashPanel(*id);
    if (!panel || !panel->initDone()) return;
    // Brings the table's window forward with the table on top.
    if (auto window = mgr->findFlashPanelWindow(*id)) {
        window->activateExtension(*id);
        window->signalActive();
    }
}

void LobbyWindow::joinTransferredTournament(const std::string& callBack) {
    // "tournamentTransfer <instance id>,<server id>,<game type id>,<view type>"
    auto argument = argumentOf(callBack);
    if (!argument) return;
    const StringUtils::Pieces fields = StringUtils::split(*argument, ",");
    if (fields.size() != 4 || !fields[0] || !fields[1] || !fields[2]) {
        LogMgr::writeToLog("Invalid tournament transfer: " + callBack);
        return;
    }
    auto instanceId = NumberUtils::tryParseLong(*fields[0]);
    auto serverId = NumberUtils::tryParseInt(*fields[1]);
    auto gameTypeId = NumberUtils::tryParseInt(*fields[2]);
    auto games = GameProcessor::getInstance();
    if (!instanceId || !serverId || !gameTypeId || !games) {
        LogMgr::writeToLog("Invalid tournament transfer: " + callBack);
        return;
    }
    auto mgr = WindowMgr::getInstance();
    games->joinGame(*instanceId, *serverId, GameType::fromID(*gameTypeId), fields[3], std::nullopt,
                    mgr ? mgr->getWindowMode() : -1, mgr ? mgr->getLayoutMode() : -1);
}

void LobbyWindow::answerSeatReserved(NotificationResponseListenerData& data) {
    // "waitlistNotify <instance id>,<server id>,<game type id>,<view type>,<seat>"
    const std::string callBack = data.getCallBack().value_or("");
    auto argument = argumentOf(callBack);
    const StringUtils::Pieces fields = argument ? StringUtils::split(*argument, ",") : StringUtils::Pieces{};
    auto field = [&fields](size_t i) { return i < fields.size() && fields[i] ? *fields[i] : std::string(); };
    auto instanceId = NumberUtils::tryParseLong(field(0));
    auto serverId = NumberUtils::tryParseInt(field(1));
    auto games = GameProcessor::getInstance();
    if (fields.size() != 5 || !instanceId || !serverId) {
        LogMgr::writeToLog("Invalid seat reservation answer: " + callBack);
        return;
    }
    auto gameTypeId = NumberUtils::tryParseInt(field(2));
    const GameType* gameType = gameTypeId ? GameType::fromID(*gameTypeId) : nullptr;
    const std::string viewType = field(3);
    const int32_t seat = NumberUtils::tryParseInt(field(4)).value_or(-1);

    if (games) {
        if (data.getButton() == NotificationConstants::BUTTON_TAKE_SEAT()) {
            auto mgr = WindowMgr::getInstance();
            games->joinGame(*instanceId, *serverId, gameType,
                            viewType.empty() ? std::nullopt : std::optional<std::string>(viewType), seat,
                            mgr ? mgr->getWindowMode() : -1, mgr ? mgr->getLayoutMode() : -1);
        } else {
            games->unreserveSeat(*instanceId, *serverId);
        }
    }

    // "<leave all>,<leave at these stakes>,<game type id>,<limit>,<minimum bet>"
    bool leaveAll = false;
    bool leaveAtStakes = false;
    std::string limit;
    std::optional<Decimal> minBet;
    if (const auto& info = data.getAdditionalInfo()) {
        const StringUtils::Pieces choices = StringUtils::split(*info, ",");
        if (choices.size() == 5) {
            leaveAll = choices[0] && *choices[0] == "true";
            leaveAtStakes = choices[1] && *choices[1] == "true";
            limit = choices[3].value_or("");
            try {
                minBet = CurrencyUtils::create(choices[4]);
            } catch (const std::exception&) {
                minBet.reset();
            }
        }
    }
    if (auto waiting = WaitingListMgr::getInstance()) {
        if (leaveAll)
            waiting->removeFromAllWaitlists();
        else if (leaveAtStakes && gameTypeId && minBet)
            waiting->removeFromAllWaitlistsAtThisStakes(*gameTypeId, limit, minBet->unscaledValue());
    }
    if (auto seats = SeatReservationMgr::getInstance())
        seats->notifySeatReservedMsgProcessed(*instanceId, leaveAll, leaveAtStakes);
}

void LobbyWindow::closeGameContainer(int64_t id) {
    removeFlashPanel(id);
}

int LobbyWindow::getGameContainerInUseCount() {
    int n = 0;
    for (const auto& p : getFlashPanels())
        if (p && p->getId() >= 0) ++n;
    return n;
}

QWidget* LobbyWindow::getNewGameContainer(int64_t) {
    return gameContainer.data();
}

bool LobbyWindow::isCurrentlyDisplayedPanel(int64_t id) {
    auto focus = getInFocusPanel();
    return focus && focus->getId() == id;
}

void LobbyWindow::onActive(bool active) {
    setActive(active);
    for (const auto& p : getFlashPanels())
        if (p) p->onTop(active);
}

bool LobbyWindow::promptWindowClose() {
    if (hub) hub->promptLogout();
    return false;
}

void LobbyWindow::setActiveFlashPanel(int64_t id) {
    auto panel = getFlashPanel(id);
    if (!panel) return;
    // The cashier and the lobby movie share the window: one is in front.
    if ((id == FlashConstants::CASHIER_ID || id == FlashConstants::LOBBY_ID) && stack &&
        lobbyInitialised.load()) {
        auto previous = getInFocusPanel();
        QWidget* place = id == FlashConstants::CASHIER_ID ? cashierContainer.data() : lobbyContainer.data();
        if (place && stack->currentWidget() != place) {
            stack->setCurrentWidget(place);
            setInFocusPanel(panel);
            if (previous && previous != panel) previous->onTop(false);
            panel->onTop(true);
            return;
        }
    }
    setInFocusPanel(panel);
}

}  // namespace gaming::client
