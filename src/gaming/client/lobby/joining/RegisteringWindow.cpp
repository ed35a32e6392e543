/*
 * Holds the application behind a modal notice while a registration is pending. open stays inside
 * the dialog's event loop until the dialog ends, as when close is called by something running in
 * that loop. The dialog deletes itself, so the shell pointer also tells whether a notice is up.
 */
#include "gaming/client/lobby/joining/RegisteringWindow.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/window/DialogFrame.h"

namespace gaming::client {

RegisteringWindow::RegisteringWindow(QWidget* parentShell, std::function<void()> onOk)
    : ClientWindow(ClientDisplay::getDefault(), parentShell), onOk(std::move(onOk)) {}

RegisteringWindow::~RegisteringWindow() {
    close();
}

void RegisteringWindow::open(GameClient*) {
    // A second open would start another event loop inside the first.
    if (shell) return;
    shell = new QDialog(getParentShell(), Qt::Dialog | Qt::FramelessWindowHint);
    shell->setAttribute(Qt::WA_DeleteOnClose, true);
    shell->setWindowModality(Qt::ApplicationModal);
    shell->setWindowTitle(QString::fromStdString(LanguageMgr::text("00529")));
    shell->setFixedSize(WIDTH, HEIGHT);
    DialogFrame::useStandardColours(shell);
    auto* label = new QLabel(QString::fromStdString(LanguageMgr::text("00530") + "..."), shell);
    label->setWordWrap(true);
    label->setGeometry(30, 30, 220, 20);
    auto* ok = new QPushButton(QString::fromStdString(LanguageMgr::text("00137")), shell);
    ok->setObjectName("ok");
    ok->setGeometry(95, 70, 80, 20);
    QObject::connect(ok, &QPushButton::clicked, shell, [this] {
        // A callback takes over the closing; without one the button closes the notice itself.
        if (onOk) {
            onOk();
        } else {
            close();
        }
    });
    LogMgr::writeToLog("Registering window opened");
    // close clears shell while this loop is still running, so the loop is started through a
    // pointer of its own.
    QPointer<QDialog> running = shell;
    running->exec();
}

void RegisteringWindow::close() {
    if (!shell) return;
    QPointer<QDialog> closing = shell;
    // Cleared before done, so that a close called again from a signal of the dialog returns at
    // once.
    shell.clear();
    closing->done(QDialog::Accepted);
    closing->close();
    LogMgr::writeToLog("Registering window closed");
}

bool RegisteringWindow::isShown() const {
    return shell && shell->isVisible();
}

}  // namespace gaming::client
