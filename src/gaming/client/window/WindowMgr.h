#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowConstants.h"

namespace gaming::client {

class GameClient;

// The registry of open windows and of movie panels not yet placed in one. It
// knows the active window, decides into which window a new game panel goes
// (by the window and layout modes) and finds any panel by its id.
//
// The registry, the unplaced panels and the active and last displayed
// windows are guarded by one lock, so lookups from any thread are safe
// against changes; lookups answer the first match in registration order.
// Windows are called outside that lock. Placing and closing touch widgets and
// run on the UI thread.
class WindowMgr : public std::enable_shared_from_this<WindowMgr> {
public:
    using PanelPtr = Window::PanelPtr;
    using WindowPtr = std::shared_ptr<Window>;

    // Creates the single manager (each call replaces it).
    static void init(GameClient* parent, int32_t screenHeight, int32_t screenWidth, int32_t windowMode,
                     int32_t layoutMode);
    static std::shared_ptr<WindowMgr> getInstance();

    WindowMgr(GameClient* parent, int32_t screenHeight, int32_t screenWidth, int32_t windowMode,
              int32_t layoutMode);

    // Registry.
    void addWindow(WindowPtr window);
    void removeWindow(const WindowPtr& window);
    std::vector<WindowPtr> getWindows() const;
    WindowPtr getWindow(int64_t id) const;
    // The first registered window with the lobby's id.
    WindowPtr getLobbyWindow() const;
    WindowPtr findFlashPanelWindow(int64_t id) const;
    // An unplaced panel with that id, else the panel in the window holding it.
    PanelPtr findFlashPanel(int64_t id) const;

    // Panels not yet placed in a window (the modes are not kept).
    void addUnassignedFlashPanel(int64_t id, PanelPtr panel, int32_t windowMode, int32_t layoutMode);
    void removeUnassignedFlashPanel(int64_t id);

    // Activity.
    // The active window, or the lobby window when none is.
    WindowPtr getActiveWindow() const;
    // The active window itself; may be none.
    WindowPtr getCurrentActivatedWindow() const;
    WindowPtr getLastDisplayedWindow() const;
    void setLastDisplayedWindow(WindowPtr window);
    void setActiveWindow(const WindowPtr& window);
    void setWindowInactive(const WindowPtr& window);

    // Visibility.
    void setWindowVisible(const WindowPtr& window, bool visible);
    void setAllWindowsVisible(bool visible);

    // Modes.
    int32_t getWindowMode() const;
    void setWindowMode(int32_t mode);
    int32_t getLayoutMode() const;
    void setLayoutMode(int32_t mode);
    bool isShellDecorated() const;
    void setShellDecorated(bool on);
    bool isMaximized() const;

    // The window into which a new game panel goes, with the panel added to
    // it. Throws std::runtime_error in dialog mode or an unknown mode. Runs on
    // the UI thread; a caller on another thread waits for it.
    WindowPtr getNewWindow(GameClient* gameClient, int64_t id, PanelPtr panel);

    // Brings the lobby window forward with the lobby panel (-1) in front and
    // queues `command` to that panel when given.
    void displayLobby(const std::optional<std::string>& command = std::nullopt);
    // The same for the window that holds the cashier panel (-2), if any.
    void displayCashier(const std::optional<std::string>& command = std::nullopt);

    // Closes the container of panel `id`; a game window left without
    // containers is disposed. UI thread.
    void closeContainer(int64_t id);
    // Posts closeContainer to the UI thread.
    void closeContainerAsync(int64_t id);

    bool allPanelsClosed() const;
    // Posts the disposal of every registered window, in order.
    void disposeAll();

    // Called with each new game window once it is registered and before it
    // opens (the extension bar's signal level is sent from here).
    void setNewWindowListener(std::function<void(const WindowPtr&)> listener);

    GameClient* getParent() const { return parent; }
    int32_t getScreenWidth() const { return screenWidth; }
    int32_t getScreenHeight() const { return screenHeight; }

private:
    WindowPtr placeNewPanel(GameClient* gameClient, int64_t id, const PanelPtr& panel);
    void display(int64_t panelId, const std::optional<std::string>& command, bool lobby);

    GameClient* parent;
    int32_t screenHeight;
    int32_t screenWidth;

    mutable std::mutex lock;
    std::vector<WindowPtr> windows;
    int32_t windowMode;
    int32_t layoutMode;
    WindowPtr activeWindow;
    int32_t windowId = 1;
    WindowPtr lastDisplayedWindow;
    std::map<int64_t, PanelPtr> unassignedFlashPanels;
    bool shellDecorated = false;
    bool maximized = false;
    std::function<void(const WindowPtr&)> newWindowListener;
};

}  // namespace gaming::client
