#include "gaming/client/lobby/LobbyWindow.h"

#include <QCloseEvent>

#include "gaming/client/GameClient.h"
#include "gaming/client/display/ClientApplication.h"

namespace gaming::client {

namespace {
// The close box asks the hub to close the client instead of closing the shell.
class LobbyShell : public QWidget {
public:
    explicit LobbyShell(GameClient* hub) : QWidget(nullptr, Qt::Window), hub_(hub) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        // One close at a time: a second press while closing changes nothing.
        if (hub_ && !closing_) {
            closing_ = true;
            hub_->closeClient();
        }
    }

private:
    GameClient* hub_;
    bool closing_ = false;
};
}  // namespace

LobbyWindow::LobbyWindow(GameClient* hub, int width, int height) : hub_(hub), shell_(new LobbyShell(hub)) {
    shell_->setObjectName("LobbyWindow");
    shell_->setProperty(ClientApplication::CLOSES_CLIENT_PROPERTY, true);
    if (width > 0 && height > 0) shell_->resize(width * 3 / 4, height * 3 / 4);
}

LobbyWindow::~LobbyWindow() {
    dispose();
}

void LobbyWindow::open() {
    if (shell_) shell_->show();
}

void LobbyWindow::dispose() {
    if (shell_) delete shell_.data();
}

}  // namespace gaming::client
