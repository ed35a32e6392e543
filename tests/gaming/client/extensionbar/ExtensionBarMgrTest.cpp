// What every window's bar is told as panels come, go, come forward and ask for attention.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "gaming/client/extensionbar/ExtensionBarListener.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/MovieTestHub.h"
#include "gaming/client/hub/HubTestClient.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/window/WindowConstants.h"
#include "gaming/client/window/WindowFakes.h"
#include "gaming/client/window/WindowMgr.h"

namespace {

using namespace gaming::client;

// The "register" texts are made up here, while the others arrive ready-made through
// addExtensionBarMessageToList, so one list shows both kinds in the order told. There is no lock,
// so it suits only tests that call the manager from one thread.
struct RecordingBar : ExtensionBarListener {
    std::vector<std::string> texts;
    void addExtensionBarMessageToList(const std::string& text) override { texts.push_back(text); }
    void registerExtension(Extension& e, bool current) override {
        texts.push_back("register " + std::to_string(e.getId()) + (current ? " current" : ""));
    }
};

TEST(ExtensionBarMgr, BarsLearnOfPanelsAsTheyComeAndGo) {
    movietest::TestHub hub;
    ExtensionBarMgr bars(nullptr);
    auto first = std::make_shared<RecordingBar>();
    bars.addListener(first);
    auto table = std::make_shared<movietest::TestPanel>(&hub, 5001);
    auto quiet = std::make_shared<movietest::TestPanel>(&hub, 5002);
    bars.registerExtension(*table);
    bars.registerBackgroundExtension(*quiet);
    EXPECT_EQ(first->texts, (std::vector<std::string>{"register 5001 current", "register 5002"}));

    // A window opened later is told of both, none made current there.
    auto second = std::make_shared<RecordingBar>();
    bars.addListener(second);
    EXPECT_EQ(second->texts, (std::vector<std::string>{"register 5001", "register 5002"}));

    // A panel gone without a word drops out; an unknown id is still closed on every bar.
    quiet.reset();
    EXPECT_EQ(bars.getExtensionIds(), std::vector<int64_t>{5001});
    bars.deregisterExtension(77);
    EXPECT_EQ(second->texts.back(), "game state closeExtension 77");
    bars.deregisterExtension(5001);
    EXPECT_TRUE(bars.getExtensionIds().empty());

    bars.setExtensionTooltip(5001, std::nullopt);
    bars.updateBalance("12.50", false);
    bars.attentionExtension(5001, false);
    // Only the last two texts are compared, so whatever the tooltip call adds is left open. The
    // false flag picks playBalance, and attention for 5001 still goes out although that panel was
    // closed before.
    EXPECT_EQ(std::vector<std::string>(first->texts.end() - 2, first->texts.end()),
              (std::vector<std::string>{"game state playBalance 12.50", "game state attention 5001 0"}));

    EXPECT_TRUE(bars.removeExtensionBarListener(second.get()));
    // The result tells whether the bar was still listed, so a second removal gives false.
    EXPECT_FALSE(bars.removeExtensionBarListener(second.get()));
    bars.removeListener(first.get());
}

// A bar movie that started over is told again what a window opened now would be: every panel,
// none current, and the last balances.
TEST(ExtensionBarMgr, ABarStartedOverIsToldEveryPanelAndTheBalancesAgain) {
    movietest::TestHub hub;
    ExtensionBarMgr bars(nullptr);
    auto bar = std::make_shared<RecordingBar>();
    bars.addListener(bar);
    auto table = std::make_shared<movietest::TestPanel>(&hub, 5001);
    bars.registerExtension(*table);
    bars.updateBalance("1,234.50", true);
    bars.updateBalance("12.50", false);
    // Drops what the live calls said, so the comparison covers tellAll alone. The panel was
    // registered as current, yet it is repeated without that mark.
    bar->texts.clear();
    bars.tellAll(*bar);
    EXPECT_EQ(bar->texts, (std::vector<std::string>{"register 5001", "game state realBalance 1,234.50",
                                                    "game state playBalance 12.50"}));
    bars.removeListener(bar.get());
}

// A bar that counts what it is told, from any thread.
struct CountingBar : ExtensionBarListener {
    // Atomic because one thread keeps telling the bars while the test thread adds new ones, which
    // are told the last balances on being added.
    std::atomic<int> told{0};
    void addExtensionBarMessageToList(const std::string&) override { ++told; }
    void registerExtension(Extension&, bool) override { ++told; }
};

// Windows are held weakly: one that goes without being removed is no longer told, also while
// another thread is telling every bar (the sanitizer build sees a call into a window gone).
TEST(ExtensionBarMgr, AWindowGoneWithoutBeingRemovedIsNoLongerTold) {
    ExtensionBarMgr bars(nullptr);
    auto kept = std::make_shared<CountingBar>();
    bars.addListener(kept);
    std::atomic<bool> stop{false};
    std::thread telling([&] {
        while (!stop.load()) {
            bars.updateBalance("1.00", true);
            bars.signal();
        }
    });
    for (int i = 0; i < 200; ++i) {
        // Each round's bar dies at the end of the round. Odd rounds remove it first and even ones
        // just let it go, so 100 bars leave each way while the other thread keeps telling.
        auto brief = std::make_shared<CountingBar>();
        bars.addListener(brief);
        if (i % 2) bars.removeListener(brief.get());
    }
    // The 200 rounds can be over before the other thread has run at all, so the test waits up to
    // ten seconds for the first message to `kept`.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (kept->told.load() == 0 && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    stop = true;
    telling.join();
    EXPECT_GT(kept->told.load(), 0);

    std::weak_ptr<CountingBar> gone;
    {
        auto brief = std::make_shared<CountingBar>();
        bars.addListener(brief);
        gone = brief;
    }
    // Expiry right after the block proves that the manager holds no owning reference.
    EXPECT_TRUE(gone.expired());
    const int before = kept->told.load();
    bars.signalBreak();
    // An exact count is possible only because the telling thread has been joined by now.
    EXPECT_EQ(kept->told.load(), before + 1);
    EXPECT_TRUE(bars.removeExtensionBarListener(kept.get()));
}

TEST(ExtensionBarMgr, TheSignalFallsWithTheRoundTripAndNeverShowsZeroWhileConnected) {
    ExtensionBarMgr bars(nullptr);
    // Round trip in ms, percentage, the time kept afterwards.
    const std::tuple<int64_t, int32_t, int64_t> cases[] = {
        {0, 0, 0},      {1, 100, 1},     {15, 99, 15},    {749, 51, 749},
        {750, 50, 750}, {1499, 1, 1499}, {1500, 1, 1500}, {2000, 1, 1500},
    };
    for (const auto& [time, percentage, kept] : cases) {
        // The expected values fit 100 - time * 100 / 1500 in whole numbers: 749 gives 100 - 49 =
        // 51, and the 300 used below gives 80. At 1500 that would be 0, so 1 is shown instead, and
        // 2000 is cut to 1500. A time of zero is the exception that gives 0 percent.
        bars.setSessionCheckTime(time);
        EXPECT_EQ(bars.getSignalPercentage(), percentage) << time;
        EXPECT_EQ(bars.getSessionCheckTime(), kept) << time;
    }
    auto bar = std::make_shared<RecordingBar>();
    bars.addListener(bar);
    bars.setSessionCheckTime(300);
    // With a bar given only that one is addressed, without it every bar, hence the same text
    // twice. Setting the time sends nothing by itself.
    bars.signal(bar.get());
    bars.signal();
    EXPECT_EQ(bar->texts, (std::vector<std::string>{"game state signal 80", "game state signal 80"}));
}

TEST(ExtensionBarMgr, AWindowOpenedAfterTheBalancesArrivedShowsThem) {
    ExtensionBarMgr bars(nullptr);
    auto early = std::make_shared<RecordingBar>();
    bars.addListener(early);
    bars.updateBalance("250.00", true);
    bars.updateBalance("150.00", false);
    // Replaces 250.00, so a bar added later gets only 325.00. Although this is the latest update,
    // the real balance is still told first: the replay does not follow the order of arrival.
    bars.updateBalance("325.00", true);
    auto late = std::make_shared<RecordingBar>();
    bars.addListener(late);
    EXPECT_EQ(late->texts,
              (std::vector<std::string>{"game state realBalance 325.00", "game state playBalance 150.00"}));
    bars.removeListener(early.get());
    bars.removeListener(late.get());
}

TEST(ExtensionBarMgr, AttentionBringsTheGameForwardOnlyWhenThePlayerChoseSo) {
    using windowtest::FakePanel;
    using windowtest::TestWindow;
    hubtest::TempDir dir("extension_bar_attention");
    hubtest::TestHub hub(dir.path);
    auto options = std::make_shared<LobbyOptionsData>();
    // The hub and the test share this object, so each setBringToFront below changes what the
    // manager goes by next.
    hub.setLobbyOptions(options);
    WindowMgr::init(nullptr, 768, 1024, 1, 0);
    auto windows = WindowMgr::getInstance();
    auto lobby = TestWindow::create(WindowConstants::LOBBY_WINDOW);
    auto game = TestWindow::create(3, "game");
    windows->addWindow(lobby);
    windows->addWindow(game);
    lobby->addFlashPanel(-1, std::make_shared<FakePanel>(-1));
    game->addFlashPanel(5001, std::make_shared<FakePanel>(5001));
    ExtensionBarMgr bars(&hub);
    auto bar = std::make_shared<RecordingBar>();
    bars.addListener(bar);

    // Option, panel asking, whether its window is told to show it.
    const std::tuple<bool, int64_t, bool> cases[] = {
        {false, 5001, false},
        {true, 5001, true},
        {true, -1, false},  // the lobby's own panel is never switched to
    };
    for (const auto& [front, id, shown] : cases) {
        options->setBringToFront(front);
        // Calls and texts are cleared each round, so that a case is judged only by what its own
        // attention call caused.
        lobby->calls.clear();
        game->calls.clear();
        bar->texts.clear();
        bars.attentionExtension(id, true);
        // The bar is told in all three cases; the option decides only about switching to the
        // panel.
        EXPECT_EQ(bar->texts, std::vector<std::string>{"game state attention " + std::to_string(id) + " 1"});
        const auto& calls = id == 5001 ? game->calls : lobby->calls;
        const bool switched =
            std::find(calls.begin(), calls.end(), "front " + std::to_string(id)) != calls.end();
        EXPECT_EQ(switched, shown) << front << " " << id;
    }
    bars.removeListener(bar.get());
    // The window manager is shared by the whole process, so this test's windows are disposed of
    // before it ends.
    for (auto& w : windows->getWindows()) w->dispose();
    WindowMgr::init(nullptr, 768, 1024, 1, 0);
    windowtest::pump();
}

}  // namespace
