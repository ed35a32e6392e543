// Ring-game listings: the record walk, the key text and its fields, each
// cell, the player's flags from the lobby, and the row colours and images.
#include <gtest/gtest.h>

#include "ListingFixtures.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/game/GameStakesType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/GameTypeUtils.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/RingGameKeyData.h"
#include "gaming/client/utils/NumberFormatException.h"

using namespace gaming::client;
using namespace listings_test;

namespace {

// instance, server, name, private, money, ante, bring-in, small blind, big
// blind, seated, seats, waiting, average pot, per flop, hands/hour, limit,
// game type, max bet
Record ringRecord(std::string id = "512") {
    // A valid record of 18 fields. The tests below overwrite single fields by index: 4 money, 8
    // big blind, 9 seated, 10 seats, 12 to 14 the pot, flop and hands figures, 15 limit, 16 game
    // type.
    return {id,  "3", "Table A", "",      "R",    "0",  "0", "0.25", "0.50",
            "6", "6", "2",       "12.50", "33.5", "61", "N", "2",    "1.00"};
}

// A missing result is recorded as a failure but replaced by an empty list, so the caller goes on
// to its own size check instead of reading an empty optional.
LobbyTableUtils::Rows parse(const std::string& text, LobbyPanelQueries* lobby = nullptr) {
    std::optional<LobbyTableUtils::Rows> rows = LobbyTableUtils::parseLobbyRingGameListing(text, lobby);
    EXPECT_TRUE(rows.has_value());
    return rows.value_or(LobbyTableUtils::Rows{});
}

}  // namespace

TEST(RingGameListing, OnlyWholeRecordsAreRead) {
    struct Case {
        // The count includes the leading "h", so the rows are (fields - 1) / 18 rounded down: 37
        // fields give 36 / 18 = 2 rows, and 54 still give 2.
        size_t fields;
        size_t rows;
    } cases[] = {{1, 0}, {18, 0}, {19, 1}, {36, 1}, {37, 2}, {54, 2}, {55, 3}};
    for (const Case& c : cases) {
        // Every record's first field is present and its seats are a number.
        std::string text = "h";
        for (size_t i = 1; i < c.fields; ++i) {
            // Position inside the record, with the leading field left out: field 11 gives 10, and
            // so does field 29 in the second record. That is the seats field, which must be a
            // number or the record would be dropped and the count spoiled.
            const size_t inRecord = (i - 1) % 18;
            text += "|" + (inRecord == 10 ? std::string("9") : "f" + std::to_string(i));
        }
        EXPECT_EQ(parse(text).size(), c.rows) << c.fields << " fields";
    }
    EXPECT_FALSE(LobbyTableUtils::parseLobbyRingGameListing(std::nullopt, nullptr).has_value());
}

