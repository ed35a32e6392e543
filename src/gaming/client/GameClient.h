#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/framework/ClientThreadGroup.h"

namespace gaming::client {

// The client hub.
//
// The hand-off to the UI thread (runAsAsync, forceRunAsAsync) and the static
// accessors are defined here, inline, so that code which only hands work to
// the UI thread needs the framework and display modules and not the hub's
// start-up code.
class GameClient {
public:
    // The process entry point; the process always ends with exit code 0.
    static int main(int argc, char** argv);

    // The one hub; null until its construction has returned.
    static GameClient* getInstance() { return client.load(); }
    // The group "Client Threads" of every worker.
    static std::shared_ptr<ClientThreadGroup> getClientThreadGroup() {
        return ClientThreadGroup::getDefault();
    }

    // On the UI thread: runs the task at once, on the caller's stack (its
    // exception reaches the caller). On any other thread: posts it as
    // forceRunAsAsync does and returns before it runs.
    static void runAsAsync(std::shared_ptr<ClientRunnable> task) {
        if (ClientDisplay::isUIThread()) {
            if (task) task->run();
        } else {
            forceRunAsAsync(std::move(task));
        }
    }
    static void runAsAsync(std::string name, std::function<void()> fn) {
        runAsAsync(ClientRunnable::make(std::move(name), std::move(fn)));
    }
    // Always posts the task to the UI thread, from the UI thread too; it runs
    // from the event loop after the tasks posted before it. Throws
    // DisplayDisposedException once the display is disposed.
    static void forceRunAsAsync(std::shared_ptr<ClientRunnable> task) {
        ClientDisplay::getDefault()->asyncExec(std::move(task));
    }
    static void forceRunAsAsync(std::string name, std::function<void()> fn) {
        forceRunAsAsync(ClientRunnable::make(std::move(name), std::move(fn)));
    }

    // Writes a failure to the crash file.
    static void writeExceptionFile(std::exception_ptr e);

    bool isDisposed() const { return disposed.load(); }
    // Marks the hub disposed and wakes the UI thread so that its loop ends.
    void setDisposed() {
        disposed.store(true);
        ClientDisplay::getDefault()->wake();
    }

protected:
    GameClient() = default;

    // Read by the UI thread's loop on every turn, written by the closing thread.
    std::atomic<bool> disposed{false};

private:
    static inline std::atomic<GameClient*> client{nullptr};
};

}  // namespace gaming::client
