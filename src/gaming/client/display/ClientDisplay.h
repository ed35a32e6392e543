#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "gaming/client/framework/ClientRunnable.h"

class QObject;
class QWidget;

namespace gaming::client {

class AsyncProcessor;

// The hand-off of work to the UI thread (the thread of the application
// object). Any thread posts a task; the UI thread runs the posted tasks one at
// a time, in posting order, from its event loop. Posting never runs the task
// on the caller's stack, even on the UI thread, and never waits for the UI
// thread.
//
// Posts go to a list of our own under one lock; each post wakes the UI thread
// with an event aimed at the hidden receiver (AsyncProcessor), which takes the
// whole list and delivers it. A task that runs a nested event loop (a modal
// dialog) lets the tasks behind it run inside that loop, each exactly once.
// Tasks posted while a batch is delivered run in a later turn.
//
// Until an application object exists, posts are kept and run once the UI
// thread's loop runs and a later post wakes it.
class ClientDisplay {
public:
    ClientDisplay();
    ~ClientDisplay();
    ClientDisplay(const ClientDisplay&) = delete;
    ClientDisplay& operator=(const ClientDisplay&) = delete;

    // The client's display, created on first use.
    static ClientDisplay* getDefault();

    // From any thread: posts the task for the UI thread. Throws
    // DisplayDisposedException when the display is disposed. A null task is
    // accepted and skipped when delivered.
    void asyncExec(std::shared_ptr<ClientRunnable> task);
    // From any thread: stores the task at the end of the posted list.
    void postEvent(std::shared_ptr<ClientRunnable> task);
    // UI thread: takes every posted task, in order, leaving the list empty.
    // The taken tasks join the delivery queue behind those not yet delivered.
    std::vector<std::shared_ptr<ClientRunnable>> getDeferredEvents();
    // Tasks posted and not yet taken.
    std::size_t getDeferredCount() const;

    // True on the UI thread.
    static bool isUIThread();

    // Marks a widget as the host of a movie player: a right-button press over
    // it, or over any widget inside it, is swallowed by the application.
    static void setMovieHost(QWidget* widget, bool host = true);
    // The object is a movie host or lies inside one.
    static bool isMovieHost(const QObject* object);

    // One turn of the UI thread's loop: handles what is waiting without
    // blocking; true when something was handled.
    bool readAndDispatch();
    // Waits until the next event arrives (and handles it).
    void sleep();
    // Wakes the UI thread from sleep(); from any thread.
    void wake();
    // Has the tasks posted before the application object existed delivered.
    void deliverWaiting();

    // Disposes the display: posting fails from now on; undelivered tasks are
    // dropped.
    void dispose();
    bool isDisposed() const { return disposed_.load(); }

    // The hidden receiver of this display (created on first post).
    AsyncProcessor* getProcessor();
    // Sets the receiver (AsyncProcessor::init). Posts waiting for it are woken.
    void setProcessor(AsyncProcessor* processor);

    // UI thread, called by the receiver: takes the posted list and delivers
    // the delivery queue.
    void deliver();

private:
    using Tasks = std::vector<std::shared_ptr<ClientRunnable>>;

    void wakeLocked();
    AsyncProcessor* ensureProcessorLocked();
    // UI thread: moves the posted list behind the delivery queue.
    void takeDeferred();

    // Cache lines are laid out by who writes them: a line the posters read
    // on every post is not one that is written per post or by the UI thread
    // on every task.
    //
    // Read on every post, written only when the display is disposed.
    alignas(64) std::atomic<bool> disposed_{false};
    // Written on every post (under lock_). Posts land in `deferred_`. The UI
    // thread swaps it with `spare_` (empty, its room kept), so that posting
    // allocates nothing once the lists have grown to the size of a burst.
    alignas(64) mutable std::mutex lock_;
    Tasks deferred_;
    // Read on every post under lock_, written once per batch: set under
    // lock_; read without it where a stale true only costs a turn.
    alignas(64) std::atomic<bool> wakePending_{false};
    bool processorSet_ = false;
    struct ProcessorRef;
    std::unique_ptr<ProcessorRef> processor_;
    // UI thread only (`spare_` is swapped under lock_): the delivery queue,
    // tasks from `head_` on; the slots before it are spent.
    alignas(64) Tasks queue_;
    std::size_t head_ = 0;
    Tasks spare_;
    // A wake-up has been seen pending since the UI thread last took the
    // posted list. Only that taking clears wakePending_, so while this holds
    // the delivery need not look at the shared flag again.
    bool wakeSeen_ = false;
};

}  // namespace gaming::client
