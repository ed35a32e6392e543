// Backgammon and contact-table listings, and the tournament details lists:
// prizes, players and results, tables; and the start-time filter operators.
#include <gtest/gtest.h>

#include <QDateTime>
#include <functional>

#include "ListingFixtures.h"
#include "gaming/client/game/GameStakesType.h"
#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/GameTypeUtils.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/backgammon/BackgammonGameKeyData.h"
#include "gaming/client/lobby/contact/ContactGameKeyData.h"
#include "gaming/client/lobby/tournament/TournamentPlayersKeyData.h"
#include "gaming/client/lobby/tournament/TournamentTableListKeyData.h"
#include "gaming/client/utils/IllegalArgumentException.h"

using namespace gaming::client;
using namespace listings_test;

namespace {

// instance, server, -, player 1, score 1, player 2, score 2, real money,
// private, low stake, high stake, low rank, high rank, length, status
Record backgammonRecord(std::string id = "3001") {
    // The tests overwrite fields by index, so the order matters: 4 and 6 are the scores, 7 the
    // money flag, 9 and 10 the stakes, 11 and 12 the ranks, 13 the length and 14 the status. A
    // record must keep all 15 fields, because listing() puts no mark between records.
    return {id, "6", "", "Ann", "2", "Bob", "1", "TRUE", "false", "1.5", "3.00", "0", "0", "5", "Playing"};
}

}  // namespace

TEST(BackgammonListing, KeyAndCells) {
    FakeLobby lobby;
    // The id has to match the record's default "3001", or the fake lobby would answer that this
    // game is not being played.
    lobby.playing = {3001};
    auto rows = LobbyTableUtils::parseLobbyBackgammonListing(&lobby, listing({backgammonRecord()}));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    auto key = keyOf<BackgammonGameKeyData>((*rows)[0]);
    ASSERT_TRUE(key);
    // The key is instance, server, private and real money. The record's "TRUE" arrives here as
    // "true", so the parser ignores case and writes its own spelling.
    EXPECT_EQ(key->getKey(), "3001|6|false|true");
    EXPECT_FALSE(key->isPrivateGame());
    EXPECT_FALSE(key->isPlayMoneyGame());
    EXPECT_TRUE(key->isPlaying());
    // cells() starts at row position 1, so the first entry here is position 1. Stakes are
    // reformatted: "1.5" gains a digit and becomes $1.50, while "3.00" loses its cents and becomes
    // $3. Two ranks of 0 give the language text instead of a range.
    const std::vector<std::string> expected{"Ann",
                                            "Bob",
                                            "$1.50/$3",
                                            LobbyTableUtils::REAL_MONEY_TEXT(),
                                            LanguageMgr::text("00165"),
                                            "5",
                                            "2/1",
                                            GameStatusType::PLAYING.getText()};
    EXPECT_EQ(cells((*rows)[0]), expected);

    // Only "true" counts in the last two parts, and the money part never marks play money.
    struct KeyCase {
        std::string key;
        bool privateGame;
    };
    // Unlike the record's money field, a key part is compared exactly, so "True" is not private.
    // The last key has only three parts and is not private either, although its third part is
    // "true": the flag counts only in a key with all four parts.
    for (const KeyCase& c : {KeyCase{"1|2|true|false", true}, KeyCase{"1|2|True|0", false},
                             KeyCase{"1|2|false|true", false}, KeyCase{"1|2|true", false}}) {
        BackgammonGameKeyData key(c.key);
        EXPECT_EQ(key.isPrivateGame(), c.privateGame) << c.key;
        EXPECT_FALSE(key.isPlayMoneyGame()) << c.key;
    }
}

