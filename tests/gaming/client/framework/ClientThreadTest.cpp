#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gaming/client/framework/BlockingQueue.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/ClientThreadGroup.h"
#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/ThreadInterrupt.h"

using namespace gaming::client;
using namespace std::chrono_literals;

namespace {

// A latch a test can wait on with a generous time-out.
class Gate {
public:
    void open() {
        std::lock_guard l(m_);
        open_ = true;
        cv_.notify_all();
    }
    bool wait(std::chrono::milliseconds t = 10s) {
        std::unique_lock l(m_);
        return cv_.wait_for(l, t, [this] { return open_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

// A long-lived worker in the usual shape: a queue loop with a stop operation.
class QueueWorker : public ClientThread {
public:
    explicit QueueWorker(std::string name) : ClientThread(std::move(name), nullptr) {}
    void stopWorker() {
        shutdown.store(true);
        interrupt();
    }
    BlockingQueue<int> queue;
    std::atomic<int> taken{0};
    std::atomic<bool> sawInterrupt{false};

protected:
    void run() override {
        while (!shutdown.load()) {
            try {
                queue.take();
                ++taken;
            } catch (const InterruptedException&) {
                sawInterrupt = true;
            }
        }
    }
};

bool listed(const std::shared_ptr<ClientThread>& t) {
    for (auto& a : ClientThreadGroup::getDefault()->getActiveThreads())
        if (a == t) return true;
    return false;
}

TEST(ClientThread, CreationPrintsLineOnceAndUnstartedWorkerIsNotListed) {
    // The line is a debug line: on the console with the debug messages on, and only then.
    LogMgr::setShowMessages(false);
    testing::internal::CaptureStdout();
    auto quiet = std::make_shared<QueueWorker>("GameClient (refreshOnlineUserCount)");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    LogMgr::setShowMessages(true);
    const auto wallMillis = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    const auto before = wallMillis();
    testing::internal::CaptureStdout();
    auto t = std::make_shared<QueueWorker>("AnnouncementsMgr (init)");
    std::string out = testing::internal::GetCapturedStdout();
    LogMgr::setShowMessages(false);
    EXPECT_EQ(out, "Thread started: AnnouncementsMgr (init)\n");
    EXPECT_FALSE(t->isStarted());
    EXPECT_FALSE(t->isAlive());
    EXPECT_FALSE(listed(t));
    EXPECT_TRUE(t->join(0ms));  // joining a worker never started returns at once
    EXPECT_EQ(t->getGameClient(), nullptr);
    // Stamped when made: between the two readings around it.
    EXPECT_GE(t->getStartTime(), before);
    EXPECT_LE(t->getStartTime(), wallMillis());
}

TEST(ClientThread, LiveWorkerIsListedUntilItsRunReturns) {
    auto w = std::make_shared<QueueWorker>("SSLReader");
    w->start();
    EXPECT_TRUE(listed(w));
    w->queue.put(1);
    w->queue.put(2);
    for (int i = 0; i < 1000 && w->taken.load() < 2; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(w->taken.load(), 2);
    EXPECT_TRUE(w->isAlive());
    // Blocked in take() or about to be: the stop must end it either way.
    w->stopWorker();
    ASSERT_TRUE(w->join(10s));
    EXPECT_FALSE(w->isAlive());
    EXPECT_FALSE(listed(w));
}

TEST(ClientThread, StartNeedsSharedOwnershipAndHappensOnce) {
    QueueWorker onStack("Stack");
    EXPECT_THROW(onStack.start(), std::logic_error);
    auto w = std::make_shared<QueueWorker>("Twice");
    w->start();
    EXPECT_THROW(w->start(), std::logic_error);
    w->stopWorker();
    EXPECT_TRUE(w->join(10s));
}

TEST(ClientThread, ExceptionEndsOnlyThatWorker) {
    auto survivor = std::make_shared<QueueWorker>("Survivor");
    survivor->start();
    auto failing = ClientThread::startNew("GameClient (failing)", nullptr,
                                          [] { throw std::runtime_error("worker failure"); });
    auto unknown = ClientThread::startNew("GameClient (unknown)", nullptr, [] { throw 42; });
    ASSERT_TRUE(failing->join(10s));
    ASSERT_TRUE(unknown->join(10s));
    EXPECT_FALSE(listed(failing));
    // The other worker still serves its queue.
    survivor->queue.put(7);
    for (int i = 0; i < 1000 && survivor->taken.load() == 0; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(survivor->taken.load(), 1);
    EXPECT_TRUE(survivor->isAlive());
    survivor->stopWorker();
    EXPECT_TRUE(survivor->join(10s));
}

TEST(ClientThread, WorkerReleasedByItsOwnerRunsToItsEnd) {
    Gate release, finished;
    std::atomic<bool> sawSelf{false};
    {
        auto t = ClientThread::startNew("Detached (work)", nullptr, [&] {
            release.wait();
            sawSelf = ClientThread::currentThread() != nullptr;
            finished.open();
        });
    }  // the owner lets go while the body still runs
    release.open();
    EXPECT_TRUE(finished.wait());
    EXPECT_TRUE(sawSelf.load());
}

// Periodic work starts a short-lived worker per pass: the passes after the first run on the
// system thread the first one ran on, and workers that run at the same time never wait for one
// another.
TEST(ClientThread, ShortLivedWorkersReuseTheThreadsOfEndedOnes) {
    // Each pass reports the system thread it ran on (its kernel id), so that only the workers'
    // own threads are counted: a sanitizer or a library may start threads of its own meanwhile.
    auto runOnce = [](const std::string& name) {
        pid_t ran = 0;
        std::string current;
        auto t = ClientThread::startNew(name, nullptr, [&] {
            ran = gettid();
            current = ClientThread::currentThread() ? ClientThread::currentThread()->getName() : "";
        });
        EXPECT_TRUE(t->join(10s));
        EXPECT_EQ(current, name);
        return ran;
    };
    // The system threads of this process; earlier tests' idle spare threads may be among them, so
    // a pass may run on any of those, never on a new one.
    auto systemThreads = [] {
        std::set<pid_t> ids;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
            ids.insert(static_cast<pid_t>(std::stol(task.path().filename().string())));
        return ids;
    };
    runOnce("GameClient (refreshOnlineUserCount)");
    // The ended worker's thread is idle once its body has returned.
    for (int i = 0; i < 200 && ClientThread::idleSpareThreads() == 0; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_GE(ClientThread::idleSpareThreads(), 1u);
    const auto before = systemThreads();
    for (int pass = 0; pass < 3; ++pass) {
        const pid_t ran = runOnce("RefreshTable (pokerHoldemNoLimitTable)");
        EXPECT_NE(ran, gettid());
        EXPECT_TRUE(before.contains(ran)) << "pass " << pass << " ran on a new system thread " << ran;
    }

    // Three at once, each waiting for the others: none waits for a free thread.
    std::atomic<int> arrived{0}, sawAll{0};
    std::vector<std::shared_ptr<ClientThread>> workers;
    for (int i = 0; i < 3; ++i)
        workers.push_back(ClientThread::startNew("Together (" + std::to_string(i) + ")", nullptr, [&] {
            ++arrived;
            for (int n = 0; n < 1000 && arrived.load() < 3; ++n) std::this_thread::sleep_for(5ms);
            if (arrived.load() == 3) ++sawAll;
        }));
    for (auto& w : workers) EXPECT_TRUE(w->join(20s));
    EXPECT_EQ(sawAll.load(), 3);
}

TEST(ClientThread, InterruptWakesSleepAndIsSticky) {
    Gate asleep;
    std::atomic<bool> interrupted{false};
    auto t = ClientThread::startNew("Sleeper", nullptr, [&] {
        asleep.open();
        try {
            ThreadInterrupt::sleep(60s);
        } catch (const InterruptedException&) {
            interrupted = true;
        }
    });
    ASSERT_TRUE(asleep.wait());
    t->interrupt();
    ASSERT_TRUE(t->join(10s));
    EXPECT_TRUE(interrupted.load());
    EXPECT_TRUE(t->isInterrupted());
}

}  // namespace
