/*
 * Test doubles that take the place of real panels, windows and chats and write the calls they
 * receive into lists of short texts. A test creates a TestWindow through create, puts FakePanel
 * objects into it or hands them to the window manager, lets the UI events run with pump or
 * pumpUntil, and then compares the recorded calls. Panels share one hub and guard their list with
 * a mutex, while windows and chats expose plain vectors.
 */
#pragma once
// Small stand-ins for the movie panels, the lobby window and the chat window
// that record what the windows do with them.

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "gaming/client/chat/ChatWindow.h"
#include "gaming/client/flash/MovieTestHub.h"
#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowConstants.h"
#include "gaming/client/window/WindowShellAdapter.h"

namespace windowtest {

using namespace gaming::client;

// The hub that movie panels need; the movie tests' recording hub serves.
inline movietest::TestHub& panelHub() {
    // Built on first use and kept until the program ends, so it outlives the panels that hold its
    // address. Initialising a local static is thread-safe, which matters because panels are also
    // created on worker threads.
    static movietest::TestHub hub;
    return hub;
}

class FakePanel : public FlashPanel {
public:
    FakePanel(int64_t id, int32_t windowMode = WindowConstants::DEFAULT_WINDOW_MODE,
              int32_t layoutMode = WindowConstants::LAYOUT_DEFAULT, bool silent = false)
        : FlashPanel(&panelHub(), nullptr, windowMode, layoutMode), id(id) {
        // Set during construction, so the flag is already in place when the panel is handed to a
        // window.
        silentStart = silent;
    }

    int64_t getId() const override { return id; }
    std::string getName() const override { return "table " + std::to_string(id); }
    int32_t getServerId() const override { return 3; }
    void init() override {}
    // True from the start although init does nothing; a test can clear started to get a panel that
    // is not ready yet.
    bool initDone() const override { return started; }
    void close() override {
        closed = true;
        record("close");
    }
    void dispose() override {
        // Recorded before the inherited shutdown runs, so the entry is there whatever shutdown
        // does.
        record("dispose");
        shutdown();
    }
    void onTop(bool) override {}
    void processMessage(const std::shared_ptr<Message>&) override {}
    void resize(int, int) override {}
    int32_t getGameTypeId() const override { return 1; }
    bool isRealMoney() const override { return false; }
    bool isPlayerInGame() const override { return playing; }
    void onFocus() override {}

    // Changes the flag without a "close" entry in the log, unlike close().
    void setClosed(bool on) { closed = on; }

    // Returns a copy made under the lock, so the caller can compare it while other threads go on
    // recording.
    std::vector<std::string> calls() {
        std::lock_guard g(m);
        return log;
    }

    int64_t id;
    bool started = true;
    // Seated (or playing a casino game) rather than only watching.
    bool playing = true;

private:
    void record(const std::string& s) {
        std::lock_guard g(m);
        log.push_back(s);
    }
    std::mutex m;
    std::vector<std::string> log;
};

// Writes one line per call, a word followed by the id and any further arguments. Maximizing and
// restoring are swallowed without a trace.
class RecordingChat : public ChatWindow {
public:
    explicit RecordingChat(Window* window) : ChatWindow(window) {}
    void addGameChat(int64_t id, const std::string& name) override {
        calls.push_back("add " + std::to_string(id) + " " + name);
    }
    void removeGameChat(int64_t id) override { calls.push_back("remove " + std::to_string(id)); }
    void hideGameChat(int64_t id) override { calls.push_back("hide " + std::to_string(id)); }
    void maximizeGameChat(GameChatControl*) override {}
    void restoreGameChat(GameChatControl*) override {}
    void showGameChat(int64_t id) override { calls.push_back("show " + std::to_string(id)); }
    void setChatColors(int64_t id, const std::string& a, const std::string& b) override {
        calls.push_back("colours " + std::to_string(id) + " " + a + " " + b);
    }
    void parentMove(const QRect& r) override {
        // The one override that also runs the real behaviour; the entry follows once that has
        // returned.
        ChatWindow::parentMove(r);
        calls.push_back("parentMove");
    }
    std::vector<std::string> calls;
};

// A plain window for the lobby's place (id 0) or any other id, with a shell
// that the window manager's adapter watches.
class TestWindow : public Window {
public:
    static std::shared_ptr<TestWindow> create(int32_t id, const std::string& name = "lobby") {
        auto w = std::make_shared<TestWindow>(id, name);
        // Installed after construction, when the shell exists and virtual calls reach TestWindow.
        // A window built directly through the constructor lacks the adapter.
        WindowShellAdapter::install(w.get());
        return w;
    }
    TestWindow(int32_t id, const std::string& name) : Window(nullptr, id, name), shell(new QWidget) {
        shell->resize(400, 300);
    }
    ~TestWindow() override {
        // Qt widgets must not be destroyed once the application object is gone, so in that case
        // the shell is left alone.
        if (QApplication::instance()) delete shell;
    }

    // Optional, so windows have no recording chat unless a test asks for one. The window keeps its
    // own pointer to let the test read the calls.
    void withChat() {
        chat = std::make_shared<RecordingChat>(this);
        setChatWindow(chat);
    }

    void activateExtension(int64_t) override {}
    void chatWindowClosed() override {}
    void closeGameContainer(int64_t id) override {
        removeFlashPanel(id);
        calls.push_back("closeGameContainer " + std::to_string(id));
    }
    // Just notes the call. The shell stays until the destructor, so getShell still answers after
    // dispose.
    void dispose() override {
        disposed = true;
        calls.push_back("dispose");
    }
    PanelPtr getCurrentlyDisplayedPanel() override { return getInFocusPanel(); }
    int getGameContainerInUseCount() override { return static_cast<int>(getFlashPanels().size()); }
    // Not the window id: window 0 answers -1, and windows with another id answer 0.
    int64_t getId() const override { return getWindowId() == 0 ? -1 : 0; }
    PanelPtr getLastDisplayedPanel() override { return getInFocusPanel(); }
    int getMaximumContainersCount() override { return 1; }
    QWidget* getNewGameContainer(int64_t) override { return shell; }
    QWidget* getShell() const override { return shell; }
    bool isCurrentlyDisplayedPanel(int64_t) override { return false; }
    void onActive(bool on) override { calls.push_back(on ? "onActive true" : "onActive false"); }
    bool promptWindowClose() override {
        calls.push_back("prompt");
        // The test decides the answer in advance through mayClose.
        return mayClose;
    }
    void setActiveFlashPanel(int64_t id) override { calls.push_back("front " + std::to_string(id)); }

    QWidget* shell;
    std::shared_ptr<RecordingChat> chat;
    std::vector<std::string> calls;
    bool mayClose = true;
    bool disposed = false;
};

// Runs the UI thread's events until `done` holds, for at most 20 seconds.
inline bool pumpUntil(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    // The condition is tested before any event runs, so one that already holds returns at once.
    // Waiting has to process events, because work posted to the UI thread would otherwise stand
    // still.
    while (!done()) {
        if (t.elapsed() > 20000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

inline void pump() {
    // Several rounds, because handling one event may post others. There is no condition to wait
    // for, so this suits checks that nothing further happens.
    for (int i = 0; i < 5; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace windowtest