TEST(BackgammonListing, RanksMoneyAndScore) {
    struct Case {
        // These values replace fields 11, 12, 7, 4 and 6 of the standard record. A rank of 0 means
        // that side is open, so 0 and 1500 give "<=1500", and 1200 and 0 give ">=1200".
        std::string low, high, money, score1, score2;
        // One missing score resets both: "3" against "" shows "0/0", not "3/0". An empty money
        // field counts as play money.
        std::string ranks, moneyText, score;
    } cases[] = {
        {"0", "1500", "true", "2", "1", "<=1500", LobbyTableUtils::REAL_MONEY_TEXT(), "2/1"},
        {"1200", "0", "True", "", "1", ">=1200", LobbyTableUtils::REAL_MONEY_TEXT(), "0/0"},
        {"1200", "1500", "false", "3", "", "1200-1500", LobbyTableUtils::PLAY_MONEY_TEXT(), "0/0"},
        {"1200", "1500", "", "0", "0", "1200-1500", LobbyTableUtils::PLAY_MONEY_TEXT(), "0/0"},
    };
    for (const Case& c : cases) {
        Record r = backgammonRecord();
        r[11] = c.low;
        r[12] = c.high;
        r[7] = c.money;
        r[4] = c.score1;
        r[6] = c.score2;
        // No lobby is needed to parse: with a null one the rows still come out complete.
        auto rows = LobbyTableUtils::parseLobbyBackgammonListing(nullptr, listing({r}));
        ASSERT_EQ(rows->size(), 1u);
        EXPECT_EQ(cell((*rows)[0], 5), c.ranks);
        EXPECT_EQ(cell((*rows)[0], 4), c.moneyText) << c.money;
        EXPECT_EQ(cell((*rows)[0], 7), c.score);
        // The last two cases show the play-money text in cell 4, yet their keys still answer
        // false. Code that needs the kind of money for a backgammon row cannot get it from this
        // method.
        EXPECT_FALSE(keyOf<BackgammonGameKeyData>((*rows)[0])->isPlayMoneyGame());
    }
}

// A stake that is no number and a stake that is empty each drop their own record. The fixed record
// width lets the parser go on at the next one, so 3001 and 3004 survive around the two bad ones.
TEST(BackgammonListing, ARecordInErrorIsLeftOutAlone) {
    Record badStake = backgammonRecord("3002");
    badStake[9] = "cheap";
    Record noStake = backgammonRecord("3003");
    noStake[10] = "";
    auto rows = LobbyTableUtils::parseLobbyBackgammonListing(
        nullptr, listing({backgammonRecord("3001"), badStake, noStake, backgammonRecord("3004")}));
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].key->getKey(), "3001|6|false|true");
    EXPECT_EQ((*rows)[1].key->getKey(), "3004|6|false|true");
    // A missing listing gives no row list at all, which callers must tell apart from a list that
    // is empty.
    EXPECT_FALSE(LobbyTableUtils::parseLobbyBackgammonListing(nullptr, std::nullopt));
}

namespace {

// instance, server, game type, name, limit, ante, bring-in, small blind, min
// bet, max bet, tournament flag, buy-in, fee, private, -, -
Record contactRecord(std::string id, std::string server, std::string type) {
    // All 16 fields must be present for the next record to start in the right place. The tests
    // change 4 (limit), 8 and 9 (the bets), 13 (private) and 3 (name) by index.
    return {id,     server, type,    "Harbour", "N", "0", "0", "0.25",
            "0.50", "1.00", "false", "10",      "1", "",  "",  ""};
}

}  // namespace

