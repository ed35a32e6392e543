#include "gaming/client/framework/UiThread.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace gaming::client::UiThread {

bool isCurrent() {
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void fail(const char* where) {
    std::ostringstream thread;
    thread << std::this_thread::get_id();
    std::fprintf(stderr, "%s belongs to the UI thread and was called from thread %s\n", where,
                 thread.str().c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace gaming::client::UiThread
