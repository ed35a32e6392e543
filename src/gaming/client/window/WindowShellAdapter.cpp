#include "gaming/client/window/WindowShellAdapter.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

namespace {

// One filter for all shells, on the UI thread (the event dispatcher's list of filters is the UI
// thread's alone): the X server's notice that a window was destroyed, for a shell's own window
// while it still has it. A window that Qt destroyed itself is no longer the shell's by the time
// its notice arrives.
class DestroyedShellFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t" || !message) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) return false;
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        for (QWidget* shell : QApplication::topLevelWidgets()) {
            if (shell->internalWinId() == 0 || shell->internalWinId() != destroyed->window) continue;
            if (auto* adapter =
                    shell->findChild<WindowShellAdapter*>(QString(), Qt::FindDirectChildrenOnly)) {
                // Qt goes on with the notice; the client reacts once it is done with it.
                QPointer<WindowShellAdapter> target(adapter);
                QMetaObject::invokeMethod(
                    adapter,
                    [target] {
                        if (target) target->shellDestroyed();
                    },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }
};

void watchDestroyedShells() {
    static bool installed = false;  // UI thread only
    if (installed) return;
    if (auto* app = QCoreApplication::instance()) {
        installed = true;
        // Kept for the life of the process: the dispatcher may still call it while the
        // application ends.
        static auto* const filter = new DestroyedShellFilter;
        app->installNativeEventFilter(filter);
    }
}

}  // namespace

WindowShellAdapter::WindowShellAdapter(std::weak_ptr<Window> window, QObject* shell)
    : QObject(shell), window(std::move(window)) {
    auto* app = QCoreApplication::instance();
    if (!app) return;
    if (QThread::currentThread() == app->thread())
        watchDestroyedShells();
    else
        QMetaObject::invokeMethod(app, &watchDestroyedShells, Qt::QueuedConnection);
}

void WindowShellAdapter::shellDestroyed() {
    std::shared_ptr<Window> w = window.lock();
    auto* shell = qobject_cast<QWidget*>(parent());
    if (!w || !shell || w->getShell() != shell) return;
    auto mgr = WindowMgr::getInstance();
    if (mgr && mgr->getLobbyWindow() == w) {
        LogMgr::writeToLog("The main window was destroyed by another program; the client closes");
        if (GameClient* client = w->getGameClient()) client->closeClient();
        return;
    }
    LogMgr::writeToLog("A window was destroyed by another program; it closes");
    shell->close();
}

WindowShellAdapter* WindowShellAdapter::install(Window* window) {
    QWidget* shell = window ? window->getShell() : nullptr;
    if (!shell) return nullptr;
    auto* adapter = new WindowShellAdapter(window->weak_from_this(), shell);
    shell->installEventFilter(adapter);
    return adapter;
}

bool WindowShellAdapter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != parent()) return false;
    std::shared_ptr<Window> w = window.lock();
    // A disposed window gives up its shell; what the shell still raises on
    // its way out is not the window's business any more.
    if (!w || w->getShell() != watched) return false;
    auto mgr = WindowMgr::getInstance();
    switch (event->type()) {
        case QEvent::WindowActivate:
            if (mgr) mgr->setActiveWindow(w);
            break;
        case QEvent::WindowDeactivate:
            if (mgr) mgr->setWindowInactive(w);
            break;
        case QEvent::WindowStateChange: {
            auto* change = static_cast<QWindowStateChangeEvent*>(event);
            auto* shell = static_cast<QWidget*>(watched);
            bool wasMinimised = change->oldState() & Qt::WindowMinimized;
            bool minimised = shell->windowState() & Qt::WindowMinimized;
            if (minimised && !wasMinimised) w->iconify();
            if (!minimised && wasMinimised) w->deiconify();
            break;
        }
        case QEvent::Close:
            if (w->promptWindowClose()) {
                if (mgr) mgr->removeWindow(w);
                return false;
            }
            event->ignore();
            return true;
        case QEvent::Move:
            w->shellMoved();
            break;
        case QEvent::Resize:
            w->shellResized();
            break;
        default:
            break;
    }
    return false;
}

}  // namespace gaming::client
