/*
 * Checks the functions that sort games into sets and that build the short texts for game, limit,
 * stakes and buy-in. The set test runs each predicate over all GameType rows. The text tests are
 * tables of string arguments, some of them absent, with the expected text or nullopt. The amounts
 * follow common rules: absent and "null" count as nothing, digits beyond the cents are cut, and a
 * malformed amount gives nullopt for the whole text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/game/GameStakesType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/GameTypeUtils.h"

using namespace gaming::client;

namespace {

using G = GameType;
using Text = GameTypeUtils::Text;
using Result = std::optional<std::string>;

// Read in the tests, once the language file is in place.
std::string holdem() {
    return GameType::TEXAS_HOLDEM.getGameListName();
}

}  // namespace

TEST(GameTypeUtilsTest, EachSetHoldsExactlyItsGames) {
    struct Set {
        const char* name;
        bool (*test)(const GameType*);
        std::vector<const GameType*> members;
    };
    // The two stud sets overlap with the forced-bet sets, so RAZZ is in sevenCardStud and in
    // antesCash; the six forced-bet sets share no game with each other.
    const Set sets[] = {
        {"fiveCardStud", GameTypeUtils::isFiveCardStud, {&G::FIVE_CARD_STUD, &G::FIVE_CARD_STUD_MTT}},
        {"sevenCardStud",
         GameTypeUtils::isSevenCardStud,
         {&G::SEVEN_CARD_STUD, &G::SEVEN_CARD_STUD_MTT, &G::SEVEN_CARD_STUD_HILO,
          &G::SEVEN_CARD_STUD_HILO_MTT, &G::RAZZ, &G::RAZZ_MTT}},
        {"blindsCash",
         GameTypeUtils::usesBlindsOnlyForCashGames,
         {&G::TEXAS_HOLDEM, &G::OMAHA, &G::OMAHA_HILO, &G::FIVE_CARD_DRAW, &G::FIVE_CARD_DRAW_JOKER,
          &G::ACE_TO_FIVE_LOWBALL, &G::DEUCE_TO_SEVEN_LOWBALL, &G::BADUGI, &G::HA, &G::HO}},
        {"antesCash",
         GameTypeUtils::usesAntesOnlyForCashGames,
         {&G::SEVEN_CARD_STUD, &G::SEVEN_CARD_STUD_HILO, &G::RAZZ, &G::FIVE_CARD_STUD}},
        {"bothCash",
         GameTypeUtils::usesAntesAndBlindsForCashGames,
         {&G::HORSE, &G::HOSE, &G::SHOE, &G::HAR, &G::RASH}},
        {"blindsTournament",
         GameTypeUtils::usesBlindsOnlyForTournaments,
         {&G::TEXAS_HOLDEM_MTT, &G::OMAHA_MTT, &G::OMAHA_HILO_MTT, &G::FIVE_CARD_DRAW_MTT,
          &G::FIVE_CARD_DRAW_JOKER_MTT, &G::ACE_TO_FIVE_LOWBALL_MTT, &G::DEUCE_TO_SEVEN_LOWBALL_MTT,
          &G::BADUGI_MTT, &G::HA_MTT, &G::HO_MTT}},
        {"antesTournament",
         GameTypeUtils::usesAntesOnlyForTournaments,
         {&G::SEVEN_CARD_STUD_MTT, &G::SEVEN_CARD_STUD_HILO_MTT, &G::RAZZ_MTT, &G::FIVE_CARD_STUD_MTT}},
        {"bothTournament",
         GameTypeUtils::usesAntesAndBlindsForTournaments,
         {&G::HORSE_MTT, &G::HOSE_MTT, &G::SHOE_MTT, &G::HAR_MTT, &G::RASH_MTT}},
    };
    for (const Set& set : sets) {
        // A null game belongs to no set and must not be dereferenced.
        EXPECT_FALSE(set.test(nullptr)) << set.name;
        for (const GameType* row : GameType::values()) {
            const bool member = std::find(set.members.begin(), set.members.end(), row) != set.members.end();
            EXPECT_EQ(set.test(row), member) << set.name << " " << row->getRealMoneyGameTypeId();
        }
    }
    // The forced-bet sets sort every poker game into exactly one kind, by
    // whether it is a tournament: the stakes of no poker game are lost.
    for (const GameType* row : GameType::values()) {
        // Each bool adds 0 or 1, so the sum counts the kinds that claim the game. OMAHA gives cash
        // 1 and tournament 0, HORSE_MTT gives 0 and 1, and BLACKJACK gives 0 and 0. A poker game
        // missing from the sets gives 0 twice, one in two cash sets gives 2, and both fail the
        // comparisons below.
        const int cash = GameTypeUtils::usesBlindsOnlyForCashGames(row) +
                         GameTypeUtils::usesAntesOnlyForCashGames(row) +
                         GameTypeUtils::usesAntesAndBlindsForCashGames(row);
        const int tournament = GameTypeUtils::usesBlindsOnlyForTournaments(row) +
                               GameTypeUtils::usesAntesOnlyForTournaments(row) +
                               GameTypeUtils::usesAntesAndBlindsForTournaments(row);
        EXPECT_EQ(cash, row->isPokerGame() && !row->isTournament()) << row->getRealMoneyGameTypeId();
        EXPECT_EQ(tournament, row->isPokerGame() && row->isTournament()) << row->getRealMoneyGameTypeId();
    }
}

TEST(GameTypeUtilsTest, GameAndLimitTextNeedsAKnownGameAndLimit) {
    // The overload for rows uses the list texts of both parts, "pl" and not "PotLim".
    EXPECT_EQ(GameTypeUtils::buildGameAndLimitTypeText(&G::OMAHA, &GameStakesType::POT_LIMIT),
              "pl " + G::OMAHA.getGameListName());
    EXPECT_EQ(GameTypeUtils::buildGameAndLimitTypeText(nullptr, &GameStakesType::LIMIT), std::nullopt);
    EXPECT_EQ(GameTypeUtils::buildGameAndLimitTypeText(&G::OMAHA, nullptr), std::nullopt);

    struct Case {
        Text id;
        Text letter;
        Result expected;
    };
    // The id must be a plain number: " 2" and "2.0" don't count as 2. "3" is well formed, but no
    // game has it.
    const Case cases[] = {
        {"2", "N", "nl " + holdem()},
        // The tournament twin is listed under the base game's name.
        {"22", "F", "Fixed " + holdem()},
        {"3", "N", std::nullopt},
        {"2", "X", std::nullopt},
        {"2", "", std::nullopt},
        {"two", "N", std::nullopt},
        {" 2", "N", std::nullopt},
        {"2.0", "N", std::nullopt},
        {std::nullopt, "N", std::nullopt},
        {"2", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameTypeUtils::buildGameAndLimitTypeText(c.id, c.letter), c.expected)
            << c.id.value_or("-") << "/" << c.letter.value_or("-");
    }
}

TEST(GameTypeUtilsTest, CashGameStakes) {
    struct Case {
        const char* what;
        // For letter F the text shows minBet/maxBet. For the other letters the ante, bring-in and
        // small blind that apply come before minBet, and maxBet is left out, though it must still
        // be well formed.
        Text letter, ante, bringIn, smallBlind, minBet, maxBet;
        // showLimit puts the limit's name in front, and displayText then picks "NoLim" over "nl".
        // forcedBets matters for letter F, where it adds the amounts in parentheses; with P the
        // ante is shown although the flag is false.
        bool showLimit, displayText, forcedBets;
        Result expected;
    };
    const std::nullopt_t no = std::nullopt;
    // With 0.25, 0.50, 1 and 2 for letter N, the amounts are joined as "$0.25/$0.50/$1/$2". The
    // slash before the min bet stays even without forced bets, which gives "pl/$2" with no space.
    // Cents are left out when they are zero: "2.00" gives $2, "1.999" gives $1.99. Zero or
    // negative forced bets are dropped, and a bring-in needs an ante. An empty string is
    // malformed, unlike "null".
    const Case cases[] = {
        {"no limit, display text", "N", no, no, "0.05", "0.10", no, true, true, false, "NoLim $0.05/$0.10"},
        {"no limit, list text", "N", no, no, "0.05", "0.10", no, true, false, false, "nl $0.05/$0.10"},
        {"no limit, no limit text", "N", no, no, "0.05", "0.10", no, false, false, false, " $0.05/$0.10"},
        {"limit ignores forced bets", "F", "0.01", "0.02", "0.05", "0.10", "2.00", false, false, false,
         " $0.10/$2"},
        {"limit with forced bets", "F", "0.01", "0.02", no, "0.10", "2.00", false, false, true,
         " $0.10/$2 ($0.01/$0.02/$0.10)"},
        {"limit with blind", "F", no, no, "0.05", "0.10", "0.20", true, true, true,
         "Fixed $0.10/$0.20 ($0.05/$0.10)"},
        {"ante, bring-in and blind", "N", "0.25", "0.50", "1", "2", no, true, true, true,
         "NoLim $0.25/$0.50/$1/$2"},
        {"bring-in without ante is not shown", "N", no, "0.50", "1", "2", no, true, true, true,
         "NoLim $1/$2"},
        {"ante without blind", "P", "0.25", no, no, "1", no, true, false, false, "pl $0.25/$1"},
        {"no ante, no blind", "P", no, no, no, "2.00", no, true, false, false, "pl/$2"},
        {"null counts as nothing", "N", "null", "null", "null", "0.50", "null", false, false, false,
         "/$0.50"},
        {"digits are cut, not rounded", "N", no, no, "0.999", "1.999", no, false, false, false,
         " $0.99/$1.99"},
        {"zero and negative forced bets", "N", "0", no, "-1", "2", no, false, false, false, "/$2"},
        {"max bet shown for limit only", "N", no, no, "1", "2", "4", false, false, false, " $1/$2"},
        {"unknown letter without limit text", "X", no, no, "1", "2", "4", false, false, false, " $1/$2"},
        {"absent letter without limit text", no, no, no, "1", "2", no, false, false, false, " $1/$2"},
        {"unknown letter with limit text", "X", no, no, "1", "2", no, true, true, false, no},
        {"malformed min bet", "N", no, no, "1", "2x", no, false, false, false, no},
        {"malformed unused max bet", "N", no, no, "1", "2", "abc", false, false, false, no},
        {"empty amount", "N", "", no, "1", "2", no, false, false, false, no},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameTypeUtils::buildCashGameStakes(c.letter, c.ante, c.bringIn, c.smallBlind, c.minBet,
                                                     c.maxBet, c.showLimit, c.displayText, c.forcedBets),
                  c.expected)
            << c.what;
    }
}

TEST(GameTypeUtilsTest, TournamentGameAndBuyIn) {
    struct Case {
        const char* what;
        // An absent flag counts as not set; only the exact text "true" makes a coupon.
        Text id, letter, buyIn, fee, flag;
        Result expected;
    };
    const std::nullopt_t no = std::nullopt;
    // Both amounts are cut to cents before the sum: 0.255 and 0.255 give 0.25 + 0.25 = 0.50, not
    // 0.51. A zero buy-in gives FREE even with a fee of 1. An unknown game or limit falls back to
    // "Tournament" and keeps the buy-in, where buildGameAndLimitTypeText gives nothing. A
    // malformed buy-in gives no text even with the coupon flag set.
    const Case cases[] = {
        {"buy-in plus fee", "22", "N", "10", "1", "false", "nl " + holdem() + " ($11)"},
        {"sum keeps its cents", "22", "F", "5", "0.50", no, "Fixed " + holdem() + " ($5.50)"},
        {"each amount cut before adding", "22", "F", "0.255", "0.255", no, "Fixed " + holdem() + " ($0.50)"},
        {"no fee", "22", "N", "10", no, no, "nl " + holdem() + " ($10)"},
        {"free when the buy-in is zero", "22", "N", "0", "1", "false", "nl " + holdem() + " (FREE)"},
        {"free when the buy-in is absent", "22", "N", "null", no, no, "nl " + holdem() + " (FREE)"},
        {"coupon whatever the buy-in", "22", "N", "10", "1", "true", "nl " + holdem() + " (COUPON)"},
        {"coupon flag is exact", "22", "N", "10", "1", "TRUE", "nl " + holdem() + " ($11)"},
        {"game of no row", "3", "N", "5", "0", no, "Tournament ($5)"},
        {"limit of no row", "22", "Z", "0", no, no, "Tournament (FREE)"},
        {"malformed buy-in", "22", "N", "ten", "1", "true", no},
        {"malformed fee", "22", "N", "10", "1,00", no, no},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameTypeUtils::buildTournamentGameTypeAndBuyIn(c.id, c.letter, c.buyIn, c.fee, c.flag),
                  c.expected)
            << c.what;
    }
}

TEST(GameTypeUtilsTest, BackgammonStakesKeepBothDecimals) {
    // A maximum of 5 gives "$5.00" here, where the cash-game text would read "$5". An absent
    // minimum is shown as $0.00 instead of being left out. A malformed minimum or an empty maximum
    // gives no text.
    const std::tuple<Text, Text, Result> cases[] = {
        {"0.5", "1", "$0.50/$1.00"},      {std::nullopt, "5", "$0.00/$5.00"},
        {"null", "2.999", "$0.00/$2.99"}, {"x", "1", std::nullopt},
        {"1", "", std::nullopt},
    };
    for (const auto& [min, max, expected] : cases) {
        EXPECT_EQ(GameTypeUtils::buildBackgammonStakes(min, max), expected)
            << min.value_or("-") << "/" << max.value_or("-");
    }
}
