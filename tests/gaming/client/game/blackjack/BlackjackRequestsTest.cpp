// The blackjack table's requests: what each carries, in order, with amounts of two fraction digits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gaming/client/game/blackjack/BlackjackRequests.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/WireEnum.h"
#include "gaming/client/utils/CurrencyUtils.h"

namespace gaming::client {
namespace {

using R = BlackjackRequests;

// Each argument as "NAME code1[=value1]".
std::vector<std::string> shape(const R::Arguments& args) {
    // A missing first code is written as "-", and a value is added after "=" only when the
    // argument has one. A code without a value therefore reads differently from an empty value:
    // "INSURANCE FALSE" against "INSURANCE DATA=". The name is read without a test, so each
    // argument needs one.
    std::vector<std::string> out;
    for (const Argument& a : args) {
        std::string s = std::string(getValue(*a.getName())) + " " +
                        (a.getCode1() ? std::string(getValue(*a.getCode1())) : std::string("-"));
        if (a.getValue1()) s += "=" + *a.getValue1();
        out.push_back(s);
    }
    return out;
}

TEST(BlackjackRequests, ArgumentsByRequest) {
    const auto ten = CurrencyUtils::create("10");
    const auto half = CurrencyUtils::create("2.5");
    struct Case {
        const char* name;
        R::Arguments arguments;
        std::vector<std::string> expected;
    };
    // Amounts are cut, not rounded: 20.129 becomes 20.12, where rounding would give 20.13. What
    // was not chosen is left out altogether, so a ZERO bonus, a false jackpot flag or the password
    // text "undefined" adds no argument. The order in the expected lists counts, because the
    // vectors are compared element by element.
    const std::vector<Case> cases{
        {"join watching", R::joinGame(std::nullopt, std::nullopt), {}},
        {"buy-in, movie's missing password",
         R::joinGame(ten, std::string("undefined")),
         {"BUY_IN DATA=10.00"}},
        {"buy-in and password",
         R::joinGame(ten, std::string("pw")),
         {"BUY_IN DATA=10.00", "PASSWORD DATA=pw"}},
        {"top-up, cut to cents", R::amount(CurrencyUtils::create("20.129")), {"AMOUNT DATA=20.12"}},
        {"deal with the jackpot bet, no bonus",
         R::deal(ten, true, CurrencyUtils::ZERO, false, std::nullopt),
         {"BET_AMOUNT DATA=10.00", "JACKPOT_BET TRUE"}},
        {"deal with a bonus bet",
         R::deal(ten, false, half, false, std::nullopt),
         {"BET_AMOUNT DATA=10.00", "BONUS_BET_AMOUNT DATA=2.50"}},
        {"first autoplay deal",
         R::deal(ten, false, CurrencyUtils::ZERO, true, std::string("S:#::")),
         {"BET_AMOUNT DATA=10.00", "AUTO_PLAY TRUE", "STRATEGY DATA=S:#::"}},
        {"later autoplay deal",
         R::deal(ten, false, CurrencyUtils::ZERO, true, std::nullopt),
         {"BET_AMOUNT DATA=10.00", "AUTO_PLAY TRUE"}},
        {"double", R::doubleDown(ten), {"DOUBLE_DOWN_BET_AMOUNT DATA=10.00"}},
        {"insurance taken", R::insure(true, half), {"INSURANCE TRUE=2.50"}},
        {"insurance declined", R::insure(false, std::nullopt), {"INSURANCE FALSE"}},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the streamed name tells which row it
    // was.
    for (const Case& c : cases) EXPECT_EQ(shape(c.arguments), c.expected) << c.name;
}

}  // namespace
}  // namespace gaming::client