// The ring and tournament records differ only in id and game type, so the type alone decides the
// kind of game and the kind of money shown. The tournament flag is "false" in both.
TEST(ContactTablesListing, KindsOfGame) {
    Record ring = contactRecord("11", "1", "1");
    Record tournament = contactRecord("12", "1", "23");
    Record backgammon = contactRecord("13", "1", "32");
    // For backgammon the two bet fields serve as the stakes. The word "null" is read as zero,
    // which gives "$1.50/$0.00" below.
    backgammon[8] = "1.5";
    backgammon[9] = "null";
    backgammon[13] = "P";
    auto rows = LobbyTableUtils::parseContactTablesListing(listing({ring, tournament, backgammon}));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);

    const std::string holdem =
        GameStakesType::NO_LIMIT.getGameListText() + " " + GameType::TEXAS_HOLDEM.getGameListName();
    // The ring game's stakes come from the small blind and the minimum bet, 0.25 and 0.50; the
    // maximum bet of 1.00 does not appear. The two spaces after the dash belong to the text.
    EXPECT_EQ(cells((*rows)[0]),
              (std::vector<std::string>{"Harbour", LobbyTableUtils::PLAY_MONEY_TEXT(),
                                        LobbyTableUtils::RING_GAME_TEXT(), holdem + " -  $0.25/$0.50"}));
    EXPECT_EQ(cells((*rows)[1]),
              (std::vector<std::string>{
                  "Harbour", LobbyTableUtils::REAL_MONEY_TEXT(), LobbyTableUtils::TOURNAMENT_TEXT(),
                  GameTypeUtils::buildTournamentGameTypeAndBuyIn("23", "N", "10", "1", "false").value()}));
    EXPECT_EQ(cells((*rows)[2]),
              (std::vector<std::string>{"Harbour", LobbyTableUtils::PLAY_MONEY_TEXT(),
                                        LobbyTableUtils::BACKGAMMON_TEXT(), "$1.50/$0.00"}));

    auto key = keyOf<ContactGameKeyData>((*rows)[2]);
    ASSERT_TRUE(key);
    // The parts are instance, server, private mark and game type. Here the mark is "P", not the
    // "true" that a backgammon key uses.
    EXPECT_EQ(key->getKey(), "13|1|P|32");
    EXPECT_EQ(key->getInstanceId(), "13");
    EXPECT_EQ(key->getGameServerId(), "1");
    EXPECT_EQ(key->getGameType(), &GameType::BACKGAMMON);
    EXPECT_TRUE(key->isPrivateGame());
    EXPECT_TRUE(key->isBackgammon());
    EXPECT_FALSE(key->isTournament());
    EXPECT_TRUE(keyOf<ContactGameKeyData>((*rows)[1])->isTournament());
    EXPECT_EQ(keyOf<ContactGameKeyData>((*rows)[1])->isPlayMoneyGame(), false);
}

// An instance of "0", an empty instance and a server of "0" each mean there is no game to show, so
// those records give no row and raise no error.
TEST(ContactTablesListing, RecordsWithoutAGameAreSkipped) {
    auto rows = LobbyTableUtils::parseContactTablesListing(
        listing({contactRecord("0", "1", "1"), contactRecord("", "1", "1"), contactRecord("14", "0", "1"),
                 contactRecord("15", "2", "2")}));
    ASSERT_EQ(rows->size(), 1u);
    // The empty private field is written into the key as the word "null", so the key keeps its
    // four parts.
    EXPECT_EQ((*rows)[0].key->getKey(), "15|2|null|2");
}

// A limit letter or an amount that cannot be read costs only the stakes text; the row stays. This
// differs from the backgammon listing, where a bad stake removes the whole record.
TEST(ContactTablesListing, StakesThatCannotBeBuiltShowEmpty) {
    Record badLimit = contactRecord("16", "1", "1");
    badLimit[4] = "Q";
    Record badAmount = contactRecord("17", "1", "1");
    badAmount[8] = "lots";
    auto rows = LobbyTableUtils::parseContactTablesListing(listing({badLimit, badAmount}));
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(cell((*rows)[0], 4), "");
    EXPECT_EQ(cell((*rows)[1], 4), "");
}

// One bad game type loses the whole listing, including the good record 15 read before it. An empty
// type fails in the same way as an unknown number or a word.
TEST(ContactTablesListing, GameTypeThatIsUnknownOrNoNumberEndsTheParse) {
    for (const std::string type : {"999", "holdem", ""}) {
        EXPECT_THROW(LobbyTableUtils::parseContactTablesListing(
                         listing({contactRecord("15", "2", "2"), contactRecord("16", "2", type)})),
                     IllegalArgumentException)
            << type;
    }
    // The key alone keeps what it read before a type that is no number.
    ContactGameKeyData key("20|3|P|soon");
    // The key's parts are read from left to right, so the instance and the private mark are
    // already set when "soon" fails as a type. The constructor does not throw, and the game type
    // stays null.
    EXPECT_EQ(key.getInstanceId(), "20");
    EXPECT_TRUE(key.isPrivateGame());
    EXPECT_EQ(key.getGameType(), nullptr);
    // With no game type to ask, the answer is false.
    EXPECT_FALSE(key.isPlayMoneyGame());
}

