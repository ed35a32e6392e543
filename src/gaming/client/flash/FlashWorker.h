#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gaming/client/framework/ClientRunnable.h"

namespace gaming::client {

// A movie panel's worker: one thread that runs the tasks handed to it one at a
// time, in order (an exception from a task is logged and the next one runs).
//
// While it has nothing to run it can also watch its link's socket: it waits
// for a task and for the movie's next bytes together, so a text that comes
// while the worker is idle is read and handed to it by the worker itself,
// without first waking the link's reader and then being woken by it. The
// reading is lent to the worker only while it is idle and given back before
// it runs anything, so a busy worker never keeps the movie's texts unread.
//
// Right after the worker itself wrote a text on that link (an answer is then
// likely soon), it reads the socket without sleeping for up to a few tens of
// microseconds before it waits: on a quiet machine an answer that finds its
// thread awake spares the wake-up of an idle processor, about a quarter of a
// round. The look stops at once for a task queued meanwhile, and the worker
// stops looking for a while (longer each time in a row) whenever a look went
// unanswered or the thread lost its processor during a look or the handling
// of its answer: on a busy machine the time would be taken from the movie.
// A panel whose link is idle burns nothing.
class FlashWorker {
public:
    // The link side of that lending; every call comes from the worker thread.
    class IdleReading {
    public:
        virtual ~IdleReading() = default;
        // The worker has nothing to run: the descriptor it is to watch while
        // it waits, or -1 when this link is no longer read by the worker. May
        // hand on texts already read (which gives the worker tasks).
        virtual int enterIdle() = 0;
        // What a read found.
        enum class Read {
            Nothing,
            Bytes,
            // The worker is to read this link no more (its end or failure went to the reader).
            Done,
        };
        // Reads the socket without waiting and hands on what came.
        virtual Read readIdle() = 0;
        // The worker is about to run a task (or to end): the reading goes back.
        virtual void leaveIdle() = 0;
    };

    explicit FlashWorker(std::string name);
    // Shuts down at once (as shutdownNow) and waits for the thread.
    ~FlashWorker();
    FlashWorker(const FlashWorker&) = delete;
    FlashWorker& operator=(const FlashWorker&) = delete;

    // Queues the task; throws RejectedExecutionException after a shut-down.
    void execute(std::shared_ptr<ClientRunnable> task);
    // Tasks queued and not yet begun. Any thread.
    size_t queued() const;
    // Ends at once: interrupts the running task, returns the queued ones.
    std::vector<std::shared_ptr<ClientRunnable>> shutdownNow();
    // The link the worker reads while idle from now on (none: no link).
    void setIdleReading(std::shared_ptr<IdleReading> reading);

    // The calling thread has just written a text on the link whose socket is
    // `fd`: when it is a worker that reads that link while idle, it looks for
    // the answer before it sleeps (see above). Nothing on any other thread.
    static void wroteText(int fd);

private:
    // What a look at the socket before sleeping found.
    enum class Look {
        Answer,
        // The link is to be read by the worker no more.
        Ended,
        Task,
        Nothing
    };
    // When the worker may look again before sleeping (worker thread only).
    struct LookPolicy {
        std::chrono::steady_clock::time_point pausedUntil{};
        std::chrono::microseconds pause{0};
        // When the last look began, the times this thread had lost its
        // processor then, and whether that look got its answer.
        std::chrono::steady_clock::time_point began{};
        long preempted = 0;
        bool answered = false;
    };

    void loop(std::stop_token token);
    // Whether to look for the answer now (see LookPolicy); worker thread only.
    bool mayLook();
    void pauseLooking(std::chrono::steady_clock::time_point now);
    // Reads the link until an answer comes (and is handed on), a task (or
    // stop) comes or the look is given up; `lock` is held on entry and exit.
    Look lookForAnswer(const std::shared_ptr<IdleReading>& idle, std::unique_lock<std::mutex>& lock,
                       const std::stop_token& token);
    // Wakes the thread if it sleeps; under mutex_.
    void wake();

    const std::string name_;
    mutable std::mutex mutex_;
    std::deque<std::shared_ptr<ClientRunnable>> queue_;
    std::shared_ptr<IdleReading> reading_;
    bool shutdown_ = false;
    // The thread waits in poll (or is about to).
    bool sleeping_ = false;
    // The wake-up descriptor has been written since the thread last slept.
    bool woken_ = false;
    const int wakeFd_;
    LookPolicy look_;
    std::jthread thread_;
};

}  // namespace gaming::client
