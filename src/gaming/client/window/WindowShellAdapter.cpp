#include "gaming/client/window/WindowShellAdapter.h"

#include <QCloseEvent>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

WindowShellAdapter::WindowShellAdapter(std::weak_ptr<Window> window, QObject* shell)
    : QObject(shell), window(std::move(window)) {}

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
