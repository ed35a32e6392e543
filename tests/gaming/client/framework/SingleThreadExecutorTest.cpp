#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "gaming/client/framework/RejectedExecutionException.h"
#include "gaming/client/framework/SingleThreadExecutor.h"
#include "gaming/client/framework/ThreadInterrupt.h"

using namespace gaming::client;
using namespace std::chrono_literals;

namespace {

TEST(SingleThreadExecutor, RunsInOrderOneAtATimeAndSurvivesFailures) {
    SingleThreadExecutor ex("ExecutorTest");
    std::vector<int> order;
    std::atomic<int> concurrent{0}, maxConcurrent{0};
    for (int i = 0; i < 200; ++i) {
        ex.execute("ExecutorTest step", [&, i] {
            int now = ++concurrent;
            maxConcurrent = std::max(maxConcurrent.load(), now);
            order.push_back(i);
            --concurrent;
            if (i % 50 == 0) throw std::runtime_error("step failed");
        });
    }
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
    for (int i = 0; i < 3000 && !started; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(started.load());
    auto unrun = ex.shutdownNow();
    ASSERT_EQ(unrun.size(), 1u);
    EXPECT_EQ(unrun[0], queued);
    EXPECT_TRUE(ex.awaitTermination(30s));
    EXPECT_TRUE(interrupted.load());
    EXPECT_TRUE(ex.isTerminated());
}

}  // namespace
