#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>

namespace gaming::client {

class GameClient;

// The lobby window: the client's main window. For now only the shell that
// start-up opens and whose close box closes the client; its panels come with
// the lobby. UI thread only.
class LobbyWindow {
public:
    LobbyWindow(GameClient* hub, int width, int height);
    ~LobbyWindow();
    LobbyWindow(const LobbyWindow&) = delete;
    LobbyWindow& operator=(const LobbyWindow&) = delete;

    // Shows the window.
    void open();
    void dispose();
    bool isDisposed() const { return shell_.isNull(); }
    // The listener id of the lobby window on the event bus.
    int64_t getId() const { return -1; }
    QWidget* getShell() const { return shell_.data(); }

private:
    GameClient* hub_;
    QPointer<QWidget> shell_;
};

}  // namespace gaming::client
