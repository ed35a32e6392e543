/*
 * Implements what the client's windows share: panel bookkeeping, chat forwarding, shell state and
 * event-bus membership. Panels live in a map under panelsLock, while the name, chat window,
 * extension bar and focus panel are under fieldLock; the two locks are taken one after the other,
 * not nested. Methods open to any thread go through post, which reaches the UI thread with a weak
 * reference. The shell itself comes from the subclass through getShell and may be null, so it is
 * checked before use.
 */
#include "gaming/client/window/Window.h"

#include <QRect>
#include <QWidget>

#include "gaming/client/GameClient.h"
#include "gaming/client/chat/ChatWindow.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/UiThread.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/AboutBox.h"

namespace gaming::client {

Window::Window(GameClient* gameClient, int32_t windowId, std::string name)
    : windowId(windowId), name(std::move(name)), gameClient(gameClient) {
    // The flag records that registration took place, so a window built without a bus does not try
    // to leave one later.
    if (auto* bus = ClientEventMgr::getInstance()) {
        bus->registerListener(this);
        registered.store(true);
    }
}

Window::~Window() {
    // Covers windows whose dispose did not already leave the bus; the bus holds a plain pointer to
    // this object.
    unregisterListener();
}

void Window::unregisterListener() {
    // The exchange lets just one caller through, so dispose followed by the destructor removes the
    // listener once.
    if (registered.exchange(false)) {
        if (auto* bus = ClientEventMgr::getInstance()) bus->removeListener(this);
    }
}

void Window::post(const char* taskName, std::function<void(Window&)> task) {
    // During construction no shared_ptr owns the window yet, so this reference would be empty and
    // the task would be dropped without notice. Later, lock keeps the window alive while its task
    // runs.
    std::weak_ptr<Window> self = weak_from_this();
    GameClient::runAsAsync(taskName, [self, task = std::move(task)] {
        if (auto w = self.lock()) task(*w);
    });
}

// ---- panels ----

void Window::addFlashPanel(int64_t id, PanelPtr panel) {
    if (!panel) return;
    {
        std::lock_guard g(panelsLock);
        panels[id] = panel;
    }
    // Called after the lock is released: the mutex is not recursive, so a panel that asked this
    // window for its panels from here would otherwise deadlock.
    panel->setWindow(this);
    setInFocusPanel(panel);
    if (panel->supportsLargeChat()) addGameChat(id, panel->getName());
}

void Window::removeFlashPanel(int64_t id) {
    // Holds the panel alive after the map lets go of it, for the steps below.
    PanelPtr removed;
    {
        std::lock_guard g(panelsLock);
        auto it = panels.find(id);
        if (it != panels.end()) {
            removed = it->second;
            panels.erase(it);
        }
    }
    // A panel that has meanwhile been given to another window keeps that window.
    if (removed && removed->getWindow() == this) removed->setWindow(nullptr);
    {
        std::lock_guard g(fieldLock);
        if (inFocusPanel == removed) inFocusPanel = nullptr;
    }
    removeGameChat(id);
}

bool Window::displaysFlashPanel(int64_t panelId) const {
    std::lock_guard g(fieldLock);
    return inFocusPanel && inFocusPanel->getId() == panelId;
}

Window::PanelPtr Window::getFlashPanel(int64_t id) const {
    std::lock_guard g(panelsLock);
    auto it = panels.find(id);
    return it == panels.end() ? nullptr : it->second;
}

bool Window::containsFlashPanel(int64_t id) const {
    std::lock_guard g(panelsLock);
    return panels.count(id) != 0;
}

std::vector<Window::PanelPtr> Window::getFlashPanels() const {
    std::lock_guard g(panelsLock);
    // Callers loop over this copy without the lock, so a panel may remove itself during the loop,
    // and the shared pointers keep each one alive until the loop ends.
    std::vector<PanelPtr> copy;
    copy.reserve(panels.size());
    for (const auto& [id, panel] : panels) copy.push_back(panel);
    return copy;
}

void Window::setInFocusPanel(PanelPtr panel) {
    std::lock_guard g(fieldLock);
    inFocusPanel = std::move(panel);
}

Window::PanelPtr Window::getInFocusPanel() const {
    std::lock_guard g(fieldLock);
    return inFocusPanel;
}

bool Window::allPanelsClosed() const {
    // With no panels the loop is empty and the answer is true.
    for (const auto& panel : getFlashPanels()) {
        try {
            if (!panel->isClosed()) return false;
        } catch (...) {
            // A panel that cannot answer is passed over.
        }
    }
    return true;
}

void Window::closeAllPanels() {
    for (const auto& panel : getFlashPanels())
        if (panel->initDone()) panel->close();
}

void Window::setFlashPanelsMovieQuality(const std::string& quality) {
    for (const auto& panel : getFlashPanels())
        if (panel->initDone()) panel->setMovieQuality(quality);
}

// ---- chat ----

std::shared_ptr<ChatWindow> Window::getChatWindow() const {
    // Returns a shared pointer, so the chat window cannot be destroyed while a caller is using it
    // outside the lock.
    std::lock_guard g(fieldLock);
    return chatWindow;
}

void Window::setChatWindow(std::shared_ptr<ChatWindow> chat) {
    std::lock_guard g(fieldLock);
    chatWindow = std::move(chat);
}

void Window::addGameChat(int64_t id, const std::string& panelName) {
    if (auto chat = getChatWindow()) chat->addGameChat(id, panelName);
}

void Window::addLargeChatText(int64_t id, const std::optional<std::string>& player, bool admin,
                              const std::string& text) {
    if (auto chat = getChatWindow()) chat->addChatText(id, player, admin, text);
}

void Window::hideGameChat(int64_t id) {
    if (auto chat = getChatWindow()) chat->hideGameChat(id);
}

void Window::removeGameChat(int64_t id) {
    if (auto chat = getChatWindow()) chat->removeGameChat(id);
}

void Window::setChatColors(int64_t id, const std::string& colours) {
    auto chat = getChatWindow();
    if (!chat) return;
    auto parts = StringUtils::split(colours, ",");
    // "111111,EEEEEE" sets two colours, while three parts are ignored. A part without a value is
    // passed on as an empty string.
    if (parts.size() == 2) chat->setChatColors(id, parts[0].value_or(""), parts[1].value_or(""));
}

void Window::showGameChat(int64_t id) {
    auto chat = getChatWindow();
    if (!chat) return;
    // On the UI thread the posted task runs at once, so the chat window is already open when the
    // next line picks the chat.
    if (!chat->isVisible()) showLargeChatWindow(true);
    chat->showGameChat(id);
}

void Window::submitChat(int64_t id, const std::optional<std::string>& text) {
    // Only an absent text stops here; an empty one still goes to the panel.
    if (!text) return;
    if (auto panel = getFlashPanel(id)) panel->submitChatToServer(text);
}

void Window::resizeChatWindow(QPoint size, QPoint location) {
    GC_UI_THREAD_ONLY("Window::resizeChatWindow");
    auto chat = getChatWindow();
    if (!chat) return;
    // The points carry width and height in x and y. Size (800, 600) at (100, 50) gives the chat
    // height 600 and puts it at (900, 50).
    chat->setSize(chat->getSize().width(), size.y());
    chat->setLocation(location.x() + size.x(), location.y());
}

// ---- shell state ----

void Window::maximize(bool full) {
    // Stored before the virtual call so that a subclass's maximize can already read the mode.
    fullScreen.store(full);
    maximize();
}

void Window::maximize() {
    GC_UI_THREAD_ONLY("Window::maximize");
    QWidget* shell = getShell();
    if (!shell) return;
    // A shell that is already maximised may get no resize from showMaximized, so the layout step
    // is called directly.
    if (shell->isMaximized()) shellResized();
    shell->showMaximized();
}

void Window::minimize() {
    GC_UI_THREAD_ONLY("Window::minimize");
    if (QWidget* shell = getShell()) shell->showMinimized();
}

void Window::iconify() {
    // The base leaves the shell alone here and only tells the subclass, through onActive, that the
    // window is no longer in use.
    onActive(false);
}

void Window::deiconify() {
    onActive(true);
}

namespace {

// Raises a shell and then the boxes open over it. A window manager keeps a box above the window
// it is transient for; without one, stacking is only the order of raising, and a shell raised on
// its own would cover the box that waits for the player's answer.
void raiseWithBoxes(QWidget* shell) {
    shell->raise();
    for (QObject* child : shell->children()) {
        auto* box = qobject_cast<QWidget*>(child);
        // Embedded child widgets fail isWindow and hidden boxes are skipped. Only direct children
        // are looked at, so a box opened over another box is not raised by this loop.
        if (box && box->isWindow() && box->isVisible()) box->raise();
    }
}

}  // namespace

void Window::open() {
    GC_UI_THREAD_ONLY("Window::open");
    if (QWidget* shell = getShell()) {
        shell->show();
        raiseWithBoxes(shell);
        shell->activateWindow();
    }
}

void Window::openBehindWindow(const std::shared_ptr<Window>& other) {
    GC_UI_THREAD_ONLY("Window::openBehindWindow");
    QWidget* shell = getShell();
    if (!shell) return;
    // Top-level windows cannot be stacked under one another directly: show
    // this one without asking for the focus, then lift the other above it and
    // hand the activation back to it, for platforms that activate whatever
    // is shown (or send this one to the bottom when there is no other).
    QWidget* otherShell = other ? other->getShell() : nullptr;
    // Remembered and put back at the end; otherwise a later open would also show the shell without
    // activating it.
    bool wasSet = shell->testAttribute(Qt::WA_ShowWithoutActivating);
    shell->setAttribute(Qt::WA_ShowWithoutActivating, true);
    shell->show();
    // Passing this same window as the other counts as having no other, and the shell is lowered.
    if (otherShell && otherShell != shell) {
        raiseWithBoxes(otherShell);
        otherShell->activateWindow();
    } else {
        shell->lower();
    }
    shell->setAttribute(Qt::WA_ShowWithoutActivating, wasSet);
}

void Window::shellMoved() {
    GC_UI_THREAD_ONLY("Window::shellMoved");
    auto chat = getChatWindow();
    QWidget* shell = getShell();
    if (!chat || !shell) return;
    chat->parentMove(shell->geometry());
    // Only normal bounds are kept. A maximised, full-screen or undecorated shell leaves the
    // earlier values in place, so they still describe the size to go back to.
    if (!maximised.load() && !fullScreen.load() && shellDecorated.load() && !shell->isMaximized()) {
        lastLocation = shell->pos();
        lastSize = shell->size();
    }
}

void Window::handleEvent(const ClientEvent&) {}  // a window hears no events unless it says so

// ---- any thread ----

void Window::signalActive() {
    post("Window signalActive", [](Window& w) {
        QWidget* shell = w.getShell();
        if (!shell) return;
        // Clears just the minimised bit, so a shell that was maximised before comes back
        // maximised.
        if (shell->isMinimized()) shell->setWindowState(shell->windowState() & ~Qt::WindowMinimized);
        if (!shell->isVisible()) shell->show();
        raiseWithBoxes(shell);
        shell->activateWindow();
    });
}

void Window::setTitle(const std::string& title) {
    post("Window setTitle", [title](Window& w) {
        try {
            if (QWidget* shell = w.getShell()) shell->setWindowTitle(QString::fromStdString(title));
        } catch (...) {
            // A title that cannot be set is left as it was.
        }
    });
}

void Window::setVisible(bool visible) {
    if (!getShell()) return;
    post("Window setVisible", [visible](Window& w) {
        // Asked again because the shell may have gone between the call and the task.
        if (QWidget* shell = w.getShell()) shell->setVisible(visible);
    });
}

void Window::showLargeChatWindow(bool show) {
    post("Window showLargeChatWindow", [show](Window& w) {
        auto chat = w.getChatWindow();
        if (!chat) return;
        if (!show) {
            chat->setVisible(false);
            return;
        }
        QWidget* shell = w.getShell();
        // A chat window already on screen keeps the place and size it has.
        if (chat->isVisible() || !shell) return;
        QRect b = shell->geometry();
        chat->open();
        // Docked at the shell's right edge with a starting width of 200 and the shell's height.
        chat->setBounds(b.x() + b.width(), b.y(), 200, b.height());
        chat->setVisible(true);
    });
}

void Window::showAboutBox() {
    post("Window setVisible", [](Window& w) {
        try {
            // The result is not kept, since the box deletes itself on closing. Without a shell it
            // opens with no parent.
            AboutBox::open(w.getShell());
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    });
}

// ---- accessors ----

Window::PanelPtr Window::getExtensionBarFlashPanel() const {
    std::lock_guard g(fieldLock);
    return extensionBar;
}

void Window::setExtensionBar(PanelPtr bar) {
    std::lock_guard g(fieldLock);
    extensionBar = std::move(bar);
}

std::string Window::getName() const {
    // The lock is taken here, so this must not be called with fieldLock already held.
    std::lock_guard g(fieldLock);
    return name;
}

void Window::setName(const std::string& newName) {
    std::lock_guard g(fieldLock);
    name = newName;
}

std::string Window::toClientEventListenerString() const {
    // A window named "Lobby" with id -1 reads "Lobby : -1(Window)".
    return getName() + " : " + std::to_string(getWindowId()) + "(Window)";
}

}  // namespace gaming::client
