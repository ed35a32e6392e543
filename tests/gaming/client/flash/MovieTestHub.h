/*
 * Stands in for the client around a movie panel, so that a test can drive the panel and read back
 * what it asked for. Requests a panel makes of the hub become lines in a log, queued messages or
 * canned answers taken from plain fields. A movie's text goes the other way: onSocketCommand wraps
 * it in a task, and the task stores it, wakes waiting tests and may release the next text. The
 * hub's mutex guards the log, the error texts and the lookups, and each panel has its own for its
 * commands. Panels must be owned by a shared_ptr and added to the hub before a lookup finds them.
 */
#pragma once
// A hub for movie panel tests: it records what panels ask of it, finds
// panels by id, and has a panel class whose movie commands the test sees.

#include <QApplication>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "gaming/client/event/ClientEvent.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/flash/FlashPanelRunnable.h"
#include "gaming/client/flash/FlashWindow.h"
#include "gaming/client/messaging/Message.h"

namespace movietest {

using namespace gaming::client;

// The test fills this in by hand. Nothing ties front to panels, so a panel can be displayed
// without being contained unless the test sets both.
struct TestWindow : FlashWindow {
    int64_t id = 0;
    std::vector<int64_t> panels;
    int64_t front = 0;
    std::string getWindowName() const override { return "Lobby"; }
    int64_t getWindowId() const override { return id; }
    bool containsFlashPanel(int64_t p) const override {
        for (auto x : panels)
            if (x == p) return true;
        return false;
    }
    bool displaysFlashPanel(int64_t p) const override { return front == p; }
};

class TestHub : public FlashHub {
public:
    int32_t port = 0;
    std::string token = "TOK";
    bool lobbyMute = false, gameMute = false;
    // Not owned: the test keeps the window alive for as long as it is set here.
    TestWindow* activeWindow = nullptr;
    std::optional<FlashSoundOptions> soundOptions;
    // What displayMessage and displayLobbyMessage return. The request is logged either way, so a
    // test can see it even when this is false.
    bool windowsAvailable = true;
    // Whether the last message box asked for was modal.
    std::atomic<bool> lastMessageModal{false};
    // A name that is absent gives nullopt, which differs from a name present with an empty value.
    std::map<std::string, std::string> properties;
    // Weak, so that the hub never keeps a panel alive. The entry of a destroyed panel stays and is
    // found as null.
    std::map<int64_t, std::weak_ptr<FlashPanel>> panels;
    std::map<int64_t, std::weak_ptr<FlashPanel>> extensionBars;  // by window id
    std::vector<std::shared_ptr<Message>> routed;

    // What panels asked for, one line each.
    std::vector<std::string> calls() const {
        std::lock_guard<std::mutex> g(lock);
        return log;
    }
    // Empties the log alone; routed messages, error texts and lastMessageModal keep what they
    // hold.
    void clear() {
        std::lock_guard<std::mutex> g(lock);
        log.clear();
    }
    // Takes the lock itself, and the mutex is not recursive, so a caller must not already hold it.
    void record(std::string line) const {
        std::lock_guard<std::mutex> g(lock);
        log.push_back(std::move(line));
    }

