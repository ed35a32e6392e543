#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

#include "gaming/client/window/ClientWindow.h"

class QWidget;

namespace gaming::client {

class GameClient;

// The modal notice shown while a tournament registration is under way. Its OK
// button, or the registration's answer, has the lobby close it. UI thread.
class RegisteringWindow : public ClientWindow {
public:
    static constexpr int WIDTH = 270;
    static constexpr int HEIGHT = 100;

    // onOk: what the OK button asks for (the lobby's hideRegistering).
    RegisteringWindow(QWidget* parentShell, std::function<void()> onOk);
    ~RegisteringWindow() override;

    // Shows the notice and runs the event loop until it is closed.
    void open(GameClient* client);
    // Closes the notice when it is still there.
    void close();
    bool isShown() const;
    QDialog* getShell() const { return shell.data(); }
    void tableItemDoubleClicked(int32_t, const std::shared_ptr<TableKeyData>&) override {
    }  // the notice has no grid

private:
    QPointer<QDialog> shell;
    std::function<void()> onOk;
};

}  // namespace gaming::client
