// Tournament and sit-and-go listings, their entry texts and the tournament
// key.
#include <gtest/gtest.h>

#include "ListingFixtures.h"
#include "gaming/client/game/GameStakesType.h"
#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/GameTypeUtils.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/tournament/TournamentKeyData.h"
#include "gaming/client/utils/IllegalArgumentException.h"

using namespace gaming::client;
using namespace listings_test;

namespace {

// instance, server, number, name, private, buy-in, fee, -, flag, flag, -,
// flag, registered, -, seats, status, money, start, limit, delay, game type
Record tournamentRecord(std::string id = "2001") {
    // A record has 21 fields, counted from 0. The tests below overwrite some by index: 12 is the
    // number registered, 14 the seats, 15 the status and 19 the delay. Inserting a field here
    // would shift all of these.
    return {id,   "4", "77001", "Sunday",      "",  "10.00",          "1.00", "",  "N", "N", "", "N",
            "58", "",  "500",   "Registering", "R", "20261220180000", "N",    "0", "23"};
}

LobbyTableUtils::Rows parse(const std::vector<Record>& records, bool sitAndGo = false,
                            LobbyPanelQueries* lobby = nullptr) {
    auto rows = LobbyTableUtils::parseLobbyTournamentListing(lobby, listing(records), sitAndGo);
    // A plain EXPECT is used because gtest's ASSERT macros cannot return from a function that
    // gives back a value. With no result, the caller gets empty rows and fails on its own size
    // check.
    EXPECT_TRUE(rows);
    return rows.value_or(LobbyTableUtils::Rows{});
}

std::string statusText(const char* word) {
    // The marker keeps a missing status text from passing as an empty cell when the two are
    // compared.
    return GameStatusType::textFromKey(word).value_or("<none>");
}

}  // namespace

TEST(TournamentListing, KeyAndCells) {
    const auto rows = parse({tournamentRecord()});
    ASSERT_EQ(rows.size(), 1u);
    auto key = keyOf<TournamentKeyData>(rows[0]);
    ASSERT_TRUE(key);
    // The key's order is not the record's: the private flag comes before the name here, and the
    // empty private field is written as "null". The last two parts are the limit and the game
    // type.
    EXPECT_EQ(key->getKey(), "2001|4|77001|null|R|Sunday|N|23");
    EXPECT_TRUE(key->isTournament());
    EXPECT_EQ(key->getGameInstanceId(), 2001);
    EXPECT_EQ(key->getGameServerId(), 4);
    EXPECT_EQ(key->getGameNumber(), 77001);
    EXPECT_FALSE(key->isPrivateGame());
    EXPECT_FALSE(key->isPlayMoneyGame());
    EXPECT_EQ(key->getGameName(), "Sunday");
    EXPECT_EQ(key->getGameLimitType(), "N");
    EXPECT_EQ(key->getGameTypeId(), 23);
    EXPECT_TRUE(key->isRegisterable());
    EXPECT_FALSE(key->isRegisterDelay());

    // The game cell joins the limit text and the game type's list name with a space. The record's
    // "N" and 23 are what lead to these two constants.
    const std::string game =
        GameStakesType::NO_LIMIT.getGameListText() + " " + GameType::TEXAS_HOLDEM_MTT.getGameListName();
    // Derived cells: the start 20261220180000 is shown to the minute, 10.00 plus 1.00 gives "$11"
    // without decimals, and 58 registered for 500 seats gives "58/500".
    const std::vector<std::string> expected{
        "2026/12/20 18:00",       "Sunday", LobbyTableUtils::REAL_MONEY_TEXT(), game, "$11", "58/500",
        statusText("Registering")};
    EXPECT_EQ(cells(rows[0]), expected);

    // Sit-and-go grids have no start-time column.
    const auto sitAndGo = parse({tournamentRecord()}, true);
    // Dropping the first text moves each later cell one place to the left, so indexes taken from
    // one kind of grid do not fit the other.
    std::vector<std::string> withoutStart(expected.begin() + 1, expected.end());
    EXPECT_EQ(cells(sitAndGo[0]), withoutStart);
}

