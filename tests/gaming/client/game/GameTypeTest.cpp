/*
 * Compares the whole GameType table with a second copy of its data kept in ROWS, and checks the
 * lookups by id and by name. The first test reads each row through its getters and then finds it
 * again by its real-money id, its play-money id and its display name. The other tests try ids and
 * names that belong to no row, and pairs that are easy to mix up, such as a cash game and its _MTT
 * twin. A change to the table needs the same change in ROWS.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "gaming/client/game/GameType.h"
#include "gaming/client/lang/LanguageMgr.h"

using namespace gaming::client;

namespace {

// The expected data of one game, in the column order of ROWS. Both ids lie in one number space, so
// a number may appear only once over the two id columns.
struct Row {
    const GameType* type;
    int32_t realId;
    // One below realId in most rows, but not to be computed from it: CARIBBEAN_STUD has 17 and 14,
    // and ROULETTE has 80 and 81, the larger one for play money.
    int32_t playId;
    const char* nameKey;
    // Equal to nameKey except in the _MTT rows, which take the key of their base game:
    // TEXAS_HOLDEM_MTT has 00585 as its name and 00584 in lists.
    const char* listKey;
    int32_t seats;
    // 0 in the rows that are not poker games.
    int32_t cards;
    bool poker;
    // True for the _MTT rows and for TOURNAMENT, which is the one tournament that is not marked as
    // poker.
    bool tournament;
    bool discard;
    bool backs;
    // nullptr means that the getter must give an empty optional; the poker rows name no resource.
    const char* resource;
    // Missing only for TOURNAMENT, for which the getter must give an empty optional as well.
    const char* help;
};

// In the order of GameType::values(), which the first test checks by index. An _MTT twin follows
// directly after its base game.
const Row ROWS[] = {
    {&GameType::CARIBBEAN_STUD, 17, 14, "00588", "00588", 1, 0, false, false, false, false,
     "CARIBBEAN_RESOURCES", "url.caribbeanstud.help"},
    {&GameType::CASINO_HOLDEM, 28, 27, "00589", "00589", 1, 0, false, false, false, false, nullptr,
     "url.casinoholdem.help"},
    {&GameType::JACKS_OR_BETTER, 26, 19, "00852", "00852", 1, 0, false, false, false, false,
     "JACKS_OR_BETTER_RESOURCES", "url.videopoker.jacksorbetter.help"},
    {&GameType::JOKER_POKER, 21, 18, "00853", "00853", 1, 0, false, false, false, false,
     "JOKER_POKER_RESOURCES", "url.videopoker.jokerpoker.help"},
    {&GameType::DEUCES_WILD, 20, 13, "00854", "00854", 1, 0, false, false, false, false,
     "DEUCES_WILD_RESOURCES", "url.videopoker.deuceswild.help"},
    {&GameType::TOURNAMENT, 6, 5, "00148", "00148", 10, 0, false, true, false, false, nullptr, nullptr},
    {&GameType::BLACKJACK, 31, 30, "00571", "00571", 1, 0, false, false, false, false, "BLACKJACK_RESOURCES",
     "url.blackjack.help"},
    {&GameType::BACKGAMMON, 33, 32, "00241", "00241", 2, 0, false, false, false, false,
     "BACKGAMMON_RESOURCES", "url.backgammon.help"},
    {&GameType::TEXAS_HOLDEM, 2, 1, "00584", "00584", 10, 2, true, false, false, true, nullptr,
     "url.poker.help.holdem"},
    {&GameType::TEXAS_HOLDEM_MTT, 23, 22, "00585", "00584", 10, 2, true, true, false, true, nullptr,
     "url.poker.help.holdem"},
    {&GameType::OMAHA, 9, 8, "00586", "00586", 10, 4, true, false, false, true, nullptr,
     "url.poker.help.omaha"},
    {&GameType::OMAHA_MTT, 25, 24, "00587", "00586", 10, 4, true, true, false, true, nullptr,
     "url.poker.help.omaha"},
    {&GameType::OMAHA_HILO, 35, 34, "00591", "00591", 10, 4, true, false, false, true, nullptr,
     "url.poker.help.omahahilo"},
    {&GameType::OMAHA_HILO_MTT, 37, 36, "00592", "00591", 10, 4, true, true, false, true, nullptr,
     "url.poker.help.omahahilo"},
    {&GameType::SEVEN_CARD_STUD, 39, 38, "00593", "00593", 8, 7, true, false, false, false, nullptr,
     "url.poker.help.7stud"},
    {&GameType::SEVEN_CARD_STUD_MTT, 41, 40, "00594", "00593", 8, 7, true, true, false, false, nullptr,
     "url.poker.help.7stud"},
    {&GameType::SEVEN_CARD_STUD_HILO, 43, 42, "00595", "00595", 8, 7, true, false, false, false, nullptr,
     "url.poker.help.7studhilo"},
    {&GameType::SEVEN_CARD_STUD_HILO_MTT, 45, 44, "00596", "00595", 8, 7, true, true, false, false, nullptr,
     "url.poker.help.7studhilo"},
    {&GameType::RAZZ, 47, 46, "00597", "00597", 8, 7, true, false, false, false, nullptr,
     "url.poker.help.razz"},
    {&GameType::RAZZ_MTT, 49, 48, "00598", "00597", 8, 7, true, true, false, false, nullptr,
     "url.poker.help.razz"},
    {&GameType::FIVE_CARD_STUD, 51, 50, "00599", "00599", 8, 5, true, false, false, false, nullptr,
     "url.poker.help.5stud"},
    {&GameType::FIVE_CARD_STUD_MTT, 53, 52, "00600", "00599", 8, 5, true, true, false, false, nullptr,
     "url.poker.help.5stud"},
    {&GameType::FIVE_CARD_DRAW, 55, 54, "00601", "00601", 5, 5, true, false, true, true, nullptr,
     "url.poker.help.5draw"},
    {&GameType::FIVE_CARD_DRAW_MTT, 57, 56, "00602", "00601", 5, 5, true, true, true, true, nullptr,
     "url.poker.help.5draw"},
    {&GameType::FIVE_CARD_DRAW_JOKER, 59, 58, "00658", "00658", 5, 5, true, false, true, true, nullptr,
     "url.poker.help.5drawjoker"},
    {&GameType::FIVE_CARD_DRAW_JOKER_MTT, 61, 60, "00659", "00658", 5, 5, true, true, true, true, nullptr,
     "url.poker.help.5drawjoker"},
    {&GameType::ACE_TO_FIVE_LOWBALL, 63, 62, "00720", "00720", 5, 5, true, false, true, true, nullptr,
     "url.poker.help.a5lowball"},
    {&GameType::ACE_TO_FIVE_LOWBALL_MTT, 65, 64, "00721", "00720", 5, 5, true, true, true, true, nullptr,
     "url.poker.help.a5lowball"},
    {&GameType::DEUCE_TO_SEVEN_LOWBALL, 67, 66, "00722", "00722", 5, 5, true, false, true, true, nullptr,
     "url.poker.help.27lowball"},
    {&GameType::DEUCE_TO_SEVEN_LOWBALL_MTT, 69, 68, "00723", "00722", 5, 5, true, true, true, true, nullptr,
     "url.poker.help.27lowball"},
    {&GameType::BADUGI, 71, 70, "00724", "00724", 5, 4, true, false, true, true, nullptr,
     "url.poker.help.badugi"},
    {&GameType::BADUGI_MTT, 73, 72, "00725", "00724", 5, 4, true, true, true, true, nullptr,
     "url.poker.help.badugi"},
    {&GameType::HORSE, 75, 74, "00817", "00817", 8, 7, true, false, true, true, nullptr,
     "url.poker.help.horse"},
    {&GameType::HORSE_MTT, 77, 76, "00818", "00817", 8, 7, true, true, true, true, nullptr,
     "url.poker.help.horse"},
    {&GameType::ROULETTE, 80, 81, "00819", "00819", 1, 0, false, false, false, false, "ROULETTE_RESOURCES",
     "url.roulette.help"},
    {&GameType::HOSE, 83, 82, "00833", "00833", 8, 7, true, false, true, true, nullptr,
     "url.poker.help.hose"},
    {&GameType::HOSE_MTT, 85, 84, "00834", "00833", 8, 7, true, true, true, true, nullptr,
     "url.poker.help.hose"},
    {&GameType::SHOE, 87, 86, "00835", "00835", 8, 7, true, false, true, true, nullptr,
     "url.poker.help.shoe"},
    {&GameType::SHOE_MTT, 89, 88, "00836", "00835", 8, 7, true, true, true, true, nullptr,
     "url.poker.help.shoe"},
    {&GameType::HA, 91, 90, "00837", "00837", 10, 4, true, false, true, true, nullptr, "url.poker.help.ha"},
    {&GameType::HA_MTT, 93, 92, "00838", "00837", 10, 4, true, true, true, true, nullptr,
     "url.poker.help.ha"},
    {&GameType::HO, 95, 94, "00839", "00839", 10, 4, true, false, true, true, nullptr, "url.poker.help.ho"},
    {&GameType::HO_MTT, 97, 96, "00840", "00839", 10, 4, true, true, true, true, nullptr,
     "url.poker.help.ho"},
    {&GameType::HAR, 99, 98, "00841", "00841", 8, 7, true, false, true, true, nullptr, "url.poker.help.har"},
    {&GameType::HAR_MTT, 101, 100, "00842", "00841", 8, 7, true, true, true, true, nullptr,
     "url.poker.help.har"},
    {&GameType::RASH, 103, 102, "00843", "00843", 8, 7, true, false, true, true, nullptr,
     "url.poker.help.rash"},
    {&GameType::RASH_MTT, 105, 104, "00844", "00843", 8, 7, true, true, true, true, nullptr,
     "url.poker.help.rash"},
};

// A string_view must not be built from a null pointer, so null turns into nullopt here; the result
// then compares directly with the optional that the getters give.
std::optional<std::string_view> opt(const char* text) {
    return text ? std::optional<std::string_view>(text) : std::nullopt;
}

}  // namespace

TEST(GameTypeTest, EveryRowHoldsItsFieldsAndIsFoundByBothIdsAndItsName) {
    // Stops before the loop if the sizes differ, because the loop uses one index for both tables.
    ASSERT_EQ(GameType::values().size(), std::size(ROWS));
    std::set<std::string> names;
    for (size_t i = 0; i < std::size(ROWS); ++i) {
        const Row& r = ROWS[i];
        const GameType* t = r.type;
        SCOPED_TRACE(r.realId);
        EXPECT_EQ(GameType::values()[i], t) << "table order";
        EXPECT_EQ(t->getRealMoneyGameTypeId(), r.realId);
        EXPECT_EQ(t->getPlayMoneyGameTypeId(), r.playId);
        EXPECT_EQ(t->getMaxPlayers(), r.seats);
        EXPECT_EQ(t->getNumCards(), r.cards);
        EXPECT_EQ(t->isPokerGame(), r.poker);
        EXPECT_EQ(t->isTournament(), r.tournament);
        EXPECT_EQ(t->canDiscard(), r.discard);
        EXPECT_EQ(t->isShowCardBacksOnDeal(), r.backs);
        EXPECT_EQ(t->getRequiredResourceName(), opt(r.resource));
        EXPECT_EQ(t->getHelpPropertyName(), opt(r.help));
        EXPECT_EQ(t->getGameTypeName(), LanguageMgr::text(r.nameKey));
        EXPECT_EQ(t->getGameListName(), LanguageMgr::text(r.listKey));
        EXPECT_NE(t->getGameTypeName(), r.nameKey) << "language file lacks the name";

        EXPECT_EQ(GameType::fromID(r.realId), t);
        // fromID takes either kind of id; isRealMoneyGameTypeId below is what tells the two apart.
        EXPECT_EQ(GameType::fromID(r.playId), t);
        EXPECT_EQ(GameType::fromName(t->getGameTypeName()), t);
        EXPECT_TRUE(t->isRealMoneyGameTypeId(r.realId));
        EXPECT_FALSE(t->isRealMoneyGameTypeId(r.playId));
        names.insert(t->getGameTypeName());
    }
    // The set drops duplicates, so a smaller size means a repeated name, and fromName could then
    // find only one of the rows.
    EXPECT_EQ(names.size(), std::size(ROWS)) << "two rows share a display name";
}

TEST(GameTypeTest, LookupsOfNothingGiveNone) {
    // The first eleven are the gaps that ROWS leaves between 1 and 105; the rest lie outside that
    // range. A new game that takes one of these ids needs it removed from this list.
    for (int32_t id : {3, 4, 7, 10, 11, 12, 15, 16, 29, 78, 79, 0, -1, 106, 1000}) {
        EXPECT_EQ(GameType::fromID(id), nullptr) << id;
    }
    // A name must match a display name in full; "00584" is the key of such a text, not the text.
    for (const char* name : {"", "Texas", "texas hold'em", "00584"}) {
        EXPECT_EQ(GameType::fromName(name), nullptr) << name;
    }
}

TEST(GameTypeTest, TwinsAndOddIdsResolveToTheRightRow) {
    EXPECT_EQ(GameType::fromID(80), &GameType::ROULETTE);
    EXPECT_EQ(GameType::fromID(81), &GameType::ROULETTE);
    EXPECT_EQ(GameType::fromID(1), &GameType::TEXAS_HOLDEM);
    EXPECT_EQ(GameType::fromID(22), &GameType::TEXAS_HOLDEM_MTT);
    // The twin shares the base game's list name but not its display name.
    EXPECT_EQ(GameType::fromName(LanguageMgr::text("00584")), &GameType::TEXAS_HOLDEM);
    // A search by list name would fit both rows, so fromName has to go by the display name.
    EXPECT_EQ(GameType::TEXAS_HOLDEM_MTT.getGameListName(), GameType::TEXAS_HOLDEM.getGameListName());
    // A rule that takes the larger id of a pair for the real-money one would give the wrong answer
    // in both of these lines.
    EXPECT_TRUE(GameType::ROULETTE.isRealMoneyGameTypeId(80));
    EXPECT_FALSE(GameType::ROULETTE.isRealMoneyGameTypeId(81));
}
