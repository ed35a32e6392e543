/*
 * Turns the display's wake-up events into task runs on the thread the receiver lives in. event()
 * recognises the wake-up type and calls the display's deliver(), which passes the queued tasks one
 * by one to runTask.
 */
#include "gaming/client/display/AsyncProcessor.h"

#include <QEvent>

#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/framework/LogMgr.h"

namespace gaming::client {

AsyncProcessor::AsyncProcessor(ClientDisplay* display, QObject* parent) : QObject(parent), display_(display) {
    setObjectName("AsyncProcessor");
}

void AsyncProcessor::init(QObject* parent) {
    ClientDisplay* display = ClientDisplay::getDefault();
    if (AsyncProcessor* existing = display->getProcessor()) {
        // Created earlier by a post; it now follows the identity window's life.
        if (!existing->parent() && parent && existing->thread() == parent->thread()) {
            // Qt allows a parent only within the same thread, which the condition above makes sure
            // of.
            existing->setParent(parent);
            // Registering it again clears the display's owned mark, so dispose() leaves the
            // deletion to the new parent.
            display->setProcessor(existing);
        }
        return;
    }
    display->setProcessor(new AsyncProcessor(display, parent));
}

AsyncProcessor* AsyncProcessor::getInstance() {
    return ClientDisplay::getDefault()->getProcessor();
}

void AsyncProcessor::runTask(const std::shared_ptr<ClientRunnable>& task) {
    if (!task) return;
    try {
        task->run();
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
    }
}

int AsyncProcessor::wakeEventType() {
    // Each registration yields a new number, so it is done once; posting and receiving must
    // compare the same value.
    static const int type = QEvent::registerEventType();
    return type;
}

bool AsyncProcessor::event(QEvent* e) {
    if (e->type() == wakeEventType()) {
        display_->deliver();
        return true;
    }
    return QObject::event(e);
}

}  // namespace gaming::client
