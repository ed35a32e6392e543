#pragma once

// Widgets, item models, selections and windows belong to the UI thread. Their entry points say so
// with GC_UI_THREAD_ONLY: in debug and sanitizer builds a call from any other thread stops the
// process with the entry point's name, so that a test finds the caller; a release build checks
// nothing.

namespace gaming::client::UiThread {

// On the thread of the application's event loop, or before there is an application.
bool isCurrent();
// Writes which entry point was called from which thread and aborts.
[[noreturn]] void fail(const char* where);

}  // namespace gaming::client::UiThread

#ifndef NDEBUG
#define GC_UI_THREAD_ONLY(where)                                                               \
    do {                                                                                       \
        if (!::gaming::client::UiThread::isCurrent()) ::gaming::client::UiThread::fail(where); \
    } while (false)
#else
#define GC_UI_THREAD_ONLY(where) \
    do {                         \
    } while (false)
#endif
