/*
 * Asks for a password in a modal dialog and tells the caller which button ended it. open builds
 * the dialog, runs its event loop and returns only once it has closed. The button handlers store
 * their results in members before they end that loop, so the password is to be read after open
 * returns.
 */
#include "gaming/client/lobby/joining/PasswordWindow.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/window/DialogFrame.h"

namespace gaming::client {

std::string PasswordWindow::title() {
    return LanguageMgr::text("00527");
}

std::string PasswordWindow::passwordLabel() {
    return LanguageMgr::text("00528") + ": ";
}

PasswordWindow::PasswordWindow(QWidget* parentShell)
    : ClientWindow(ClientDisplay::getDefault(), parentShell) {}

PasswordWindow::~PasswordWindow() {
    // The pointer is null if the parent has already deleted the dialog, and deleting null does
    // nothing. The entry is a child and goes with the dialog.
    delete shell.data();
}

std::optional<std::string> PasswordWindow::open() {
    QWidget* parent = getParentShell();
    shell = DialogFrame::makeCentredDialog(parent, title(), WIDTH, HEIGHT);

    auto* label = new QLabel(QString::fromStdString(passwordLabel()), shell);
    label->setGeometry(30, 55, 120, 18);
    entry = new QLineEdit(shell);
    entry->setObjectName("password");
    entry->setGeometry(160, 55, 120, 18);
    entry->setEchoMode(QLineEdit::Password);
    // Each character typed shows as "*".
    entry->setStyleSheet("lineedit-password-character: 42");
    // The limit counts characters, not bytes: 30 times "é" becomes 60 bytes of UTF-8 in the OK
    // handler.
    entry->setMaxLength(MAX_PASSWORD);
    auto* ok = new QPushButton(QString::fromStdString(NotificationConstants::BUTTON_OK()), shell);
    ok->setObjectName("ok");
    ok->setGeometry(70, 175, 80, 20);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromStdString(NotificationConstants::BUTTON_CANCEL()), shell);
    cancel->setObjectName("cancel");
    cancel->setGeometry(170, 175, 80, 20);

    QObject::connect(ok, &QPushButton::clicked, shell, [this] {
        const std::string text = entry->text().toStdString();
        // An empty field gives none, not an empty string. Nothing is trimmed, so a single space
        // counts as a password.
        password = text.empty() ? std::nullopt : std::optional<std::string>(text);
        buttonSelected = NotificationConstants::BUTTON_OK();
        shell->accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, shell, [this] {
        // The password is not stored here, so text typed before Cancel is not handed on.
        buttonSelected = NotificationConstants::BUTTON_CANCEL();
        shell->reject();
    });
    entry->setFocus();
    // Traced so that a run without a screen shows that the prompt was put before the player.
    LogMgr::writeToLog("Password window opened");
    shell->exec();
    return buttonSelected;
}

}  // namespace gaming::client
