// The blackjack table's requests: what each carries, in order, with amounts of two fraction digits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gaming/client/game/blackjack/BlackjackRequests.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/utils/CurrencyUtils.h"

namespace gaming::client {
namespace {

using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;
using R = BlackjackRequests;

// Each argument as "NAME code1[=value1]".
std::vector<std::string> shape(const Message& m) {
    std::vector<std::string> out;
    for (const Argument& a : m.getFunction()->getArgument()) {
        std::string s = std::string(getValue(*a.getName())) + " " +
                        (a.getCode1() ? std::string(getValue(*a.getCode1())) : std::string("-"));
        if (a.getValue1()) s += "=" + *a.getValue1();
        out.push_back(s);
    }
    return out;
}

const R::Header HEADER{5, 6001, 9, 424242};

TEST(BlackjackRequests, CarryTheTablesHeader) {
    auto m = R::plain(HEADER, F::HIT);
    EXPECT_EQ(m->getType(), MessageTypeEnum::REQUEST);
    EXPECT_EQ(m->getService(), ServiceEnum::GAME);
    EXPECT_EQ(m->getFunctionName(), F::HIT);
    EXPECT_EQ(m->getId(), 5);
    EXPECT_EQ(m->getInstanceId(), 6001);
    EXPECT_EQ(m->getServerId(), 9);
    EXPECT_EQ(m->getSessionId(), 424242);
    EXPECT_TRUE(shape(*m).empty());
    EXPECT_EQ(R::connectionCheck(HEADER)->getType(), MessageTypeEnum::RESPONSE);
}

TEST(BlackjackRequests, ArgumentsByRequest) {
    const auto ten = CurrencyUtils::create("10");
    const auto half = CurrencyUtils::create("2.5");
    struct Case {
        const char* name;
        std::shared_ptr<Message> message;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"join watching", R::joinGame(HEADER, std::nullopt, std::nullopt), {}},
        {"buy-in, movie's missing password",
         R::joinGame(HEADER, ten, std::string("undefined")),
         {"BUY_IN DATA=10.00"}},
        {"buy-in and password",
         R::joinGame(HEADER, ten, std::string("pw")),
         {"BUY_IN DATA=10.00", "PASSWORD DATA=pw"}},
        {"top-up", R::rebuy(HEADER, CurrencyUtils::create("20.129")), {"AMOUNT DATA=20.12"}},
        {"withdraw", R::withdraw(HEADER, ten), {"AMOUNT DATA=10.00"}},
        {"deal with the jackpot bet, no bonus",
         R::deal(HEADER, ten, true, CurrencyUtils::ZERO, false, std::nullopt),
         {"BET_AMOUNT DATA=10.00", "JACKPOT_BET TRUE"}},
        {"deal with a bonus bet",
         R::deal(HEADER, ten, false, half, false, std::nullopt),
         {"BET_AMOUNT DATA=10.00", "BONUS_BET_AMOUNT DATA=2.50"}},
        {"first autoplay deal",
         R::deal(HEADER, ten, false, CurrencyUtils::ZERO, true, std::string("S:#::")),
         {"BET_AMOUNT DATA=10.00", "AUTO_PLAY TRUE", "STRATEGY DATA=S:#::"}},
        {"later autoplay deal",
         R::deal(HEADER, ten, false, CurrencyUtils::ZERO, true, std::nullopt),
         {"BET_AMOUNT DATA=10.00", "AUTO_PLAY TRUE"}},
        {"double", R::doubleDown(HEADER, ten), {"DOUBLE_DOWN_BET_AMOUNT DATA=10.00"}},
        {"insurance taken", R::insure(HEADER, true, half), {"INSURANCE TRUE=2.50"}},
        {"insurance declined", R::insure(HEADER, false, std::nullopt), {"INSURANCE FALSE"}},
    };
    for (const Case& c : cases) EXPECT_EQ(shape(*c.message), c.expected) << c.name;
}

}  // namespace
}  // namespace gaming::client