TEST(TournamentListing, RegistrationAndStatusCell) {
    // A tournament is registerable while its status is Registering and fewer are registered than
    // there are seats. With 10 against "010" the numbers are equal, so the flag is false, yet the
    // cell keeps the status text because the two texts differ. A delay of 300 on a tournament in
    // progress with a seat left sets the delayed flag.
    struct Case {
        std::string status, registered, seats, delay;
        bool registerable, delayed;
        std::string statusCell;
    } cases[] = {
        {"Registering", "10", "10", "0", false, false, LobbyTableUtils::FULL_TEXT()},
        {"Registering", "9", "10", "0", true, false, statusText("Registering")},
        {"Registering", "10", "010", "0", false, false, statusText("Registering")},
        {"In Progress", "9", "10", "300", false, true, statusText("In Progress")},
        {"In Progress", "10", "10", "", false, false, statusText("In Progress")},
        // A number that does not parse leaves both flags false.
        {"Registering", "x", "10", "300", false, false, statusText("Registering")},
        {"Registering", "9", "10", "soon", false, false, statusText("Registering")},
        {"No Such Status", "9", "10", "0", false, false, ""},
    };
    for (const Case& c : cases) {
        Record r = tournamentRecord();
        r[15] = c.status;
        r[12] = c.registered;
        r[14] = c.seats;
        r[19] = c.delay;
        const auto rows = parse({r});
        // The row is kept even for a status word that is not known; its cell is then empty. An
        // empty status, by contrast, drops the whole record.
        ASSERT_EQ(rows.size(), 1u);
        auto key = keyOf<TournamentKeyData>(rows[0]);
        EXPECT_EQ(key->isRegisterable(), c.registerable) << c.status << " " << c.registered << "/" << c.seats;
        EXPECT_EQ(key->isRegisterDelay(), c.delayed) << c.delay;
        // Status is column 7 for cell(), although it is the seventh text, index 6, in the list
        // that cells() returns.
        EXPECT_EQ(cell(rows[0], 7), c.statusCell) << c.status << " " << c.registered << "/" << c.seats;
    }
}

// Being among the player's games comes first: without it a registration alone sets none of the
// three flags. With it, a registered tournament is marked registered; otherwise the status decides
// between registering and playing.
TEST(TournamentListing, PlayerFlagsFromTheLobby) {
    struct Case {
        bool inMyGames, registered;
        std::string status;
        bool isRegistered, isRegistering, isPlaying;
    } cases[] = {
        {true, true, "Registering", true, false, false},
        {true, false, "Registering", false, true, false},
        {true, false, "In Progress", false, false, true},
        {false, true, "Registering", false, false, false},
    };
    for (const Case& c : cases) {
        FakeLobby lobby;
        // The fake lobby matches on the pair of instance id and tournament number, which are
        // fields 0 and 2 of the record.
        if (c.inMyGames) lobby.tournaments = {{2001, 77001}};
        if (c.registered) lobby.registered = {{2001, 77001}};
        Record r = tournamentRecord();
        r[15] = c.status;
        const auto rows = parse({r}, false, &lobby);
        auto key = keyOf<TournamentKeyData>(rows[0]);
        EXPECT_EQ(key->isRegistered(), c.isRegistered);
        EXPECT_EQ(key->isRegistering(), c.isRegistering);
        EXPECT_EQ(key->isPlaying(), c.isPlaying);
    }
    // Ids that do not parse ask the lobby nothing.
    FakeLobby lobby;
    lobby.tournaments = {{2001, 77001}};
    Record r = tournamentRecord("t2001");
    EXPECT_FALSE(keyOf<TournamentKeyData>(parse({r}, false, &lobby)[0])->isPlaying());
}

TEST(TournamentListing, ARecordWithoutStatusIsLeftOutAndTheOthersKept) {
    Record r = tournamentRecord("2002");
    // The bad record sits in the middle so that the test also shows parsing goes on after it.
    r[15] = "";
    const auto rows = LobbyTableUtils::parseLobbyTournamentListing(
        nullptr, listing({tournamentRecord("2001"), r, tournamentRecord("2003")}), false);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    // Five characters take in the separator, so an id that merely begins with 2001 would not
    // match.
    EXPECT_EQ((*rows)[0].key->getKey().substr(0, 5), "2001|");
    EXPECT_EQ((*rows)[1].key->getKey().substr(0, 5), "2003|");
    // A missing listing gives no result at all, while the listing on the next line gives a result
    // that holds no rows. Callers can tell the two apart.
    EXPECT_FALSE(LobbyTableUtils::parseLobbyTournamentListing(nullptr, std::nullopt, true));
    EXPECT_EQ(LobbyTableUtils::parseLobbyTournamentListing(nullptr, listingOfFields(21), true)->size(), 0u);
}