TEST(TournamentPrizeListing, PrizeTexts) {
    // A row is place, cash, seat and a second amount, separated by "^". An amount of "$0" or an
    // empty one is left out when there is something else to show: "2^$0^Seat^$25" gives "$25
    // (Seat)". Alone, "$0" is kept, as in "4^$0", while an empty amount gives a cell without a
    // value.
    struct Case {
        std::string row, place, prize;
    } cases[] = {
        {"1^$100^Seat^$50", "1", "$100 + $50 (Seat)"},
        {"1^$100^Seat^$0", "1", "$100 + Seat"},
        {"1^$100^Seat", "1", "$100 + Seat"},
        {"1^$100", "1", "$100"},
        {"2^$0^Seat", "2", "Seat"},
        {"2^$0^Seat^$25", "2", "$25 (Seat)"},
        {"2^^Seat^$25", "2", "$25 (Seat)"},
        {"3^$20", "3", "$20"},
        {"4^$0", "4", "$0"},
        {"5^", "5", "<none>"},
    };
    for (const Case& c : cases) {
        auto rows = LobbyTableUtils::parseTournamentPrizeListing(c.row);
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), 1u) << c.row;
        EXPECT_EQ((*rows)[0].key->getKey(), c.place);
        EXPECT_EQ(cells((*rows)[0]), (std::vector<std::string>{c.place, c.prize})) << c.row;
    }
}

TEST(TournamentPrizeListing, RowsEmptyRowsAndShortRows) {
    // Rows are separated by "#". The empty pieces between "##" and after the last "#" are passed
    // over, so this text gives two rows.
    auto rows = LobbyTableUtils::parseTournamentPrizeListing("1^$100##2^$50#");
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(cell((*rows)[1], 2), "$50");
    EXPECT_FALSE(LobbyTableUtils::parseTournamentPrizeListing(std::nullopt));
    // A row with a place but no "^" is an error for the whole list: the good first row is lost
    // too.
    EXPECT_THROW(LobbyTableUtils::parseTournamentPrizeListing("1^$100#2"), IllegalArgumentException);
}

TEST(TournamentPlayerListing, PlayersThenResults) {
    TournamentPlayerOrResultListData in1;
    in1.userNickname = "Ann";
    in1.table = 3;
    // The second argument is the number of decimals: 150000 with 2 is 1500.00, shown as "1500",
    // while 125050 is shown as "1250.50".
    in1.chips = Decimal::valueOf(150000, 2);
    TournamentPlayerOrResultListData in2;
    in2.userNickname = "Bob";
    in2.table = 4;
    in2.chips = Decimal::valueOf(125050, 2);

    // The table is left unset, as a finished player sits at none; the keys expected for these rows
    // are "0".
    auto result = [](int32_t place, std::optional<Decimal> winnings, std::optional<std::string> coupon) {
        TournamentPlayerOrResultListData r;
        r.userNickname = "P" + std::to_string(place);
        r.positionFinished = place;
        r.winnings = winnings;
        r.couponDescription = std::move(coupon);
        return r;
    };
    const std::vector<TournamentPlayerOrResultListData> players{in1, in2};
    const std::vector<TournamentPlayerOrResultListData> results{
        result(1, Decimal::valueOf(10000, 2), "Seat"), result(2, Decimal::valueOf(2550, 2), ""),
        result(3, std::nullopt, "Seat"), result(4, std::nullopt, std::nullopt)};

    const auto rows = LobbyTableUtils::parseTournamentPlayerListing(&players, &results);
    ASSERT_EQ(rows.size(), 6u);
    // Players come first, numbered by their order, and the numbers start again at 1 for the
    // results. Winnings carry a dollar sign but chips do not. An empty coupon adds no brackets,
    // and a result with neither winnings nor coupon shows an empty text.
    const std::vector<std::vector<std::string>> expected{{"1", "Ann", "1500"},       {"2", "Bob", "1250.50"},
                                                         {"1", "P1", "$100 (Seat)"}, {"2", "P2", "$25.50"},
                                                         {"3", "P3", "Seat"},        {"4", "P4", ""}};
    // A player's key is the table number, 3 for Ann and 4 for Bob.
    const std::vector<std::string> keys{"3", "4", "0", "0", "0", "0"};
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_TRUE(keyOf<TournamentPlayersKeyData>(rows[i]));
        EXPECT_EQ(rows[i].key->getKey(), keys[i]) << i;
        EXPECT_EQ(cells(rows[i]), expected[i]) << i;
    }
    // Either list may be null and then adds no rows. The result is a plain vector, so two null
    // lists give an empty one.
    EXPECT_TRUE(LobbyTableUtils::parseTournamentPlayerListing(nullptr, nullptr).empty());
    EXPECT_EQ(LobbyTableUtils::parseTournamentPlayerListing(nullptr, &results).size(), 4u);
}

