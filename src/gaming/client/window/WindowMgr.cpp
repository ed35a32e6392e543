/*
 * Places game panels into windows, keeps track of the active window and takes a game window down
 * once its last container is closed. A panel enters through getNewWindow, which moves the work to
 * the UI thread, and placeNewPanel then picks the lobby window, a game window with room or a new
 * one. closeContainer is the way back, for placed and unplaced panels alike. The changing state
 * sits behind one mutex that is not recursive, so methods copy what they need in a short locked
 * block and call windows, panels and listeners after it. init has to run before getInstance
 * returns a manager.
 */
#include "gaming/client/window/WindowMgr.h"

#include <algorithm>
#include <future>
#include <stdexcept>

#include "gaming/client/GameClient.h"
#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/window/GameWindow.h"

namespace gaming::client {

namespace {

// A function-local static is built on first use, and the language makes that thread-safe, so the
// lock exists however early init or getInstance is called.
std::mutex& instanceLock() {
    static std::mutex m;
    return m;
}
// Hands out a reference to the slot itself, so callers must hold instanceLock for as long as they
// use it.
std::shared_ptr<WindowMgr>& instanceSlot() {
    static std::shared_ptr<WindowMgr> instance;
    return instance;
}

// Panel ids and window ids are separate number ranges: -2 is the cashier here, while
// UNASSIGNED_WINDOW is also -2 but stands in for a window id.
constexpr int64_t LOBBY_PANEL_ID = -1;
constexpr int64_t CASHIER_PANEL_ID = -2;

}  // namespace

void WindowMgr::init(GameClient* parent, int32_t screenHeight, int32_t screenWidth, int32_t windowMode,
                     int32_t layoutMode) {
    // The manager must be owned by a shared_ptr, because getNewWindow calls shared_from_this. Code
    // still holding the manager of an earlier init keeps that one alive and goes on using it.
    auto mgr = std::make_shared<WindowMgr>(parent, screenHeight, screenWidth, windowMode, layoutMode);
    std::lock_guard g(instanceLock());
    instanceSlot() = std::move(mgr);
}

// Returns an owning copy, so the manager stays valid for the caller even if init replaces it
// meanwhile. Before the first init the result is null.
std::shared_ptr<WindowMgr> WindowMgr::getInstance() {
    std::lock_guard g(instanceLock());
    return instanceSlot();
}

WindowMgr::WindowMgr(GameClient* parent, int32_t screenHeight, int32_t screenWidth, int32_t windowMode,
                     int32_t layoutMode)
    : parent(parent),
      screenHeight(screenHeight),
      screenWidth(screenWidth),
      windowMode(windowMode),
      layoutMode(layoutMode) {}

// ---- registry ----

void WindowMgr::addWindow(WindowPtr window) {
    // Null never enters the list, which lets the loops over getWindows call each entry without a
    // check.
    if (!window) return;
    std::lock_guard g(lock);
    windows.push_back(std::move(window));
}

void WindowMgr::removeWindow(const WindowPtr& window) {
    std::lock_guard g(lock);
    // Compares pointers, not window ids. A window that is not registered is ignored, so removing
    // it twice does no harm.
    auto it = std::find(windows.begin(), windows.end(), window);
    if (it != windows.end()) windows.erase(it);
}

// The copy lets callers loop without the lock and keeps each window alive meanwhile. A window
// called from such a loop may register or remove windows without disturbing the iteration.
std::vector<WindowMgr::WindowPtr> WindowMgr::getWindows() const {
    std::lock_guard g(lock);
    return windows;
}

WindowMgr::WindowPtr WindowMgr::getWindow(int64_t id) const {
    for (const auto& w : getWindows())
        if (w->getWindowId() == id) return w;
    return nullptr;
}

WindowMgr::WindowPtr WindowMgr::getLobbyWindow() const {
    return getWindow(WindowConstants::LOBBY_WINDOW);
}

WindowMgr::WindowPtr WindowMgr::findFlashPanelWindow(int64_t id) const {
    for (const auto& w : getWindows())
        if (w->containsFlashPanel(id)) return w;
    return nullptr;
}

WindowMgr::PanelPtr WindowMgr::findFlashPanel(int64_t id) const {
    {
        // The lock ends with this block because findFlashPanelWindow goes through getWindows,
        // which takes the same mutex; holding it on would deadlock.
        std::lock_guard g(lock);
        auto it = unassignedFlashPanels.find(id);
        if (it != unassignedFlashPanels.end()) return it->second;
    }
    auto w = findFlashPanelWindow(id);
    return w ? w->getFlashPanel(id) : nullptr;
}

void WindowMgr::addUnassignedFlashPanel(int64_t id, PanelPtr panel, int32_t, int32_t) {
    std::lock_guard g(lock);
    // A second panel with the same id replaces the first entry.
    unassignedFlashPanels[id] = std::move(panel);
}

void WindowMgr::removeUnassignedFlashPanel(int64_t id) {
    std::lock_guard g(lock);
    // Only forgets the panel, without disposing it; closeContainer is the call that does both. An
    // unknown id changes nothing.
    unassignedFlashPanels.erase(id);
}

// ---- activity ----

WindowMgr::WindowPtr WindowMgr::getActiveWindow() const {
    {
        std::lock_guard g(lock);
        if (activeWindow) return activeWindow;
    }
    return getLobbyWindow();
}

WindowMgr::WindowPtr WindowMgr::getCurrentActivatedWindow() const {
    std::lock_guard g(lock);
    return activeWindow;
}

WindowMgr::WindowPtr WindowMgr::getLastDisplayedWindow() const {
    std::lock_guard g(lock);
    return lastDisplayedWindow;
}

void WindowMgr::setLastDisplayedWindow(WindowPtr window) {
    std::lock_guard g(lock);
    lastDisplayedWindow = std::move(window);
}

void WindowMgr::setActiveWindow(const WindowPtr& window) {
    WindowPtr previous;
    {
        std::lock_guard g(lock);
        // A repeated activation ends here, so the window does not get onActive(true) twice in a
        // row.
        if (activeWindow == window) return;
        previous = activeWindow;
        // With A active and B activated, A becomes the last displayed window and B the active one.
        // If none was active, the last displayed window stays as it was.
        if (previous) lastDisplayedWindow = previous;
        activeWindow = window;
    }
    // The state is already switched and the lock released, so a window may ask the manager from
    // onActive and sees the new active window. The old window is told first. A null window just
    // clears the activity.
    if (previous) previous->onActive(false);
    if (window) window->onActive(true);
}

void WindowMgr::setWindowInactive(const WindowPtr& window) {
    {
        std::lock_guard g(lock);
        // Only the window that is still active can be deactivated. If B's activation arrives
        // before A's deactivation, the late call for A stops here and B stays active.
        if (!window || activeWindow != window) return;
        lastDisplayedWindow = window;
        activeWindow = nullptr;
    }
    window->onActive(false);
}

// ---- visibility and modes ----

void WindowMgr::setWindowVisible(const WindowPtr& window, bool visible) {
    if (!window) return;
    window->setVisible(visible);
    // Passes visibility on as activity to the window alone; the manager's activeWindow is not
    // changed.
    window->onActive(visible);
}

void WindowMgr::setAllWindowsVisible(bool visible) {
    for (const auto& w : getWindows()) setWindowVisible(w, visible);
}

int32_t WindowMgr::getWindowMode() const {
    std::lock_guard g(lock);
    return windowMode;
}
void WindowMgr::setWindowMode(int32_t mode) {
    std::lock_guard g(lock);
    windowMode = mode;
}
int32_t WindowMgr::getLayoutMode() const {
    std::lock_guard g(lock);
    return layoutMode;
}
void WindowMgr::setLayoutMode(int32_t mode) {
    std::lock_guard g(lock);
    layoutMode = mode;
}
bool WindowMgr::isShellDecorated() const {
    std::lock_guard g(lock);
    return shellDecorated;
}
void WindowMgr::setShellDecorated(bool on) {
    std::lock_guard g(lock);
    shellDecorated = on;
}
bool WindowMgr::isMaximized() const {
    std::lock_guard g(lock);
    return maximized;
}

void WindowMgr::setNewWindowListener(std::function<void(const WindowPtr&)> listener) {
    std::lock_guard g(lock);
    newWindowListener = std::move(listener);
}

// ---- placing ----

WindowMgr::WindowPtr WindowMgr::getNewWindow(GameClient* gameClient, int64_t id, PanelPtr panel) {
    // The UI thread must place the panel directly: if it posted the task and waited, it would
    // block the very thread that has to run it.
    if (ClientDisplay::isUIThread()) return placeNewPanel(gameClient, id, panel);
    // Game windows are widgets: they are made on the UI thread while the
    // caller (the game processor's worker) waits for the answer.
    auto result = std::make_shared<std::promise<WindowPtr>>();
    // The promise is shared because the caller may return as soon as the value is ready, while the
    // UI thread is still finishing set_value on it.
    auto answer = result->get_future();
    auto self = shared_from_this();
    GameClient::forceRunAsAsync("WindowMgr getNewWindow", [self, gameClient, id, panel, result] {
        try {
            result->set_value(self->placeNewPanel(gameClient, id, panel));
        } catch (...) {
            // Carries a placement error over to the waiting thread, where get() throws it again.
            result->set_exception(std::current_exception());
        }
    });
    // Blocks until the UI thread has run the task, so the caller must not hold a lock that the UI
    // thread may need.
    return answer.get();
}

WindowMgr::WindowPtr WindowMgr::placeNewPanel(GameClient* gameClient, int64_t id, const PanelPtr& panel) {
    // Each mode is resolved on its own. A panel with window mode -1 and layout 1 under a manager
    // set to 0 and 0 ends with mode 0 and layout 1. A null panel takes both from the manager.
    int32_t mode = panel ? panel->getWindowMode() : WindowConstants::DEFAULT_WINDOW_MODE;
    int32_t layout = panel ? panel->getLayoutMode() : WindowConstants::LAYOUT_DEFAULT;
    if (mode == WindowConstants::DEFAULT_WINDOW_MODE) mode = getWindowMode();
    if (layout == WindowConstants::LAYOUT_DEFAULT) layout = getLayoutMode();

    if (mode == WindowConstants::LOBBY_WINDOW_MODE) {
        auto lobby = getLobbyWindow();
        if (!lobby) throw std::runtime_error("Internal error, unable to find Window for new game");
        lobby->addFlashPanel(id, panel);
        return lobby;
    }
    if (mode == WindowConstants::DIALOG_WINDOW_MODE)
        throw std::runtime_error(
            "Internal error, unable to find Window for new game, DIALOG WINDOW not implemented yet");
    if (mode != WindowConstants::NEW_WINDOW_MODE)
        throw std::runtime_error("Internal error, unable to find Window for new game");

    // The first registered game window with the same layout and a free container wins; a grid
    // window with room is never used for a single-layout panel.
    for (const auto& w : getWindows()) {
        auto game = std::dynamic_pointer_cast<GameWindow>(w);
        if (game && game->getLayoutMode() == layout && game->hasFreeContainer()) {
            game->addFlashPanel(id, panel);
            game->updateClientTitle();
            return game;
        }
    }

    int32_t newId;
    std::function<void(const WindowPtr&)> listener;
    {
        // The listener is copied out so that it runs without the lock and may call the manager
        // itself.
        std::lock_guard g(lock);
        newId = ++windowId;  // starts at 1, so the first game window is 2
        listener = newWindowListener;
    }
    // Counted before the new window is registered, so the first game window is placed with 0 and
    // the second with 1.
    int gameWindows = 0;
    for (const auto& w : getWindows())
        if (std::dynamic_pointer_cast<GameWindow>(w)) ++gameWindows;
    auto game = GameWindow::create(newId, gameClient, layout, screenWidth, screenHeight);
    game->placeOnScreen(gameWindows);
    addWindow(game);
    if (listener) listener(game);
    if (panel && panel->isSilentStart()) {
        // May pass null when no window is active, since this getter does not fall back to the
        // lobby as getActiveWindow does.
        game->openBehindWindow(getCurrentActivatedWindow());
    } else {
        game->open();
    }
    game->addFlashPanel(id, panel);
    game->updateClientTitle();
    return game;
}

// ---- showing panels ----

void WindowMgr::display(int64_t panelId, const std::optional<std::string>& command, bool lobby) {
    WindowPtr window = lobby ? getLobbyWindow() : findFlashPanelWindow(panelId);
    if (!window) return;
    window->signalActive();
    // The posted task holds the window weakly: if it is gone by the time the task runs, nothing
    // happens.
    std::weak_ptr<Window> weak = window;
    GameClient::runAsAsync(lobby ? "WindowMgr displayLobby" : "WindowMgr displayCashier", [weak, panelId] {
        if (auto w = weak.lock()) w->setActiveFlashPanel(panelId);
    });
    // An empty string still counts as a command; only nullopt queues nothing. The text is queued
    // at once, possibly before the posted task has brought the panel to the front.
    if (command) {
        if (auto panel = window->getFlashPanel(panelId)) panel->addMessageToList(*command);
    }
}

void WindowMgr::displayLobby(const std::optional<std::string>& command) {
    display(LOBBY_PANEL_ID, command, true);
}

void WindowMgr::displayCashier(const std::optional<std::string>& command) {
    display(CASHIER_PANEL_ID, command, false);
}

// ---- closing ----

void WindowMgr::closeContainer(int64_t id) {
    if (auto window = findFlashPanelWindow(id)) {
        window->closeGameContainer(id);
        // The lobby window stays whatever it holds.
        if (window->getWindowId() == WindowConstants::LOBBY_WINDOW ||
            window->getGameContainerInUseCount() > 0)
            return;
        // The registry is settled before the shell goes, so that the
        // deactivation the disposal may raise finds the lobby active already.
        WindowPtr lobby = getLobbyWindow();
        {
            // The lobby was looked up before this block because getLobbyWindow takes the same
            // mutex.
            std::lock_guard g(lock);
            auto it = std::find(windows.begin(), windows.end(), window);
            if (it != windows.end()) windows.erase(it);
            if (lastDisplayedWindow == window) lastDisplayedWindow = nullptr;
            // With the lobby entered here, a later setWindowInactive for the closing window no
            // longer matches and leaves the lobby active.
            if (activeWindow == window) activeWindow = lobby;
        }
        window->dispose();
        return;
    }
    PanelPtr panel;
    {
        std::lock_guard g(lock);
        auto it = unassignedFlashPanels.find(id);
        if (it == unassignedFlashPanels.end()) return;
        // The entry is taken out under the lock and disposed after it, so the panel may call the
        // manager while it goes.
        panel = it->second;
        unassignedFlashPanels.erase(it);
    }
    if (panel) panel->dispose();
}

void WindowMgr::closeContainerAsync(int64_t id) {
    std::weak_ptr<WindowMgr> weak = weak_from_this();
    GameClient::runAsAsync("WindowMgr closeContainerAsync", [weak, id] {
        if (auto mgr = weak.lock()) mgr->closeContainer(id);
    });
}

// Asks only registered windows; unplaced panels do not count, and with no windows the answer is
// true.
bool WindowMgr::allPanelsClosed() const {
    for (const auto& w : getWindows())
        if (!w->allPanelsClosed()) return false;
    return true;
}

void WindowMgr::disposeAll() {
    // The list is taken now and owned by the task, so the windows live until it runs, and those
    // opened later are not included.
    auto list = getWindows();
    GameClient::runAsAsync("WindowMgr disposeAll", [list] {
        for (const auto& w : list) {
            // Caught for each window, so that one failing disposal does not keep the rest open.
            try {
                w->dispose();
            } catch (const std::exception& e) {
                LogMgr::writeToLog(e);
            }
        }
    });
}

}  // namespace gaming::client
