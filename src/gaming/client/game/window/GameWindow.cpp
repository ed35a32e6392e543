/*
 * Runs a window of tables: its shell, extension bar, table containers, title and closing.
 * Construction builds the shell and the layout, and create() then adds what comes after it: the
 * shell adapter, the bar's movie and the listener registration. A table is known by one id both in
 * the layout and among the base class's panels, so addFlashPanel and closeGameContainer change the
 * two together. shellResized corrects the proportions and relies on handledSize to tell its own
 * changes from the player's. Closing starts in promptWindowClose and reaches leaveAllGamesAndClose
 * directly or through buttonPressed, while dispose takes back registrations and lets the shell go.
 */
#include "gaming/client/game/window/GameWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/chat/GameChatWindow.h"
#include "gaming/client/event/ClientEvent.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/extensionbar/Extension.h"
#include "gaming/client/extensionbar/ExtensionBarFlashPanel.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/flash/FlashpanelActivateData.h"
#include "gaming/client/flashplayer/FlashPlayer.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/window/FillContainer.h"
#include "gaming/client/game/window/GridContainerLayout.h"
#include "gaming/client/game/window/SingleContainerLayout.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/notification/NotificationResponseListenerData.h"
#include "gaming/client/window/WindowConstants.h"
#include "gaming/client/window/WindowMgr.h"
#include "gaming/client/window/WindowShellAdapter.h"