    int32_t getFlashPort() const override { return port; }
    std::string getMovieQuality() const override { return "high"; }
    std::string getToken() const override { return token; }
    int64_t getSessionId() const override { return 77; }
    std::optional<std::string> getClientProperty(const std::string& name) const override {
        auto it = properties.find(name);
        if (it == properties.end()) return std::nullopt;
        return it->second;
    }
    bool isLobbyMute() const override { return lobbyMute; }
    bool isGameMute() const override { return gameMute; }
    void promptLogout() override { record("promptLogout"); }
    void sendMessageToRouter(std::shared_ptr<Message> m) override {
        std::lock_guard<std::mutex> g(lock);
        routed.push_back(std::move(m));
    }
    void handleFlashException(FlashWindow*, const std::exception&) override { record("flashError"); }
    // On the main thread the task has finished when this returns. From another thread it is posted
    // and runs once the main thread processes events, so a test waiting for it has to keep the
    // event loop turning. The lambda's copy of the pointer keeps the task alive until then.
    void runAsAsync(std::shared_ptr<ClientRunnable> task) override {
        if (QThread::currentThread() == qApp->thread()) {
            task->run();
        } else {
            QMetaObject::invokeMethod(
                qApp, [task] { task->run(); }, Qt::QueuedConnection);
        }
    }
    // The lobby, cashier and login are found by the fixed ids -1, -2 and -3; a test makes its
    // panel with that id to play the part.
    std::shared_ptr<FlashPanel> getLobbyFlashPanel() override { return find(-1); }
    std::shared_ptr<FlashPanel> getCashierFlashPanel() override { return find(-2); }
    std::shared_ptr<FlashPanel> getLoginFlashPanel() override { return find(-3); }
    std::shared_ptr<FlashPanel> findFlashPanel(int64_t id) override { return find(id); }
    std::shared_ptr<FlashPanel> getExtensionBarFlashPanel(int64_t windowId) override {
        std::lock_guard<std::mutex> g(lock);
        auto it = extensionBars.find(windowId);
        return it == extensionBars.end() ? nullptr : it->second.lock();
    }
    FlashWindow* getActiveWindow() override { return activeWindow; }
    void displayLobby(const std::optional<std::string>& name) override {
        record("displayLobby " + name.value_or("<none>"));
    }
    void displayCashier(const std::optional<std::string>& name) override {
        record("displayCashier " + name.value_or("<none>"));
    }
    void displayLobbyOptions(int tab) override { record("options " + std::to_string(tab)); }
    void openURL(const std::string& url) override { record("openURL " + url); }
    void closeContainerAsync(int64_t id) override { record("closeContainer " + std::to_string(id)); }
    void leaveLobbyGame(int64_t id) override { record("leaveLobbyGame " + std::to_string(id)); }
    std::optional<std::string> getNewsList(bool gameNews) override {
        return gameNews ? std::optional<std::string>("a~G") : std::nullopt;
    }
    void attentionExtension(Extension& e, bool on) override {
        record("attention " + std::to_string(e.getId()) + (on ? " on" : " off"));
    }
    std::optional<FlashSoundOptions> soundOptionsOf(const ClientEvent&) override { return soundOptions; }
    // Logs whether there is a code, not which one: id 5 on server 9, watching and without a code,
    // gives "updatePlayer 5 9 watching".
    void sendUpdatePlayer(int64_t id, int32_t server, bool watching,
                          std::optional<ArgumentCodeEnum> code) override {
        record("updatePlayer " + std::to_string(id) + " " + std::to_string(server) +
               (watching ? " watching" : "") + (code ? " code" : ""));
    }
    void leaveGameSilent(const std::shared_ptr<FlashPanel>&, int64_t id, bool) override {
        record("leaveGameSilent " + std::to_string(id));
    }
    bool displayMessage(FlashWindow* window, const std::string& titleKey, const std::string& message,
                        const std::optional<std::string>& callBack, bool, NotificationResponseListener*,
                        bool modal) override {
        record("message " + titleKey + " [" + message + "] " + callBack.value_or("<none>") +
               (window ? " over window" : ""));
        lastMessageModal = modal;
        return windowsAvailable;
    }
    void displayError(FlashWindow*, const std::string& titleKey, const std::string& callBack,
                      const std::string& message, NotificationResponseListener*) override {
        // Logged before the guard below is taken, since record locks the same mutex. The message
        // is left out of the line and kept for errorTexts.
        record("error " + titleKey + " " + callBack);
        std::lock_guard<std::mutex> g(lock);
        errors.push_back(message);
    }
    // The texts of the error boxes, in order.
    std::vector<std::string> errorTexts() const {
        std::lock_guard<std::mutex> g(lock);
        return errors;
    }
    bool displayLobbyMessage(const std::string& titleKey, const std::string& message) override {
        record("lobbyMessage " + titleKey + " [" + message + "]");
        return windowsAvailable;
    }

