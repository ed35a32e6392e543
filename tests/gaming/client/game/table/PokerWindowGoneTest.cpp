// A table's window closed while the table's worker and the extension bars are still busy with it:
// the worker's tasks find the window gone and do nothing, and the bars no longer reach it. The
// sanitizer build reports any use of the window after it went.
#include <gtest/gtest.h>

#include <QApplication>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "PokerPanelSupport.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/game/window/GameWindow.h"
#include "gaming/client/window/WindowConstants.h"
#include "gaming/client/window/WindowMgr.h"

namespace {

using namespace pokertest;
using namespace std::chrono_literals;

TEST(PokerTableWindow, AWindowClosedWhileItsTableAndBarsAreBusyIsNotUsedAfterItGoes) {
    ExtensionBarMgr::init(nullptr);
    auto bars = ExtensionBarMgr::getInstance();
    ASSERT_TRUE(bars);
    WindowMgr::init(nullptr, 768, 1024, WindowConstants::NEW_WINDOW_MODE, WindowConstants::LAYOUT_SINGLE);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        PanelDriver driver(nullptr, &GameType::TEXAS_HOLDEM);
        driver.start(1);
        auto window = GameWindow::create(2, nullptr, WindowConstants::LAYOUT_SINGLE, 1024, 768);
        WindowMgr::getInstance()->addWindow(window);
        window->addFlashPanel(5001, driver.panel);
        ASSERT_EQ(driver.panel->lockWindow(), window);

        std::atomic<bool> stop{false};
        std::thread barsBusy([&] {
            while (!stop.load()) {
                bars->updateBalance("12.50", true);
                bars->signal();
            }
        });
        std::thread tableBusy([&] {
            int64_t n = 2;
            while (!stop.load()) {
                driver.panel->processMessage(Msg(MessageTypeEnum::NOTIFY, F::GAME_STATUS, n)
                                                 .code(N::CHAT_ALLOWED, n % 2 ? C::TRUE : C::FALSE));
                ++n;
                testsupport::runOnWorker<PokerFlashPanel>(*driver.panel, [](PokerFlashPanel& p) {
                    p.addChatText(std::string("ann"), "hello", false);
                    p.handleSocketCommand("update", "system request hideChatWindow");
                });
            }
        });
        std::this_thread::sleep_for(10ms);
        // The UI thread closes the window as the client does, while both are at work.
        window->removeFlashPanel(5001);
        WindowMgr::getInstance()->removeWindow(window);
        window->dispose();
        std::weak_ptr<GameWindow> gone = window;
        window.reset();
        QApplication::processEvents();
        std::this_thread::sleep_for(10ms);
        stop = true;
        barsBusy.join();
        tableBusy.join();
        QApplication::processEvents();
        EXPECT_TRUE(gone.expired());
    }
    for (auto& w : WindowMgr::getInstance()->getWindows()) w->dispose();
    WindowMgr::init(nullptr, 768, 1024, 1, 0);
}

}  // namespace
