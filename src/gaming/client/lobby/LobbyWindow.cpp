/*
 * Runs the client's main window: a stack of pages for login, lobby, cashier and the tables placed
 * in it, with the extension bar's strip above and a loading note over the pages. create() builds
 * the window with its login panel; showLobby() later replaces that panel with the lobby and
 * cashier panels and starts the refresh thread. Page changes meet in setActivateExtension, which
 * keeps the displayed and last displayed panels under panelLock. Tasks given to runAsAsync hold
 * the window by a weak pointer, so one that runs after the window is gone does nothing. Answers to
 * notifications enter at buttonPressed, which picks a handler by the callback text.
 */
#include "gaming/client/lobby/LobbyWindow.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "gaming/client/GameClient.h"
#include "gaming/client/GameClientCashierHub.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/authentication/LoginFlashPanel.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/cashier/CashierFlashPanel.h"
#include "gaming/client/chat/LobbyChatWindow.h"
#include "gaming/client/display/ClientApplication.h"
#include "gaming/client/event/ClientEvent.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/extensionbar/ExtensionBarFlashPanel.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/flash/FlashpanelActivateData.h"
#include "gaming/client/flash/MovieText.h"
#include "gaming/client/flashplayer/FlashPlayer.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameStakesMgr.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/poker/PokerFlashPanel.h"
#include "gaming/client/handhistory/PlayerHistoryMgr.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyRefreshProcessor.h"
#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/lobby/news/AnnouncementsMgr.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/lobby/reservation/SeatReservationMgr.h"
#include "gaming/client/lobby/waitinglist/WaitingListMgr.h"
#include "gaming/client/messaging/ArgumentCodeEnum.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/notification/NotificationMgr.h"
#include "gaming/client/notification/NotificationResponseListenerData.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/WindowMgr.h"
#include "gaming/client/window/WindowShellAdapter.h"

namespace gaming::client {

namespace {

// Tells the lobby window when one of its areas changed size or got a widget: what runs then lays
// the area's movie out over it.
class PageWatcher : public QObject {
public:
    // The QObject parent owns the watcher, while the window is held weakly: the parent is the
    // shell, which can outlive the window object until its deferred deletion runs.
    PageWatcher(QObject* parent, std::weak_ptr<Window> window) : QObject(parent), window(std::move(window)) {}

