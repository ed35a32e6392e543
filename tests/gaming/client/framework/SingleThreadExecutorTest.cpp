/*
 * Checks that named tasks keep their own names and that the executor runs them one after another
 * on its worker. Tasks are queued by execute and leave the queue either by running, also after an
 * orderly shutdown, or by being handed back from shutdownNow. Results are read after
 * awaitTermination, when no task can still be changing them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/framework/RejectedExecutionException.h"
#include "gaming/client/framework/SingleThreadExecutor.h"
#include "gaming/client/framework/ThreadInterrupt.h"

using namespace gaming::client;
using namespace std::chrono_literals;

namespace {

// A task keeps only a literal's address; a name in storage of the caller's
// (a buffer, a string, a pointer to either) must be copied, or the task would
// name itself with whatever the caller's storage holds when the name is read.
TEST(ClientRunnableName, ANameInTheCallersStorageIsCopied) {
    std::vector<std::shared_ptr<ClientRunnable>> tasks;
    {
        char buffer[32];
        std::strcpy(buffer, "Buffer task");
        tasks.push_back(ClientRunnable::make(buffer, [] {}));
        std::string text = "String task with a name longer than fits in place";
        tasks.push_back(ClientRunnable::make(text, [] {}));
        const char* pointer = text.c_str();
        tasks.push_back(ClientRunnable::make(pointer, [] {}));
        // The empty function does no harm here, since the task is never run and its name is all
        // that is read.
        tasks.push_back(ClientRunnable::make(std::string_view(text), std::function<void()>()));
        std::strcpy(buffer, "overwritten");
        // Same length as before, so the characters are replaced where they stand. A task that had
        // kept the address would now show x's.
        text.assign(text.size(), 'x');
    }
    tasks.push_back(ClientRunnable::make("Literal task", [] {}));
    const char* expected[] = {"Buffer task", "String task with a name longer than fits in place",
                              "String task with a name longer than fits in place",
                              "String task with a name longer than fits in place", "Literal task"};
    for (size_t i = 0; i < tasks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tasks[i]->getName(), expected[i]);
    }
}

TEST(SingleThreadExecutor, RunsInOrderOneAtATimeAndSurvivesFailures) {
    SingleThreadExecutor ex("ExecutorTest");
    // A plain vector without a lock is enough only because tasks never overlap and the test reads
    // it after termination.
    std::vector<int> order;
    std::atomic<int> concurrent{0}, maxConcurrent{0};
    for (int i = 0; i < 200; ++i) {
        ex.execute("ExecutorTest step", [&, i] {
            int now = ++concurrent;
            // Two overlapping tasks would raise the counter to 2, which the final check for 1
            // would reveal.
            maxConcurrent = std::max(maxConcurrent.load(), now);
            order.push_back(i);
            --concurrent;
            // Steps 0, 50, 100 and 150 throw, after recording themselves and lowering the counter,
            // so a failure disturbs neither check. The steps behind them must still run.
            if (i % 50 == 0) throw std::runtime_error("step failed");
        });
    }
    // Refuses new tasks but lets those already queued finish, which is why all 200 are expected.
    ex.shutdown();
    ASSERT_TRUE(ex.awaitTermination(30s));
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
    EXPECT_EQ(maxConcurrent.load(), 1);
    EXPECT_THROW(ex.execute("ExecutorTest late", [] {}), RejectedExecutionException);
}

TEST(SingleThreadExecutor, ShutdownNowInterruptsAndReturnsQueued) {
    SingleThreadExecutor ex("ExecutorTest");
    std::atomic<bool> started{false}, interrupted{false};
    ex.execute("ExecutorTest long", [&] {
        started = true;
        try {
            ThreadInterrupt::sleep(60s);
        } catch (const std::exception&) {
            interrupted = true;
        }
    });
    auto queued = ClientRunnable::make("ExecutorTest queued", [] { FAIL() << "must not run"; });
    ex.execute(queued);
    // Waits up to 30 seconds for the long task to begin. Without this, shutdownNow could find it
    // still queued and return two tasks instead of one.
    for (int i = 0; i < 3000 && !started; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(started.load());
    auto unrun = ex.shutdownNow();
    ASSERT_EQ(unrun.size(), 1u);
    EXPECT_EQ(unrun[0], queued);
    // The limit is shorter than the 60-second sleep, so a missed interrupt fails here instead of
    // passing late.
    EXPECT_TRUE(ex.awaitTermination(30s));
    EXPECT_TRUE(interrupted.load());
    EXPECT_TRUE(ex.isTerminated());
}

}  // namespace
