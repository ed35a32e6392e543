/*
 * Turns the text of a tournament listing into a record and checks which listings are refused, how
 * prizes are worded, and how players and results are ordered. The parsing tests start from the
 * fixture's valid fields and join them into text; withField swaps a single field first, so an
 * acceptance or refusal can be pinned on that field. The ordering tests need no listing: they
 * build entries with player and sort them by the entries' own operator<. No state passes from one
 * test to another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "gaming/client/lobby/tournament/TournamentDetailsData.h"
#include "gaming/client/lobby/tournament/TournamentFixtures.h"
#include "gaming/client/lobby/tournament/TournamentPlayerOrResultListData.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/DateUtils.h"

using namespace gaming::client;
using tournament_test::detailFields;
using tournament_test::join;

namespace {

// The index counts from zero and is not checked, so it must lie within the fixture's fields. The
// work is done on a copy, which leaves the other fields valid and the next call unaffected.
std::optional<TournamentDetailsData> withField(size_t index, const std::string& value) {
    auto fields = detailFields();
    fields[index] = value;
    return TournamentDetailsData::getListData(join(fields));
}

TEST(TournamentDetails, FieldsReadByTheirTypes) {
    auto d = TournamentDetailsData::getListData(tournament_test::detailsText());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->getId(), 900);
    EXPECT_EQ(d->getGameServerID(), 3);
    EXPECT_EQ(d->getGameNumber(), 1);
    EXPECT_EQ(d->getTableGameTypeId(), 23);
    EXPECT_EQ(d->getName(), "Sunday");
    EXPECT_EQ(d->getBuyIn(), CurrencyUtils::create("10.99"));
    EXPECT_EQ(d->getBuyIn()->toString(), "10.99");
    EXPECT_EQ(d->getEntryFee(), CurrencyUtils::create("1.00"));
    EXPECT_FALSE(d->getEntryCouponDesc());
    EXPECT_FALSE(d->isCouponPaysEntry());
    EXPECT_TRUE(d->isNoDeregister());
    EXPECT_EQ(d->getGameLimitType(), "N");
    EXPECT_TRUE(d->isPasswordRequired());
    EXPECT_EQ(d->getNumRegistered(), 58);
    EXPECT_EQ(d->getMaxPlayers(), 500);
    EXPECT_EQ(d->getTournamentStatus(), "Registering");
    EXPECT_EQ(d->getPrizePool(), CurrencyUtils::create("150.00"));
    ASSERT_TRUE(d->getStartTime());
    // The date is written back as text, year first and down to the second, so the check covers
    // each part of it without building a date to compare with.
    EXPECT_EQ(DateUtils::convertForXML(*d->getStartTime()), "20261220180000");
    EXPECT_FALSE(d->getNextLevelStartTime());
    EXPECT_FALSE(d->getCurrentBreakStopTime()) << "an unreadable date is no date";
    // A count of minus one has to survive the parse as it is; it is neither refused as negative
    // nor raised to zero.
    EXPECT_EQ(d->getRebuys(), -1);
    EXPECT_EQ(d->getRebuyChips(), CurrencyUtils::create("1000"));
    EXPECT_FALSE(d->getAddonChips());
    EXPECT_TRUE(d->isRegistrationRequired());
    EXPECT_EQ(d->getLevelIncrement(), "10 Minutes");
    EXPECT_EQ(d->getLevelId(), 12);
    EXPECT_EQ(d->getRegisterDelay(), 0);
    EXPECT_EQ(d->getBreakFrequency(), 60);
    // The details text fills none of the three lists, so a record fresh from the parser starts
    // with them empty.
    EXPECT_TRUE(d->tables.empty() && d->players.empty() && d->results.empty());
}

TEST(TournamentDetails, RefusedListings) {
    auto fields = detailFields();
    // One field too few is refused here and one too many just below, so the number of fields must
    // match exactly.
    EXPECT_FALSE(TournamentDetailsData::getListData(join({fields.begin(), fields.end() - 1})));
    fields.push_back("x");
    EXPECT_FALSE(TournamentDetailsData::getListData(join(fields)));

    // Empty or unreadable numbers and empty flags refuse the listing.
    struct Case {
        size_t index;
        std::string value;
        bool accepted;
    };
    // Fields differ in how strict they are. For index 2 the largest 32-bit signed number,
    // 2147483647, is accepted, while 4294967296 is refused and not wrapped round to 0. An amount
    // such as index 7 may be empty or unreadable and the listing still stands.
    const Case cases[] = {
        {0, "", false},  {1, "x", false}, {2, "4294967296", false}, {18, "", false}, {49, "", false},
        {10, "", false}, {44, "", false}, {10, "yes", true},        {7, "", true},   {7, "abc", true},
        {27, "", true},  {5, "", true},   {2, "2147483647", true},
    };
    for (const Case& c : cases) {
        // Names the field and its value in a failure, since every case fails at the same line.
        SCOPED_TRACE(std::to_string(c.index) + "=" + c.value);
        auto d = withField(c.index, c.value);
        EXPECT_EQ(d.has_value(), c.accepted);
    }
    // Only "Y" is true.
    EXPECT_FALSE(withField(10, "yes")->isCouponPaysEntry());
    EXPECT_TRUE(withField(10, "Y")->isCouponPaysEntry());
    // An unreadable amount becomes a missing one, not zero, so a caller has to check for it before
    // use.
    EXPECT_FALSE(withField(7, "abc")->getBuyIn());
}

TEST(TournamentDetails, PrizeRows) {
    auto d = TournamentDetailsData::getListData(tournament_test::detailsText());
    ASSERT_TRUE(d);
    const auto prizes = d->getPrizes();
    ASSERT_EQ(prizes.size(), 3u) << "a row of one cell is not a prize";
    EXPECT_EQ(prizes[0].place, "1");
    EXPECT_EQ(prizes[0].prize, "$100.00 + $50.00 (Seat)");
    EXPECT_EQ(prizes[1].prize, "Seat");
    EXPECT_EQ(prizes[2].prize, "$25.00");
    // Cells are split at the caret: the place, the cash, a coupon and the coupon's worth. Without
    // a worth the coupon's name is added to the cash. In the next row the cash is $0 and drops
    // out, leaving the worth with the name in brackets.
    EXPECT_EQ(TournamentDetailsData::prizeOf("5^$10.00^Ticket")->prize, "$10.00 + Ticket");
    EXPECT_EQ(TournamentDetailsData::prizeOf("6^$0^Ticket^$8.00")->prize, "$8.00 (Ticket)");
}

// Place 0 stands for an entry without a finishing place, which is then ranked by its chips. The
// nickname may be missing, which the ordering has to cope with.
TournamentPlayerOrResultListData player(std::optional<std::string> nick, const char* chips, int place = 0) {
    TournamentPlayerOrResultListData p;
    p.userNickname = std::move(nick);
    p.chips = CurrencyUtils::create(chips);
    p.positionFinished = place;
    return p;
}

TEST(TournamentDetails, PlayerOrderIsTotal) {
    std::vector<TournamentPlayerOrResultListData> players{player("x", "500"), player("bob", "1500"),
                                                          player("Al", "1500")};
    // More chips come first, so x with 500 goes last although it was put in first; the two at 1500
    // are settled by nickname.
    std::sort(players.begin(), players.end());
    EXPECT_EQ(players[0].userNickname, "Al");
    EXPECT_EQ(players[1].userNickname, "bob");
    EXPECT_EQ(players[2].userNickname, "x");

    // Equal chips leave the finishing place to decide, and the lower place goes first.
    std::vector<TournamentPlayerOrResultListData> results{player("a", "0", 3), player("b", "0", 1)};
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results[0].positionFinished, 1);

    // Missing nicknames among equal chips: the order must stay a strict weak
    // ordering (irreflexive, transitive, incomparability transitive).
    std::vector<TournamentPlayerOrResultListData> all{
        player(std::nullopt, "100"), player("b", "100"), player("A", "100"),
        player(std::nullopt, "100"), player("a", "100"), player("c", "100"),
        player(std::nullopt, "90"),  player("z", "0", 2)};
    // All triples of the eight entries are tried, 512 in all. std::sort has undefined behaviour
    // when the comparison breaks these rules, so they are checked before it is used on this list.
    for (const auto& a : all) {
        EXPECT_FALSE(a < a);
        for (const auto& b : all) {
            if (a < b) EXPECT_FALSE(b < a);
            for (const auto& c : all) {
                if (a < b && b < c) EXPECT_TRUE(a < c);
                // Neither before the other counts as equal. The two unnamed players at 100 chips
                // are such a pair, and whatever equals one of them must equal the other.
                const bool abEq = !(a < b) && !(b < a);
                const bool bcEq = !(b < c) && !(c < b);
                if (abEq && bcEq) EXPECT_TRUE(!(a < c) && !(c < a));
            }
        }
    }
    // Every shuffle sorts to the same order.
    std::sort(all.begin(), all.end());
    // The fixed seed makes a failing shuffle repeatable.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        auto shuffled = all;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        std::sort(shuffled.begin(), shuffled.end());
        // Only nicknames are compared, so the two unnamed players at 100 chips may change places
        // without failing the test.
        for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(shuffled[i].userNickname, all[i].userNickname);
    }
    // The sorted list begins with the finished player, although he has no chips. The named players
    // at 100 follow, then the two unnamed at 100, and the unnamed one at 90 is last. That puts an
    // unnamed player at index 6 of the eight.
    EXPECT_EQ(all.front().positionFinished, 2);
    EXPECT_FALSE(all[all.size() - 2].userNickname) << "no nickname follows the named at equal chips";
    EXPECT_EQ(all.back().chips, CurrencyUtils::create("90"));
}

}  // namespace
