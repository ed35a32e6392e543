// The blackjack panel driven by the movie's texts outside any window: what each text sends to
// the server, and the autoplay marks on the deals.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gaming/client/game/GameType.h"
#include "gaming/client/game/blackjack/BlackjackFlashPanel.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Message.h"
#include "support/QuietFlashHub.h"

namespace gaming::client {
namespace {

// Keeps what the panel hands to the router.
class RecordingHub : public QuietFlashHub {
public:
    void sendMessageToRouter(std::shared_ptr<Message> message) override {
        std::lock_guard g(lock);
        sent.push_back(std::move(message));
    }
    std::vector<std::shared_ptr<Message>> requests() const {
        std::lock_guard g(lock);
        return sent;
    }

private:
    mutable std::mutex lock;
    std::vector<std::shared_ptr<Message>> sent;
};

// A request as "FUNCTION NAME code[=value] ...".
std::string shape(const Message& m) {
    std::string s(getValue(*m.getFunctionName()));
    for (const Argument& a : m.getFunction()->getArgument()) {
        s += " " + std::string(getValue(*a.getName())) + " " +
             (a.getCode1() ? std::string(getValue(*a.getCode1())) : std::string("-"));
        if (a.getValue1()) s += "=" + (a.getValue1()->size() > 20 ? std::string("<table>") : *a.getValue1());
    }
    return s;
}

class BlackjackPanelTest : public ::testing::Test {
protected:
    // The requests a new table sends for the movie's texts, each handled as its worker would.
    static std::vector<std::string> play(const std::vector<std::string>& texts,
                                         std::vector<std::shared_ptr<Message>>* sent = nullptr) {
        RecordingHub hub;
        auto panel = std::make_shared<BlackjackFlashPanel>(&hub, nullptr, nullptr, 6001, 9,
                                                           &GameType::BLACKJACK, 0, 0);
        for (const auto& t : texts) panel->handleSocketCommand("update", t);
        panel->shutdown();
        panel.reset();
        std::vector<std::string> out;
        for (const auto& m : hub.requests()) out.push_back(shape(*m));
        if (sent) *sent = hub.requests();
        return out;
    }
};

TEST_F(BlackjackPanelTest, MovieActionsBecomeRequests) {
    struct Case {
        std::vector<std::string> texts;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {{"system action requestDeposit 50"}, {"JOIN_GAME BUY_IN DATA=50.00"}},
        {{"system action requestDeposit fifty"}, {}},
        {{"system action requestWithdraw 5.129"}, {"WITHDRAW_FUNDS AMOUNT DATA=5.12"}},
        {{"system action requestDeal 10,true,0"}, {"DEAL BET_AMOUNT DATA=10.00 JACKPOT_BET TRUE"}},
        {{"system action requestDeal 10,false,2.5"},
         {"DEAL BET_AMOUNT DATA=10.00 BONUS_BET_AMOUNT DATA=2.50"}},
        {{"system action requestDeal 10,true"}, {}},
        {{"system action requestDeal 5,false,0", "system action requestInsurance -1"},
         {"DEAL BET_AMOUNT DATA=5.00", "INSURANCE INSURANCE TRUE=2.50"}},
        {{"system action requestInsurance 3,x"}, {"INSURANCE INSURANCE TRUE=3.00"}},
        {{"system action requestInsurance 0"}, {"INSURANCE INSURANCE FALSE"}},
        {{"system action requestInsurance"}, {}},
        // Without a bet there is nothing to insure half of.
        {{"system action requestInsurance -1"}, {}},
        {{"system action requestDeal 7.5,false,0", "system action requestDoubleDown"},
         {"DEAL BET_AMOUNT DATA=7.50", "DOUBLE_DOWN DOUBLE_DOWN_BET_AMOUNT DATA=7.50"}},
        {{"system action REQUESTHIT", "system action requestStand", "system action requestSplit",
          "system action requestSurrender"},
         {"HIT", "STAND", "SPLIT", "SURRENDER"}},
        {{"system action requestHelp", "system action requestNothing"}, {}},
        {{"system action requestLeave", "system action requestQuit"}, {"LEAVE_GAME", "LEAVE_GAME"}},
    };
    for (const Case& c : cases) EXPECT_EQ(play(c.texts), c.expected) << c.texts.front();
}

TEST_F(BlackjackPanelTest, EachRequestTakesTheNextMessageId) {
    std::vector<std::shared_ptr<Message>> sent;
    play({"system action requestHit", "system action requestStand"}, &sent);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]->getId(), 1);
    EXPECT_EQ(sent[1]->getId(), 2);
    EXPECT_EQ(sent[0]->getInstanceId(), 6001);
    EXPECT_EQ(sent[0]->getServerId(), 9);
    EXPECT_EQ(sent[0]->getSessionId(), 1);
}

TEST_F(BlackjackPanelTest, AutoplayMarksItsDealsAndSendsTheTableOncePerRun) {
    std::vector<std::shared_ptr<Message>> sent;
    EXPECT_EQ(play({"system action requestDeal 1,false,0", "system state saveautoplayoptions speed:fast",
                    "system action requestDeal 1,false,0", "system action requestDeal 1,false,0",
                    "system state saveautoplayoptions", "system action requestDeal 1,false,0",
                    "system state stopautoplay", "system action requestDeal 1,false,0"},
                   &sent),
              (std::vector<std::string>{
                  "DEAL BET_AMOUNT DATA=1.00",
                  "DEAL BET_AMOUNT DATA=1.00 AUTO_PLAY TRUE STRATEGY DATA=<table>",
                  "DEAL BET_AMOUNT DATA=1.00 AUTO_PLAY TRUE",
                  "DEAL BET_AMOUNT DATA=1.00 AUTO_PLAY TRUE STRATEGY DATA=<table>",
                  "DEAL BET_AMOUNT DATA=1.00",
              }));
    // The table sent is the default one when the player has stored none.
    ASSERT_GE(sent.size(), 2u);
    const auto& args = sent[1]->getFunction()->getArgument();
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[2].getValue1(), BlackjackAutoPlay::defaultStrategy());
}

}  // namespace
}  // namespace gaming::client
