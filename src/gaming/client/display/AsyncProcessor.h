#pragma once

#include <QObject>
#include <memory>

#include "gaming/client/framework/ClientRunnable.h"

namespace gaming::client {

class ClientDisplay;

// The hidden receiver on the UI thread that the display's wake-up events are
// aimed at; it runs each delivered task. An exception from a task is logged
// and the delivery goes on with the next task.
class AsyncProcessor : public QObject {
    Q_OBJECT
public:
    AsyncProcessor(ClientDisplay* display, QObject* parent);

    // Creates the default display's receiver as a child of parent (the hidden
    // identity window) on first call; later calls do nothing. When the parent
    // is destroyed the receiver goes with it and later posts are dropped.
    static void init(QObject* parent);
    // The default display's receiver; null before it exists.
    static AsyncProcessor* getInstance();

    // Runs one task: a null task is skipped; an exception is logged.
    static void runTask(const std::shared_ptr<ClientRunnable>& task);

    // The event type of the display's wake-up events.
    static int wakeEventType();

protected:
    bool event(QEvent* e) override;

private:
    ClientDisplay* display_;
};

}  // namespace gaming::client
