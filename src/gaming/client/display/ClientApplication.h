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

    // True when the event is a right-button press (or the context-menu request
    // that follows it) aimed at a movie host or a widget inside one.
    static bool isSwallowed(QObject* receiver, QEvent* event);
};

}  // namespace gaming::client