    // Returns false on every path, so the watched page still receives its event; the filter
    // observes and never swallows anything.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* page = qobject_cast<QWidget*>(watched);
        if (!page) return false;
        // When a resize event arrives the widget already has its new geometry, so the player can
        // be laid out at once, without the queued call that a new child needs.
        if (event->type() == QEvent::Resize) {
            fit(page);
        } else if (event->type() == QEvent::ChildAdded) {
            // A panel makes its movie's player in the area and sizes it afterwards: the player is
            // laid out once that is done.
            QMetaObject::invokeMethod(
                page, [this, page = QPointer<QWidget>(page)] { fit(page); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    // The page can be null here, because the queued call holds it through a QPointer that clears
    // itself if the widget is deleted first. The static cast relies on create() handing in a
    // LobbyWindow as the weak pointer.
    void fit(QWidget* page) {
        if (!page) return;
        if (auto w = std::static_pointer_cast<LobbyWindow>(window.lock()); w && !w->isDisposed())
            w->fitPage(page);
    }
    std::weak_ptr<Window> window;
};

}  // namespace

// Does the part of the setup that needs shared ownership: a weak or shared pointer to the window
// exists only after make_shared has returned, and both the page watcher and the refresh processor
// take one. A window built through the constructor alone has neither of them, nor a login panel or
// a chat window.
std::shared_ptr<LobbyWindow> LobbyWindow::create(GameClient* hub, FlashHub* flashHub,
                                                 AuthenticationHub* authHub, NotificationHub* notificationHub,
                                                 int width, int height) {
    auto window = std::make_shared<LobbyWindow>(hub, width, height);
    WindowShellAdapter::install(window.get());
    if (window->shell) {
        // The watcher goes in before createLoginPanel, so that the player which the login panel
        // adds to its container is already noticed and laid out.
        window->pageFitter = new PageWatcher(window->shell, window);
        for (QWidget* page : {window->extensionBarStrip.data(), window->loginContainer.data(),
                              window->lobbyContainer.data(), window->cashierContainer.data()})
            window->watchPage(page);
    }
    if (auto mgr = WindowMgr::getInstance()) mgr->addWindow(window);
    window->flashHub = flashHub;
    if (flashHub && authHub) window->createLoginPanel(flashHub, authHub);
    // Creating the login panel changes no page of the stack, so currentChanged does not fire and
    // the note has to be brought up to date by hand.
    window->updateLoadingNote();
    if (notificationHub) NotificationMgr::init(notificationHub, window->getShell());
    window->setChatWindow(std::make_shared<LobbyChatWindow>(window.get()));
    // The processor is created but not started here; showLobby() starts it once the lobby panel is
    // in place. Without a hub it gets the default interval.
    window->refreshThread = std::make_shared<LobbyRefreshProcessor>(
        hub ? hub->getGameListRefreshInterval() : LobbyRefreshProcessor::DEFAULT_INTERVAL, hub, window);
    return window;
}

// Builds the widgets and places the shell, but makes no panel. The shell has no parent widget that
// would delete it, so dispose() and the destructor ask for its deletion. The given width and
// height are the screen's size, not the window's.
LobbyWindow::LobbyWindow(GameClient* hub, int width, int height)
    : Window(hub, WINDOW_ID, "LobbyWindow"), hub(hub), shell(new QWidget(nullptr, Qt::Window)) {
    shell->setObjectName("LobbyWindow");
    // A termination request leaves this window to the client's own closing.
    shell->setProperty(ClientApplication::CLOSES_CLIENT_PROPERTY, true);
    // The extension bar's strip along the top, empty and hidden until the lobby starts it; the
    // pages of the window below it.
    auto* outer = new QVBoxLayout(shell);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    extensionBarStrip = new QWidget(shell);
    extensionBarStrip->setObjectName("extensionBarStrip");
    extensionBarStrip->setFixedHeight(ExtensionBarFlashPanel::BAR_HEIGHT);
    extensionBarStrip->hide();
    outer->addWidget(extensionBarStrip);
    auto* pages = new QWidget(shell);
    outer->addWidget(pages, 1);
    // The pages, and the note over them while the page on show waits for its movie: one cell
    // holds both, the note above, so that it always covers the pages' whole area.
    auto* cell = new QGridLayout(pages);
    cell->setContentsMargins(0, 0, 0, 0);
    auto* stackHost = new QWidget(pages);
    cell->addWidget(stackHost, 0, 0);
    stack = new QStackedLayout(stackHost);
    stack->setContentsMargins(0, 0, 0, 0);
    auto* note =
        new QLabel(QString::fromStdString(LanguageMgr::text(LanguageConstants::MSG_00405) + "..."), pages);
    note->setObjectName("loadingNote");
    // Along the pages' foot, as a status line: the middle is where a movie's area writes the name
    // of a movie it cannot play.
    note->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // Without this attribute the label, which lies above the pages in the same cell, would take
    // the mouse events meant for the movie below it.
    note->setAttribute(Qt::WA_TransparentForMouseEvents);
    note->setStyleSheet(
        QString("color: #ffffff; font-size: 20px; background: transparent; padding-bottom: %1px;")
            .arg(LOADING_NOTE_MARGIN));
    note->hide();
    cell->addWidget(note, 0, 0);
    loadingNote = note;
    loginContainer = new QWidget(shell);
    loginContainer->setObjectName("loginContainer");
    lobbyContainer = new QWidget(shell);
    lobbyContainer->setObjectName("lobbyContainer");
    // The first widget added to an empty QStackedLayout becomes the current one, so the order of
    // these calls makes login the page the window starts on.
    stack->addWidget(loginContainer);
    stack->addWidget(lobbyContainer);
    cashierContainer = new QWidget(shell);
    cashierContainer->setObjectName("cashierContainer");
    stack->addWidget(cashierContainer);
    // Connected after the pages were added, so building the stack does not call updateLoadingNote.
    // The note is the context object, which also gives the destructor a handle to cut this
    // connection, whose lambda holds a bare pointer to the window.
    QObject::connect(stack, &QStackedLayout::currentChanged, note, [this](int) { updateLoadingNote(); });
    // With a width or height of zero or less the shell keeps the flags, size and position it got
    // from Qt.
    if (width > 0 && height > 0) {
        // On a screen of exactly 800 x 600 a frame would take room the content needs, so the
        // window goes without one, fills the screen and may not be tiled. Any other size, such as
        // 1024 x 768, gets the normal frame and buttons.
        const bool fullScreenOnly = width == 800 && height == 600;
        setShellDecorated(!fullScreenOnly);
        setTileAllowed(!fullScreenOnly);
        if (fullScreenOnly) {
            shell->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        } else {
            shell->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                  Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
            // Stored before placeNormally() runs, because that prefers the last location to the
            // one it works out. In the frameless case nothing is stored here.
            setLastLocation(normalGeometry(width, height).topLeft());
        }
        placeNormally(width, height);
    }
    shell->setWindowTitle(QString::fromStdString(Casino::getRoomName()));
}

// Gives the frame's rectangle, at most 808 x 630 and centred. A screen of 1920 x 1080 gives x =
// (1920 - 808) / 2 = 556 and y = (1080 - 630) / 2 = 225. A screen of 1024 x 600 limits the height
// to 600, which gives 108, 0, 808 x 600. The 800 x 600 screen is filled completely.
QRect LobbyWindow::normalGeometry(int screenWidth, int screenHeight) {
    if (screenWidth == 800 && screenHeight == 600) return QRect(0, 0, 800, 600);
    const int w = std::min(screenWidth, 808);
    const int h = std::min(screenHeight, 630);
    return QRect((screenWidth - w) / 2, (screenHeight - h) / 2, w, h);
}

QSize LobbyWindow::insideSize(const QRect& outer, bool framed) {
    // The 808 x 630 are the frame's too: its borders and title bar take 8 x 30 of them, which
    // leaves the 800 x 600 that the bar and the movies are made for.
    constexpr int FRAME_WIDTH = 8;
    constexpr int FRAME_HEIGHT = 30;
    if (!framed) return outer.size();
    // The lower bound of 1 keeps the size positive for a very small rectangle: a width of 6 would
    // otherwise become 6 - 8 = -2. The normal 808 x 630 becomes 800 x 600.
    return QSize(std::max(1, outer.width() - FRAME_WIDTH), std::max(1, outer.height() - FRAME_HEIGHT));
}

void LobbyWindow::placeNormally(int screenWidth, int screenHeight) {
    if (!shell) return;
    const QRect outer = normalGeometry(screenWidth, screenHeight);
    // A top-level widget's position is its frame's; its size is what lies inside the frame.
    shell->resize(insideSize(outer, isShellDecorated()));
    // A remembered location wins over the centred one, while the size is worked out afresh from
    // the screen on each call.
    shell->move(getLastLocation().value_or(outer.topLeft()));
}

// Has an effect only after create() has set pageFitter. The fixed pages are passed in there, and
// table pages when getNewGameContainer() makes them.
void LobbyWindow::watchPage(QWidget* page) {
    if (page && pageFitter) page->installEventFilter(pageFitter);
}

// Looks at direct children only, so a player nested deeper in the page keeps its own geometry.
// Players that already fill the page are left alone, which spares them a needless layout.
void LobbyWindow::fitPage(QWidget* page) {
    if (!page || !shell) return;
    // A movie's player covers its area (the movie scales to it); the grids laid over the lobby's
    // movie follow the window's size (shellResized).
    for (FlashPlayer* player : page->findChildren<FlashPlayer*>(Qt::FindDirectChildrenOnly))
        if (player->geometry() != page->rect()) player->setGeometry(page->rect());
}

LobbyWindow::~LobbyWindow() {
    // The shell outlives this object until its deletion comes round: its stack no longer calls in.
    if (stack && loadingNote) QObject::disconnect(stack, nullptr, loadingNote.data(), nullptr);
    // dispose() clears barListener when it takes the listener off, so this removes it only for a
    // window that is destroyed without having been disposed.
    if (barListener)
        if (auto bars = ExtensionBarMgr::getInstance()) bars->removeListener(this);
    // After dispose() the deletion has already been requested, and the pointer may have become
    // null. If the shell still exists, Qt accepts a second deleteLater() without deleting it
    // twice.
    if (shell) shell->deleteLater();
}

// A failure is logged and leaves the login member empty: the window still comes up, and the
// methods that talk to the login panel find none and do nothing. The panel is added to the window
// and given the focus before it is published in the member.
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

// Returns a copy of the shared pointer taken under the lock. The caller's panel therefore stays
// alive even if showLobby() takes it out of the member meanwhile, though it may be disposed by
// then.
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

// A second call does nothing once the cashier panel exists. The panel is put into the window and
// the member before it is registered with the hub, so that code reached from the registration can
// already find it. An exception leaves what was done before it in place.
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

// The shell of a disposed window is already waiting for its deletion, so such a window is not
// opened again.
void LobbyWindow::open() {
    if (disposed.load()) return;
    Window::open();
}

void LobbyWindow::dispose() {
    // The exchange lets one caller through, so repeated or simultaneous calls run the teardown
    // once. Queued tasks read the same flag to find out that they come too late.
    if (disposed.exchange(true)) return;
    unregisterListener();
    if (barListener.exchange(false))
        if (auto bars = ExtensionBarMgr::getInstance()) bars->removeListener(this);
    if (PanelPtr bar = getExtensionBarFlashPanel()) {
        // The bar, the chat and each panel are disposed in try blocks of their own, so that a
        // failure in one does not keep the others from being released.
        try {
            bar->dispose();
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    }
    if (refreshThread && refreshThread->isAlive()) refreshThread->shutdown();
    if (auto chat = getChatWindow()) {
        try {
            chat->dispose();
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    }
    // The pointers are copied under the lock and the panels disposed after it is released, so the
    // lock is not held while panel code runs. The copies also keep the panels alive until the loop
    // is done.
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

void LobbyWindow::moviePlaying(int64_t panelId) {
    // The loading note looks at the login and lobby movies only, so the start of any other movie
    // needs no work here.
    if (panelId != FlashConstants::LOGIN_ID && panelId != FlashConstants::LOBBY_ID) return;
    std::weak_ptr<Window> self = weak_from_this();
    GameClient::runAsAsync("LobbyWindow moviePlaying", [self, panelId] {
        auto w = std::static_pointer_cast<LobbyWindow>(self.lock());
        if (!w || w->disposed.load()) return;
        // The set is filled inside the queued task, in step with updateLoadingNote(), and not on
        // the thread that reported the movie. Reporting the same movie again changes nothing.
        w->playingMovies.insert(panelId);
        w->updateLoadingNote();
    });
}

// A page counts as waiting when its panel exists but its movie has not been reported as playing.
// If the panel is missing, for instance because its creation failed, the note stays hidden, as it
// does on the cashier and table pages. The lock covers the reading of the panel members; the label
// is changed after it is released.
void LobbyWindow::updateLoadingNote() {
    if (!loadingNote || !stack) return;
    bool waiting = false;
    {
        std::lock_guard g(panelLock);
        // A page whose movie has not started yet shows only its colour.
        if (stack->currentWidget() == loginContainer.data())
            waiting = login && !playingMovies.count(FlashConstants::LOGIN_ID);
        else if (stack->currentWidget() == lobbyContainer.data())
            waiting = lobbyFlashPanel && !playingMovies.count(FlashConstants::LOBBY_ID);
    }
    loadingNote->setVisible(waiting);
}

// Looks the login panel up when the task runs, not when it is queued. If showLobby() has taken the
// panel away in between, nothing is initialised.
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
            // The flag is tested again because two calls can both pass the first test before
            // either task has run. showLobby() sets it near its end, so a failure before that
            // point leaves it false and a later call may try again.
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

// Runs once: an existing bar ends the call. The strip is shown only after the bar's init() has
// returned, so a failure up to there leaves the strip hidden and the pages with the full height.
// Errors are logged, and showLobby() goes on without a bar.
void LobbyWindow::startExtensionBar() {
    if (!flashHub || !extensionBarStrip || getExtensionBarFlashPanel()) return;
    try {
        auto bar = ExtensionBarFlashPanel::create(flashHub, *this, extensionBarStrip.data());
        setExtensionBar(bar);
        bar->init(true);
        extensionBarStrip->show();
        if (auto bars = ExtensionBarMgr::getInstance()) {
            bars->addListener(std::dynamic_pointer_cast<ExtensionBarListener>(shared_from_this()));
            // Remembers that the listener was really added, so that dispose() and the destructor
            // remove it only in that case.
            barListener = true;
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Unable to create the lobby's extension bar", e);
    }
}

void LobbyWindow::addExtensionBarMessageToList(const std::string& text) {
    if (PanelPtr bar = getExtensionBarFlashPanel()) bar->addMessageToList(text);
}

// The texts to send depend on whether the extension is a panel of this window, which is looked up
// at the time of the call. Without a bar they are dropped.
void LobbyWindow::registerExtension(Extension& extension, bool current) {
    for (const auto& text :
         ExtensionBarFlashPanel::registrationTexts(extension, current, containsFlashPanel(extension.getId())))
        addExtensionBarMessageToList(text);
}

// Turns the login window into the lobby and is reached through the task queued by loadLobby(). The
// login panel goes first, then come the bar and the cashier, then the lobby panel, and the page is
// switched last, when everything it shows exists. An exception passes to the caller, which logs
// it.
void LobbyWindow::showLobby() {
    std::shared_ptr<LoginFlashPanel> oldLogin;
    {
        std::lock_guard g(panelLock);
        // The move empties the member under the lock, so from here on getLoginFlashPanel() gives
        // null and late update or maintenance messages are dropped instead of reaching a disposed
        // panel.
        oldLogin = std::move(login);
    }
    if (oldLogin) {
        removeFlashPanel(oldLogin->getId());
        oldLogin->dispose();
    }
    if (hub) hub->startNewsTicker();
    startExtensionBar();

    createCashierPanel();
    purgeHandHistory();
    std::shared_ptr<LobbyFlashPanel> panel;
    if (flashHub) {
        panel = LobbyFlashPanel::create(flashHub, hub, this, lobbyContainer.data());
        // The panel is added to the window and stored in the member before init(), so that code
        // running during init() finds it by its id and through getLobbyFlashPanel(). The option
        // messages follow after init().
        addFlashPanel(panel->getId(), panel);
        {
            std::lock_guard g(panelLock);
            lobbyFlashPanel = panel;
        }
        panel->init();
        std::shared_ptr<ClientOptionsData> options = hub ? hub->getOptionsData() : nullptr;
        std::shared_ptr<LobbyOptionsData> lobbyOptions = options ? options->getLobbyOptions() : nullptr;
        if (lobbyOptions) {
            // The option is inverted on its way to the movie: with support for slow computers
            // switched on, the lobby's animation is switched off.
            panel->addMessageToList(MovieText(MovieTexts::MOVIE_SYSTEM_STATE, "animateLobby")
                                        .flag(!options->isSupportSlowPC(), "1", "0"));
            panel->mute(lobbyOptions->getLobbyMute());
            panel->addMessageToList(MovieText(MovieTexts::MOVIE_SYSTEM_STATE, "adjustVolume")
                                        .number(lobbyOptions->getLobbyVolume()));
        }
    }
    // The isStarted() test keeps the thread from being started a second time if showLobby() runs
    // again after an earlier attempt failed further down.
    if (refreshThread && !refreshThread->isStarted()) refreshThread->start();
    if (auto games = GameProcessor::getInstance()) games->recoverUserSessions();

    lobbyInitialised.store(true);
    // Activating the panel also switches the page. Without a movie hub there is no panel to
    // activate, so the page is switched by hand; otherwise the window would stay on the login
    // page.
    if (panel) {
        setActivateExtension(panel);
        panel->loadLobbyExtraTables();
    } else if (stack && lobbyContainer) {
        stack->setCurrentWidget(lobbyContainer);
    }
    if (hub) hub->refreshOnlineUserCount();
    updateClientTitle();
}

void LobbyWindow::purgeHandHistory() {
    std::shared_ptr<ClientOptionsData> options = hub ? hub->getOptionsData() : nullptr;
    // A negative number of days turns the purge off, and so does the option not to store
    // histories. Zero is not negative and is passed on to the manager.
    if (!options || !options->isStoreHandHistory() || options->getHandHistoryKeepDays() < 0) return;
    if (auto histories = PlayerHistoryMgr::getInstance()) {
        if (!histories->purgeHandHistory(options->getHandHistoryKeepDays()))
            LogMgr::writeToLog("Old hand histories could not all be deleted");
    }
}

void LobbyWindow::updateClientTitle() {
    auto user = hub ? hub->getUser() : nullptr;
    auto nick = user ? user->getNickName() : std::nullopt;
    // An empty nickname counts as none, so the title never ends up with a dash and nothing after
    // it.
    const bool named = nick && !nick->empty();
    // Before the first login the player has no nickname yet: the login screen's title is the
    // room and the connection, which replaces the connecting one.
    if (!named && (!hub || hub->isLoggedIn())) return;
    // The hub cannot be null from here on: a nickname can only have come through it, and without a
    // nickname a null hub has already returned. For a room "R" and a player "Ann" the title is "R
    // - Ann", then the connection text in brackets, then the text for a player who is not logged
    // in if that applies.
    std::string title = Casino::getRoomName() + (named ? " - " + *nick : std::string());
    title += " (" +
             LanguageMgr::text(hub->isConnected()      ? "00523"
                               : hub->isReconnecting() ? "00524"
                                                       : "00525") +
             ")";
    if (!hub->isLoggedIn()) title += " - " + LanguageMgr::text("00526");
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
    if (auto panel = getLoginFlashPanel())
        panel->addMessageToList(MovieText(MovieTexts::LOGIN_ARGUMENT, "restartRequired", ""));
}

std::string LobbyWindow::openURLText(const std::string& address) {
    // The address is the text's one argument: it keeps its "," "|" and "%" escapes.
    return MovieText(MovieTexts::LOBBY_ARGUMENT, "openURL").value(address, "", MovieField::Place::REST);
}

// Builds the progress message for the login movie. A missing name is sent as the word "null", so
// the entry keeps its place among the numbers around it.
std::string LobbyWindow::updateStatusText(int32_t totalSize, int32_t totalReceived,
                                          const std::optional<std::string>& name, int32_t size,
                                          int32_t received) {
    std::string shown;
    if (name) {
        // Every "." followed by "/" or "\" is left out.
        for (size_t i = 0; i < name->size(); ++i) {
            if ((*name)[i] == '.' && i + 1 < name->size() &&
                ((*name)[i + 1] == '/' || (*name)[i + 1] == '\\')) {
                // Steps over the separator as well as the dot, so "./data/a.txt" becomes
                // "data/a.txt". In "../x" the first dot is followed by another dot and stays,
                // which gives ".x".
                ++i;
                continue;
            }
            shown += (*name)[i];
        }
    } else {
        shown = "null";
    }
    // The file's name is the one place a "|" could part: a name holding one is refused.
    return MovieText(MovieTexts::LOGIN_STATUS)
        .number(totalSize)
        .number(totalReceived)
        .value(shown, "null", MovieField::Place::ENTRY)
        .number(size)
        .number(received);
}

void LobbyWindow::updateStatus(int32_t totalSize, int32_t totalReceived, const std::string& name,
                               int32_t size, int32_t received) {
    if (auto panel = getLoginFlashPanel())
        panel->addMessageToList(updateStatusText(totalSize, totalReceived, name, size, received));
}

void LobbyWindow::startMaintenanceMode(int minutes) {
    if (auto panel = getLoginFlashPanel())
        panel->addMessageToList(MovieText(MovieTexts::LOGIN_ARGUMENT, "maintenance").number(minutes), false);
}

void LobbyWindow::setOnlineUserCount(int32_t count) {
    if (auto panel = getLobbyFlashPanel()) panel->setOnlineUserCount(count);
}

// Asks for three things: the window manager's lobby window is of this kind, it is active, and this
// window's lobby panel has finished its init. While the login page is still in use there is no
// lobby panel, so the answer is false.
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

// Without a manager this reports false, since nothing was loaded, while isAnnouncementsLoaded()
// reports true in the same case so that nobody waits for it.
bool LobbyWindow::loadAnnouncements() {
    auto mgr = AnnouncementsMgr::getInstance();
    return mgr && mgr->loadAnnouncements();
}

// The stakes and the numbers of hands are loaded separately, and the answer is true only when both
// are there.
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

namespace {

// The cast matters because std::tolower is defined only for unsigned char values and EOF; a byte
// above 0x7f in UTF-8 text would be negative where char is signed.
std::string lowerCaseOf(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The text after the callback word's first blank, when there is one.
std::optional<std::string> argumentOf(const std::string& callBack) {
    // For "tournamentTransfer 7,3,1,x" the result is "7,3,1,x". Later blanks stay in the argument,
    // and a blank at the very end gives an empty text, which is not the same as none.
    const size_t blank = callBack.find(' ');
    if (blank == std::string::npos) return std::nullopt;
    return callBack.substr(blank + 1);
}

}  // namespace

// Callbacks without arguments are compared whole, those with arguments by their beginning. The
// first branch that fits wins, so a new callback word that begins with one tested here has to be
// placed ahead of it. Without a callback or a hub nothing is done.
void LobbyWindow::buttonPressed(NotificationResponseListenerData& data) {
    const auto& callBack = data.getCallBack();
    if (!callBack || !hub) return;
    const std::string button = data.getButton().value_or("");
    using C = NotificationConstants;
    if (*callBack == C::CALLBACK_CONNECT_FAIL) {
        // Anything but the retry button closes the client, including an answer that carries no
        // button at all.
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
        // For these callbacks the button is not looked at: the client closes whatever the answer
        // was.
        hub->closeClient();
    } else if (*callBack == C::CALLBACK_CONTACT_SUPPORT_AND_EXIT) {
        if (auto panel = getLobbyFlashPanel()) {
            // The page address comes from the client's properties; it passes the same check as
            // every address the movie opens.
            if (auto address = urlForMovie(panel->getSuspendedURL().value_or("")))
                sendToLobbyMovie(MovieText(MovieTexts::LOBBY_ARGUMENT, "suspended")
                                     .value(address, "", MovieField::Place::REST));
        }
    } else if (callBack->rfind(C::CALLBACK_SHOW_GAME, 0) == 0) {
        showGame(*callBack);
    } else if (callBack->rfind(C::CALLBACK_TOURNAMENT_TRANSFER, 0) == 0) {
        joinTransferredTournament(*callBack);
    } else if (callBack->rfind(C::CALLBACK_WAITLIST, 0) == 0) {
        answerSeatReserved(*callBack, data);
    } else if (callBack->rfind(C::NOTIFICATION_CALLBACK, 0) == 0) {
        answerNotification(data);
    } else if (callBack->rfind(C::CALLBACK_LEAVE_GAME, 0) == 0) {
        // The button texts are compared without regard to case here. After an OK the tick decides
        // how much is left: with it the whole client closes, without it only the panel in front.
        if (lowerCaseOf(button) != lowerCaseOf(C::BUTTON_OK())) return;
        if (data.isAdditionalQuestionSelected()) {
            hub->closeClient();
        } else if (auto current = getCurrentlyDisplayedPanel()) {
            current->close();
        }
    } else if (*callBack == C::CALLBACK_DELETE_CONTACT) {
        if (lowerCaseOf(button) != lowerCaseOf(C::BUTTON_OK())) return;
        if (auto* auth = hub->getAuthProcessor(); auth && data.getAdditionalInfo())
            auth->deleteTag(*data.getAdditionalInfo());
    }
}

// An id that does not parse is logged. A table that has been closed since the notification
// appeared, or whose movie is not ready yet, is passed over silently.
void LobbyWindow::showGame(const std::string& callBack) {
    auto argument = argumentOf(callBack);
    auto id = argument ? NumberUtils::tryParseLong(*argument) : std::nullopt;
    if (!id) {
        LogMgr::writeToLog("Invalid callback from show game : " + callBack);
        return;
    }
    auto mgr = WindowMgr::getInstance();
    if (!mgr) return;
    auto panel = mgr->findFlashPanel(*id);
    if (!panel || !panel->initDone()) return;
    bringForward(*id);
}

void LobbyWindow::bringForward(int64_t id) {
    // The table's window comes forward with the table on top.
    auto mgr = WindowMgr::getInstance();
    if (auto window = mgr ? mgr->findFlashPanelWindow(id) : nullptr) {
        // The table is activated before its window is signalled, so that the window comes forward
        // with the right page.
        window->activateExtension(id);
        window->signalActive();
    }
}

void LobbyWindow::joinTransferredTournament(const std::string& callBack) {
    // "tournamentTransfer <instance id>,<server id>,<game type id>,<view type>"
    auto argument = argumentOf(callBack);
    const StringUtils::Pieces fields = argument ? StringUtils::split(*argument, ",") : StringUtils::Pieces{};
    std::optional<int64_t> instanceId;
    std::optional<int32_t> serverId, gameTypeId;
    // Exactly four pieces are required. In "7001,12,3,x" the instance is 7001, the server 12 and
    // the game type 3; the fourth piece is handed on unparsed and may be missing. If one of the
    // numbers does not parse, the whole callback is logged and no game is joined.
    if (fields.size() == 4 && fields[0] && fields[1] && fields[2]) {
        instanceId = NumberUtils::tryParseLong(*fields[0]);
        serverId = NumberUtils::tryParseInt(*fields[1]);
        gameTypeId = NumberUtils::tryParseInt(*fields[2]);
    }
    if (!instanceId || !serverId || !gameTypeId) {
        LogMgr::writeToLog("Invalid callback from tournament transfer : " + callBack);
        return;
    }
    auto games = GameProcessor::getInstance();
    if (!games) return;
    auto mgr = WindowMgr::getInstance();
    games->joinGame(*instanceId, *serverId, GameType::fromID(*gameTypeId), fields[3], std::nullopt,
                    mgr ? mgr->getWindowMode() : -1, mgr ? mgr->getLayoutMode() : -1);
}

// Takes the panel out of the window before disposing it, so that a lookup by id no longer finds it
// while it is being torn down. Then its page goes, and last another panel is brought up. An
// unknown id does nothing.
void LobbyWindow::closeGameContainer(int64_t id) {
    auto panel = getFlashPanel(id);
    if (!panel) return;
    removeFlashPanel(id);
    try {
        panel->dispose();
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
    if (auto found = gameContainers.find(id); found != gameContainers.end()) {
        // The entry can hold a null pointer if Qt has already deleted the widget; the entry is
        // erased either way.
        if (found->second) {
            if (stack) stack->removeWidget(found->second);
            found->second->deleteLater();
        }
        gameContainers.erase(found);
    }
    PanelPtr previous;
    {
        std::lock_guard g(panelLock);
        previous = lastDisplayedPanel;
        // With the closed panel cleared here, setActivateExtension() neither sends it onTop(false)
        // nor remembers it as the last displayed one.
        if (currentlyDisplayedPanel == panel) currentlyDisplayedPanel.reset();
    }
    // The panel shown before may have been closed in the meantime, so its id is looked up again.
    // Going from table A to table B and closing B brings back A; if A is gone too, the lobby comes
    // up.
    if (previous && previous != panel && containsFlashPanel(previous->getId())) {
        setActivateExtension(previous);
    } else if (auto lobbyPanel = getFlashPanel(FlashConstants::LOBBY_ID)) {
        setActivateExtension(lobbyPanel);
    }
}

int LobbyWindow::getGameContainerInUseCount() {
    return static_cast<int>(getFlashPanels().size());
}

// Asking again with the same id returns the same page. The variable is a reference into the map,
// so assigning the new widget also fills the entry. The shell owns the page, and adding it does
// not bring it to the front: setActivateExtension() does that. Without a shell the result is null.
QWidget* LobbyWindow::getNewGameContainer(int64_t id) {
    // One page of the stack per table placed in this window.
    auto& page = gameContainers[id];
    if (!page && shell && stack) {
        page = new QWidget(shell);
        page->setObjectName("gameContainer");
        stack->addWidget(page);
        watchPage(page);
    }
    return page.data();
}

QWidget* LobbyWindow::containerOf(const PanelPtr& panel) const {
    if (!panel) return nullptr;
    if (panel->getId() == FlashConstants::LOBBY_ID) return lobbyContainer.data();
    if (panel->getId() == FlashConstants::LOGIN_ID) return loginContainer.data();
    if (panel->getId() == FlashConstants::CASHIER_ID) return cashierContainer.data();
    if (auto found = gameContainers.find(panel->getId()); found != gameContainers.end())
        return found->second.data();
    // A panel without a page of its own is located through its player's parent widget. That widget
    // need not be in the stack, which is why setActivateExtension() checks before switching to it.
    FlashPlayer* player = panel->getFlashPlayer();
    return player ? player->parentWidget() : nullptr;
}

Window::PanelPtr LobbyWindow::getCurrentlyDisplayedPanel() {
    std::lock_guard g(panelLock);
    return currentlyDisplayedPanel;
}

Window::PanelPtr LobbyWindow::getLastDisplayedPanel() {
    std::lock_guard g(panelLock);
    return lastDisplayedPanel;
}

bool LobbyWindow::isCurrentlyDisplayedPanel(int64_t id) {
    auto current = getCurrentlyDisplayedPanel();
    return current && current->getId() == id;
}

// Queues the change and holds both window and panel weakly, so a panel that is released before the
// task runs is not brought back to life just to be shown. A panel already on show queues nothing.
void LobbyWindow::setCurrentlyDisplayedPanel(const PanelPtr& panel) {
    if (!panel || panel == getCurrentlyDisplayedPanel()) return;
    std::weak_ptr<Window> self = weak_from_this();
    std::weak_ptr<FlashPanel> weakPanel = panel;
    GameClient::runAsAsync("LobbyWindow setCurrentlyDisplayedPanel", [self, weakPanel] {
        auto w = std::static_pointer_cast<LobbyWindow>(self.lock());
        auto p = weakPanel.lock();
        if (w && p && !w->disposed.load()) w->setActivateExtension(p);
    });
}

// The one place that records which panel is on show. The members change together under the lock,
// while the calls into the panels, the stack and the extension bar come after it, so that none of
// their code runs with panelLock held. Touches widgets, so it belongs on the UI thread.
void LobbyWindow::setActivateExtension(const PanelPtr& panel) {
    if (!panel) return;
    PanelPtr old;
    {
        std::lock_guard g(panelLock);
        old = currentlyDisplayedPanel;
        lastDisplayedPanel = old;
        currentlyDisplayedPanel = panel;
    }
    // The old panel is told that it is covered before the new one is told that it is on top.
    // Activating the same panel again skips the first message.
    if (old && old != panel) old->onTop(false);
    panel->onTop(true);
    if (QWidget* page = containerOf(panel); page && stack && stack->indexOf(page) >= 0)
        stack->setCurrentWidget(page);
    if (shell) shell->update();
    if (auto bars = ExtensionBarMgr::getInstance()) bars->setCurrentExtension(panel->getId());
    setInFocusPanel(panel);
}

void LobbyWindow::activateExtension(int64_t id) {
    if (!ClientDisplay::isUIThread()) {
        // As setActiveFlashPanel: the panel's page is brought up on the UI thread.
        post("LobbyWindow activateExtension", [id](Window& w) { w.activateExtension(id); });
        return;
    }
    auto panel = getFlashPanel(id);
    if (!panel) return;
    // A panel already on show is not activated again, which keeps lastDisplayedPanel pointing at
    // the one before it. The lobby is the exception that still needs work: its tables are handled
    // afresh.
    if (panel != getCurrentlyDisplayedPanel()) {
        setActivateExtension(panel);
    } else if (id == FlashConstants::LOBBY_ID) {
        if (auto lobbyPanel = getLobbyFlashPanel()) lobbyPanel->handleTablesOnActive(true);
    }
}

// The new state is recorded first. On activation the current panel then goes through
// activateExtension(), which for the lobby sees to its tables, before it hears of the change
// itself.
void LobbyWindow::onActive(bool active) {
    setActive(active);
    auto current = getCurrentlyDisplayedPanel();
    if (!current) return;
    if (active) activateExtension(current->getId());
    current->onActive(active);
}

// The result is false on every path: the closing has by then been dealt with here, by the logout
// question, by closing the panel in front or by the question about leaving the game.
bool LobbyWindow::promptWindowClose() {
    auto current = getCurrentlyDisplayedPanel();
    // Having no current panel counts as being in the lobby, so the branches after the first one
    // can use the pointer without testing it.
    const int64_t id = current ? current->getId() : FlashConstants::LOBBY_ID;
    if (id == FlashConstants::LOBBY_ID || id == FlashConstants::CASHIER_ID) {
        if (hub) hub->promptLogout();
    } else if (id == FlashConstants::HAND_HISTORY_ID) {
        current->close();
    } else if (leavesWithoutAsking(*current)) {
        // As after an OK without the tick: the game in front is left, the client stays.
        current->close();
    } else {
        LogMgr::displayLeaveGameWindow(
            shared_from_this(), std::dynamic_pointer_cast<NotificationResponseListener>(shared_from_this()));
    }
    return false;
}

// The player is asked only when there is a game to lose and the option does not suppress the
// question. Without options the question is kept.
bool LobbyWindow::leavesWithoutAsking(const FlashPanel& game) const {
    const auto options = hub ? hub->getOptionsData() : nullptr;
    return (options && options->isDontPromptOnLeave()) || !game.isPlayerInGame();
}

void LobbyWindow::setActiveFlashPanel(int64_t id) {
    // Panels' workers ask for this too: bringing a panel's page up shows its movie's web view,
    // which only the UI thread may touch.
    post("LobbyWindow setActiveFlashPanel", [id](Window& w) {
        auto& lobby = static_cast<LobbyWindow&>(w);
        // Checked when the task runs, because the window may have been disposed after the request
        // was posted. The panel is looked up at that point too, so an id closed meanwhile is
        // ignored.
        if (lobby.disposed.load()) return;
        if (auto panel = lobby.getFlashPanel(id)) lobby.setActivateExtension(panel);
    });
}

// Events whose data is missing or not of the expected type are ignored, as are event types not
// listed here.
void LobbyWindow::handleEvent(const ClientEvent& event) {
    switch (event.getClientEventType()) {
        case ClientEventType::SET_SHOW_GAME_NEWS:
            if (auto* data = event.dataAs<std::shared_ptr<LobbyOptionsData>>(); data && *data) {
                if (auto panel = getLobbyFlashPanel()) panel->showGameNews((*data)->showGameNews());
            }
            break;
        case ClientEventType::FLASHPANEL_ACTIVATE:
            if (auto* data = event.dataAs<FlashpanelActivateData>()) {
                auto panel = getFlashPanel(data->instanceId);
                // The panel may live in another window or be closed already; then neither this
                // window nor its page comes forward.
                if (!panel) break;
                setCurrentlyDisplayedPanel(panel);
                signalActive();
                if (!data->message.empty()) panel->addMessageToList(data->message);
            }
            break;
        case ClientEventType::SET_MOVIE_QUALITY:
            if (auto* quality = event.dataAs<std::string>()) setFlashPanelsMovieQuality(*quality);
            break;
        default:
            break;
    }
}

// Switches the large chat off in the panels that support it: the chat is hidden, the panel's flag
// cleared and its movie told. Panels that are not initialised yet are skipped.
void LobbyWindow::chatWindowClosed() {
    for (const auto& panel : getFlashPanels()) {
        if (!panel || !panel->initDone() || !panel->supportsLargeChat()) continue;
        hideGameChat(panel->getId());
        panel->setLargeChatEnabled(false);
        panel->addMessageToList("game action disableChatButton");
    }
}

// Tells apart, in this order, a restore from maximised, a full screen that still has its frame, a
// window just maximised, and a plain change of size. The first two change the shell again and
// return, leaving the panels to tile() or to the resize that follows.
void LobbyWindow::shellResized() {
    if (!shell) return;
    // Back from maximised (the system restored it): the normal size again. A maximised window may
    // be told of its size more than once; only the restore goes back.
    if (isMaximised() && !isFullscreen() && isTileAllowed() && !shell->isMaximized()) {
        tile();
        return;
    }
    if (shell->isMaximized() && isFullscreen() && isShellDecorated()) {
        // Clearing the decorated state first makes this branch's condition false, so the resize
        // events raised below do not enter it again. Changing a window flag hides a widget in Qt,
        // so it has to be shown anew.
        setShellDecorated(false);
        shell->setWindowFlag(Qt::FramelessWindowHint, true);
        shell->showMaximized();
        return;
    }
    if (shell->isMaximized() && !isMaximised()) {
        // The flag is set before the chat is dealt with, so further resize events of a maximised
        // window do not close the chat again.
        maximised.store(true);
        // The large chat is docked beside a window of normal size: a maximised lobby has no room
        // for it.
        if (auto chat = getChatWindow(); chat && chat->isVisible()) {
            showLargeChatWindow(false);
            chatWindowClosed();
        }
    }
    // Whatever the size the window took, its panels' grids follow it (the movies follow their
    // areas themselves).
    for (const auto& panel : getFlashPanels())
        if (panel) panel->resize(shell->width(), shell->height());
}

// The states are cleared before showNormal(), because that call can lead back into shellResized():
// with the maximised state already false, tile() is not entered a second time. Showing the shell
// is also needed after the change of flag, which hides it.
void LobbyWindow::tile() {
    if (!shell) return;
    setFullscreen(false);
    maximised.store(false);
    setShellDecorated(true);
    shell->setWindowFlag(Qt::FramelessWindowHint, false);
    shell->showNormal();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        placeNormally(screen->geometry().width(), screen->geometry().height());
    else
        placeNormally(808, 630);
    // shellResized() returns straight after calling this method, so the panels' grids have to be
    // given the new size here.
    for (const auto& panel : getFlashPanels())
        if (panel) panel->resize(shell->width(), shell->height());
}

void LobbyWindow::refreshCurrentTable() {
    auto panel = getLobbyFlashPanel();
    if (auto grid = panel ? panel->getCurrentTable() : nullptr) panel->refreshTable(grid);
}

bool LobbyWindow::isTournamentDetailsDisplayed() {
    auto panel = getLobbyFlashPanel();
    return panel && panel->isTournamentDetailsDisplayed();
}

void LobbyWindow::refreshTournamentDetails() {
    if (auto panel = getLobbyFlashPanel()) panel->refreshTournamentDetails();
}

void LobbyWindow::sendToLobbyMovie(const std::string& text) {
    if (auto panel = getLobbyFlashPanel()) panel->addMessageToList(text);
}

// Fills in the player's token and then checks the finished address, so that the check also covers
// what was inserted. A token "a+b&c" goes in as "a%2Bb%26c"; unencoded, its "&" would start
// another parameter. An address without the placeholder is checked as it is.
std::optional<std::string> LobbyWindow::urlForMovie(const std::string& url) const {
    // The site's pages may be form-encoded ("a+b", a key without a value): the address goes to the
    // movie as written, with only the player's token filled in. The token is encoded so that it
    // stays one value of the address whatever it holds.
    const std::string token = hub ? hub->getToken() : std::string();
    const std::string address = StringUtils::replaceAll(
        url, std::string("%TOKEN%"), QUrl::toPercentEncoding(QString::fromStdString(token)).toStdString());
    return checkedAddress(address);
}

std::optional<std::string> LobbyWindow::checkedAddress(const std::string& address) {
    // A control character would end or split the movie's text.
    const bool control = std::any_of(address.begin(), address.end(), [](char c) {
        // Without the cast the bytes of UTF-8 text above 0x7f would be negative where char is
        // signed, and would all count as control characters.
        return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7f;
    });
    const QUrl parsed(QString::fromStdString(address), QUrl::TolerantMode);
    const QString scheme = parsed.scheme().toLower();
    // A host is required as well as the scheme, so "http:/page" is refused. The log line leaves
    // the address out, which may hold the player's token.
    if (control || !parsed.isValid() || (scheme != "http" && scheme != "https") || parsed.host().isEmpty()) {
        LogMgr::writeToLog("Address refused: not an http or https address");
        return std::nullopt;
    }
    // The text is returned as it was given, not in the form QUrl would write it; the parsed copy
    // serves the check alone.
    return address;
}

void LobbyWindow::openURL(const std::optional<std::string>& url) {
    if (!url) return;
    std::weak_ptr<Window> self = weak_from_this();
    // The address is copied into the task, because the caller's string may be gone when the thread
    // runs. The lobby panel is tested first, since without it there is no movie to receive the
    // address.
    ClientThread::startNew("LobbyWindow.openURL", hub, [self, address = *url] {
        auto w = std::static_pointer_cast<LobbyWindow>(self.lock());
        if (!w || !w->getLobbyFlashPanel()) return;
        if (auto text = w->urlForMovie(address)) w->sendToLobbyMovie(openURLText(*text));
    });
}

void LobbyWindow::answerSeatReserved(const std::string& callBack, NotificationResponseListenerData& data) {
    // "waitlistNotify <instance>,<server>,<game type>,<view type>,<seat>"
    auto argument = argumentOf(callBack);
    const StringUtils::Pieces fields = argument ? StringUtils::split(*argument, ",") : StringUtils::Pieces{};
    // The instance id is parsed here on its own, so that the reservation manager can still be told
    // which table was answered when the other fields are malformed or handling them throws.
    const std::optional<int64_t> instanceId =
        !fields.empty() && fields[0] ? NumberUtils::tryParseLong(*fields[0]) : std::nullopt;
    SeatChoices choices;
    try {
        choices = carryOutSeatAnswer(callBack, fields, data);
    } catch (const std::exception& e) {
        // What was done before the failure stays done.
        LogMgr::writeToLog(e);
    }
    // Whatever became of the answer, the next reserved seat may now be put before the player.
    if (auto seats = SeatReservationMgr::getInstance())
        seats->notifySeatReservedMsgProcessed(instanceId, choices.leaveAll, choices.leaveAtStakes);
}

// Carries out the answer and returns which other waiting lists the player gives up. In
// "7001,12,3,x,5" the table is 7001, the server 12, the game type 3 and the seat 5. These four
// numbers must parse; the fourth field is optional.
LobbyWindow::SeatChoices LobbyWindow::carryOutSeatAnswer(const std::string& callBack,
                                                         const StringUtils::Pieces& fields,
                                                         NotificationResponseListenerData& data) {
    std::optional<int64_t> instanceId;
    std::optional<int32_t> serverId, gameTypeId, seat;
    if (fields.size() == 5) {
        if (fields[0]) instanceId = NumberUtils::tryParseLong(*fields[0]);
        if (fields[1]) serverId = NumberUtils::tryParseInt(*fields[1]);
        if (fields[2]) gameTypeId = NumberUtils::tryParseInt(*fields[2]);
        if (fields[4]) seat = NumberUtils::tryParseInt(*fields[4]);
    }
    // A missing button compares unequal, so closing the question without an answer counts as
    // declining the seat.
    const bool takeSeat =
        data.getButton() == std::optional<std::string>(NotificationConstants::BUTTON_TAKE_SEAT());
    auto mgr = WindowMgr::getInstance();
    auto games = GameProcessor::getInstance();
    if (!instanceId || !serverId || !gameTypeId || !seat) {
        LogMgr::writeToLog("Invalid callback from waitlist : " + callBack);
        // A declined seat is given back all the same: that needs only its table and server, and
        // the server would otherwise hold it for the player until its own time-out.
        if (!takeSeat && instanceId && serverId && games) games->unreserveSeat(*instanceId, *serverId);
        return {};
    }
    // The player leaves this table's waiting list whether the seat is taken or declined, and the
    // lobby's list of own games is refreshed to match.
    if (auto panel = getLobbyFlashPanel()) {
        panel->leaveWaitingList(*instanceId);
        panel->refreshMyGames();
    }
    if (takeSeat) {
        auto open = mgr ? mgr->findFlashPanel(*instanceId) : nullptr;
        if (open) {
            // The player already watches the table: its movie asks for the buy-in at the seat held.
            if (auto table = std::dynamic_pointer_cast<PokerFlashPanel>(open)) {
                table->displayBuyInBox(*seat);
                // The buy-in is asked at the table: the player sees it there, whatever window
                // or table was in front.
                bringForward(*instanceId);
            } else {
                LogMgr::writeToLog("Seat reserved at open game " + std::to_string(*instanceId) +
                                   ", which is no poker table");
            }
        } else if (games) {
            // An empty view type is passed as none. Without a window manager both modes are given
            // as -1.
            games->joinGame(*instanceId, *serverId, GameType::fromID(*gameTypeId),
                            fields[3] && !fields[3]->empty() ? fields[3] : std::nullopt, *seat,
                            mgr ? mgr->getWindowMode() : -1, mgr ? mgr->getLayoutMode() : -1);
        }
    } else if (games) {
        games->unreserveSeat(*instanceId, *serverId);
    }

    // "<leave all>,<leave at these stakes>,<game type id>,<limit>,<minimum bet>"
    SeatChoices choices;
    std::string limit;
    std::optional<Decimal> minBet;
    if (const auto& info = data.getAdditionalInfo()) {
        const StringUtils::Pieces given = StringUtils::split(*info, ",");
        // Information that does not have exactly five parts is ignored, which leaves both choices
        // unset. The seat itself has been dealt with by then.
        if (given.size() == 5) {
            choices.leaveAll = given[0] && *given[0] == "true";
            limit = given[3].value_or("");
            try {
                minBet = CurrencyUtils::create(given[4]);
            } catch (const std::exception&) {
                minBet.reset();
            }
            // Without the stakes there is nothing to compare the other seats with.
            choices.leaveAtStakes = given[1] && *given[1] == "true" && minBet.has_value();
        }
    }
    if (auto waiting = WaitingListMgr::getInstance()) {
        // Leaving all lists includes those at the same stakes, so only one of the two calls is
        // made. minBet can be read unchecked in the second, because leaveAtStakes is true only
        // when it has a value.
        if (choices.leaveAll)
            waiting->removeFromAllWaitlists();
        else if (choices.leaveAtStakes)
            waiting->removeFromAllWaitlistsAtThisStakes(*gameTypeId, limit, minBet->unscaledValue());
    }
    return choices;
}

// Opens the page that belongs to the kind of notification, provided the matching button was
// pressed: OK for the operator chat and the verification kinds, the continue button for denied
// transactions. Other buttons and other kinds do nothing. Button texts are compared in lower case.
void LobbyWindow::answerNotification(NotificationResponseListenerData& data) {
    if (!data.getEventType()) return;
    const std::string button = lowerCaseOf(data.getButton().value_or(""));
    const bool ok = button == lowerCaseOf(NotificationConstants::BUTTON_OK());
    const bool next = button == lowerCaseOf(NotificationConstants::BUTTON_CONTINUE());
    const std::string address = data.getUrl().value_or("");
    // The address and the values joined to it come from the server: what the movie is asked to open
    // passes the same check as every other address.
    const auto open = [this](const std::string& page) {
        // Calls checkedAddress() directly and not urlForMovie(), so a token placeholder in an
        // address from the server is not filled in with the player's token.
        if (auto checked = checkedAddress(page)) sendToLobbyMovie(openURLText(*checked));
    };
    switch (*data.getEventType()) {
        case ArgumentCodeEnum::OPERATOR_CHAT:
            if (ok && hub)
                open(address + "?hash=" + hub->getOperatorChatHash().value_or("") +
                     "&operator=" + data.getAdditionalInfo().value_or("") +
                     "&nick_name=" + hub->getOperatorChatNickName().value_or(""));
            break;
        case ArgumentCodeEnum::VBV_REQUIRED:
        case ArgumentCodeEnum::VERIFICATION_REQUIRED:
            if (ok) open(address);
            break;
        case ArgumentCodeEnum::TRANSACTION_DENIED:
            if (next) {
                auto user = hub ? hub->getUser() : nullptr;
                const std::string nick = user ? user->getNickName().value_or("") : std::string();
                // The nickname replaces its placeholder before the check runs, so a name with a
                // control character makes the whole address fail. Without a user the placeholder
                // is replaced by nothing.
                open(StringUtils::replaceAll(address, std::string("%nick_name%"), nick));
            }
            break;
        case ArgumentCodeEnum::TRANSACTION_DENIED_NETELLER:
            if (next) open(address);
            break;
        default:
            break;
    }
}

}  // namespace gaming::client