TEST(TournamentTableListing, KeysAndStacks) {
    TournamentMTListData t;
    t.gameInstanceID = 9001;
    t.gameServerID = 7;
    t.name = "Table 1";
    t.numPlayers = 8;
    t.highStack = Decimal::valueOf(300000, 2);
    t.lowStack = Decimal::valueOf(50050, 2);
    const std::vector<TournamentMTListData> tables{t};
    // The game type is passed in for all the tables, and its name becomes the last part of each
    // key.
    const auto rows = LobbyTableUtils::parseTournamentTableListing(&tables, &GameType::TEXAS_HOLDEM_MTT);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(keyOf<TournamentTableListKeyData>(rows[0]));
    EXPECT_EQ(rows[0].key->getKey(), "9001|7|" + GameType::TEXAS_HOLDEM_MTT.getGameTypeName());
    // The cells are name, number of players, highest stack and lowest stack, with cents only where
    // they are not zero.
    EXPECT_EQ(cells(rows[0]), (std::vector<std::string>{"Table 1", "8", "3000", "500.50"}));
    EXPECT_TRUE(LobbyTableUtils::parseTournamentTableListing(nullptr, &GameType::TEXAS_HOLDEM_MTT).empty());
}

TEST(TournamentStartTime, OperatorsCountFromTheServerTime) {
    // Saturday 1 March 2008, 23:55:30 on this computer's clock.
    const QDateTime local(QDate(2008, 3, 1), QTime(23, 55, 30));
    // The moment is built from local time and the expected texts are local too, so the test does
    // not depend on the computer's time zone.
    const DateUtils::Date server{std::chrono::milliseconds(local.toMSecsSinceEpoch())};
    // Operators are recognised by their text in the loaded language, so the cases are built from
    // the same language entries.
    auto t = [](const char* key) { return LanguageMgr::text(key); };
    struct Case {
        // Seconds are cut off, not rounded: 23:55:30 plus 5 minutes is 00:00:30, shown as 00:00 of
        // the next day. The operators for a day, week or year end at 23:59 of their last day. Only
        // certain counts are known: "7" minutes, like the unknown word, gives the server time
        // unchanged.
        std::string op, expected;
    } cases[] = {
        {t("00166"), "2008/03/01 23:55"},         {"5 " + t("00167"), "2008/03/02 00:00"},
        {"10 " + t("00167"), "2008/03/02 00:05"}, {"45 " + t("00167"), "2008/03/02 00:40"},
        {t("00168"), "2008/03/02 00:55"},         {"12 " + t("00169"), "2008/03/02 11:55"},
        {t("00170"), "2008/03/01 23:59"},         {t("00171"), "2008/03/02 23:59"},
        {t("00172"), "2008/03/02 23:59"},         {t("00173"), "2008/12/31 23:59"},
        {t("00174"), "2018/12/31 23:59"},         {"7 " + t("00167"), "2008/03/01 23:55"},
        {"whenever", "2008/03/01 23:55"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LobbyTableUtils::getTournamentStartTimeFromOperator(c.op, server), c.expected) << c.op;
    }
    // Without an operator or without a server time there is no result, in contrast to an unknown
    // operator, which still gives a time.
    EXPECT_FALSE(LobbyTableUtils::getTournamentStartTimeFromOperator(std::nullopt, server));
    EXPECT_FALSE(LobbyTableUtils::getTournamentStartTimeFromOperator(t("00166"), std::nullopt));
}

