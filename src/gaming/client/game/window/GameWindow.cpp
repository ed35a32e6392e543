#include "gaming/client/game/window/GameWindow.h"

#include <QGridLayout>
#include <algorithm>

#include "gaming/client/chat/ChatWindow.h"
#include "gaming/client/window/WindowConstants.h"
#include "gaming/client/window/WindowShellAdapter.h"

namespace gaming::client {

namespace {
// The frame of one table.
constexpr int TABLE_WIDTH = 808;
constexpr int TABLE_HEIGHT = 630;
}  // namespace

std::shared_ptr<GameWindow> GameWindow::create(int32_t windowId, GameClient* gameClient, int32_t layoutMode,
                                               int32_t screenWidth, int32_t screenHeight) {
    auto window = std::make_shared<GameWindow>(windowId, gameClient, layoutMode, screenWidth, screenHeight);
    WindowShellAdapter::install(window.get());
    return window;
}

GameWindow::GameWindow(int32_t windowId, GameClient* gameClient, int32_t layoutMode, int32_t screenWidth,
                       int32_t screenHeight)
    : Window(gameClient, windowId, "GameWindow " + std::to_string(windowId)),
      layoutMode(layoutMode),
      shell(new QWidget(nullptr, Qt::Window)) {
    shell->setObjectName(QString("GameWindow%1").arg(windowId));
    bool grid = layoutMode == WindowConstants::LAYOUT_GRID;
    int count = grid ? GRID_CONTAINERS : SINGLE_CONTAINERS;
    auto* layout = new QGridLayout(shell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < count; ++i) {
        auto* container = new QWidget(shell);
        container->setObjectName(QString("container%1").arg(i));
        layout->addWidget(container, grid ? i / 2 : 0, grid ? i % 2 : 0);
        containers.push_back(container);
        occupants.emplace_back();
    }
    int width = grid ? screenWidth : std::min(TABLE_WIDTH, screenWidth > 0 ? screenWidth : TABLE_WIDTH);
    int height = grid ? screenHeight : std::min(TABLE_HEIGHT, screenHeight > 0 ? screenHeight : TABLE_HEIGHT);
    if (width > 0 && height > 0) shell->resize(width, height);
}

GameWindow::~GameWindow() {
    // The last owner may be any thread: the shell goes on its own thread.
    if (shell) shell->deleteLater();
}

bool GameWindow::hasFreeContainer() const {
    return std::any_of(occupants.begin(), occupants.end(), [](const auto& s) { return !s.has_value(); });
}

int GameWindow::getGameContainerInUseCount() {
    return static_cast<int>(
        std::count_if(occupants.begin(), occupants.end(), [](const auto& s) { return s.has_value(); }));
}

QWidget* GameWindow::getNewGameContainer(int64_t id) {
    for (size_t i = 0; i < occupants.size(); ++i) {
        if (occupants[i] == id) return containers[i];
    }
    for (size_t i = 0; i < occupants.size(); ++i) {
        if (!occupants[i]) {
            occupants[i] = id;
            return containers[i];
        }
    }
    return nullptr;
}

void GameWindow::addFlashPanel(int64_t id, PanelPtr panel) {
    getNewGameContainer(id);
    Window::addFlashPanel(id, std::move(panel));
}

void GameWindow::addExtensionBarMessageToList(const std::string& text) {
    if (auto bar = getExtensionBarFlashPanel()) bar->addMessageToList(text);
}

void GameWindow::closeGameContainer(int64_t id) {
    for (auto& slot : occupants)
        if (slot == id) slot.reset();
    removeFlashPanel(id);
    auto focus = getInFocusPanel();
    if (focus && focus->getId() == id) {
        auto rest = getFlashPanels();
        setInFocusPanel(rest.empty() ? nullptr : rest.front());
    }
}

bool GameWindow::isCurrentlyDisplayedPanel(int64_t id) {
    auto focus = getInFocusPanel();
    return focus && focus->getId() == id;
}

void GameWindow::setActiveFlashPanel(int64_t id) {
    if (auto panel = getFlashPanel(id)) setInFocusPanel(panel);
}

void GameWindow::updateClientTitle() {
    std::string title;
    for (const auto& panel : getFlashPanels()) {
        if (!title.empty()) title += ", ";
        title += panel->getName();
    }
    setTitle(title);
}

void GameWindow::dispose() {
    if (disposed) return;
    disposed = true;
    unregisterListener();
    if (auto chat = getChatWindow()) chat->dispose();
    if (shell) {
        shell->hide();
        shell->deleteLater();
    }
}

}  // namespace gaming::client
