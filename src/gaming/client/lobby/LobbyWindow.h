#pragma once

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "gaming/client/notification/NotificationResponseListener.h"
#include "gaming/client/window/Window.h"

class QStackedLayout;

namespace gaming::client {

class AuthenticationHub;
class FlashHub;
class GameClient;
class LoginFlashPanel;
class NotificationHub;

// The lobby window: the client's main window. It shows the login movie until
// the player has logged in, then the lobby. Its close box asks the hub about
// leaving, and it answers the hub's connection and leave boxes.
//
// Shell work runs on the UI thread; initLogin, loadLobby, updateClientTitle,
// signalCheckingForUpdates and startMaintenanceMode may be called from any
// thread and post themselves there.
class LobbyWindow : public Window, public NotificationResponseListener {
public:
    static constexpr int32_t WINDOW_ID = 0;

    // Builds the window (not shown), connects its shell to the window manager,
    // registers it there, creates the login panel and the tray icon. UI thread.
    static std::shared_ptr<LobbyWindow> create(GameClient* hub, FlashHub* flashHub,
                                               AuthenticationHub* authHub, NotificationHub* notificationHub,
                                               int width, int height);

    LobbyWindow(GameClient* hub, int width, int height);
    ~LobbyWindow() override;

    // The listener id of the lobby window on the event bus.
    int64_t getId() const override { return -1; }

    // Shows the window.
    void open() override;
    void dispose() override;
    bool isDisposed() const { return disposed.load(); }
    QWidget* getShell() const override { return disposed.load() ? nullptr : shell.data(); }

    std::shared_ptr<LoginFlashPanel> getLoginFlashPanel() const;
    PanelPtr getLobbyFlashPanel() const { return nullptr; }
    PanelPtr getCashierFlashPanel() const { return nullptr; }
    bool isLobbyInitialised() const { return lobbyInitialised.load(); }

    // Any thread.
    void initLogin();
    void loadLobby();
    void updateClientTitle();
    void signalCheckingForUpdates();
    void startMaintenanceMode(int minutes);

    // The answers of the hub's connection, leave and restart boxes.
    void buttonPressed(NotificationResponseListenerData& data) override;

    // Window
    void activateExtension(int64_t id) override { setActiveFlashPanel(id); }
    void chatWindowClosed() override {}
    void closeGameContainer(int64_t id) override;
    PanelPtr getCurrentlyDisplayedPanel() override { return getInFocusPanel(); }
    int getGameContainerInUseCount() override;
    PanelPtr getLastDisplayedPanel() override { return getInFocusPanel(); }
    int getMaximumContainersCount() override { return 1; }
    QWidget* getNewGameContainer(int64_t id) override;
    bool isCurrentlyDisplayedPanel(int64_t id) override;
    void onActive(bool active) override;
    // Asks the hub's leave question; the close itself is always cancelled.
    bool promptWindowClose() override;
    void setActiveFlashPanel(int64_t id) override;

private:
    void createLoginPanel(FlashHub* flashHub, AuthenticationHub* authHub);

    GameClient* const hub;
    QPointer<QWidget> shell;
    QStackedLayout* stack = nullptr;
    QPointer<QWidget> loginContainer;
    QPointer<QWidget> gameContainer;
    std::shared_ptr<LoginFlashPanel> login;
    std::atomic<bool> lobbyInitialised{false};
    std::atomic<bool> disposed{false};
};

}  // namespace gaming::client
