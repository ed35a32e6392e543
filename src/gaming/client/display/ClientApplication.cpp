#include "gaming/client/display/ClientApplication.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <mutex>

#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/framework/LogMgr.h"

namespace gaming::client {

namespace {
std::mutex writerMutex;
std::function<void(std::exception_ptr)>& writer() {
    static std::function<void(std::exception_ptr)> w;
    return w;
}
}  // namespace

ClientApplication::ClientApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void ClientApplication::setExceptionFileWriter(std::function<void(std::exception_ptr)> w) {
    std::lock_guard lock(writerMutex);
    writer() = std::move(w);
}

void ClientApplication::reportException(std::exception_ptr e) {
    try {
        LogMgr::writeToLog(nullptr, e, false);
        std::function<void(std::exception_ptr)> w;
        {
            std::lock_guard lock(writerMutex);
            w = writer();
        }
        if (w) w(e);
    } catch (...) {
        // Reporting a failure must not become a failure of its own.
    }
}

bool ClientApplication::isSwallowed(QObject* receiver, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() != Qt::RightButton) return false;
            break;
        case QEvent::ContextMenu:
            if (static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Mouse) return false;
            break;
        default:
            return false;
    }
    return ClientDisplay::isMovieHost(receiver);
}

bool ClientApplication::notify(QObject* receiver, QEvent* event) {
    try {
        if (isSwallowed(receiver, event)) return true;
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportException(std::current_exception());
        return false;
    }
}

}  // namespace gaming::client
