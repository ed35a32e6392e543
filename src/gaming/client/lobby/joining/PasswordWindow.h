#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>

#include "gaming/client/window/ClientWindow.h"

class QLineEdit;
class QWidget;

namespace gaming::client {

// The modal prompt for the password of a private table or tournament. UI thread.
class PasswordWindow : public ClientWindow {
public:
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 240;
    static constexpr int MAX_PASSWORD = 30;

    explicit PasswordWindow(QWidget* parentShell);
    ~PasswordWindow() override;

    // Runs the prompt until it is closed; the label of the button pressed, or
    // none when it was closed by its close box.
    std::optional<std::string> open();
    // The password typed; none when it was left empty.
    const std::optional<std::string>& getPassword() const { return password; }
    const std::optional<std::string>& getButtonSelected() const { return buttonSelected; }
    void tableItemDoubleClicked(int32_t, const std::shared_ptr<TableKeyData>&) override {
    }  // the prompt has no grid

    QDialog* getShell() const { return shell.data(); }
    QLineEdit* getEntry() const { return entry; }

    static std::string title();
    static std::string passwordLabel();

private:
    QPointer<QDialog> shell;
    QLineEdit* entry = nullptr;
    std::optional<std::string> password;
    std::optional<std::string> buttonSelected;
};

}  // namespace gaming::client
