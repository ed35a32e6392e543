// The built-in stakes catalogue: the private ring-game and tournament levels
// and the quick-start levels, their texts, their records and their codes.
// The test language file names the limits "Fixed", "NoLim" and "PotLim", so
// the texts show that the limits' display texts were used.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/game/GameStakesMgr.h"
#include "gaming/client/utils/CurrencyUtils.h"

using namespace gaming::client;

namespace {

using Texts = std::vector<std::string>;

// A null pointer stands for "no amount" and becomes nullopt, so a table row can write nullptr and
// still be compared directly with the optional that a getter returns.
std::optional<Decimal> decimalOf(const char* text) {
    return text ? std::optional<Decimal>(CurrencyUtils::create(text)) : std::nullopt;
}

// Adds the dollar sign of the first amount only; the table entries carry the later ones
// themselves. "Fixed" with "0.10/$0.20" gives "Fixed $0.10/$0.20".
Texts prefixed(const std::string& prefix, const Texts& stakes) {
    Texts out;
    for (const auto& s : stakes) out.push_back(prefix + " $" + s);
    return out;
}

// Joins the parts in the order given and drops nothing, so comparing the result with a list checks
// order and duplicates as well as content.
Texts concat(std::initializer_list<Texts> parts) {
    Texts out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Minimum and maximum bet of the fixed-limit levels, lowest first. The leading dollar sign is
// missing because prefixed() adds it, and whole amounts have no fraction digits, since the lookup
// matches these texts character by character.
const Texts LIMIT_BETS = {"0.10/$0.20", "0.25/$0.50", "0.50/$1", "1/$2",   "2/$4",   "3/$6",
                          "5/$10",      "10/$20",     "15/$30",  "30/$60", "50/$100"};
// Small blind and minimum bet of each level. The same ten entries serve no-limit and pot-limit.
const Texts NO_LIMIT_BLINDS = {"0.05/$0.10", "0.10/$0.25", "0.25/$0.50", "0.50/$1", "1/$2",
                               "2/$4",       "5/$10",      "10/$20",     "25/$50",  "50/$100"};
// Ante, bring-in and minimum bet. Entry for entry the last amount equals the one in
// NO_LIMIT_BLINDS, so both tables describe the same ladder: the first entries both end in 0.10,
// the last ones in 100.
const Texts NO_LIMIT_ANTES = {"0.01/$0.02/$0.10", "0.02/$0.05/$0.25", "0.05/$0.10/$0.50", "0.10/$0.25/$1",
                              "0.25/$0.50/$2",    "0.50/$1/$4",       "1/$2/$10",         "2/$5/$20",
                              "5/$10/$50",        "10/$25/$100"};

// Constructing the manager is enough to fill the catalogue: the tests call no load step, and the
// null constructor argument does not matter for these lookups. Each test gets a fresh manager.
class GameStakesCatalogueTest : public ::testing::Test {
protected:
    GameStakesMgr mgr{nullptr};
};

TEST_F(GameStakesCatalogueTest, PrivateRingGameListsInLadderOrder) {
    // The order is fixed limit, no limit, pot limit, giving 11 + 10 + 10 = 31 entries. Reordering
    // the catalogue breaks this comparison even if no level is lost.
    const Texts blinds = concat({prefixed("Fixed", LIMIT_BETS), prefixed("NoLim", NO_LIMIT_BLINDS),
                                 prefixed("PotLim", NO_LIMIT_BLINDS)});
    // Fixed-limit texts are the same with antes as with blinds; only the no-limit and pot-limit
    // texts change their form.
    const Texts antes = concat({prefixed("Fixed", LIMIT_BETS), prefixed("NoLim", NO_LIMIT_ANTES),
                                prefixed("PotLim", NO_LIMIT_ANTES)});
    for (bool realMoney : {true, false}) {
        SCOPED_TRACE(realMoney ? "real money" : "play money");
        const Texts* b = mgr.getPrivateCashGameStakes(realMoney, false, true);
        const Texts* a = mgr.getPrivateCashGameStakes(realMoney, true, false);
        const Texts* ab = mgr.getPrivateCashGameStakes(realMoney, true, true);
        // Stops the test before the null pointers would be dereferenced below.
        ASSERT_TRUE(b && a && ab);
        EXPECT_EQ(*b, blinds);
        EXPECT_EQ(*a, antes);
        // Index 11 is the first no-limit entry after the 11 fixed ones, and index 30 is the last
        // pot-limit entry. With both flags the small blind goes in before the minimum bet:
        // 0.01/0.02/0.10 and 0.05/0.10 become 0.01/0.02/0.05/0.10.
        ASSERT_EQ(ab->size(), 31u);
        EXPECT_EQ((*ab)[11], "NoLim $0.01/$0.02/$0.05/$0.10");
        EXPECT_EQ((*ab)[30], "PotLim $10/$25/$50/$100");
        // With neither antes nor blinds there is no list at all, which is reported as null and not
        // as an empty list.
        EXPECT_EQ(mgr.getPrivateCashGameStakes(realMoney, false, false), nullptr);
    }
    // The lists are the manager's own: asking again hands out the same one.
    EXPECT_EQ(mgr.getPrivateCashGameStakes(true, false, true),
              mgr.getPrivateCashGameStakes(true, false, true));
}

TEST_F(GameStakesCatalogueTest, PrivateRingGameRecordsCopiedIntoTheRequest) {
    struct Case {
        bool realMoney, antes, blinds;
        const char* text;
        // "0.00" and nullptr mean different things: the first is an amount that is present and
        // zero, the second is no amount. A blinds level has a zero ante, while a no-limit level
        // has no maximum bet.
        const char *ante, *bringIn, *smallBlind, *minBet, *maxBet, *limit, *minBuyIn, *maxBuyIn, *code;
    };
    // In these rows the minimum buy-in is 10 minimum bets for fixed limit (3.00 gives 30.00) and
    // 20 for the others, whose maximum is 100 (2.00 gives 40.00 and 200.00). The fixed small blind
    // is not always half the minimum bet: 0.10 has 0.05, but 3.00 has 1.00. Fixed codes ignore the
    // flags, while the other codes follow the amounts in the text, written with two decimals.
    const Case cases[] = {
        {true, false, true, "Fixed $0.10/$0.20", "0.00", "0.00", "0.05", "0.10", "0.20", "F", "1.00", nullptr,
         "F-0.10-0.20"},
        {true, true, false, "Fixed $0.10/$0.20", "0.01", "0.02", "0.00", "0.10", "0.20", "F", "1.00", nullptr,
         "F-0.10-0.20"},
        {true, true, true, "Fixed $0.10/$0.20", "0.01", "0.02", "0.05", "0.10", "0.20", "F", "1.00", nullptr,
         "F-0.10-0.20"},
        {false, false, true, "Fixed $3/$6", "0.00", "0.00", "1.00", "3.00", "6.00", "F", "30.00", nullptr,
         "F-3.00-6.00"},
        {true, false, true, "NoLim $0.05/$0.10", "0.00", "0.00", "0.05", "0.10", nullptr, "N", "2.00",
         "10.00", "N-0.05-0.10"},
        {true, true, false, "NoLim $0.01/$0.02/$0.10", "0.01", "0.02", "0.00", "0.10", nullptr, "N", "2.00",
         "10.00", "N-0.01-0.02-0.10"},
        {true, true, true, "NoLim $0.01/$0.02/$0.05/$0.10", "0.01", "0.02", "0.05", "0.10", nullptr, "N",
         "2.00", "10.00", "N-0.01-0.02-0.05-0.10"},
        {false, false, true, "PotLim $50/$100", "0.00", "0.00", "50.00", "100.00", nullptr, "P", "2000.00",
         "10000.00", "P-50.00-100.00"},
        {true, true, false, "PotLim $0.25/$0.50/$2", "0.25", "0.50", "0.00", "2.00", nullptr, "P", "40.00",
         "200.00", "P-0.25-0.50-2.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PokerGameData target;
        target.setName(std::string("my table"));
        target.setMaxPlayers(6);
        target.setMaxBet(decimalOf("99.00"));  // overwritten by a level without one
        // Fixed-limit rows expect no maximum buy-in, so this value has to be cleared; no-limit and
        // pot-limit rows replace it with their own.
        target.setMaxBuyIn(decimalOf("99.00"));
        // The three flags choose the list and the text must then be found in it, so the flags have
        // to be the ones under which the text was offered.
        mgr.setCashGameDetailsFromStakes(std::string(c.text), c.realMoney, c.antes, c.blinds, &target);
        EXPECT_EQ(target.getAnte(), decimalOf(c.ante));
        EXPECT_EQ(target.getBringIn(), decimalOf(c.bringIn));
        EXPECT_EQ(target.getSmallBlind(), decimalOf(c.smallBlind));
        EXPECT_EQ(target.getMinBet(), decimalOf(c.minBet));
        EXPECT_EQ(target.getMaxBet(), decimalOf(c.maxBet));
        EXPECT_EQ(target.getGameLimitType(), std::optional<std::string>(c.limit));
        EXPECT_EQ(target.getMinBuyIn(), decimalOf(c.minBuyIn));
        EXPECT_EQ(target.getMaxBuyIn(), decimalOf(c.maxBuyIn));
        EXPECT_EQ(target.getStakes(), std::optional<std::string>(c.code));
        // The caller's own fields stay.
        EXPECT_EQ(target.getName(), std::optional<std::string>("my table"));
        EXPECT_EQ(target.getMaxPlayers(), 6);
    }
}

// Lookup is by exact text within the list the flags select. A miss is silent: nothing is returned
// or thrown, and the target keeps what it had.
TEST_F(GameStakesCatalogueTest, LookupsThatFindNoLevelChangeNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
        bool antes, blinds;
    };
    // The first row is a real level that exists only under the antes flag, so it shows that the
    // flags are not merely a hint. "Fixed $4/$8" belongs to the quick-start lists, which this
    // lookup must not search.
    const Case cases[] = {
        {"antes text under blinds flags", "NoLim $0.01/$0.02/$0.10", false, true},
        {"no list for neither flag", "Fixed $0.10/$0.20", false, false},
        {"case differs", "fixed $0.10/$0.20", false, true},
        {"untrimmed", "Fixed $0.10/$0.20 ", false, true},
        {"quick-start only level", "Fixed $4/$8", false, true},
        {"empty", "", false, true},
        {"none", std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PokerGameData target;
        // Presetting the fields reveals both an overwrite and a clearing. The limit type is left
        // unset instead, so that a partial copy would show up there.
        target.setMinBet(decimalOf("7.00"));
        target.setStakes(std::string("before"));
        mgr.setCashGameDetailsFromStakes(c.text, true, c.antes, c.blinds, &target);
        EXPECT_EQ(target.getMinBet(), decimalOf("7.00"));
        EXPECT_EQ(target.getStakes(), std::optional<std::string>("before"));
        EXPECT_FALSE(target.getGameLimitType());

        // The cash-game texts are no tournament texts either, so the same rows serve here; the
        // antes and blinds flags play no part in this lookup.
        TournamentGameData tournament;
        tournament.setBuyIn(decimalOf("7.00"));
        mgr.setTournamentDetailsFromStakes(c.text, true, &tournament);
        EXPECT_EQ(tournament.getBuyIn(), decimalOf("7.00"));
    }
    // Both texts name existing levels, so the lookups succeed and it is the null target that has
    // to be tolerated. There is nothing to compare: returning normally is the check.
    mgr.setCashGameDetailsFromStakes(std::string("Fixed $0.10/$0.20"), true, false, true, nullptr);
    mgr.setTournamentDetailsFromStakes(std::string("Fixed $2"), true, nullptr);
}

TEST_F(GameStakesCatalogueTest, TournamentBuyIns) {
    const Texts buyIns = {"2", "3", "5", "10", "25", "50", "100", "500", "1000"};
    // Nine buy-ins for each of three limits make 27 entries, in the same limit order as the ring
    // games.
    const Texts expected =
        concat({prefixed("Fixed", buyIns), prefixed("NoLim", buyIns), prefixed("PotLim", buyIns)});
    for (bool realMoney : {true, false}) {
        SCOPED_TRACE(realMoney ? "real money" : "play money");
        const Texts* list = mgr.getPrivateTournamentStakes(realMoney);
        ASSERT_TRUE(list);
        EXPECT_EQ(*list, expected);

        // The same record is filled twice, so the second lookup must replace both the buy-in and
        // the limit type left by the first.
        TournamentGameData t;
        mgr.setTournamentDetailsFromStakes(std::string("NoLim $500"), realMoney, &t);
        EXPECT_EQ(t.getBuyIn(), decimalOf("500.00"));
        EXPECT_EQ(t.getGameLimitType(), std::optional<std::string>("N"));
        mgr.setTournamentDetailsFromStakes(std::string("PotLim $2"), realMoney, &t);
        EXPECT_EQ(t.getBuyIn(), decimalOf("2.00"));
        EXPECT_EQ(t.getGameLimitType(), std::optional<std::string>("P"));

        // "500.00" is the same amount as "500" but not the same text, and texts are not parsed
        // into amounts for the lookup.
        TournamentGameData untouched;
        mgr.setTournamentDetailsFromStakes(std::string("NoLim $500.00"), realMoney, &untouched);
        EXPECT_FALSE(untouched.getBuyIn());
    }
}

TEST_F(GameStakesCatalogueTest, QuickStartListsBySeatCount) {
    struct Case {
        bool realMoney, antes, blinds;
        int32_t seats;
        size_t expected;  // 0: no list
    };
    // 27 is 11 fixed + 8 no-limit + 8 pot-limit levels, and 22 is 10 + 6 + 6 for two seats. Seat
    // counts are matched exactly and depend on the flags: blinds alone know 9, 6, 5 and 2, while
    // antes, with or without blinds, know 8, 6 and 2. Play money has no list for the seat counts
    // tried.
    const Case cases[] = {
        {true, false, true, 9, 27}, {true, false, true, 6, 27}, {true, false, true, 5, 27},
        {true, true, false, 8, 27}, {true, true, false, 6, 27}, {true, true, true, 8, 27},
        {true, true, true, 6, 27},  {true, false, true, 2, 22}, {true, true, false, 2, 22},
        {true, true, true, 2, 22},  {true, true, true, 9, 0},   {true, true, false, 5, 0},
        {true, false, true, 8, 0},  {false, false, true, 9, 0}, {false, false, true, 2, 0},
        {true, false, true, 0, 0},  {true, false, true, -1, 0}, {true, false, false, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.realMoney << c.antes << c.blinds << " seats " << c.seats);
        const Texts* list = mgr.getQuickStartStakes(c.realMoney, c.antes, c.blinds, c.seats);
        if (c.expected == 0) {
            EXPECT_EQ(list, nullptr);
        } else {
            ASSERT_TRUE(list);
            EXPECT_EQ(list->size(), c.expected);
        }
    }

    // Differs from LIMIT_BETS at two places though both have 11 entries: 0.10/0.20 is missing and
    // 4/8 is added. The two tables therefore cannot be merged.
    const Texts qsLimit = {"0.25/$0.50", "0.50/$1", "1/$2",   "2/$4",   "3/$6",   "4/$8",
                           "5/$10",      "10/$20",  "15/$30", "30/$60", "50/$100"};
    // NO_LIMIT_BLINDS without its first and last entries.
    const Texts qsNoLimit = {"0.10/$0.25", "0.25/$0.50", "0.50/$1", "1/$2",
                             "2/$4",       "5/$10",      "10/$20",  "25/$50"};
    // Dereferencing is possible because the loop above has already asserted that this list, and
    // the two-seat one below, exist; a null there ends the test.
    EXPECT_EQ(
        *mgr.getQuickStartStakes(true, false, true, 9),
        concat({prefixed("Fixed", qsLimit), prefixed("NoLim", qsNoLimit), prefixed("PotLim", qsNoLimit)}));
    // Dropping one entry here and two on the next line makes both heads-up ladders start at
    // 0.50/$1.
    const Texts huLimit(qsLimit.begin() + 1, qsLimit.end());
    const Texts huNoLimit(qsNoLimit.begin() + 2, qsNoLimit.end());
    EXPECT_EQ(
        *mgr.getQuickStartStakes(true, false, true, 2),
        concat({prefixed("Fixed", huLimit), prefixed("NoLim", huNoLimit), prefixed("PotLim", huNoLimit)}));
}

TEST_F(GameStakesCatalogueTest, QuickStartCodes) {
    struct Case {
        std::optional<std::string> text;
        bool antes, blinds;
        int32_t seats;
        const char* code;
    };
    // Codes write whole amounts with two decimals, so "$50/$100" becomes "50.00-100.00". A failed
    // lookup gives an empty string, so callers have to test for that rather than for a missing
    // value.
    const Case cases[] = {
        {"Fixed $0.25/$0.50", false, true, 9, "F-0.25-0.50"},
        {"Fixed $50/$100", true, true, 6, "F-50.00-100.00"},
        {"NoLim $0.10/$0.25", false, true, 9, "N-0.10-0.25"},
        {"PotLim $0.10/$0.25", false, true, 5, "P-0.10-0.25"},
        {"NoLim $0.02/$0.05/$0.25", true, false, 8, "N-0.02-0.05-0.25"},
        {"PotLim $0.02/$0.05/$0.10/$0.25", true, true, 6, "P-0.02-0.05-0.10-0.25"},
        {"Fixed $0.50/$1", true, false, 2, "F-0.50-1.00"},
        {"NoLim $0.50/$1", false, true, 2, "N-0.50-1.00"},
        // Heads-up tables start higher.
        {"Fixed $0.25/$0.50", false, true, 2, ""},
        {"NoLim $0.25/$0.50", false, true, 2, ""},
        // A blinds text under the antes flags, a seat count never filed, a
        // private-only level, an untrimmed text, nothing at all.
        {"NoLim $0.10/$0.25", true, false, 8, ""},
        {"Fixed $0.25/$0.50", false, true, 0, ""},
        {"Fixed $0.10/$0.20", false, true, 9, ""},
        {" Fixed $0.25/$0.50", false, true, 9, ""},
        {"", false, true, 9, ""},
        {std::nullopt, false, true, 9, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("<none>") + " seats " + std::to_string(c.seats));
        EXPECT_EQ(mgr.getStakesForQuickStartGameList(c.text, true, c.antes, c.blinds, c.seats), c.code);
    }
    // Quick start is real money only.
    EXPECT_EQ(mgr.getStakesForQuickStartGameList(std::string("Fixed $0.25/$0.50"), false, false, true, 9),
              "");
}

// The instance is shared by the whole process and is expected to be null at the start, so no test
// that runs earlier in the same process may call init.
TEST(GameStakesMgrInstanceTest, InitCreatesOneManager) {
    EXPECT_EQ(GameStakesMgr::getInstance(), nullptr);
    GameStakesMgr::init(nullptr);
    std::shared_ptr<GameStakesMgr> first = GameStakesMgr::getInstance();
    ASSERT_TRUE(first);
    // A second init must keep the existing manager, because holders of the first pointer would
    // otherwise work with a different object. The comparison below is of pointers, not contents.
    GameStakesMgr::init(nullptr);
    EXPECT_EQ(GameStakesMgr::getInstance(), first);
    // Built complete by init.
    ASSERT_TRUE(first->getPrivateTournamentStakes(true));
    EXPECT_EQ(first->getPrivateTournamentStakes(true)->size(), 27u);
}

}  // namespace
