#pragma once

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <mutex>

#include "gaming/client/window/ClientWindow.h"

class QWidget;

namespace gaming::client {

class GameClient;
class ScheduledTask;

// The small notice that the client is busy: joining a table (it goes away by
// itself after five seconds) or checking a game's files before it opens
// (it stays until it is closed). Not modal. UI thread, but for the timer.
class JoiningWindow : public ClientWindow {
public:
    static constexpr int JOINING_WINDOW = 0;
    static constexpr int CHECK_UPDATES_WINDOW = 1;
    static constexpr int WIDTH = 220;
    static constexpr int HEIGHT = 100;
    static constexpr int64_t JOINING_TIMEOUT_MS = 5000;

    JoiningWindow(QWidget* parentShell, int windowType);
    ~JoiningWindow() override;

    // Shows the notice and returns at once; the joining notice closes itself
    // after five seconds unless closed before.
    void open(GameClient* client);
    // Cancels the pending time-out and hides the notice; it can be opened again.
    void close();
    void dispose();
    void tableItemDoubleClicked(int32_t, const std::shared_ptr<TableKeyData>&) override {
    }  // the notice has no grid

    int getWindowType() const { return windowType; }
    QDialog* getShell() const { return shell.data(); }
    bool isShown() const;
    // A time-out is pending.
    bool hasTimer() const;

private:
    void timerFired(uint64_t generation);

    QPointer<QDialog> shell;
    const int windowType;
    mutable std::mutex timerHandleLock;
    std::shared_ptr<ScheduledTask> timerHandle;
    uint64_t timerGeneration = 0;  // under timerHandleLock
    // The timer task outlives the window; it finds it through this.
    std::shared_ptr<JoiningWindow*> self;
};

}  // namespace gaming::client
