#include "gaming/client/window/WindowShellAdapter.h"

#include <xcb/xcb.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

WindowShellAdapter::WindowShellAdapter(std::weak_ptr<Window> window, QObject* shell)
    : QObject(shell), window(std::move(window)) {
    if (auto* app = QCoreApplication::instance()) app->installNativeEventFilter(this);
}

WindowShellAdapter::~WindowShellAdapter() {
    if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool WindowShellAdapter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    auto* shell = qobject_cast<QWidget*>(parent());
    // The shell's own window while it still has it: one that Qt destroyed itself is no longer
    // the shell's by the time its notice arrives.
    if (!shell || shell->internalWinId() == 0 || destroyed->window != shell->internalWinId()) return false;
    // Qt goes on with the notice; the client reacts once it is done with it.
    QMetaObject::invokeMethod(
        this, [this] { shellDestroyed(); }, Qt::QueuedConnection);
    return false;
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
