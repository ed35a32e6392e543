/*
 * Guards event dispatch against escaping exceptions and turns termination signals into an orderly
 * close. A signal travels from onSignal through a pipe to a socket notifier in the event loop,
 * which calls onTerminationSignal to run the listener and close windows. installTerminationHandler
 * has to run before the constructor, which makes the notifier only if the pipe exists.
 */
#include "gaming/client/display/ClientApplication.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <atomic>
#include <mutex>

#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/framework/LogMgr.h"

namespace gaming::client {

namespace {
// Guards both stored callbacks, the exception writer and the termination listener.
std::mutex writerMutex;
std::function<void(std::exception_ptr)>& writer() {
    static std::function<void(std::exception_ptr)> w;
    return w;
}
int terminationPipe[2] = {-1, -1};
std::atomic<bool> terminationRequested{false};
std::function<void()>& terminationListener() {
    static std::function<void()> l;
    return l;
}

// Runs in signal context, so it is limited to an atomic store and a write(). The pipe does not
// block: if it is full the write fails, but the bytes already waiting still wake the notifier.
void onSignal(int) {
    terminationRequested.store(true);
    if (terminationPipe[1] >= 0) {
        char c = 1;
        [[maybe_unused]] ssize_t n = ::write(terminationPipe[1], &c, 1);
    }
}
}  // namespace

ClientApplication::ClientApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Tasks posted before the application object existed could not get a receiver; this sends the
    // wake-up they missed.
    ClientDisplay::getDefault()->deliverWaiting();
    if (terminationPipe[0] >= 0) {
        auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] {
            char buf[16];
            // Empties the pipe until the non-blocking read fails; bytes left behind would fire the
            // notifier again.
            while (::read(terminationPipe[0], buf, sizeof buf) > 0) {
            }
            onTerminationSignal();
        });
        // A signal that came before the application object existed.
        if (terminationRequested.load()) QTimer::singleShot(0, this, [this] { onTerminationSignal(); });
    }
}

void ClientApplication::installTerminationHandler() {
    // A second call reuses the existing pipe. If no pipe can be made, the signals keep their
    // previous handling.
    if (terminationPipe[0] < 0 && ::pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

bool ClientApplication::isTerminationRequested() {
    return terminationRequested.load();
}

void ClientApplication::setTerminationListener(std::function<void()> listener) {
    std::lock_guard lock(writerMutex);
    terminationListener() = std::move(listener);
}

void ClientApplication::onTerminationSignal() {
    // The notifier and the zero timer can both report the same early signal, and further signals
    // may follow; only the first call acts.
    static bool handled = false;
    if (handled) return;
    handled = true;
    std::function<void()> listener;
    {
        // The listener is copied out and called without the lock, since the mutex is not recursive
        // and a listener that reports an exception would block on it.
        std::lock_guard lock(writerMutex);
        listener = terminationListener();
    }
    try {
        if (listener) listener();
    } catch (...) {
        reportException(std::current_exception());
    }
    // Windows that run their own loop (error windows, modal dialogs) would
    // hold the client open: close whatever shows, now and as long as we run.
    // A main window whose close box closes the client is left to the
    // listener, which closes the client already.
    auto closeAll = [] {
        // A window without the property reads as false and is therefore closed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !w->property(CLOSES_CLIENT_PROPERTY).toBool()) w->close();
    };
    closeAll();
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, closeAll);
    // Repeats every 100 ms because closing one dialog may let waiting code open another.
    timer->start(100);
}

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
            // Other buttons pass, so left clicks still reach the movie.
            if (static_cast<QMouseEvent*>(event)->button() != Qt::RightButton) return false;
            break;
        case QEvent::ContextMenu:
            // A context menu asked for by keyboard passes; only one caused by the mouse is held
            // back.
            if (static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Mouse) return false;
            break;
        default:
            return false;
    }
    // Reached just for the two candidate events, so other events are spared the walk up the
    // parents.
    return ClientDisplay::isMovieHost(receiver);
}

bool ClientApplication::notify(QObject* receiver, QEvent* event) {
    try {
        // Returning true marks the event as handled although the receiver never saw it.
        if (isSwallowed(receiver, event)) return true;
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportException(std::current_exception());
        // The exception ends here, as it must not unwind through Qt's event loop; the event counts
        // as not handled.
        return false;
    }
}

}  // namespace gaming::client
