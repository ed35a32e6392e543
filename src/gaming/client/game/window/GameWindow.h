#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gaming/client/extensionbar/ExtensionBarListener.h"
#include "gaming/client/window/Window.h"

namespace gaming::client {

class GameClient;

// A game window: a top-level shell whose container layout holds one table
// (single layout) or a grid of tables. This is what the window manager needs
// of it; the tables' own controls come with the game subsystem.
class GameWindow : public Window, public ExtensionBarListener {
public:
    // Containers of each layout.
    static constexpr int SINGLE_CONTAINERS = 1;
    static constexpr int GRID_CONTAINERS = 4;

    // Builds the window with its shell (not shown) and connects the shell to
    // the window manager.
    static std::shared_ptr<GameWindow> create(int32_t windowId, GameClient* gameClient, int32_t layoutMode,
                                              int32_t screenWidth, int32_t screenHeight);

    GameWindow(int32_t windowId, GameClient* gameClient, int32_t layoutMode, int32_t screenWidth,
               int32_t screenHeight);
    ~GameWindow() override;

    int32_t getLayoutMode() const { return layoutMode; }
    bool hasFreeContainer() const;
    // Sets the title from the names of the panels held.
    void updateClientTitle();

    void addFlashPanel(int64_t id, PanelPtr panel) override;

    // The window's extension bar: texts go to its movie when it has one.
    void addExtensionBarMessageToList(const std::string& text) override;
    void registerExtension(Extension&, bool) override {}

    void activateExtension(int64_t id) override { setActiveFlashPanel(id); }
    void chatWindowClosed() override {}
    void closeGameContainer(int64_t id) override;
    void dispose() override;
    PanelPtr getCurrentlyDisplayedPanel() override { return getInFocusPanel(); }
    int getGameContainerInUseCount() override;
    // A game window cannot be the target of a single event.
    int64_t getId() const override { return 0; }
    PanelPtr getLastDisplayedPanel() override { return getInFocusPanel(); }
    int getMaximumContainersCount() override { return static_cast<int>(containers.size()); }
    QWidget* getNewGameContainer(int64_t id) override;
    QWidget* getShell() const override { return disposed ? nullptr : shell.data(); }
    bool isCurrentlyDisplayedPanel(int64_t id) override;
    void onActive(bool) override {}
    bool promptWindowClose() override { return true; }
    void setActiveFlashPanel(int64_t id) override;

    // The panel id in each container (none when free); UI thread.
    std::vector<std::optional<int64_t>> getContainerPanels() const { return occupants; }

private:
    int32_t layoutMode;
    QPointer<QWidget> shell;
    std::vector<QWidget*> containers;
    std::vector<std::optional<int64_t>> occupants;
    bool disposed = false;
};

}  // namespace gaming::client
