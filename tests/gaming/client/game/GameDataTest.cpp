/*
 * Checks the plain records that describe games, and the ordering of poker stakes levels. The first
 * test looks at the defaults of new records, then stores records through their base type and gets
 * the concrete kind back with a cast. The second compares pairs of stakes levels in both
 * directions and then uses the same comparison to sort a list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/game/GameType.h"
#include "gaming/client/game/PokerGameData.h"
#include "gaming/client/game/PokerStakesData.h"
#include "gaming/client/game/SitNGoGameData.h"
#include "gaming/client/game/TournamentGameData.h"

using namespace gaming::client;

TEST(GameDataTest, NewRecordsHoldNothingAndKeepTheirKindBehindTheBase) {
    const PokerGameData poker;
    EXPECT_EQ(poker.getGameType(), nullptr);
    EXPECT_FALSE(poker.isRealMoney());
    EXPECT_EQ(poker.getMaxPlayers(), 0);
    // An amount not yet set is nullopt rather than zero, so it can't be mistaken for a real amount
    // of 0. The player count and the money flag have plain defaults instead.
    for (const auto& amount : {poker.getAnte(), poker.getBringIn(), poker.getSmallBlind(), poker.getMinBet(),
                               poker.getMaxBet(), poker.getMinBuyIn(), poker.getMaxBuyIn()}) {
        EXPECT_EQ(amount, std::nullopt);
    }
    EXPECT_EQ(poker.getPassword(), std::nullopt);
    EXPECT_EQ(TournamentGameData().getStartTime(), std::nullopt);
    EXPECT_EQ(SitNGoGameData().getBuyIn(), std::nullopt);

    // The game processor files records by their base and reads them by kind.
    std::vector<std::shared_ptr<ClientGameData>> filed;
    auto tournament = std::make_shared<TournamentGameData>();
    tournament->setGameType(&GameType::OMAHA_MTT);
    tournament->setRealMoney(true);
    tournament->setMaxPlayersPerTable(6);
    filed.push_back(tournament);
    filed.push_back(std::make_shared<PokerGameData>());
    // The cast gives null when the record is of another kind, as filed[1] shows further down, so
    // the result has to be tested before use.
    auto* back = dynamic_cast<TournamentGameData*>(filed[0].get());
    ASSERT_NE(back, nullptr);
    // Game types are compared by address, so a record has to point at the shared constant and not
    // at a copy.
    EXPECT_EQ(back->getGameType(), &GameType::OMAHA_MTT);
    EXPECT_TRUE(back->isRealMoney());
    EXPECT_EQ(back->getMaxPlayersPerTable(), 6);
    EXPECT_EQ(dynamic_cast<TournamentGameData*>(filed[1].get()), nullptr);
}

namespace {

// Builds one level; a null amount leaves that field unset, which is how the rows express a missing
// value.
PokerStakesData level(std::optional<std::string> letter, const char* minBet, const char* buyIn) {
    PokerStakesData data;
    data.setGameLimitType(std::move(letter));
    if (minBet) data.setMinBet(Decimal::parse(minBet));
    if (buyIn) data.setBuyIn(Decimal::parse(buyIn));
    return data;
}

}  // namespace

TEST(GameDataTest, StakesLevelsOrderByLetterThenMinBetThenBuyIn) {
    struct Case {
        const char* what;
        PokerStakesData a;
        PokerStakesData b;
        int expected;
    };
    // An amount counts only when both sides have it. With min bet 1 against none, the comparison
    // moves on to buy-ins, and 5 against 1 gives 1. If no amount is present on both sides, the
    // result is 0.
    const Case cases[] = {
        {"letter first, whatever the amounts", level("N", "0.01", nullptr), level("F", "100", nullptr), 1},
        {"F before P", level("F", "5", nullptr), level("P", "1", nullptr), -1},
        {"same letter: min bet by value", level("N", "0.10", nullptr), level("N", "0.05", nullptr), 1},
        {"min bet by value, not by digits", level("N", "0.1", nullptr), level("N", "0.10", nullptr), 0},
        {"min bet before buy-in", level("N", "1", "5"), level("N", "2", "1"), -1},
        {"buy-in when a min bet is missing", level("N", "1", "5"), level("N", nullptr, "1"), 1},
        {"nothing to compare", level("N", "1", nullptr), level("N", nullptr, "1"), 0},
        {"no letter first", level(std::nullopt, "9", nullptr), level("F", "1", nullptr), -1},
        {"no letters: amounts", level(std::nullopt, "1", nullptr), level(std::nullopt, "2", nullptr), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.compareTo(c.b), c.expected) << c.what;
        // Swapping the sides must flip the sign, and a tie must stay 0.
        EXPECT_EQ(c.b.compareTo(c.a), -c.expected) << c.what << " (reversed)";
    }

    std::vector<PokerStakesData> levels = {level("P", "1", nullptr), level("N", "0.10", nullptr),
                                           level("F", "2", nullptr), level("N", "0.05", nullptr)};
    std::stable_sort(levels.begin(), levels.end(),
                     [](const PokerStakesData& x, const PokerStakesData& y) { return x.compareTo(y) < 0; });
    std::vector<std::string> order;
    // Both optionals are dereferenced, which is valid because the four levels have a letter and a
    // min bet. toString keeps the trailing zero, giving "N0.10".
    for (const auto& l : levels) order.push_back(*l.getGameLimitType() + l.getMinBet()->toString());
    EXPECT_EQ(order, (std::vector<std::string>{"F2", "N0.05", "N0.10", "P1"}));
}