TEST(TournamentListing, EntryCell) {
    // The cell shows buy-in plus fee, so 5.25 and 0.25 give "$5.50". A sum of 0.999 is cut to
    // "$0.99", not rounded up. Missing amounts count as free, but text that is not a number gives
    // no cell. Entry is restricted when f9 is "Y" together with f8 or f11, and this wins over the
    // price, even a price of zero.
    struct Case {
        std::optional<std::string> buyIn, fee, f8, f9, f11;
        std::optional<std::string> expected;
    } cases[] = {
        {"10", "1", "N", "N", "N", "$11"},
        {"5.25", "0.25", {}, {}, {}, "$5.50"},
        {"0", "0", {}, {}, {}, LobbyTableUtils::FREE_TEXT()},
        {{}, {}, {}, {}, {}, LobbyTableUtils::FREE_TEXT()},
        {"0", "0.999", {}, {}, {}, "$0.99"},
        {"10", "1", "N", "Y", "Y", LobbyTableUtils::RESTRICTED_TEXT()},
        {"0", "0", "Y", "Y", "N", LobbyTableUtils::RESTRICTED_TEXT()},
        {"10", "1", "N", "Y", "N", "$11"},
        {"10", "1", "Y", "N", "Y", "$11"},
        {"ten", "1", {}, {}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The two "ignored" arguments take the places of record fields 7 and 10, and the expected
        // texts do not depend on them.
        EXPECT_EQ(LobbyTableUtils::processBuyInEntryFeeFieldsForTournament(c.buyIn, c.fee, "ignored", c.f8,
                                                                           c.f9, "ignored", c.f11),
                  c.expected)
            << c.buyIn.value_or("-") << " " << c.fee.value_or("-");
    }
}

TEST(TournamentDetails, BuyInEntryFeeText) {
    // The joining words come from the language texts, so the expected strings are put together
    // here instead of being written out in one language.
    const std::string andText = " " + LanguageMgr::text("00475") + " ";
    const std::string orText = " " + LanguageMgr::text("00577") + " ";
    const std::string meet = LobbyTableUtils::MEET_REQUIREMENTS_TEXT();
    const std::string coupon = LobbyTableUtils::COUPON_TEXT();
    const Decimal five = Decimal::valueOf(5);
    // The coupon word is added to "Gold Ticket" but not repeated after "Silver Coupon". When a
    // coupon can pay, the price comes first and "or" joins them; when eligibility is required on
    // top, the requirement comes first and "and" joins. With nothing to say there is no text,
    // which differs from a price of zero, shown as free.
    struct Case {
        std::optional<Decimal> amount;
        std::optional<std::string> desc;
        bool byCouponOnly, eligibility, eligibilityAsCoupon, couponPays;
        std::optional<std::string> expected;
    } cases[] = {
        {five, {}, false, false, false, false, "$5"},
        {Decimal::valueOf(550, 2), {}, false, false, false, false, "$5.50"},
        {Decimal::valueOf(0), {}, false, false, false, false, LobbyTableUtils::FREE_TEXT()},
        {{}, "Gold Ticket", false, false, false, false, "Gold Ticket " + coupon},
        {{}, "Silver Coupon", false, false, false, false, "Silver Coupon"},
        {{}, {}, false, false, false, false, std::nullopt},
        {five, "Gold Ticket", false, false, false, true, "$5" + orText + "Gold Ticket " + coupon},
        {five, "Gold Ticket", false, false, false, false, "$5" + andText + "Gold Ticket " + coupon},
        // Entry by coupon alone: the price is left out.
        {five, "Gold Ticket", true, false, false, true, "Gold Ticket " + coupon},
        {five, {}, false, true, true, false, "$5" + orText + meet},
        {five, {}, false, true, false, false, meet + andText + "$5"},
        {{}, {}, false, true, false, false, meet},
        {five, {}, true, true, true, false, meet},
        // Eligibility required on top of the coupon: "and", not "or".
        {five, "Gold Ticket", true, true, false, true, meet + andText + "Gold Ticket " + coupon},
    };
    for (const Case& c : cases) {
        // The last argument is true for all cases, so the table covers that setting alone.
        EXPECT_EQ(LobbyTableUtils::getBuyInEntryFeeText(c.amount, c.desc, c.byCouponOnly, c.eligibility,
                                                        c.eligibilityAsCoupon, c.couponPays, true),
                  c.expected)
            << c.expected.value_or("<none>");
    }
}

TEST(TournamentKey, NumbersReadUntilTheFirstThatFails) {
    // At least seven parts are needed: the six-part key leaves even the id at -1. A missing eighth
    // part costs the type and nothing else. When the server "x" fails, the id already read stays,
    // but the number, name and both flags keep their defaults although their parts are present.
    struct Case {
        std::string key;
        int64_t id, number;
        int32_t server, type;
        std::optional<std::string> name;
        bool privateGame, playMoney;
    } cases[] = {
        {"1|2|3|P|P|Cup|F|5", 1, 3, 2, 5, "Cup", true, true},
        {"1|2|3|null|R|Cup|F", 1, 3, 2, -1, "Cup", false, false},
        {"1|x|3|P|P|Cup|F|5", 1, -1, -1, -1, std::nullopt, false, false},
        {"1|2|3|P|P|Cup", -1, -1, -1, -1, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        TournamentKeyData key(c.key);
        // The kind of key does not depend on its contents: even a key too short to read is a
        // tournament's.
        EXPECT_TRUE(key.isTournament());
        EXPECT_EQ(key.getGameInstanceId(), c.id) << c.key;
        EXPECT_EQ(key.getGameServerId(), c.server) << c.key;
        EXPECT_EQ(key.getGameNumber(), c.number) << c.key;
        EXPECT_EQ(key.getGameTypeId(), c.type) << c.key;
        EXPECT_EQ(key.getGameName(), c.name) << c.key;
        EXPECT_EQ(key.isPrivateGame(), c.privateGame) << c.key;
        EXPECT_EQ(key.isPlayMoneyGame(), c.playMoney) << c.key;
    }
}