    // A second panel with the same id replaces the first.
    void add(const std::shared_ptr<FlashPanel>& p) {
        std::lock_guard<std::mutex> g(lock);
        panels[p->getId()] = p;
    }

private:
    std::shared_ptr<FlashPanel> find(int64_t id) {
        std::lock_guard<std::mutex> g(lock);
        auto it = panels.find(id);
        return it == panels.end() ? nullptr : it->second.lock();
    }
    mutable std::mutex lock;
    mutable std::vector<std::string> log;
    std::vector<std::string> errors;
};

// A panel whose movie texts are handled on its worker: a text ending in
// "complete" acknowledges the text in flight and releases the next one.
class TestPanel : public FlashPanel {
public:
    TestPanel(FlashHub* hub, int64_t id, FlashWindow* window = nullptr, bool lagReset = false)
        : FlashPanel(hub, window, -1, -1), id_(id), lagReset_(lagReset) {}
    ~TestPanel() override = default;

    int64_t getId() const override { return id_; }
    std::string getName() const override { return "Test"; }
    int32_t getServerId() const override { return 9; }
    void init() override {}
    bool initDone() const override { return initDone_; }
    void close() override {}
    void dispose() override {
        disposeCalls++;
        disposed = true;
        // Widgets may be touched on the main thread alone, so a dispose from another thread skips
        // the player and still shuts the panel down.
        if (QThread::currentThread() == qApp->thread()) disposeFlashPlayer();
        shutdown();
    }
    void onTop(bool) override {}
    void processMessage(const std::shared_ptr<Message>&) override {}
    void resize(int, int) override {}
    int32_t getGameTypeId() const override { return 1; }
    bool isRealMoney() const override { return false; }
    bool requestsStateOnLag() const override { return lagReset_; }
    void onFocus() override {}

    // shared_from_this needs the panel to be owned by a shared_ptr already; one made on the stack
    // would throw here.
    void onSocketCommand(const std::string& command, const std::string& text) override {
        execute(
            std::make_shared<Task>(std::static_pointer_cast<TestPanel>(shared_from_this()), command, text));
    }

    std::vector<std::string> commands() const {
        std::lock_guard<std::mutex> g(lock_);
        return commands_;
    }
    // Counts the commands since the panel was made, so it returns at once if n have already come,
    // and false if the time runs out. It blocks without processing events: tasks posted to the
    // main thread do not run while that thread waits here.
    bool waitForCommands(size_t n, std::chrono::milliseconds timeout) const {
        std::unique_lock<std::mutex> g(lock_);
        return changed_.wait_for(g, timeout, [&] { return commands_.size() >= n; });
    }

    bool initDone_ = true;
    std::atomic<int> disposeCalls{0};
    // The game has ended on the server (as a shut-down notice ends it).
    void endGame() { gameShutdown = true; }
    // What the panel holds for a movie that starts over.
    std::vector<std::string> heldTexts;

protected:
    void movieStartedAgain() override {
        // The held texts are put in the list before the base class does its own part of the
        // restart.
        for (const auto& text : heldTexts) addMessageToList(text);
        FlashPanel::movieStartedAgain();
    }

public:
private:
    struct Task : FlashPanelRunnable {
        Task(const std::shared_ptr<TestPanel>& p, std::string c, std::string t)
            : FlashPanelRunnable(p, "Test SocketCommand"), command(std::move(c)), text(std::move(t)) {}
        void run() override {
            // The task does not keep its panel alive while queued. If the panel is gone there is
            // nothing to do; otherwise p holds it until the run ends.
            auto p = std::static_pointer_cast<TestPanel>(flashPanel.lock());
            if (!p) return;
            {
                // The lock ends with this block, so that a woken waiter can take it and
                // completeMessage runs without it.
                std::lock_guard<std::mutex> g(p->lock_);
                p->commands_.push_back(command + ": " + text);
            }
            p->changed_.notify_all();
            // The length is checked first because size() - 8 would wrap round for a shorter text.
            // The command is stored before this step, so a test that has seen the text cannot take
            // it that completeMessage has run.
            if (text.size() >= 8 && text.compare(text.size() - 8, 8, "complete") == 0) p->completeMessage();
        }
        std::string command, text;
    };

    const int64_t id_;
    const bool lagReset_;
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::vector<std::string> commands_;
};

}  // namespace movietest