TEST(RingGameListing, RecordWithEmptyFirstFieldIsSkippedAndTheNextStaysInStep) {
    // The skipped record must still use up its 18 fields; otherwise the second one would start in
    // the wrong place and its id would not read as 700.
    const auto rows = parse(listing({ringRecord(""), ringRecord("700")}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(keyOf<RingGameKeyData>(rows[0])->getGameInstanceId(), 700);
}

TEST(RingGameListing, KeyAndCellsOfOneRecord) {
    const auto rows = parse(listing({ringRecord()}));
    ASSERT_EQ(rows.size(), 1u);
    auto key = keyOf<RingGameKeyData>(rows[0]);
    ASSERT_TRUE(key);
    // The absent private flag is written into the key as the word null.
    EXPECT_EQ(key->getKey(), "512|3|null|R|N|2|0.50|Table A|6");
    EXPECT_EQ(key->getGameInstanceId(), 512);
    EXPECT_EQ(key->getGameServerId(), 3);
    EXPECT_FALSE(key->isPrivateGame());
    EXPECT_FALSE(key->isPlayMoneyGame());
    EXPECT_EQ(key->getGameLimitType(), "N");
    EXPECT_EQ(key->getGameTypeId(), 2);
    // The amount is given as an unscaled value and a scale: 50 with two decimals is 0.50, the big
    // blind.
    EXPECT_EQ(key->getMinBet(), Decimal::valueOf(50, 2));
    EXPECT_EQ(key->getGameName(), "Table A");
    EXPECT_EQ(key->getMaxPlayers(), 6);
    EXPECT_TRUE(key->isFullTable());
    EXPECT_FALSE(key->isTournament());

    // The cells are in column order. The stakes cell begins with a space, and the flop figure 33.5
    // is rounded up to 34.
    const std::vector<std::string> expected{
        "Table A",
        LobbyTableUtils::REAL_MONEY_TEXT(),
        GameStakesType::NO_LIMIT.getGameListText() + " " + GameType::TEXAS_HOLDEM.getGameListName(),
        " $0.25/$0.50",
        "6/6",
        "2",
        "$12.50",
        "34 %",
        "61"};
    EXPECT_EQ(cells(rows[0]), expected);
}

TEST(RingGameListing, MoneyAndFullTable) {
    // Real money needs a capital R at the start, so "r" and an empty field count as play money. A
    // table is full when the two counts are equal as numbers: "6" and "06" match, and a seated
    // count that is no number is never full.
    struct Case {
        std::string money, seated, seats;
        bool real, full;
    } cases[] = {
        {"R", "6", "6", true, true},    {"Real", "6", "06", true, true}, {"P", "x", "6", false, false},
        {"PM", "5", "6", false, false}, {"r", "6", "6", false, true},    {"", "", "6", false, false},
    };
    for (const Case& c : cases) {
        Record r = ringRecord();
        r[4] = c.money;
        r[9] = c.seated;
        r[10] = c.seats;
        const auto rows = parse(listing({r}));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(cell(rows[0], 2),
                  c.real ? LobbyTableUtils::REAL_MONEY_TEXT() : LobbyTableUtils::PLAY_MONEY_TEXT())
            << c.money;
        EXPECT_EQ(keyOf<RingGameKeyData>(rows[0])->isFullTable(), c.full) << c.seated << "/" << c.seats;
        // The cell repeats both texts as received, so "06" keeps its zero here even though it was
        // compared as 6.
        EXPECT_EQ(cell(rows[0], 5), c.seated + "/" + c.seats);
    }
}

TEST(RingGameListing, PotFlopAndHandsCells) {
    // The pot is cut to two decimals, not rounded, and loses them when they are zero: "1.999"
    // gives $1.99 and "12.00" gives $12. Flop and hands are rounded to whole numbers, halves
    // upwards: 33.49 gives 33 and 60.5 gives 61.
    struct Case {
        std::string pot, flop, hands;
        std::string potCell, flopCell, handsCell;
    } cases[] = {
        {"12.50", "33.5", "61", "$12.50", "34 %", "61"},
        {"12.00", "33.49", "60.5", "$12", "33 %", "61"},
        {"1.999", "0", "0.499", "$1.99", "0 %", "0"},
        // The first that does not parse leaves itself and the later ones at zero.
        {"12.5x", "40", "70", "$0", "0 %", "0"},
        {"10", "x", "70", "$10", "0 %", "0"},
        {"10", "40", "", "$10", "40 %", "0"},
    };
    for (const Case& c : cases) {
        Record r = ringRecord();
        r[12] = c.pot;
        r[13] = c.flop;
        r[14] = c.hands;
        const auto rows = parse(listing({r}));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(cell(rows[0], 7), c.potCell) << c.pot;
        EXPECT_EQ(cell(rows[0], 8), c.flopCell) << c.flop;
        EXPECT_EQ(cell(rows[0], 9), c.handsCell) << c.hands;
    }
}

TEST(RingGameListing, UnknownGameOrStakesGiveEmptyCells) {
    // The game cell needs both a known limit letter and a known type, while the stakes cell
    // depends on the blinds. One can therefore be empty while the other is filled, and the row is
    // kept either way.
    struct Case {
        std::string limit, type, bigBlind;
        bool gameEmpty, stakesEmpty;
    } cases[] = {
        {"N", "999", "0.50", true, false},
        {"N", "two", "0.50", true, false},
        // An unknown limit letter still gives the stakes of the non-limit layout.
        {"Q", "2", "0.50", true, false},
        {"N", "2", "lots", false, true},
    };
    for (const Case& c : cases) {
        Record r = ringRecord();
        r[15] = c.limit;
        r[16] = c.type;
        r[8] = c.bigBlind;
        const auto rows = parse(listing({r}));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(cell(rows[0], 3).empty(), c.gameEmpty) << c.limit << " " << c.type;
        EXPECT_EQ(cell(rows[0], 4).empty(), c.stakesEmpty) << c.limit << " " << c.bigBlind;
    }
}

TEST(RingGameListing, ARecordWhoseSeatsAreNoNumberIsLeftOutAndTheOthersKept) {
    for (const std::string seats : {"nine", ""}) {
        // The bad record stands between two good ones, so the test shows both that the earlier row
        // survives and that the later one is still read in step.
        Record bad = ringRecord("513");
        bad[10] = seats;
        const auto rows = LobbyTableUtils::parseLobbyRingGameListing(
            listing({ringRecord("511"), bad, ringRecord("514")}), nullptr);
        ASSERT_TRUE(rows) << seats;
        ASSERT_EQ(rows->size(), 2u) << seats;
        // The first four characters are the id and its separator, enough to tell which record the
        // row came from.
        EXPECT_EQ((*rows)[0].key->getKey().substr(0, 4), "511|");
        EXPECT_EQ((*rows)[1].key->getKey().substr(0, 4), "514|");
    }
}

TEST(RingGameListing, WaitingAndPlayingComeFromTheLobby) {
    FakeLobby lobby;
    lobby.waiting = {512};
    lobby.playing = {513};
    // The parser looks up each record's id in the lobby's two lists. The id "0x1" matches neither,
    // and its row is kept with both flags off.
    const auto rows = parse(listing({ringRecord("512"), ringRecord("513"), ringRecord("0x1")}), &lobby);
    ASSERT_EQ(rows.size(), 3u);
    struct Expect {
        bool waiting, playing;
    } expected[] = {{true, false}, {false, true}, {false, false}};
    for (size_t i = 0; i < rows.size(); ++i) {
        auto key = keyOf<RingGameKeyData>(rows[i]);
        EXPECT_EQ(key->isWaiting(), expected[i].waiting) << i;
        EXPECT_EQ(key->isPlaying(), expected[i].playing) << i;
    }
    // Without a lobby nobody is waiting or playing.
    for (const TableRow& row : parse(listing({ringRecord("512")}))) {
        EXPECT_FALSE(keyOf<RingGameKeyData>(row)->isWaiting());
    }
}

TEST(RingGameKey, PartsThatDoNotParseKeepTheirDefaults) {
    // Parts in order: id, server, private, money, limit, type, minimum bet, name, seats. Each is
    // read on its own, so a bad id does not stop the name from being set. Numbers that cannot be
    // read stay at -1 and the bet stays unset; a readable bet is cut to two decimals, 1.999 to
    // 1.99.
    struct Case {
        std::string key;
        int64_t id;
        int32_t server, type;
        std::optional<Decimal> minBet;
        std::optional<std::string> name;
        int32_t seats;
        bool privateGame, playMoney;
    } cases[] = {
        {"1|2|P|P|F|5|1.999|T|8", 1, 2, 5, Decimal::valueOf(199, 2), "T", 8, true, true},
        {"x|y|null|R|N|z|w|T|8", -1, -1, -1, std::nullopt, "T", 8, false, false},
        // Fewer than nine parts: only the text.
        {"1|2|P|P|F|5|1.00|T", -1, -1, -1, std::nullopt, std::nullopt, -1, false, false},
    };
    for (const Case& c : cases) {
        RingGameKeyData key(c.key);
        // The text is kept exactly as given, even when too few parts are present to fill any
        // field.
        EXPECT_EQ(key.getKey(), c.key);
        EXPECT_EQ(key.getGameInstanceId(), c.id) << c.key;
        EXPECT_EQ(key.getGameServerId(), c.server) << c.key;
        EXPECT_EQ(key.getGameTypeId(), c.type) << c.key;
        EXPECT_EQ(key.getMinBet(), c.minBet) << c.key;
        EXPECT_EQ(key.getGameName(), c.name) << c.key;
        EXPECT_EQ(key.getMaxPlayers(), c.seats) << c.key;
        EXPECT_EQ(key.isPrivateGame(), c.privateGame) << c.key;
        EXPECT_EQ(key.isPlayMoneyGame(), c.playMoney) << c.key;
    }
}

TEST(RingGameListing, RowsOutliveTheirListingInAnyOrder) {
    // Enough rows for their keys and cells to fill several of the parse's
    // slabs; a few rows are kept past the others (a selection, a grid still
    // showing them): moved out, copied, one changed, and dropped from the
    // last to the first, while only a key is kept of another. The last
    // row's cells are too large for a slab.
    auto nameOf = [](int n) {
        if (n == 699) return std::string(5000, 'n');
        return "Table " + std::to_string(n) + (n % 2 ? " with a name too long to sit inside its text" : "");
    };
    std::vector<Record> records;
    // Ids run from 1000, so id minus 1000 gives back the number that nameOf needs.
    for (int i = 0; i < 700; ++i) {
        Record r = ringRecord(std::to_string(1000 + i));
        r[2] = nameOf(i);
        records.push_back(r);
    }
    // A record whose key cannot be read, in the middle, is left out.
    records.insert(records.begin() + 350, ringRecord("bad"));
    // Index 350 is now the inserted record. As it is left out of the rows, row 350 is still the
    // table with id 1350.
    records[350][10] = "x";
    std::vector<TableRow> kept;
    std::shared_ptr<RingGameKeyData> keptKey;
    {
        auto rows = parse(listing(records));
        ASSERT_EQ(rows.size(), 700u);
        // These rows are moved out of the list, which is destroyed with all the others at the end
        // of this block. Everything read after that must be kept alive by the kept rows alone.
        for (size_t i : {0u, 1u, 299u, 350u, 699u}) kept.push_back(std::move(rows[i]));
        // A second copy of row 299, so that one of the two is dropped while the other is still to
        // be checked.
        kept.push_back(kept[2]);
        // Only the key of row 500 is held; its cells go with the list.
        keptKey = keyOf<RingGameKeyData>(rows[500]);
    }
    // The cells are set by an index from 0, while the cell helper counts columns from 1, so this
    // is column 1 below. Only the cell changes: the key must go on giving the old name.
    kept[1].cells.set(0, "Renamed");
    // The last kept row is the copy of row 299. A weak pointer does not own the key, so it can
    // show at the end that nothing holds on to it any longer.
    std::weak_ptr<TableKeyData> watched = kept.back().key;
    // In the order of the kept rows; 1299 appears twice because of the copy.
    const int ids[] = {1000, 1001, 1299, 1350, 1699, 1299};
    while (!kept.empty()) {
        // Rows are dropped from the back, so the index of each remaining row stays valid and still
        // matches its entry in ids.
        const size_t i = kept.size() - 1;
        const int n = ids[i] - 1000;
        auto key = keyOf<RingGameKeyData>(kept[i]);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->getGameInstanceId(), ids[i]);
        EXPECT_EQ(key->getGameName(), nameOf(n));
        EXPECT_EQ(key->getGameLimitType(), "N");
        EXPECT_EQ(cell(kept[i], 1), i == 1 ? "Renamed" : nameOf(n));
        EXPECT_EQ(cell(kept[i], 5), "6/6");
        EXPECT_EQ(cell(kept[i], 9), "61");
        kept.pop_back();
    }
    // The watched key must be gone once both rows of table 299 are dropped, although a key from
    // the same parse is still held.
    EXPECT_TRUE(watched.expired());
    // Read after every kept row is gone, so the key's name must not depend on any of them.
    EXPECT_EQ(keptKey->getGameName(), nameOf(500));
}

TEST(LobbyTableKey, NameAndLimitLetterAreSetApart) {
    const std::string longName = "A table whose name is longer than a short text";
    struct Case {
        // The sets are applied in order and the last one for a field wins. Setting one field must
        // leave the other untouched, whichever comes first and whether the new text is longer or
        // shorter. An empty text counts as set, while no value clears the field.
        std::vector<std::pair<char, std::optional<std::string>>> sets;  // 'n' name, 'l' limit
        std::optional<std::string> name, limit;
    } cases[] = {
        {{}, std::nullopt, std::nullopt},
        {{{'n', "Table A"}}, "Table A", std::nullopt},
        {{{'l', "N"}}, std::nullopt, "N"},
        {{{'n', "Table A"}, {'l', "N"}}, "Table A", "N"},
        {{{'l', "N"}, {'n', "Table A"}}, "Table A", "N"},
        {{{'l', "N"}, {'n', longName}, {'l', "PL"}}, longName, "PL"},
        {{{'n', longName}, {'l', "F"}, {'n', "B"}}, "B", "F"},
        {{{'n', ""}, {'l', ""}}, "", ""},
        {{{'n', "Table A"}, {'l', "N"}, {'n', std::nullopt}}, std::nullopt, "N"},
        {{{'n', "Table A"}, {'l', "N"}, {'l', std::nullopt}}, "Table A", std::nullopt},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        LobbyTableKeyData key("k");
        for (const auto& [field, value] : c.sets) {
            if (field == 'n') {
                key.setGameName(value);
            } else {
                key.setGameLimitType(value);
            }
        }
        EXPECT_EQ(key.getGameName(), c.name) << "case " << i;
        EXPECT_EQ(key.getGameLimitType(), c.limit) << "case " << i;
        // The view must agree with the text getter, including the difference between an empty
        // limit and none. The expected view points into the case's own string, which outlives the
        // comparison.
        EXPECT_EQ(key.gameLimitTypeView(), c.limit ? std::optional<std::string_view>(*c.limit) : std::nullopt)
            << "case " << i;
    }

    // A ring-game key given a new text reads both again.
    RingGameKeyData ring("1|2|P|P|F|5|1.00|Old|8");
    // Both new texts are longer than the ones they replace: "PL" for "F", and the long name for
    // "Old".
    ring.updateKey("1|2|P|P|PL|5|1.00|" + longName + "|8");
    EXPECT_EQ(ring.getGameName(), longName);
    EXPECT_EQ(ring.getGameLimitType(), "PL");
}

TEST(LobbyTableKey, ColoursAndImagesFollowTheFirstRuleThatFits) {
    // Four separate objects, so comparing pointers tells which image was chosen. They must be set
    // before the table of cases is built, because the table copies their values at that point.
    ImageMgr::STICKY_ICON = std::make_shared<QPixmap>(1, 1);
    ImageMgr::WAITING_ICON = std::make_shared<QPixmap>(1, 1);
    ImageMgr::PLAYING_ICON = std::make_shared<QPixmap>(1, 1);
    ImageMgr::PASSWORD_ICON = std::make_shared<QPixmap>(1, 1);

    // One bit per state, so a case can turn on several at once and show which of them wins.
    enum Flag {
        STICKY = 1,
        WAITING = 2,
        REGISTERED = 4,
        REGISTERING = 8,
        PLAYING = 16,
        PLAY_MONEY = 32,
        PRIVATE = 64
    };
    // Sticky beats all else and is the only state here with a background. Next come waiting,
    // registered and registering, which share one colour and image, then playing; play money and
    // private count last.
    struct Case {
        int flags;
        std::optional<QColor> background, foreground;
        ImageMgr::Image image;
    } cases[] = {
        {STICKY | WAITING | PLAYING | PRIVATE, FlashConstants::COLOR_PRETTY_BROWN,
         FlashConstants::COLOR_WHITE, ImageMgr::STICKY_ICON},
        {WAITING | PLAYING, std::nullopt, FlashConstants::COLOR_RED, ImageMgr::WAITING_ICON},
        {REGISTERED, std::nullopt, FlashConstants::COLOR_RED, ImageMgr::WAITING_ICON},
        {REGISTERING | PLAY_MONEY, std::nullopt, FlashConstants::COLOR_RED, ImageMgr::WAITING_ICON},
        {PLAYING | PLAY_MONEY | PRIVATE, std::nullopt, FlashConstants::COLOR_BLUE, ImageMgr::PLAYING_ICON},
        {PLAY_MONEY | PRIVATE, std::nullopt, FlashConstants::PLAY_GAMES(), ImageMgr::PASSWORD_ICON},
        {0, std::nullopt, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        LobbyTableKeyData key("k");
        key.setSticky(c.flags & STICKY);
        key.setWaiting(c.flags & WAITING);
        key.setRegistered(c.flags & REGISTERED);
        key.setRegistering(c.flags & REGISTERING);
        key.setPlaying(c.flags & PLAYING);
        key.setPlayMoneyGame(c.flags & PLAY_MONEY);
        key.setPrivateGame(c.flags & PRIVATE);
        // The flags are printed as their sum when a check fails: 112 is 16 + 32 + 64, the case of
        // playing, play money and private.
        EXPECT_EQ(key.getRowBackground(), c.background) << c.flags;
        EXPECT_EQ(key.getRowForeground(), c.foreground) << c.flags;
        // These images follow from the key's own flags, so no lobby is needed to find them.
        EXPECT_EQ(key.getRowImage(nullptr), c.image) << c.flags;
    }
}
