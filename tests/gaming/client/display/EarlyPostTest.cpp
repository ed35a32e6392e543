#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <thread>
#include <vector>

#include "gaming/client/GameClient.h"

using namespace gaming::client;

namespace {

// Workers may post before start-up has created the application object: the
// tasks wait, in order, and run once the UI thread's loop exists.
TEST(EarlyPost, TasksPostedBeforeTheApplicationRunOnceItExists) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    std::vector<int> ran;
    std::jthread worker([&] {
        for (int i = 0; i < 3; ++i)
            GameClient::runAsAsync("EarlyPostTest task", [&ran, i] { ran.push_back(i); });
    });
    worker.join();
    GameClient::runAsAsync("EarlyPostTest main",
                           [&ran] { ran.push_back(3); });  // no UI thread yet: posted too
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(ClientDisplay::getDefault()->getDeferredCount(), 4u);

    int argc = 1;
    char name[] = "early_post_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    ClientDisplay::getDefault()->deliverWaiting();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ran.size() < 4 && std::chrono::steady_clock::now() < end) QCoreApplication::processEvents();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
