#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gaming/client/extensionbar/ExtensionBarListener.h"
#include "gaming/client/game/window/ContainerLayout.h"
#include "gaming/client/game/window/FillContainer.h"
#include "gaming/client/notification/NotificationResponseListener.h"
#include "gaming/client/window/Window.h"

namespace gaming::client {

class GameClient;

// A top-level window for tables: the extension bar (the tabs of every open
// game and the lobby) across the top and, below it, the containers of one
// table or of a grid of four. The window keeps the proportions of a table
// while the player resizes it, asks before it closes over tables in play,
// and names its tables in its title.
//
// Everything runs on the UI thread except handleEvent (the event bus's
// thread) and setActiveFlashPanel, which post their widget work.
class GameWindow : public Window, public ExtensionBarListener, public NotificationResponseListener {
public:
    // The size of one table, which the window's proportions follow.
    static constexpr int TABLE_WIDTH = 808;
    static constexpr int TABLE_HEIGHT = 630;
    static constexpr int MINIMUM_WIDTH = 404;
    static constexpr int MINIMUM_HEIGHT = 315;
    static constexpr int EXTENSION_BAR_WIDTH = 800;
    static constexpr int EXTENSION_BAR_HEIGHT = 28;

    // The size hints of the extension bar strip.
    struct ExtensionBarLayoutData {
        int widthHint = EXTENSION_BAR_WIDTH;
        int heightHint = EXTENSION_BAR_HEIGHT;
    };

    // Makes the movie panel of a window's extension bar in the strip given;
    // none leaves the strip empty. Set once by whoever owns the bar's movie.
    using ExtensionBarFactory = std::function<PanelPtr(GameWindow& window, QWidget* strip)>;
    static void setExtensionBarFactory(ExtensionBarFactory factory);

    // Builds the window (not shown), connects its shell to the window
    // manager and gives it its extension bar. Throws std::runtime_error
    // "Unknown layout mode" for a mode other than single or grid.
    static std::shared_ptr<GameWindow> create(int32_t windowId, GameClient* gameClient, int32_t layoutMode,
                                              int32_t screenWidth, int32_t screenHeight);

    GameWindow(int32_t windowId, GameClient* gameClient, int32_t layoutMode, int32_t screenWidth,
               int32_t screenHeight);
    ~GameWindow() override;

    // --- Window.
    void activateExtension(int64_t id) override;
    void addFlashPanel(int64_t id, PanelPtr panel) override;
    void chatWindowClosed() override;
    void closeGameContainer(int64_t id) override;
    void dispose() override;
    PanelPtr getCurrentlyDisplayedPanel() override { return getInFocusPanel(); }
    PanelPtr getLastDisplayedPanel() override { return getInFocusPanel(); }
    int getGameContainerInUseCount() override;
    int getMaximumContainersCount() override;
    // The container of that table: the one it holds already, else a new one
    // (none when the layout is full).
    QWidget* getNewGameContainer(int64_t id) override;
    QWidget* getShell() const override { return disposed ? nullptr : shell.data(); }
    void handleEvent(const ClientEvent& event) override;
    // Every table of a game window is on show.
    bool isCurrentlyDisplayedPanel(int64_t) override { return true; }  // every table is on show
    void onActive(bool active) override;
    // Places the window, the `index`-th game window open, wholly on the screen's free area: each
    // one down and to the right of the one before, from the top left corner, starting over there
    // when the next step would leave the screen.
    void placeOnScreen(int index);
    void open() override;
    // Shows the window directly below the other one without activating it.
    void openBehindWindow(const std::shared_ptr<Window>& other);
    bool promptWindowClose() override;
    // Closing leaves at once: the player's option says so, or he only watches the window's games.
    bool leavesWithoutAsking() const;
    void setActiveFlashPanel(int64_t id) override;
    void shellResized() override;
    void tile() override;
    // A game window cannot be the target of a single event.
    int64_t getId() const override { return 0; }  // not a target of single events

    // --- Extension bar.
    void addExtensionBarMessageToList(const std::string& text) override;
    // Announces a table to this window's bar; `current` brings it forward.
    void registerExtension(Extension& extension, bool current) override;
    void setExtensionBarWeight(int width, int height);
    const ExtensionBarLayoutData& getExtensionBarLayoutData() const { return extensionBarLayoutData; }
    QWidget* getExtensionBarStrip() const;

    // --- Answers of its boxes.
    void buttonPressed(NotificationResponseListenerData& data) override;

    // --- Own.
    int32_t getLayoutMode() const { return layoutMode; }
    GameWindow* getWindow() { return this; }
    bool hasFreeContainer() const;
    // Leaves every table of the window.
    void leaveAllGamesAndClose();
    void setCurrentlyDisplayedPanel(const PanelPtr&) {}
    // The room's name and the names of the window's tables, once a player
    // has logged in.
    void updateClientTitle();
    ContainerLayout* getContainerLayout() const { return containerLayout.data(); }
    QWidget* getExtensionGroup() const;

private:
    void buildShell(int32_t screenWidth, int32_t screenHeight);
    void setExtensionBarHeight(int height);
    std::shared_ptr<NotificationResponseListener> asListener();
    // Removes or gives back the shell's frame and caption.
    void setShellFrame(bool framed);

    const int32_t layoutMode;
    QPointer<QWidget> shell;
    QPointer<FillContainer> extensionBarStrip;
    QPointer<FillContainer> extensionGroup;
    QPointer<ContainerLayout> containerLayout;
    ExtensionBarLayoutData extensionBarLayoutData;
    // The size the shell was last given by this window (or the player), so
    // that a resize that changes nothing is not taken for the player's.
    QSize handledSize;
    bool disposed = false;
    bool barListener = false;
};

}  // namespace gaming::client