namespace gaming::client {

namespace {

using NC = NotificationConstants;

// Guards barFactory(). Being a static inside a function, the mutex exists from its first use, even
// if that comes during the start-up of other statics.
std::mutex& factoryLock() {
    static std::mutex m;
    return m;
}

// Hold factoryLock() while reading or replacing this. An empty function means that windows get no
// bar movie.
GameWindow::ExtensionBarFactory& barFactory() {
    static GameWindow::ExtensionBarFactory factory;
    return factory;
}

// Called from the constructor's initialiser list, so an unknown mode throws before any shell
// widget has been made.
int32_t checkedLayoutMode(int32_t mode) {
    if (mode != WindowConstants::LAYOUT_SINGLE && mode != WindowConstants::LAYOUT_GRID)
        throw std::runtime_error("Unknown layout mode");
    return mode;
}

// `width` / 808 × `factor` in single precision, cut to a whole number.
int scaled(int width, int factor) {
    // The division comes first and the result is cut, not rounded: a width of 1010 is 1.25 tables,
    // so a factor of 630 gives 787.5 and returns 787, and a factor of 28 gives 35.
    return static_cast<int>(static_cast<float>(width) / static_cast<float>(GameWindow::TABLE_WIDTH) *
                            static_cast<float>(factor));
}

constexpr Qt::WindowFlags FRAMED = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

// Every window with an extension bar shows which table is current.
void setCurrentExtension(int64_t id) {
    // Sends the same text to every window that is also an extension bar listener. Windows of other
    // kinds fail the cast and are passed over, and without a window manager nothing is sent.
    auto mgr = WindowMgr::getInstance();
    if (!mgr) return;
    const std::string text = ExtensionBarMgr::numberText("currentExtension", std::to_string(id));
    for (const auto& window : mgr->getWindows())
        if (auto* bar = dynamic_cast<ExtensionBarListener*>(window.get()))
            bar->addExtensionBarMessageToList(text);
}

}  // namespace

// Takes effect for windows created afterwards; a window that exists keeps the bar it was given.
void GameWindow::setExtensionBarFactory(ExtensionBarFactory factory) {
    std::lock_guard g(factoryLock());
    barFactory() = std::move(factory);
}

// Use this rather than the constructor. Registering as a listener needs a shared pointer to the
// window, and so do asListener and the closing question later, and none can be had while the
// constructor is still running.
std::shared_ptr<GameWindow> GameWindow::create(int32_t windowId, GameClient* gameClient, int32_t layoutMode,
                                               int32_t screenWidth, int32_t screenHeight) {
    auto window = std::make_shared<GameWindow>(windowId, gameClient, layoutMode, screenWidth, screenHeight);
    WindowShellAdapter::install(window.get());
    ExtensionBarFactory factory;
    {
        // The factory is copied under the lock and called outside it, so a factory that itself
        // calls setExtensionBarFactory does not deadlock.
        std::lock_guard g(factoryLock());
        factory = barFactory();
    }
    if (factory) {
        // A bar that cannot be made does not stop the window: the failure is logged and the window
        // is returned all the same.
        try {
            if (PanelPtr bar = factory(*window, window->extensionBarStrip.data())) {
                window->setExtensionBar(bar);
                bar->init();
            }
        } catch (const std::exception& e) {
            LogMgr::writeToLog("Unable to create the extension bar", e);
        }
    }
    if (auto bars = ExtensionBarMgr::getInstance()) {
        bars->addListener(std::static_pointer_cast<ExtensionBarListener>(window));
        // Remembers that there is a registration to take back, which either dispose or the
        // destructor does.
        window->barListener = true;
    }
    return window;
}

GameWindow::GameWindow(int32_t windowId, GameClient* gameClient, int32_t layoutMode, int32_t screenWidth,
                       int32_t screenHeight)
    : Window(gameClient, windowId, "GameWindow"), layoutMode(checkedLayoutMode(layoutMode)) {
    setWindowId(windowId);
    buildShell(screenWidth, screenHeight);
    setChatWindow(std::make_shared<GameChatWindow>(this));
}

// Also covers a window that was never disposed. After dispose, barListener is false, and the shell
// pointer is either null or names a widget already due for deletion, for which a second
// deleteLater changes nothing.
GameWindow::~GameWindow() {
    if (barListener)
        if (auto bars = ExtensionBarMgr::getInstance()) bars->removeListener(this);
    // The last owner may be any thread: the shell goes on its own thread.
    if (shell) shell->deleteLater();
}

void GameWindow::buildShell(int32_t screenWidth, int32_t screenHeight) {
    // The shell has no parent widget that would delete it, so dispose and the destructor must. The
    // widgets built below are its descendants and go with it; the members pointing at them are
    // QPointers, which turn null by themselves.
    shell = new QWidget(nullptr, FRAMED);
    shell->setObjectName(QString("GameWindow%1").arg(getWindowId()));
    shell->setMinimumSize(MINIMUM_WIDTH, MINIMUM_HEIGHT);
    // The start size is one table, cut down to the screen: a screen of 1024 by 600 gives 808 by
    // 600. A width or height of zero or less counts as unknown and leaves the full table size.
    const int width = screenWidth > 0 ? std::min<int>(screenWidth, TABLE_WIDTH) : TABLE_WIDTH;
    const int height = screenHeight > 0 ? std::min<int>(screenHeight, TABLE_HEIGHT) : TABLE_HEIGHT;
    shell->resize(width, height);
    // Read back from the shell because the minimum size may have raised it: a width of 300 becomes
    // 404. Recording it now keeps shellResized from taking the first size for a change by the
    // player and altering a height that was cut to the screen.
    handledSize = shell->size();
    setLastLocation(shell->pos());
    setLastSize(shell->size());
    if (ImageMgr* images = ImageMgr::getInstance()) shell->setWindowIcon(images->getClientIcon());
    shell->setWindowTitle(QString::fromStdString(Casino::getRoomName()));
    QPalette p = shell->palette();
    p.setColor(QPalette::Window, Qt::black);
    shell->setPalette(p);
    shell->setAutoFillBackground(true);

    auto* column = new QVBoxLayout(shell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    extensionBarStrip = new FillContainer(shell);
    extensionBarStrip->setObjectName("extensionBar");
    // The strip follows the shell's width whatever its content asks for, while its height changes
    // only through setExtensionBarHeight.
    extensionBarStrip->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    extensionBarStrip->setFixedHeight(extensionBarLayoutData.heightHint);
    column->addWidget(extensionBarStrip);

    extensionGroup = new FillContainer(shell);
    extensionGroup->setObjectName("extensionGroup");
    extensionGroup->resize(EXTENSION_BAR_WIDTH, 600);
    // With its own size hints ignored and the only stretch factor in the column, the group takes
    // all the height that the strip leaves.
    extensionGroup->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    extensionGroup->setFocusPolicy(Qt::StrongFocus);
    column->addWidget(extensionGroup, 1);
    extensionGroup->setFocus();

    // Either layout becomes a child of the group, which owns it and, as a FillContainer, stretches
    // it over its whole area.
    if (layoutMode == WindowConstants::LAYOUT_GRID)
        containerLayout = new GridContainerLayout(extensionGroup);
    else
        containerLayout = new SingleContainerLayout(extensionGroup);
}

QWidget* GameWindow::getExtensionBarStrip() const {
    return extensionBarStrip.data();
}

QWidget* GameWindow::getExtensionGroup() const {
    return extensionGroup.data();
}

// ---- tables ----

bool GameWindow::hasFreeContainer() const {
    return containerLayout && containerLayout->hasFreeMovieContainer();
}

int GameWindow::getGameContainerInUseCount() {
    return containerLayout ? containerLayout->getMovieContainerInUseCount() : 0;
}

int GameWindow::getMaximumContainersCount() {
    return containerLayout ? containerLayout->getMaximumContainersCount() : 0;
}

// May be called repeatedly for one table: a container already held is returned again, so a table
// placed by addFlashPanel does not take a second cell when its container is asked for later.
QWidget* GameWindow::getNewGameContainer(int64_t id) {
    if (!containerLayout) return nullptr;
    if (QWidget* held = containerLayout->getMovieContainer(id)) return held;
    return containerLayout->newMovieContainer(id);
}

void GameWindow::addFlashPanel(int64_t id, PanelPtr panel) {
    if (!panel) return;
    // The table's container is taken as soon as the table is placed, not
    // only when its movie starts: until then the window manager would offer
    // the same free cell to the next table.
    getNewGameContainer(id);
    Window::addFlashPanel(id, std::move(panel));
    updateClientTitle();
}

void GameWindow::closeGameContainer(int64_t id) {
    // The panel is fetched before it is removed, as it could not be found by its id afterwards. A
    // dispose that throws is only logged, so the container is freed in any case.
    PanelPtr panel = getFlashPanel(id);
    removeFlashPanel(id);
    if (panel) {
        try {
            panel->dispose();
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    }
    if (containerLayout) containerLayout->closeMovieContainer(id);
    // When the last table has gone, the title keeps that table's name rather than falling back to
    // the room's name alone.
    if (!getFlashPanels().empty()) updateClientTitle();
}

void GameWindow::activateExtension(int64_t id) {
    PanelPtr panel = getFlashPanel(id);
    if (!panel) return;
    // The player control is given the keyboard focus only when the table in focus changes. The
    // bars are told in either case, so that they agree on the current table.
    if (getInFocusPanel() != panel) {
        if (FlashPlayer* player = panel->getFlashPlayer()) player->setFocus();
    }
    setInFocusPanel(panel);
    setCurrentExtension(panel->getId());
}

void GameWindow::setActiveFlashPanel(int64_t id) {
    // The check here spares a needless post. activateExtension looks the table up again, because
    // it may have been closed before the posted work runs.
    if (!containsFlashPanel(id)) return;
    post("GameWindow setActiveFlashPanel", [id](Window& w) { w.activateExtension(id); });
}

void GameWindow::chatWindowClosed() {
    // Tells the tables that their large chat is gone, so that their chat buttons follow. Panels
    // still initialising, or without large chat, are sent nothing.
    for (const auto& panel : getFlashPanels()) {
        if (!panel->initDone() || !panel->supportsLargeChat()) continue;
        hideGameChat(panel->getId());
        panel->addMessageToList("game action disableChatButton");
    }
}

void GameWindow::onActive(bool active) {
    setActive(active);
    for (const auto& panel : getFlashPanels())
        if (panel->initDone()) panel->onActive(active);
}

void GameWindow::leaveAllGamesAndClose() {
    closeAllPanels();
}

// ---- showing and closing ----

void GameWindow::placeOnScreen(int index) {
    if (!shell) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // Without a screen or a usable area the window stays where it is.
    if (area.isEmpty()) return;
    // The frame is the window manager's and is known only once the window is shown: the lobby
    // window's tells how much a framed window adds, else a title bar and borders are allowed for.
    QSize frame(8, 36);
    if (auto lobby = WindowMgr::getInstance() ? WindowMgr::getInstance()->getLobbyWindow() : nullptr)
        if (QWidget* other = lobby->getShell(); other && other->isVisible() && other->isWindow())
            frame = other->frameGeometry().size() - other->size();
    const QSize outer = shell->size() + frame;
    constexpr int STEP = 32;
    // The smaller of the spare width and height limits the diagonal. With a free area of 1920 by
    // 1040 and an outer size of 816 by 666, the room is 374, which makes 374 / 32 + 1 = 12 places;
    // index 11 lands at an offset of 352 and index 12 starts again at 0.
    const int room = std::min(area.width() - outer.width(), area.height() - outer.height());
    const int places = room > 0 ? room / STEP + 1 : 1;
    // A negative index counts as the first place. A window larger than the area has one place
    // only, the top left corner.
    const int step = (index < 0 ? 0 : index % places) * STEP;
    shell->move(area.x() + step, area.y() + step);
    setLastLocation(shell->pos());
}

void GameWindow::open() {
    if (auto bars = ExtensionBarMgr::getInstance()) bars->signal(this);
    Window::open();
}

void GameWindow::openBehindWindow(const std::shared_ptr<Window>& other) {
    if (auto bars = ExtensionBarMgr::getInstance()) bars->signal(this);
    Window::openBehindWindow(other);
}

// The pointer returned shares ownership with the window but points at its listener base, so
// whoever holds it keeps the whole window alive.
std::shared_ptr<NotificationResponseListener> GameWindow::asListener() {
    auto self = shared_from_this();
    return std::shared_ptr<NotificationResponseListener>(self,
                                                         static_cast<NotificationResponseListener*>(this));
}

// True lets the caller close the window at once. False means that the closing is already under way
// through the tables, or that it waits for the player's answer in buttonPressed.
bool GameWindow::promptWindowClose() {
    const int inUse = getGameContainerInUseCount();
    if (inUse == 0) return true;
    if (leavesWithoutAsking()) {
        // As after the player's OK: the window goes with its last table.
        leaveAllGamesAndClose();
        return false;
    }
    // Several containers in use get the general texts; a single one gets texts of its own, which
    // differ for the hand history.
    std::string title = "00398", text = "00404";
    if (inUse == 1) {
        if (containsFlashPanel(FlashConstants::HAND_HISTORY_ID)) {
            title = "00129";
            text = "00783";
        } else {
            title = "00143";
            text = "00411";
        }
    }
    LogMgr::displayMessage(shared_from_this(), asListener(), LanguageMgr::text(title),
                           NC::CALLBACK_CLOSE_GAME_WINDOW, LanguageMgr::text(text), NC::BUTTONS_OK_CANCEL(),
                           1);
    return false;
}

// The order of the checks matters: an open hand history asks even when the player's option turns
// questions off. Without a client or options, the tables decide, and one with the player in the
// game is enough to ask.
bool GameWindow::leavesWithoutAsking() const {
    const auto panels = getFlashPanels();
    // The viewer's question is not about leaving a game: it stays.
    for (const auto& panel : panels)
        if (panel && panel->getId() == FlashConstants::HAND_HISTORY_ID) return false;
    const auto options = getGameClient() ? getGameClient()->getOptionsData() : nullptr;
    if (options && options->isDontPromptOnLeave()) return true;
    return std::none_of(panels.begin(), panels.end(),
                        [](const PanelPtr& panel) { return panel && panel->isPlayerInGame(); });
}

void GameWindow::buttonPressed(NotificationResponseListenerData& data) {
    // The callback name is compared because the answers of other boxes could arrive here too. Any
    // button but OK leaves the window open.
    if (data.getCallBack() == std::optional<std::string>(NC::CALLBACK_CLOSE_GAME_WINDOW) &&
        data.getButton() == NC::BUTTON_OK())
        leaveAllGamesAndClose();
}

void GameWindow::dispose() {
    if (disposed) return;
    // Set before anything is released: a nested call returns at once, and getShell() gives null
    // from here on, so late events and posted work that ask for the shell find none.
    disposed = true;
    if (barListener) {
        if (auto bars = ExtensionBarMgr::getInstance()) bars->removeListener(this);
        barListener = false;
    }
    unregisterListener();
    if (PanelPtr bar = getExtensionBarFlashPanel()) {
        try {
            bar->dispose();
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    }
    if (auto chat = getChatWindow()) chat->dispose();
    if (shell) {
        // Hidden now but deleted from the event loop, since this may be running inside one of the
        // shell's own events.
        shell->hide();
        shell->deleteLater();
    }
}

// ---- extension bar ----

void GameWindow::addExtensionBarMessageToList(const std::string& text) {
    if (PanelPtr bar = getExtensionBarFlashPanel()) bar->addMessageToList(text);
}

void GameWindow::registerExtension(Extension& extension, bool current) {
    // The last argument tells the bar whether the table sits in this window or in another one.
    for (const auto& text :
         ExtensionBarFlashPanel::registrationTexts(extension, current, containsFlashPanel(extension.getId())))
        addExtensionBarMessageToList(text);
}

void GameWindow::setExtensionBarWeight(int width, int height) {
    extensionBarLayoutData.widthHint = width;
    setExtensionBarHeight(height);
}

void GameWindow::setExtensionBarHeight(int height) {
    // The hint keeps the value as given; only the strip's real height is held at zero or above.
    extensionBarLayoutData.heightHint = height;
    if (extensionBarStrip) extensionBarStrip->setFixedHeight(std::max(0, height));
}

// ---- title ----

void GameWindow::updateClientTitle() {
    GameClient* client = getGameClient();
    std::shared_ptr<User> user = client ? client->getUser() : nullptr;
    std::optional<std::string> userName = user ? user->getUsername() : std::nullopt;
    // Until a user name is known the title stays as buildShell set it. Afterwards, two tables A
    // and B give the room's name followed by " - A | B".
    if (!userName || userName->empty()) return;
    std::string title = Casino::getRoomName();
    auto panels = getFlashPanels();
    if (!panels.empty()) {
        title += " - ";
        bool first = true;
        for (const auto& panel : panels) {
            if (!first) title += " | ";
            first = false;
            title += panel->getName();
        }
    }
    setTitle(title);
}

// ---- events ----

void GameWindow::handleEvent(const ClientEvent& event) {
    switch (event.getClientEventType()) {
        case ClientEventType::FLASHPANEL_ACTIVATE: {
            const FlashpanelActivateData* data = event.dataAs<FlashpanelActivateData>();
            // The event may carry the data itself or a shared pointer to it, so both forms are
            // tried. An event for a table of another window ends at the panel lookup, before this
            // window is signalled as active.
            if (!data) {
                if (auto shared = event.dataAs<std::shared_ptr<FlashpanelActivateData>>())
                    data = shared->get();
            }
            if (!data) return;
            PanelPtr panel = getFlashPanel(data->instanceId);
            if (!panel) return;
            signalActive();
            if (!data->message.empty()) panel->addMessageToList(data->message);
            return;
        }
        case ClientEventType::SET_MOVIE_QUALITY: {
            const std::string* quality = event.dataAs<std::string>();
            if (!quality) return;
            // The movie controls are widgets: their quality is set on the UI thread.
            post("GameWindow setMovieQuality", [q = *quality](Window& w) {
                w.setFlashPanelsMovieQuality(q);
                if (PanelPtr bar = w.getExtensionBarFlashPanel()) bar->setMovieQuality(q);
            });
            return;
        }
        default:
            return;
    }
}

// ---- shell size and frame ----

void GameWindow::setShellFrame(bool framed) {
    if (!shell) return;
    // Must be read before the flags change, because that change hides the shell; a shell that was
    // hidden stays hidden.
    const bool visible = shell->isVisible();
    shell->setWindowFlags(framed ? FRAMED : (Qt::Window | Qt::FramelessWindowHint));
    // Changing the frame hides a top-level window; it comes back as it was.
    if (visible) shell->show();
}

// Handles three states: maximised, full screen without being maximised, and normal. Only the
// normal state corrects the shell's size; there the width leads and the height follows it.
void GameWindow::shellResized() {
    try {
        QWidget* s = getShell();
        if (!s) return;
        const bool isMax = s->isMaximized();
        maximised.store(isMax);
        const int width = s->width();
        if (isMax) {
            if (isFullscreen() && isShellDecorated()) {
                // Cleared before the work is queued, so that further resize events arriving in the
                // meantime do not queue it again.
                setShellDecorated(false);
                // The frame cannot go while the shell is delivering this very
                // event: it goes, and the shell is maximised again, next turn.
                QPointer<QWidget> target = s;
                std::weak_ptr<Window> weak = weak_from_this();
                QMetaObject::invokeMethod(
                    s,
                    [this, target, weak] {
                        // The window or its shell may be gone by the next turn. The lock keeps the
                        // window alive for the rest of the call, and the comparison with
                        // getShell() also stops the work after dispose.
                        auto self = weak.lock();
                        if (!self || !target || getShell() != target) return;
                        setShellFrame(false);
                        target->showMaximized();
                    },
                    Qt::QueuedConnection);
            }
            setExtensionBarHeight(scaled(width, EXTENSION_BAR_HEIGHT));
            handledSize = s->size();
            if (QLayout* l = s->layout()) l->activate();
            auto chat = getChatWindow();
            // The chat window does not stay open beside a maximised shell; the tables are told as
            // if the player had closed it.
            if (chat && chat->isVisible()) {
                showLargeChatWindow(false);
                chatWindowClosed();
            }
        } else if (isFullscreen()) {
            // The shell's size is its client area already: only the chat follows.
            handledSize = s->size();
            resizeChatWindow(QPoint(s->width(), s->height()), s->pos());
        } else {
            if (s->size() != handledSize) {
                // At a width of 1010 the shell becomes 787 high, whatever height the player
                // dragged it to. The smallest width, 404, gives exactly the minimum height of 315,
                // so the minimum size never works against this correction.
                const QSize target(width, scaled(width, TABLE_HEIGHT));
                // Recorded before the resize: the event it causes comes back with this very size,
                // finds nothing to correct, and the chain ends there.
                handledSize = target;
                setLastSize(target);
                s->resize(target);
            }
            setExtensionBarHeight(scaled(width, EXTENSION_BAR_HEIGHT));
            resizeChatWindow(QPoint(s->width(), s->height()), s->pos());
        }
        if (QLayout* l = s->layout()) l->activate();
    } catch (const std::exception& e) {
        // No exception may pass from here into Qt's event delivery, so everything ends in the log.
        LogMgr::writeToLog(e);
    } catch (...) {
        LogMgr::writeToLog("Unable to resize the game window");
    }
}

void GameWindow::tile() {
    QWidget* s = getShell();
    if (!s) {
        LogMgr::displayMessage(shared_from_this(), nullptr, LanguageMgr::text("00141"), std::nullopt,
                               LanguageMgr::text("00424"));
        return;
    }
    // Taken first: the shell's own changes below may pass through
    // shellResized on the way.
    const auto size = getLastSize();
    const auto location = getLastLocation();
    // Both states are cleared before the shell changes, so that a resize event on the way is not
    // handled as full screen.
    setFullscreen(false);
    maximised.store(false);
    setShellFrame(true);
    s->showNormal();
    setShellDecorated(true);
    if (size) {
        // Stored again, since events on the way may have overwritten them, and before the resize,
        // so that shellResized leaves the height alone. A start size of 808 by 600 on a low screen
        // is thus restored as it was.
        handledSize = *size;
        setLastSize(size);
        s->resize(*size);
    }
    if (location) {
        setLastLocation(location);
        s->move(*location);
    }
    if (QLayout* l = s->layout()) l->activate();
}

}  // namespace gaming::client