// The days added run from 6 on Monday the 3rd, through 4 on the 5th, to 0 on Sunday the 9th.
// Sunday must not jump ahead to the 16th.
TEST(TournamentStartTime, ThisWeekEndsOnTheComingSunday) {
    auto t = [](const char* key) { return LanguageMgr::text(key); };
    // Monday 3 March and Sunday 9 March 2008 both lie in the week ending 9 March.
    for (int day : {3, 5, 9}) {
        const QDateTime local(QDate(2008, 3, day), QTime(10, 0));
        const DateUtils::Date server{std::chrono::milliseconds(local.toMSecsSinceEpoch())};
        EXPECT_EQ(LobbyTableUtils::getTournamentStartTimeFromOperator(t("00172"), server), "2008/03/09 23:59")
            << day;
    }
}

TEST(ListingCells, MissingFieldsShowAsNoneCells) {
    // parser, listing, row position that must be a none cell
    using Parse = std::function<std::optional<LobbyTableUtils::Rows>(const std::string&)>;
    // The four parsers take different arguments, so each is wrapped to take only the text. The
    // lobby arguments are null.
    const Parse ring = [](const std::string& t) {
        return LobbyTableUtils::parseLobbyRingGameListing(t, nullptr);
    };
    const Parse tournament = [](const std::string& t) {
        return LobbyTableUtils::parseLobbyTournamentListing(nullptr, t, false);
    };
    const Parse backgammon = [](const std::string& t) {
        return LobbyTableUtils::parseLobbyBackgammonListing(nullptr, t);
    };
    const Parse contact = [](const std::string& t) { return LobbyTableUtils::parseContactTablesListing(t); };

    Record ringRow{"1", "2", "", "",  "R", "0", "0", "0.25", "0.50",
                   "6", "9", "", "1", "1", "1", "N", "2",    "1"};
    // Besides empty fields this record holds "ten" and "tomorrow", which are neither a number nor
    // a date. The row must still come out, with cells lacking a value and not an error.
    Record tourney{"1", "2", "3",           "",  "",         "ten", "0", "",  "N", "N", "", "N", "1",
                   "",  "9", "Registering", "R", "tomorrow", "N",   "0", "23"};
    Record match = backgammonRecord();
    // Fields 13 and 14, the length and the status, become row positions 6 and 8.
    match[13] = "";
    match[14] = "";
    Record contactRow = contactRecord("15", "2", "2");
    contactRow[3] = "";

    struct Case {
        const char* what;
        Parse parse;
        std::string text;
        // Positions count as in cell(), where 1 is the first position that cells() lists.
        std::vector<size_t> noneCells;
    } cases[] = {
        {"ring name and waiting", ring, listing({ringRow}), {1, 6}},
        {"tournament start, name and entry", tournament, listing({tourney}), {1, 2, 5}},
        {"backgammon length and status", backgammon, listing({match}), {6, 8}},
        {"contact game name", contact, listing({contactRow}), {1}},
    };
    for (const Case& c : cases) {
        auto rows = c.parse(c.text);
        ASSERT_TRUE(rows) << c.what;
        ASSERT_EQ(rows->size(), 1u) << c.what;
        for (size_t p : c.noneCells) EXPECT_EQ(cell((*rows)[0], p), "<none>") << c.what << " column " << p;
    }
}
