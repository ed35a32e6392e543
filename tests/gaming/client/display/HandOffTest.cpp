#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gaming/client/GameClient.h"
#include "gaming/client/display/AsyncProcessor.h"
#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/display/DisplayDisposedException.h"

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

}  // namespace
