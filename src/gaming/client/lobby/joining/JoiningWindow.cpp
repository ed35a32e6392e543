/*
 * Puts up a small non-modal notice and, in its joining form, takes it down again after a time-out.
 * The dialog is built on the first open and then reused, with only its title and text set anew.
 * The time-out takes three steps: the timer's task posts to the UI thread, the posted step looks
 * for the window through a weak pointer, and timerFired checks a generation number before it calls
 * close. The timer handle and the generation share one lock.
 */
#include "gaming/client/lobby/joining/JoiningWindow.h"

#include <QDialog>
#include <QLabel>

#include "gaming/client/GameClient.h"
#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/Timer.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/window/DialogFrame.h"

namespace gaming::client {

JoiningWindow::JoiningWindow(QWidget* parentShell, int windowType)
    : ClientWindow(ClientDisplay::getDefault(), parentShell),
      windowType(windowType),
      self(std::make_shared<JoiningWindow*>(this)) {}

JoiningWindow::~JoiningWindow() {
    // A time-out still pending finds no window.
    *self = nullptr;
    {
        std::lock_guard g(timerHandleLock);
        if (timerHandle) timerHandle->cancel();
        timerHandle.reset();
    }
    dispose();
}

void JoiningWindow::open(GameClient*) {
    std::string title;
    std::string message;
    if (windowType == JOINING_WINDOW) {
        title = LanguageMgr::text("00425");
        message = LanguageMgr::text("00438") + "...";
    } else if (windowType == CHECK_UPDATES_WINDOW) {
        title = LanguageMgr::text("00790");
        message = LanguageMgr::text("00791") + "...";
    } else {
        // An unknown type leaves here, before a dialog or a time-out exists.
        return;
    }
    if (!shell) {
        shell = new QDialog(getParentShell(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        // The close box then only hides the dialog, so the next open finds it with its label.
        shell->setAttribute(Qt::WA_DeleteOnClose, false);
        shell->setModal(false);
        // A notice: the window being joined or checked keeps the focus.
        shell->setAttribute(Qt::WA_ShowWithoutActivating);
        shell->setFixedSize(WIDTH, HEIGHT);
        if (ImageMgr* images = ImageMgr::getInstance()) shell->setWindowIcon(images->getClientIcon());
        DialogFrame::useStandardColours(shell);
        auto* label = new QLabel(shell);
        label->setObjectName("message");
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(30, 30, WIDTH, HEIGHT);
    }
    shell->setWindowTitle(QString::fromStdString(title));
    if (auto* label = shell->findChild<QLabel*>("message")) label->setText(QString::fromStdString(message));

    if (windowType == JOINING_WINDOW) {
        std::lock_guard g(timerHandleLock);
        if (timerHandle) timerHandle->cancel();
        timerHandle.reset();
        // Opening twice within the time-out gives generations 1 and 2. If the first close was
        // already posted when its handle was cancelled, it arrives with 1, differs from 2 and
        // leaves the new notice alone.
        const uint64_t generation = ++timerGeneration;
        std::weak_ptr<JoiningWindow*> weak = self;
        try {
            // The task only posts the close: widgets are touched on the UI thread alone.
            timerHandle = Timer::getInstance().scheduleTimer(
                JOINING_TIMEOUT_MS, "JoiningWindow timeout", [weak, generation] {
                    GameClient::forceRunAsAsync("JoiningWindow close", [weak, generation] {
                        auto window = weak.lock();
                        if (!window || !*window) return;
                        (*window)->timerFired(generation);
                    });
                });
        } catch (const std::exception& e) {
            // The shared timer is gone once the lobby has been disposed: the notice then stays
            // until the join's end closes it.
            LogMgr::writeToLog(e);
        }
    }
    shell->show();
    shell->raise();
    LogMgr::writeToLog("Joining window opened: " + title);
}

void JoiningWindow::close() {
    {
        // Needed even when the dialog is already hidden: its close box does not touch the handle.
        std::lock_guard g(timerHandleLock);
        if (timerHandle) timerHandle->cancel();
        timerHandle.reset();
    }
    if (shell && shell->isVisible()) {
        shell->hide();
        LogMgr::writeToLog("Joining window closed");
    }
}

void JoiningWindow::dispose() {
    // Deleting the dialog clears the QPointer, so a second dispose does nothing, and a time-out
    // still pending finds no dialog to hide.
    if (shell) {
        shell->hide();
        delete shell.data();
    }
}

void JoiningWindow::timerFired(uint64_t generation) {
    {
        std::lock_guard g(timerHandleLock);
        // Closed, or opened again, since this time-out was set.
        if (!timerHandle || generation != timerGeneration) return;
    }
    // Called with the lock released: close takes the same mutex, which is not recursive, and would
    // deadlock.
    close();
}

bool JoiningWindow::isShown() const {
    return shell && shell->isVisible();
}

bool JoiningWindow::hasTimer() const {
    std::lock_guard g(timerHandleLock);
    return timerHandle != nullptr;
}

}  // namespace gaming::client
