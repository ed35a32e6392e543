#pragma once

#include <QApplication>
#include <exception>
#include <functional>

namespace gaming::client {

// The client's application object. Every event handler runs under notify():
// an exception that escapes a handler is logged and written to the crash file,
// and the event loop goes on. A right-button press over a movie host widget
// (ClientDisplay::setMovieHost) is swallowed, so the player's own context menu
// never opens; the release and the double click pass.
class ClientApplication : public QApplication {
    Q_OBJECT
public:
    ClientApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Where escaped exceptions are written besides the log (the crash file).
    static void setExceptionFileWriter(std::function<void(std::exception_ptr)> writer);
    // Logs the exception and hands it to the crash-file writer; never throws.
    static void reportException(std::exception_ptr e);

    // Makes SIGTERM, SIGINT and SIGHUP end the client the way closing it
    // does, with exit code 0: the listener runs on the UI thread and every
    // window, also one that waits in its own loop, is closed from then on.
    // Called before the application object exists (the signals are only
    // recorded until it does).
    static void installTerminationHandler();
    static bool isTerminationRequested();
    static void setTerminationListener(std::function<void()> listener);
    // A window with this property set closes the client through its close
    // box; a termination request leaves it to the listener.
    static constexpr const char* CLOSES_CLIENT_PROPERTY = "gcClosesClient";

    // True when the event is a right-button press (or the context-menu request
    // that follows it) aimed at a movie host or a widget inside one.
    static bool isSwallowed(QObject* receiver, QEvent* event);

private:
    void onTerminationSignal();
};

}  // namespace gaming::client
