/*
 * Exercises the pooled Timer with real threads: minimum delays, the limit on tasks running
 * together, cancelling, shutdown, exceptions and the shared instance. A test schedules callbacks,
 * keeps the ScheduledTask handles and waits on them before reading what the callbacks recorded.
 * Where order matters, tasks are parked on a condition variable, so the test decides when a pool
 * thread becomes free. The limits of 30 and 60 seconds are ceilings for slow machines, not
 * expected durations.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/RejectedExecutionException.h"
#include "gaming/client/framework/ThreadInterrupt.h"
#include "gaming/client/framework/Timer.h"

using namespace gaming::client;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

TEST(Timer, DelayIsNeverShorterThanAskedAndNonPositiveMeansOneMillisecond) {
    struct Case {
        int64_t delay;
        std::chrono::milliseconds atLeast;
    };
    // Delays of 0 and -5 share the 1 ms floor of the delay 1. Only a lower bound is checked,
    // because a loaded machine may run a task late.
    const Case cases[] = {{0, 1ms}, {-5, 1ms}, {1, 1ms}, {250, 250ms}};
    Timer timer(5);
    for (const auto& c : cases) {
        auto start = Clock::now();
        // Holds raw ticks, which turn back into a time_point through the same Clock::duration, so
        // no precision is lost.
        std::atomic<Clock::time_point::rep> ranAt{0};
        auto h = timer.scheduleTimer(c.delay, "TimerTest delay",
                                     [&] { ranAt = Clock::now().time_since_epoch().count(); });
        ASSERT_TRUE(h->waitDone(30s)) << c.delay;
        // Taken around the whole wait, so a late thread only lengthens it.
        auto elapsed = Clock::time_point(Clock::duration(ranAt.load())) - start;
        EXPECT_GE(elapsed, c.atLeast) << c.delay;
        EXPECT_FALSE(h->isCancelled());
        EXPECT_EQ(h->getState(), ScheduledTask::State::Done);
    }
}

// Tasks that keep their timer thread until let go.
struct HeldTasks {
    std::mutex m;
    std::condition_variable cv;
    // Guarded by m. started counts entries and never falls, running falls again as tasks leave,
    // and maxRunning keeps the highest value running has reached.
    int started = 0, running = 0, maxRunning = 0;
    bool released = false;
    // The callback captures this, so the HeldTasks object has to outlive the tasks made from it.
    std::function<void()> task() {
        return [this] {
            std::unique_lock l(m);
            ++started;
            maxRunning = std::max(maxRunning, ++running);
            cv.notify_all();
            // Waiting gives up m, so further tasks can enter and be counted. A task that starts
            // after letGo finds released set and passes straight through.
            cv.wait(l, [&] { return released; });
            --running;
        };
    }
    std::vector<std::shared_ptr<ScheduledTask>> schedule(Timer& timer, int count, int64_t delay) {
        std::vector<std::shared_ptr<ScheduledTask>> handles;
        for (int i = 0; i < count; ++i)
            handles.push_back(timer.scheduleTimer(delay, "TimerTest busy", task()));
        return handles;
    }
    // Returns false on timeout. The match is exact, so n must be a count at which the tasks come
    // to rest: once started has gone past n, the wait can't succeed.
    bool waitStarted(int n, std::chrono::milliseconds limit) {
        std::unique_lock l(m);
        return cv.wait_for(l, limit, [&] { return started == n; });
    }
    void letGo() {
        {
            // Setting the flag under the lock keeps a task from missing the wake-up between
            // testing released and going to sleep.
            std::lock_guard l(m);
            released = true;
        }
        cv.notify_all();
    }
};

TEST(Timer, SixDueTogetherStartFiveAtOnceAndTheSixthWhenAThreadIsFree) {
    Timer timer(5);
    HeldTasks held;
    const auto handles = held.schedule(timer, 6, 5);
    ASSERT_TRUE(held.waitStarted(5, 30s));
    // The sixth must wait for a free thread, however long we give it.
    EXPECT_FALSE(held.waitStarted(6, 150ms));
    // A finishing task lowers running before its thread can take the sixth task, so started
    // reaches 6 while maxRunning stays at 5.
    held.letGo();
    ASSERT_TRUE(held.waitStarted(6, 30s));
    for (const auto& h : handles) EXPECT_TRUE(h->waitDone(30s));
    EXPECT_EQ(held.maxRunning, 5);
}

// Both threads are kept busy until the cancelled task is due, so the cancel always comes first.
TEST(Timer, CancelledTaskNeverRuns) {
    Timer timer(2);
    HeldTasks held;
    const auto blockers = held.schedule(timer, 2, 1);
    ASSERT_TRUE(held.waitStarted(2, 60s));
    std::atomic<int> ran{0};
    // Adds 100 where the kept task adds 1, so a final 1 shows that just the kept task ran; 101
    // would mean both did.
    auto cancelled = timer.scheduleTimer(1, "TimerTest cancelled", [&] { ran += 100; });
    auto kept = timer.scheduleTimer(2, "TimerTest kept", [&] { ++ran; });
    EXPECT_TRUE(cancelled->cancel());
    EXPECT_TRUE(cancelled->isCancelled());
    EXPECT_TRUE(cancelled->isDone());
    EXPECT_FALSE(cancelled->cancel());  // only once
    held.letGo();
    ASSERT_TRUE(kept->waitDone(60s));
    EXPECT_EQ(ran.load(), 1);
    EXPECT_FALSE(kept->cancel());  // too late: it ran
    for (const auto& b : blockers) EXPECT_TRUE(b->waitDone(60s));
}

TEST(Timer, ShutdownNowReturnsUnrunTasksInterruptsRunningAndRefusesNew) {
    Timer timer(1);
    std::mutex m;
    std::condition_variable cv;
    bool running = false;
    std::atomic<bool> interrupted{false};
    // Fills the single thread. The test waits for running before shutdown, so this task is
    // interrupted in its sleep rather than handed back as unrun.
    auto busy = timer.scheduleTimer(1, "TimerTest busy", [&] {
        {
            std::lock_guard l(m);
            running = true;
        }
        cv.notify_all();
        try {
            ThreadInterrupt::sleep(60s);
        } catch (const InterruptedException&) {
            interrupted = true;
            throw;
        }
    });
    {
        std::unique_lock l(m);
        ASSERT_TRUE(cv.wait_for(l, 30s, [&] { return running; }));
    }
    auto later = ClientRunnable::make("TimerTest later", [] {});
    auto sooner = ClientRunnable::make("TimerTest sooner", [] {});
    auto dropped = ClientRunnable::make("TimerTest dropped", [] {});
    // The 60 s task goes in before the 30 s one, so the expected order, sooner then later, comes
    // from due time and not from insertion. The cancelled 45 s task is left out, hence a size of
    // 2.
    timer.scheduleTimer(60'000, later);
    timer.scheduleTimer(30'000, sooner);
    timer.scheduleTimer(45'000, dropped)->cancel();

    auto unrun = timer.shutdownNow();
    ASSERT_EQ(unrun.size(), 2u);
    EXPECT_EQ(unrun[0], sooner);
    EXPECT_EQ(unrun[1], later);
    EXPECT_TRUE(busy->waitDone(30s));
    EXPECT_TRUE(interrupted.load());
    EXPECT_TRUE(timer.awaitTermination(30s));
    EXPECT_TRUE(timer.isShutdown());
    EXPECT_THROW(timer.scheduleTimer(1, "TimerTest refused", [] {}), RejectedExecutionException);
}

TEST(Timer, ThrowingTaskKeepsItsExceptionAndThePoolGoesOn) {
    Timer timer(1);
    // With one thread in the pool, the good task can finish only if the pool survives this throw.
    // waitDone also returns true for a task that failed.
    auto bad = timer.scheduleTimer(1, "TimerTest bad", [] { throw std::runtime_error("boom"); });
    std::atomic<bool> ran{false};
    auto good = timer.scheduleTimer(2, "TimerTest good", [&] { ran = true; });
    ASSERT_TRUE(bad->waitDone(30s));
    ASSERT_TRUE(good->waitDone(30s));
    ASSERT_TRUE(bad->getException());
    EXPECT_THROW(std::rethrow_exception(bad->getException()), std::runtime_error);
    EXPECT_FALSE(good->getException());
    EXPECT_TRUE(ran.load());
}

TEST(Timer, SharedInstanceIsOneFromEveryThread) {
    std::vector<Timer*> seen(8);
    {
        std::vector<std::jthread> threads;
        // Threads write separate elements, so no lock is needed; the jthreads join at the end of
        // the block, before seen is read.
        for (std::size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&seen, i] { seen[i] = &Timer::getInstance(); });
    }
    for (auto* t : seen) EXPECT_EQ(t, seen[0]);
    EXPECT_EQ(seen[0]->getPoolSize(), 5);
}

}  // namespace
