#pragma once

#include <QPoint>
#include <QSize>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/event/ClientEventListener.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/flash/FlashWindow.h"

class QWidget;

namespace gaming::client {

class ChatWindow;
class GameClient;

// The base of the lobby window and the game windows: a top-level shell that
// hosts movie panels, optionally with a large chat window docked at its right
// edge.
//
// Shell operations run on the UI thread. signalActive, setTitle, setVisible,
// showLargeChatWindow and showAboutBox may be called from any thread: they
// post themselves to the UI thread (at once when called on it). Windows are
// always held by std::shared_ptr; posted tasks hold a weak reference.
class Window : public ClientEventListener, public FlashWindow, public std::enable_shared_from_this<Window> {
public:
    using PanelPtr = std::shared_ptr<FlashPanel>;

    // Registers the window on the event bus (when the bus runs).
    Window(GameClient* gameClient, int32_t windowId, std::string name);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The event-bus id: a game window answers 0, the lobby window -1. The
    // window registers on the bus while it is being built, so the bus may ask
    // before a subclass is complete; the base answers rather than fail.
    int64_t getId() const override { return 0; }  // the base answers during construction
    std::shared_ptr<FlashWindow> sharedFlashWindow() override { return weak_from_this().lock(); }

    // What each kind of window supplies.
    virtual void activateExtension(int64_t id) = 0;
    virtual void chatWindowClosed() = 0;
    virtual void closeGameContainer(int64_t id) = 0;
    virtual void dispose() = 0;
    virtual PanelPtr getCurrentlyDisplayedPanel() = 0;
    virtual int getGameContainerInUseCount() = 0;
    virtual PanelPtr getLastDisplayedPanel() = 0;
    virtual int getMaximumContainersCount() = 0;
    // The composite that will host a new panel.
    virtual QWidget* getNewGameContainer(int64_t id) = 0;
    // The top-level shell; null once it is gone.
    virtual QWidget* getShell() const = 0;
    virtual bool isCurrentlyDisplayedPanel(int64_t id) = 0;
    virtual void onActive(bool active) = 0;
    // Whether the window may close now.
    virtual bool promptWindowClose() = 0;
    virtual void setActiveFlashPanel(int64_t id) = 0;

    // Panels (any thread; the map has its own lock). A panel added here
    // names this window as its own until it is removed.
    virtual void addFlashPanel(int64_t id, PanelPtr panel);
    virtual void removeFlashPanel(int64_t id);
    PanelPtr getFlashPanel(int64_t id) const;
    bool containsFlashPanel(int64_t id) const override;
    bool containsExtension(int64_t id) const { return containsFlashPanel(id); }
    std::vector<PanelPtr> getFlashPanels() const;
    void setInFocusPanel(PanelPtr panel);
    PanelPtr getInFocusPanel() const;
    // True when every panel reports closed; a panel that fails is passed over.
    bool allPanelsClosed() const;
    // Closes every panel whose movie has finished its start-up.
    void closeAllPanels();
    void setFlashPanelsMovieQuality(const std::string& quality);

    // Large chat; each does nothing without a chat window. UI thread.
    void addGameChat(int64_t id, const std::string& name);
    void addLargeChatText(int64_t id, const std::optional<std::string>& player, bool admin,
                          const std::string& text);
    void hideGameChat(int64_t id);
    void removeGameChat(int64_t id);
    // "background,foreground": exactly two colours or nothing happens.
    void setChatColors(int64_t id, const std::string& colours);
    void showGameChat(int64_t id);
    // Hands the text to the panel when this window holds it.
    void submitChat(int64_t id, const std::optional<std::string>& text);
    // Keeps the chat window's width, takes the window's height and docks it
    // at the right edge of a window of that size and location.
    void resizeChatWindow(QPoint size, QPoint location);
    std::shared_ptr<ChatWindow> getChatWindow() const;

    // Shell state (UI thread).
    void maximize(bool fullScreen);
    virtual void maximize();
    void minimize();
    virtual void iconify();
    virtual void deiconify();
    virtual void open();
    // Shows this window directly below the other one without activating it
    // (at the bottom of the stack when there is no other window).
    void openBehindWindow(const std::shared_ptr<Window>& other);
    virtual void shellMoved();
    virtual void shellResized() {}
    virtual void tile() {}
    void handleEvent(const ClientEvent& event) override;

    // Any thread.
    void signalActive();
    void setTitle(const std::string& title);
    void setVisible(bool visible);
    void showLargeChatWindow(bool show);
    void showAboutBox();

    GameClient* getGameClient() const { return gameClient; }
    PanelPtr getExtensionBarFlashPanel() const;
    std::string getName() const;
    void setName(const std::string& name);
    int64_t getWindowId() const override { return windowId.load(); }
    std::string getWindowName() const override { return getName(); }
    // Whether the panel is the one last added or brought to the front.
    bool displaysFlashPanel(int64_t panelId) const override;
    void setWindowId(int32_t id) { windowId.store(id); }
    bool isActive() const { return active.load(); }
    void setActive(bool on) { active.store(on); }
    bool isFullscreen() const { return fullScreen.load(); }
    bool isMaximised() const { return maximised.load(); }
    bool isTileAllowed() const { return tileAllowed.load(); }
    void setTileAllowed(bool on) { tileAllowed.store(on); }
    bool isShellDecorated() const { return shellDecorated.load(); }
    void setShellDecorated(bool on) { shellDecorated.store(on); }
    std::optional<QPoint> getLastLocation() const { return lastLocation; }
    std::optional<QSize> getLastSize() const { return lastSize; }

    std::string toClientEventListenerString() const override;

protected:
    void setChatWindow(std::shared_ptr<ChatWindow> chat);
    void setExtensionBar(PanelPtr bar);
    // Leaves the event bus; subclasses call it from dispose.
    void unregisterListener();
    // Runs `task` on the UI thread with this window, if it still exists.
    void post(const char* name, std::function<void(Window&)> task);
    // The shell's normal bounds and full-screen state, kept by the kinds of
    // window that size their shells themselves (UI thread).
    void setLastLocation(std::optional<QPoint> location) { lastLocation = location; }
    void setLastSize(std::optional<QSize> size) { lastSize = size; }
    void setFullscreen(bool on) { fullScreen.store(on); }

    std::atomic<bool> maximised{false};

private:
    mutable std::mutex fieldLock;  // name, chat window, extension bar, focus panel
    PanelPtr extensionBar;
    std::atomic<int32_t> windowId;
    std::string name;
    GameClient* gameClient;
    mutable std::mutex panelsLock;
    std::map<int64_t, PanelPtr> panels;
    std::shared_ptr<ChatWindow> chatWindow;
    std::optional<QPoint> lastLocation;  // UI thread
    std::optional<QSize> lastSize;       // UI thread
    PanelPtr inFocusPanel;
    std::atomic<bool> shellDecorated{true};
    std::atomic<bool> fullScreen{false};
    std::atomic<bool> tileAllowed{true};
    std::atomic<bool> active{false};
    std::atomic<bool> registered{false};
};

}  // namespace gaming::client
