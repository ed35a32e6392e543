// What every window's bar is told as panels come, go, come forward and ask for attention.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "gaming/client/extensionbar/ExtensionBarListener.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/MovieTestHub.h"

namespace {

using namespace gaming::client;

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
    RecordingBar first;
    bars.addListener(&first);
    auto table = std::make_shared<movietest::TestPanel>(&hub, 5001);
    auto quiet = std::make_shared<movietest::TestPanel>(&hub, 5002);
    bars.registerExtension(*table);
    bars.registerBackgroundExtension(*quiet);
    EXPECT_EQ(first.texts, (std::vector<std::string>{"register 5001 current", "register 5002"}));

    // A window opened later is told of both, none made current there.
    RecordingBar second;
    bars.addListener(&second);
    EXPECT_EQ(second.texts, (std::vector<std::string>{"register 5001", "register 5002"}));

    // A panel gone without a word drops out; an unknown id is still closed on every bar.
    quiet.reset();
    EXPECT_EQ(bars.getExtensionIds(), std::vector<int64_t>{5001});
    bars.deregisterExtension(77);
    EXPECT_EQ(second.texts.back(), "game state closeExtension 77");
    bars.deregisterExtension(5001);
    EXPECT_TRUE(bars.getExtensionIds().empty());

    bars.setExtensionTooltip(5001, std::nullopt);
    bars.updateBalance("12.50", false);
    bars.attentionExtension(5001, false);
    EXPECT_EQ(std::vector<std::string>(first.texts.end() - 2, first.texts.end()),
              (std::vector<std::string>{"game state playBalance 12.50", "game state attention 5001 0"}));

    EXPECT_TRUE(bars.removeExtensionBarListener(&second));
    EXPECT_FALSE(bars.removeExtensionBarListener(&second));
    bars.removeListener(&first);
}

TEST(ExtensionBarMgr, TheSignalFallsWithTheRoundTripAndNeverShowsZeroWhileConnected) {
    ExtensionBarMgr bars(nullptr);
    // Round trip in ms, percentage, the time kept afterwards.
    const std::tuple<int64_t, int32_t, int64_t> cases[] = {
        {0, 0, 0},      {1, 100, 1},     {15, 99, 15},    {749, 51, 749},
        {750, 50, 750}, {1499, 1, 1499}, {1500, 1, 1500}, {2000, 1, 1500},
    };
    for (const auto& [time, percentage, kept] : cases) {
        bars.setSessionCheckTime(time);
        EXPECT_EQ(bars.getSignalPercentage(), percentage) << time;
        EXPECT_EQ(bars.getSessionCheckTime(), kept) << time;
    }
    RecordingBar bar;
    bars.addListener(&bar);
    bars.setSessionCheckTime(300);
    bars.signal(&bar);
    bars.signal();
    EXPECT_EQ(bar.texts, (std::vector<std::string>{"game state signal 80", "game state signal 80"}));
}

TEST(ExtensionBarMgr, AWindowOpenedAfterTheBalancesArrivedShowsThem) {
    ExtensionBarMgr bars(nullptr);
    RecordingBar early;
    bars.addListener(&early);
    bars.updateBalance("250.00", true);
    bars.updateBalance("150.00", false);
    bars.updateBalance("325.00", true);
    RecordingBar late;
    bars.addListener(&late);
    EXPECT_EQ(late.texts,
              (std::vector<std::string>{"game state realBalance 325.00", "game state playBalance 150.00"}));
    bars.removeListener(&early);
    bars.removeListener(&late);
}

}  // namespace
