// One side-game stakes level: read from its listing record, ordered, compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/game/GameStakesData.h"
#include "gaming/client/utils/CurrencyUtils.h"

using namespace gaming::client;

namespace {

// Null gives no amount, which is how the tables below write a missing bet.
std::optional<Decimal> money(const char* text) {
    return text ? std::optional<Decimal>(CurrencyUtils::create(text)) : std::nullopt;
}

// Arguments follow the field order of a listing record: game type, number of hands, minimum bet,
// maximum bet.
GameStakesData level(int32_t id, int32_t hands, const char* minBet, const char* maxBet) {
    GameStakesData d;
    d.setGameTypeId(id);
    d.setNumberOfHands(hands);
    d.setMinBet(money(minBet));
    d.setMaxBet(money(maxBet));
    return d;
}

TEST(GameStakesDataTest, ReadsListingRecords) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
        bool expectRecord;
        GameStakesData expected;
    };
    // A record has exactly four fields; a trailing bar already opens a fifth, so that text is
    // rejected. Cutting toward zero shows on the negative amount: -1.999 becomes -1.99, where
    // rounding down would give -2.00.
    const Case cases[] = {
        {"plain record", "31|0|1.00|100.00", true, level(31, 0, "1.00", "100.00")},
        {"amounts cut toward zero", "21|5|0.259|-1.999", true, level(21, 5, "0.25", "-1.99")},
        {"empty amounts stay none", "32|0||", true, level(32, 0, nullptr, nullptr)},
        {"three fields", "31|0|1.00", false, {}},
        {"five fields", "31|0|1.00|2.00|", false, {}},
        {"empty text", "", false, {}},
        {"none", std::nullopt, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<GameStakesData> d = GameStakesData::getListData(c.text);
        ASSERT_EQ(d.has_value(), c.expectRecord);
        // Rows that expect no record are finished here; the assertion above has already matched
        // presence with expectation.
        if (!d) continue;
        EXPECT_EQ(d->getGameTypeId(), c.expected.gameTypeId);
        EXPECT_EQ(d->getNumberOfHands(), c.expected.numberOfHands);
        EXPECT_EQ(d->getMinBet(), c.expected.minBet);
        EXPECT_EQ(d->getMaxBet(), c.expected.maxBet);
        // Two fraction digits, whatever the listing wrote.
        if (d->getMinBet()) {
            EXPECT_EQ(d->getMinBet()->scale(), 2);
        }
    }
}

// A wrong number of fields gives no record, but four fields with unreadable content throw. Game
// type and number of hands may not be empty, unlike the two amounts, so callers reading a listing
// must be ready for both outcomes.
TEST(GameStakesDataTest, MalformedFieldsFailToTheCaller) {
    for (const char* text : {"|0|1.00|2.00", "31||1.00|2.00", "x|0|1.00|2.00", "31|1.5|1.00|2.00",
                             "31|0|one|2.00", "31|0|1.00|2..0"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(GameStakesData::getListData(std::string(text)), std::exception);
    }
}

TEST(GameStakesDataTest, OrderAndEquality) {
    struct Case {
        const char* name;
        GameStakesData a;
        GameStakesData b;
        int order;  // sign of a.compareTo(b)
        bool equal;
    };
    // Each "then" row sets a later field against the deciding one: minimum bet 1.00 sorts before
    // 5.00 although its maximum, 500.00, is larger. In the last row compareTo gives 0 while equals
    // is false, so a zero order must not be taken for equality.
    const Case cases[] = {
        {"equal by value", level(31, 0, "0.5", "10"), level(31, 0, "0.50", "10.00"), 0, true},
        {"game type first", level(30, 9, "5.00", "9.00"), level(31, 0, "1.00", "2.00"), -1, false},
        {"then hands", level(21, 10, "0.25", "5.00"), level(21, 5, "1.00", "5.00"), 1, false},
        {"then min bet", level(31, 0, "1.00", "500.00"), level(31, 0, "5.00", "100.00"), -1, false},
        {"then max bet", level(31, 0, "1.00", "100.00"), level(31, 0, "1.00", "50.00"), 1, false},
        {"missing amount first", level(31, 0, nullptr, "5.00"), level(31, 0, "0.01", "5.00"), -1, false},
        {"present after missing", level(31, 0, "0.01", "5.00"), level(31, 0, nullptr, "5.00"), 1, false},
        {"both missing tie but are not equal", level(31, 0, nullptr, nullptr), level(31, 0, nullptr, nullptr),
         0, false},
    };
    // Reduces the result to -1, 0 or 1, because only the sign of compareTo matters, not its size.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sign(c.a.compareTo(c.b)), c.order);
        // Swapping the operands must flip the sign, which a sort relies on, above all where one
        // amount is missing.
        EXPECT_EQ(sign(c.b.compareTo(c.a)), -c.order);
        EXPECT_EQ(c.a.equals(c.b), c.equal);
        EXPECT_EQ(c.b.equals(c.a), c.equal);
    }
}

// Levels with missing amounts mixed into a long list: the order must stay a
// valid one for the sort (no level lost or duplicated, missing ones first).
TEST(GameStakesDataTest, SortsWithMissingAmounts) {
    std::vector<GameStakesData> list;
    // Amounts run downward from 60, so the sort has real work to do. Multiples of 7 below 60 (0,
    // 7, up to 56) get no amount, which makes the 9 missing ones expected below.
    for (int i = 0; i < 60; ++i) {
        const std::string amount = std::to_string(60 - i) + ".00";
        list.push_back(i % 7 == 0 ? level(31, 0, nullptr, "1.00") : level(31, 0, amount.c_str(), "1.00"));
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const GameStakesData& a, const GameStakesData& b) { return a.compareTo(b) < 0; });
    ASSERT_EQ(list.size(), 60u);
    size_t missing = 0;
    while (missing < list.size() && !list[missing].minBet) ++missing;
    EXPECT_EQ(missing, 9u);
    // Starts one past the first level that has an amount, so that its predecessor has one too.
    // Strictly less is right because the amounts, 60 - i, are all different; a duplicated level
    // would fail here.
    for (size_t i = missing + 1; i < list.size(); ++i) {
        ASSERT_TRUE(list[i].minBet);
        EXPECT_LT(*list[i - 1].minBet, *list[i].minBet);
    }
}

}  // namespace
