#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/framework/ClientThreadGroup.h"
#include "gaming/client/messaging/ClientRouterHub.h"

class QWidget;

namespace gaming::client {

class LobbyWindow;

// The client hub.
//
// The hand-off to the UI thread (runAsAsync, forceRunAsAsync) and the static
// accessors are defined here, inline, so that code which only hands work to
// the UI thread needs the framework and display modules and not the hub's
// start-up code.
class GameClient {
public:
    // The process entry point. Never returns: the process ends with exit
    // code 0 on every path.
    [[noreturn]] static int main(int argc, char** argv);

    // The one hub; null until its construction has returned.
    static GameClient* getInstance() { return client.load(); }
    // The group "Client Threads" of every worker.
    static std::shared_ptr<ClientThreadGroup> getClientThreadGroup() {
        return ClientThreadGroup::getDefault();
    }
    static bool getUseLocalResources() { return useLocalResources.load(); }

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

    // The plain text of an enciphered option value (see ClientCommandLine).
    static std::string decrypt(const std::string& value);

    // Writes a failure to the crash file.
    static void writeExceptionFile(std::exception_ptr e);
    // Sends the crash file of earlier runs to the bug-report server.
    static void submitBugReports();

    // Update mode: puts a downloaded updater in place and starts the updater.
    static void update(const std::vector<std::string>& args);
    // Starts the updater with the start arguments less "-u" and "-su"; throws
    // UpdateException when its file is missing.
    static void runUpdate(const std::vector<std::string>& args);

    // Built on the UI thread by main().
    GameClient(ClientDisplay* display, std::optional<std::string> affiliateId,
               std::optional<std::string> routerHostname, std::optional<std::string> gameListHostname,
               int width, int height, std::optional<std::string> macAddress, int casinoId, int environmentId,
               std::optional<std::string> propertiesURL, std::optional<std::string> backupPropertiesURL,
               bool useLocalResources, std::vector<std::string> args);
    virtual ~GameClient();
    GameClient(const GameClient&) = delete;
    GameClient& operator=(const GameClient&) = delete;

    // Opens the lobby window (UI thread).
    void open();
    // Starts a closing thread and returns at once.
    void closeClient();
    // Stops what construction started and disposes the windows (UI thread,
    // after the loop).
    void shutdown();

    void restartRequired() { restart.store(true); }
    void clearRestartRequired() { restart.store(false); }
    bool isRestartRequired() const { return restart.load(); }

    bool isDisposed() const { return disposed.load(); }
    // Marks the hub disposed and wakes the UI thread so that its loop ends.
    void setDisposed() {
        disposed.store(true);
        ClientDisplay::getDefault()->wake();
    }

    LobbyWindow* getLobbyWindow() const { return lobbyWindow.get(); }
    const std::vector<std::string>& getStartArgs() const { return startArgs; }

    // ---- The router conversation (messaging/) ----
    // The request and response queues, the login state and the connection signals that the
    // router connection and the response dispatcher share with the rest of the client.
    ClientRouterHub& getRouterHub() { return routerHub; }
    // The one way any part of the client sends a message to the servers; never blocks.
    void sendMessageToRouter(std::shared_ptr<Message> message) {
        routerHub.sendMessageToRouter(std::move(message));
    }
    // False while no router connection exists.
    bool isConnected() const;
    bool isLoggedIn() const { return routerHub.isLoggedIn(); }
    int64_t getSessionID() const { return routerHub.getSessionID(); }

protected:
    // For test doubles: a hub that built nothing.
    GameClient();

    // Read by the UI thread's loop on every turn, written by the closing thread.
    std::atomic<bool> disposed{false};
    std::atomic<bool> restart{false};

private:
    // The start-up failure window: blocks until the player closes it.
    static void showErrorWindow(ClientDisplay* display, const std::string& title, const std::string& message,
                                int width, int height);

    ClientDisplay* display = nullptr;
    std::optional<std::string> affiliateId;
    std::optional<std::string> routerHostname;
    std::optional<std::string> gameListHostname;
    int width = -1;
    int height = -1;
    std::optional<std::string> macAddress;
    int casinoId = -1;
    int environmentId = -1;
    std::optional<std::string> getPropertiesURL;
    std::optional<std::string> getPropertiesBackupURL;
    std::vector<std::string> startArgs;
    QWidget* idShell = nullptr;
    std::unique_ptr<LobbyWindow> lobbyWindow;
    ClientRouterHub routerHub;

    static inline std::atomic<GameClient*> client{nullptr};
    static inline std::atomic<bool> useLocalResources{false};
};

}  // namespace gaming::client
