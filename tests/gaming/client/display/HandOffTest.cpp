#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gaming/client/GameClient.h"
#include "gaming/client/display/AsyncProcessor.h"
#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/display/DisplayDisposedException.h"
#include "gaming/client/framework/TaskPool.h"

using namespace gaming::client;
using namespace std::chrono_literals;

namespace {

// Runs the UI thread's loop until done() or a generous time-out.
bool pumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = 30s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Lets whatever is already posted run (a couple of turns of the loop).
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

TEST(HandOff, PostsFromFourThreadsRunInTheOrderTheyWerePosted) {
    constexpr int threads = 4, perThread = 2500;
    std::mutex postLock;  // posting under it fixes one global posting order
    std::vector<int> posted, ran;
    std::atomic<bool> wrongThread{false};
    std::atomic<int> count{0};
    {
        std::vector<std::jthread> posters;
        for (int t = 0; t < threads; ++t) {
            posters.emplace_back([&, t] {
                for (int i = 0; i < perThread; ++i) {
                    std::lock_guard l(postLock);
                    int id = t * perThread + i;
                    posted.push_back(id);
                    GameClient::runAsAsync("HandOffTest order", [&, id] {
                        if (!ClientDisplay::isUIThread()) wrongThread = true;
                        ran.push_back(id);
                        ++count;
                    });
                }
            });
        }
        // The UI thread delivers while the posters are still posting.
        pumpUntil([&] { return count.load() == threads * perThread; });
    }
    ASSERT_EQ(ran.size(), posted.size());
    EXPECT_EQ(ran, posted);
    EXPECT_FALSE(wrongThread.load());
}

TEST(HandOff, RunAsAsyncRunsInPlaceOnlyOnTheUiThread) {
    bool ranInPlace = false;
    GameClient::runAsAsync("HandOffTest inline", [&] { ranInPlace = true; });
    EXPECT_TRUE(ranInPlace);

    // On the UI thread its exception reaches the caller.
    EXPECT_THROW(GameClient::runAsAsync("HandOffTest inline throws", [] { throw std::runtime_error("x"); }),
                 std::runtime_error);

    std::atomic<bool> ran{false};
    std::atomic<bool> ranBeforeReturn{true};
    std::jthread worker([&] {
        GameClient::runAsAsync("HandOffTest posted", [&] { ran = true; });
        // The UI thread is blocked in join() below: the task cannot have run.
        ranBeforeReturn = ran.load();
    });
    worker.join();
    EXPECT_FALSE(ranBeforeReturn.load());
    EXPECT_FALSE(ran.load());
    EXPECT_TRUE(pumpUntil([&] { return ran.load(); }));
}

TEST(HandOff, ForceRunAsAsyncOnTheUiThreadRunsOnlyFromTheLoop) {
    std::vector<std::string> log;
    GameClient::forceRunAsAsync("HandOffTest forced", [&] { log.push_back("task"); });
    log.push_back("after post");
    EXPECT_EQ(log, std::vector<std::string>{"after post"});
    ASSERT_TRUE(pumpUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log.back(), "task");
}

TEST(HandOff, TaskPostedByARunningTaskRunsAfterTheRestOfItsBatch) {
    std::vector<std::string> log;
    // Posted before the loop turns, so both land in one batch.
    GameClient::forceRunAsAsync("HandOffTest a", [&] {
        log.push_back("a");
        GameClient::forceRunAsAsync("HandOffTest c", [&] { log.push_back("c"); });
    });
    GameClient::forceRunAsAsync("HandOffTest b", [&] { log.push_back("b"); });
    ASSERT_TRUE(pumpUntil([&] { return log.size() == 3; }));
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(HandOff, ModalDialogInATaskDeliversTheTasksBehindItOnceEach) {
    std::vector<std::string> log;
    QDialog* dialog = nullptr;
    GameClient::forceRunAsAsync("HandOffTest modal", [&] {
        log.push_back("modal open");
        QDialog d;
        dialog = &d;
        // Safety net: the dialog closes itself if the tasks behind it never run.
        QTimer::singleShot(20s, &d, &QDialog::reject);
        int result = d.exec();
        dialog = nullptr;
        log.push_back(result == QDialog::Accepted ? "modal closed" : "modal timed out");
    });
    for (int i = 0; i < 6; ++i)
        GameClient::forceRunAsAsync("HandOffTest behind",
                                    [&, i] { log.push_back("behind " + std::to_string(i)); });
    GameClient::forceRunAsAsync("HandOffTest close", [&] {
        log.push_back("close");
        // Posted from inside the nested loop: runs there too, after this one.
        GameClient::forceRunAsAsync("HandOffTest inner", [&] {
            log.push_back("inner");
            if (dialog) dialog->accept();
        });
    });
    ASSERT_TRUE(
        pumpUntil([&] { return !log.empty() && log.back().rfind("modal ", 0) == 0 && log.size() > 1; }));
    settle();
    std::vector<std::string> expected{"modal open"};
    for (int i = 0; i < 6; ++i) expected.push_back("behind " + std::to_string(i));
    expected.insert(expected.end(), {"close", "inner", "modal closed"});
    EXPECT_EQ(log, expected);
}

TEST(HandOff, ThrowingOrNullTaskIsSkippedAndTheNextRuns) {
    std::vector<std::string> log;
    GameClient::forceRunAsAsync("HandOffTest throws", [&] {
        log.push_back("throws");
        throw std::runtime_error("task failure");
    });
    GameClient::forceRunAsAsync(std::shared_ptr<ClientRunnable>());
    GameClient::forceRunAsAsync("HandOffTest unknown", [&] {
        log.push_back("unknown");
        throw 7;
    });
    GameClient::forceRunAsAsync("HandOffTest next", [&] { log.push_back("next"); });
    ASSERT_TRUE(pumpUntil([&] { return log.size() == 3; }));
    EXPECT_EQ(log, (std::vector<std::string>{"throws", "unknown", "next"}));
}

TEST(HandOff, DisposedDisplayRefusesPostsAndDropsWhatWaits) {
    ClientDisplay display;
    bool ran = false;
    display.asyncExec(ClientRunnable::make("HandOffTest dropped", [&] { ran = true; }));
    EXPECT_EQ(display.getDeferredCount(), 1u);
    display.dispose();
    EXPECT_TRUE(display.isDisposed());
    EXPECT_EQ(display.getDeferredCount(), 0u);
    EXPECT_THROW(display.asyncExec(ClientRunnable::make("HandOffTest refused", [] {})),
                 DisplayDisposedException);
    settle();
    EXPECT_FALSE(ran);
}

TEST(HandOff, ReceiverDestroyedWithItsWindowDropsLaterPosts) {
    ClientDisplay display;
    int ran = 0;
    display.asyncExec(ClientRunnable::make("HandOffTest first", [&] { ++ran; }));
    ASSERT_TRUE(pumpUntil([&] { return ran == 1; }));
    {
        QObject window;
        AsyncProcessor* receiver = display.getProcessor();
        ASSERT_NE(receiver, nullptr);
        receiver->setParent(&window);
        display.setProcessor(receiver);
    }  // the window takes the receiver with it
    EXPECT_EQ(display.getProcessor(), nullptr);
    display.asyncExec(ClientRunnable::make("HandOffTest late", [&] { ++ran; }));
    settle();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(display.getDeferredCount(), 0u);
}

TEST(HandOff, DisposedFlagEndsALoopThatSleeps) {
    // The start-up loop's shape: turns until the flag is set from another thread.
    std::atomic<bool> disposed{false};
    ClientDisplay* display = ClientDisplay::getDefault();
    std::jthread closer([&] {
        std::this_thread::sleep_for(50ms);
        disposed = true;
        display->wake();
    });
    auto start = std::chrono::steady_clock::now();
    while (!disposed.load()) {
        if (!display->readAndDispatch()) display->sleep();
        ASSERT_LT(std::chrono::steady_clock::now() - start, 30s);
    }
}

// ---- Task storage (TaskPool): tasks are made on one thread and dropped on another ----

// Counts its own destruction once, however often the task holding it is moved.
struct Counted {
    std::atomic<int>* destroyed;
    explicit Counted(std::atomic<int>* d) : destroyed(d) {}
    Counted(Counted&& o) noexcept : destroyed(std::exchange(o.destroyed, nullptr)) {}
    Counted(const Counted&) = delete;
    ~Counted() {
        if (destroyed) ++*destroyed;
    }
};

// A task's captured state of N bytes, filled from its id, so that two tasks
// sharing memory, or a task cut short by too small a block, show.
template <std::size_t N>
struct Payload {
    std::array<std::uint8_t, N> bytes;
    explicit Payload(int id) {
        for (std::size_t i = 0; i < N; ++i)
            bytes[i] = static_cast<std::uint8_t>(id * 31 + static_cast<int>(i));
    }
    bool intact(int id) const { return *this == Payload(id); }
    bool operator==(const Payload&) const = default;
};

// Posts from four threads while the UI thread drains, in three rounds (the
// later rounds run in memory the earlier ones gave back); every task runs
// once, with its own state, after the tasks its thread posted before it, and
// is destroyed once.
template <std::size_t N>
void postRunAndDestroyFromFourThreads() {
    SCOPED_TRACE("payload of " + std::to_string(N) + " bytes");
    constexpr int threads = 4, perThread = 600;
    for (int round = 0; round < 3; ++round) {
        std::array<std::vector<int>, threads> ran;
        std::atomic<int> count{0}, damaged{0}, destroyed{0};
        {
            std::vector<std::jthread> posters;
            for (int t = 0; t < threads; ++t) {
                posters.emplace_back([&, t] {
                    for (int i = 0; i < perThread; ++i) {
                        const int id = t * perThread + i;
                        GameClient::runAsAsync("HandOffTest sized",
                                               [&, t, id, payload = Payload<N>(id), c = Counted(&destroyed)] {
                                                   if (!payload.intact(id)) ++damaged;
                                                   ran[t].push_back(id);
                                                   ++count;
                                               });
                    }
                });
            }
            ASSERT_TRUE(pumpUntil([&] { return count.load() == threads * perThread; }));
        }
        settle();
        EXPECT_EQ(damaged.load(), 0);
        EXPECT_EQ(destroyed.load(), threads * perThread);
        for (int t = 0; t < threads; ++t) {
            std::vector<int> expected(perThread);
            for (int i = 0; i < perThread; ++i) expected[i] = t * perThread + i;
            EXPECT_EQ(ran[t], expected) << "poster " << t << ", round " << round;
        }
    }
}

TEST(HandOff, TasksSmallAndLargerThanAPooledBlockRunOnceInOrderAndAreDestroyedOnce) {
    postRunAndDestroyFromFourThreads<8>();
    postRunAndDestroyFromFourThreads<100>();
    postRunAndDestroyFromFourThreads<TaskPool::MAX_BLOCK>();
    postRunAndDestroyFromFourThreads<2 * TaskPool::MAX_BLOCK>();
}

TEST(HandOff, DisposingWithPendingTasksDestroysEachOnceWithoutRunningIt) {
    ClientDisplay display;
    std::atomic<int> destroyed{0}, ran{0};
    constexpr int threads = 4, perThread = 300;
    {
        std::vector<std::jthread> posters;
        for (int t = 0; t < threads; ++t) {
            posters.emplace_back([&, t] {
                for (int i = 0; i < perThread; ++i) {
                    // Every other task is too large for a pooled block.
                    if (i % 2) {
                        display.asyncExec(ClientRunnable::make("HandOffTest pending large",
                                                               [&, p = Payload<2 * TaskPool::MAX_BLOCK>(i),
                                                                c = Counted(&destroyed)] { ++ran; }));
                    } else {
                        display.asyncExec(ClientRunnable::make("HandOffTest pending",
                                                               [&, c = Counted(&destroyed)] { ++ran; }));
                    }
                }
            });
        }
    }
    EXPECT_EQ(destroyed.load(), 0);
    display.dispose();
    EXPECT_EQ(destroyed.load(), threads * perThread);
    settle();
    EXPECT_EQ(ran.load(), 0);
}

// Blocks of every size class and either side of its edges, made on one thread
// and given back on another, then made again: each is as large as asked,
// aligned, and never handed out twice while in use.
TEST(TaskPool, BlocksGivenBackOnAnotherThreadAreReusedWhole) {
    constexpr std::size_t sizes[] = {1,
                                     16,
                                     TaskPool::BLOCK_STEP,
                                     TaskPool::BLOCK_STEP + 1,
                                     2 * TaskPool::BLOCK_STEP + 8,
                                     TaskPool::MAX_BLOCK - 1,
                                     TaskPool::MAX_BLOCK,
                                     TaskPool::MAX_BLOCK + 1,
                                     4096};
    for (std::size_t size : sizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        for (int round = 0; round < 3; ++round) {
            constexpr int count = 3 * TaskPool::BATCH + 5;
            std::vector<void*> blocks(count);
            std::jthread([&] {
                for (int i = 0; i < count; ++i) {
                    blocks[i] = TaskPool::allocate(size);
                    std::memset(blocks[i], i & 0xff, size);
                }
            }).join();
            EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
            int damaged = 0, misaligned = 0;
            std::jthread([&] {
                for (int i = 0; i < count; ++i) {
                    auto* bytes = static_cast<unsigned char*>(blocks[i]);
                    for (std::size_t b = 0; b < size; ++b)
                        if (bytes[b] != (i & 0xff)) ++damaged;
                    if (reinterpret_cast<std::uintptr_t>(blocks[i]) % alignof(std::max_align_t)) ++misaligned;
                    TaskPool::deallocate(blocks[i], size);
                }
            }).join();
            EXPECT_EQ(damaged, 0);
            EXPECT_EQ(misaligned, 0);
        }
    }
}

// A block size no task of these tests uses, so that the depot's count of it
// is this test's alone.
constexpr std::size_t quietSize = TaskPool::MAX_BLOCK - 8;

// Makes and drops one block on a short-lived thread: a batch moves through
// the depot, which is when the depot looks at what lay unused.
void touchDepot() {
    std::jthread([] { TaskPool::deallocate(TaskPool::allocate(quietSize), quietSize); }).join();
}

TEST(TaskPool, AThreadsBlocksGoToTheDepotWhenItEnds) {
    std::size_t made = 0, emptied = 0, beforeEnd = 0;
    std::jthread([&] {
        // More than the depot holds: it is emptied into this thread.
        made = TaskPool::depotBlocks(quietSize) + TaskPool::BATCH + 5;
        std::vector<void*> blocks;
        for (std::size_t i = 0; i < made; ++i) blocks.push_back(TaskPool::allocate(quietSize));
        emptied = TaskPool::depotBlocks(quietSize);
        // Into this thread's cache, which passes whole batches on to the depot.
        for (void* b : blocks) TaskPool::deallocate(b, quietSize);
        beforeEnd = TaskPool::depotBlocks(quietSize);
    }).join();
    EXPECT_EQ(emptied, 0u);
    EXPECT_GT(TaskPool::depotBlocks(quietSize), beforeEnd);
    EXPECT_GE(TaskPool::depotBlocks(quietSize), made);
}

TEST(TaskPool, TheDepotHoldsAtMostItsCapAndGivesBackWhatABurstLeftUnused) {
    constexpr std::size_t cap = TaskPool::DEPOT_BYTES / TaskPool::MAX_BLOCK;
    constexpr std::size_t kept = TaskPool::KEPT_BYTES / TaskPool::MAX_BLOCK;
    // A burst: more blocks in use at once than the depot may hold.
    std::vector<void*> blocks(cap + 3 * TaskPool::BATCH);
    std::jthread([&] {
        for (void*& b : blocks) b = TaskPool::allocate(quietSize);
    }).join();
    std::jthread([&] {
        for (void* b : blocks) TaskPool::deallocate(b, quietSize);
    }).join();
    EXPECT_LE(TaskPool::depotBlocks(quietSize), cap);
    EXPECT_GT(TaskPool::depotBlocks(quietSize), kept);

    // Unused for two whole periods (the first may have begun before the
    // burst), the room beyond what is always kept goes back.
    for (int period = 0; period < 2; ++period) {
        std::this_thread::sleep_for(TaskPool::IDLE_PERIOD + 50ms);
        touchDepot();
    }
    EXPECT_GE(TaskPool::depotBlocks(quietSize), kept);
    EXPECT_LE(TaskPool::depotBlocks(quietSize), kept + 2 * TaskPool::BATCH);
}

}  // namespace
