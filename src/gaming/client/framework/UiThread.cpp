/*
 * Tells whether the caller is on the application object's thread, and ends the process with a
 * logged line for an entry point called from elsewhere.
 */
#include "gaming/client/framework/UiThread.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "gaming/client/framework/LogMgr.h"

namespace gaming::client::UiThread {

bool isCurrent() {
    QCoreApplication* app = QCoreApplication::instance();
    // With no application object, every thread passes.
    return !app || QThread::currentThread() == app->thread();
}

void fail(const char* where) {
    std::ostringstream thread;
    thread << std::this_thread::get_id();
    LogMgr::printLine(
        true, std::string(where) + " belongs to the UI thread and was called from thread " + thread.str());
    std::abort();
}

}  // namespace gaming::client::UiThread
