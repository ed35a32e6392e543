/*
 * Pins down the exact texts that the poker message builders make for the movie, mostly as tables
 * of built and expected strings. The builders are called as static functions, so no panel or hub
 * is needed. Coded hands, such as "2,KING", are turned into words from the language records, and
 * lists of cards change their commas to bars. Many rows exist to fix how absent input is written,
 * which differs from one message to the next.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "gaming/client/game/GameType.h"
#include "gaming/client/game/poker/PokerCardMessages.h"
#include "gaming/client/game/poker/PokerTableState.h"
#include "gaming/client/messaging/Argument.h"

using namespace gaming::client;
using C = PokerCardMessages;

namespace {

// Stands for an absent text, which is not the same as an empty one: an absent hand description
// stays absent, while an empty one gives an empty text.
constexpr std::nullopt_t NO_TEXT = std::nullopt;

std::string handText(const char* coded) {
    // The opening bracket is there to show that buildHandText adds to the text it is given and
    // does not replace it.
    std::string out = "[";
    C::buildHandText(out, coded);
    return out;
}

}  // namespace

// The hand texts below are those the test program puts in its language file.
TEST(PokerHandTextTest, CodedHandsReadAsTheirResultAndCards) {
    // The first field picks the text and the next ones fill its gaps, so "3,KING,QUEEN" uses both
    // ranks. Ranks beyond the gaps are dropped: "1,ACE,KING,QUEEN" gives only "Ace high". In
    // "4,2-7" the second field is no rank, so the gap stays empty and "2-7" is added at the end,
    // which explains the two commas in a row.
    const std::pair<const char*, std::string> cases[] = {
        {"2,KING", "[A pair of Kings"},
        {"3,KING,QUEEN", "[Two pair, Kings and Queens"},
        {"1,ACE,KING,QUEEN", "[Ace high"},
        {"11", "[A royal flush"},
        // A lone code that is no result is shown as it came.
        {"99", "[99"},
        {"Split pot", "[Split pot"},
        {"", "["},
        // A free second field follows the result's text.
        {"33,2-7", "[A badugi, 2-7"},
        {"34,7", "[One card, 7"},
        {"4,2-7", "[Three of a kind, , 2-7"},
        // An unknown rank leaves its place empty.
        {"2,PRINCE", "[A pair of "},
        {"3,KING,", "[Two pair, Kings and "},
    };
    for (const auto& [coded, expected] : cases) EXPECT_EQ(handText(coded), expected) << coded;
    // An absent hand adds nothing, not even "null".
    std::string untouched = "x";
    C::buildHandText(untouched, NO_TEXT);
    EXPECT_EQ(untouched, "x");
}

// A lone "99" is passed through as it came, but with a second field the first must be a known
// result code, so "99,KING" throws.
TEST(PokerHandTextTest, AHandOfSeveralFieldsNeedsAResultCode) {
    for (const char* coded : {"99,KING", "x,KING,QUEEN", ",KING", "0,2-7"}) {
        EXPECT_THROW(handText(coded), std::runtime_error) << coded;
    }
    // The caret splits the hand into "2" and "99,ACE". The second part is the one that throws, and
    // the error passes through the message builder to the caller.
    EXPECT_THROW(C::getHandDescriptionMsg("As,Ks", "2^99,ACE", true, true), std::runtime_error);
}

// A caret parts the high hand from the low one. With both, the low hand follows in brackets after
// "Lo"; with only one, it stands alone and without that mark. A third part, as in "^11", is
// ignored.
TEST(PokerHandTextTest, HighAndLowHands) {
    const std::pair<C::Text, std::optional<std::string>> cases[] = {
        {"2,KING^34,7", "A pair of Kings - Lo (One card, 7)"},
        {"^34,7", "One card, 7"},
        {"2,KING^", "A pair of Kings"},
        {"2,KING", "A pair of Kings"},
        {"2,KING^34,7^11", "A pair of Kings - Lo (One card, 7)"},
        {"", ""},
        {NO_TEXT, NO_TEXT},
    };
    for (const auto& [coded, expected] : cases) EXPECT_EQ(C::buildHandDescription(coded), expected);
}

TEST(PokerCardMessagesTest, StudRoundsHaveTexts) {
    // The test's language records give the round texts R3 to R7.
    EXPECT_EQ(C::getCardsDealtTextForRound(ArgumentCodeEnum::THIRD_STREET), "R3");
    EXPECT_EQ(C::getCardsDealtTextForRound(ArgumentCodeEnum::FOURTH_STREET), "R4");
    EXPECT_EQ(C::getCardsDealtTextForRound(ArgumentCodeEnum::FIFTH_STREET), "R5");
    EXPECT_EQ(C::getCardsDealtTextForRound(ArgumentCodeEnum::SIXTH_STREET), "R6");
    EXPECT_EQ(C::getCardsDealtTextForRound(ArgumentCodeEnum::SEVENTH_STREET), "R7");
    // A code that is no dealing round gives no text, and neither does a missing code.
    EXPECT_EQ(C::getCardsDealtTextForRound(ArgumentCodeEnum::DATA), std::nullopt);
    EXPECT_EQ(C::getCardsDealtTextForRound(std::nullopt), std::nullopt);
}

TEST(PokerCardMessagesTest, DealingAndTheBoard) {
    PokerTableState holdem;
    holdem.gameType = &GameType::TEXAS_HOLDEM;
    PokerTableState mixed;
    mixed.gameType = &GameType::HORSE;
    // In a mixed game the game being played is held apart from the table's own type. The deal
    // message for this table ends in a bare comma, where the Hold'em table gets ",1".
    mixed.multiGameType = &GameType::RAZZ;
    // Absent input is written in three ways here: as "null" for the round text, as nothing for the
    // cards and as 0 for the number of drawing rounds. The community hand puts the number of cards
    // first, so "Ah,Kh,Qh" becomes "3,Ah|Kh|Qh", and an absent hand leaves "%%".
    const std::pair<std::string, std::string> cases[] = {
        {C::getCardsDealtMsg("R4", "2c,3d"), "game state cardsDealt %R4%|2c,3d"},
        {C::getCardsDealtMsg(NO_TEXT, NO_TEXT), "game state cardsDealt %null%|"},
        {C::getGameDealMsg(holdem, "1|3|4"), "game state stateGameDeal 1|3|4,1"},
        {C::getGameDealMsg(mixed, "1|3|4"), "game state stateGameDeal 1|3|4,"},
        {C::getGameDealMsg(mixed, NO_TEXT), "game state stateGameDeal ,"},
        {C::getDealOpponentCardsMsg("1,Xx,Xx"), "game state stateDealOpponentCards 1,Xx,Xx"},
        {C::getDealOpponentCardsMsg(NO_TEXT), "game state stateDealOpponentCards "},
        {C::getNumDrawingRoundsMsg("2"), "game state numDrawingRounds 2"},
        {C::getNumDrawingRoundsMsg(NO_TEXT), "game state numDrawingRounds 0"},
        {C::getCommunityHandMsg("Ah,Kh,Qh", "2,KING", 0),
         "game state stateCommunityHand 3,Ah|Kh|Qh,%A pair of Kings%,0"},
        {C::getCommunityHandMsg("Ah,Kh,Qh,Jh,Th", NO_TEXT, 7),
         "game state stateCommunityHand 5,Ah|Kh|Qh|Jh|Th,%%,7"},
    };
    for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

TEST(PokerCardMessagesTest, ShownMuckedDrawnAndHuntedCards) {
    // The two flags are written as 1 or 0 in the order they are passed. The last number of the
    // show-cards message is 0 unless given. When a draw has no cards text, the flags and the hand
    // are dropped as well, although "1,ACE" was passed. An absent hand reads "%null%" in a draw
    // but "%%" in the rabbit message.
    const std::pair<std::string, std::string> cases[] = {
        {C::getHandDescriptionMsg("As,Ks", "2,KING", true, false),
         "game state stateHandDescription As|Ks,1,0,%A pair of Kings%"},
        {C::getHandDescriptionMsg("As,Ks", NO_TEXT, false, true),
         "game state stateHandDescription As|Ks,0,1,%null%"},
        {C::getGamePlayerShowCardsMsg("3", "As,Ks"), "game state stateGamePlayerShowCards 3,As|Ks,0"},
        {C::getGamePlayerShowCardsMsg(NO_TEXT, "As", -2), "game state stateGamePlayerShowCards null,As,-2"},
        {C::getPlayerMucksMsg("5"), "game state statePlayerMucks 5"},
        {C::getGamePlayerDrawsMsg("2", "3", "4c,5d,6h", "1,ACE", true, false),
         "game state stateGamePlayerDraws 2,3,4c|5d|6h,1,0,%Ace high%"},
        {C::getGamePlayerDrawsMsg("2", "0", "", NO_TEXT, false, false),
         "game state stateGamePlayerDraws 2,0,,0,0,%null%"},
        {C::getGamePlayerDrawsMsg("2", NO_TEXT, NO_TEXT, "1,ACE", true, true),
         "game state stateGamePlayerDraws 2,null,,,"},
        {C::getGamePlayerRabbitMsg("4", "Jh,Qd", "Ah,Kh,Qh", "11"),
         "game state stateRabbit 4,Jh|Qd,Ah|Kh|Qh,%A royal flush%"},
        {C::getGamePlayerRabbitMsg(NO_TEXT, "Jh", "Ah", NO_TEXT), "game state stateRabbit null,Jh,Ah,%%"},
    };
    for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

TEST(PokerCardMessagesTest, Showdown) {
    // The number of winners is counted from the list of seats: "3|7" gives 2 and an absent list
    // gives 0. Hands are split at the bar first and then at the caret, so "2,KING|2,KING^34,7" is
    // one high hand for the first winner and a high and low hand for the second.
    const std::pair<std::string, std::string> cases[] = {
        {C::getGamePlayersWinMsg("1", "3|7", "50.00|60.00", "10.00|10.00", "2,KING|2,KING^34,7", "As,Ks,Qd",
                                 false, "h"),
         "game state stateGamePlayersWin 1,2,3|7,50.00|60.00,10.00|10.00,"
         "%A pair of Kings|A pair of Kings - Lo (One card, 7)%,As|Ks|Qd,0,h"},
        // A missing winner's hand in the list reads "null".
        {C::getGamePlayersWinMsg("1", "3|7", "1|2", "d", "11|", NO_TEXT, false, "n"),
         "game state stateGamePlayersWin 1,2,3|7,1|2,d,%A royal flush|null%,,0,n"},
        // Without hands the cards are left out too.
        {C::getGamePlayersWinMsg("1", "4", "5.00", "5.00", NO_TEXT, "As,Ks", true, NO_TEXT),
         "game state stateGamePlayersWin 1,1,4,5.00,5.00,%%,,1,"},
        {C::getGamePlayersWinMsg(NO_TEXT, NO_TEXT, NO_TEXT, NO_TEXT, NO_TEXT, NO_TEXT, false, "l"),
         "game state stateGamePlayersWin null,0,null,null,null,%%,,0,l"},
        {C::getGamePlayerShowWinPercentMsg("45", NO_TEXT),
         "game state stateGamePlayerShowWinPercent 45,null"},
    };
    for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);

    Argument first;
    first.setValue1("2");
    first.setValue2("Kd");
    // Has no second value, so that the message must write "null" in its place.
    Argument second;
    second.setValue1("5");
    // The pairs are strung together in list order with commas only. An empty list leaves the bare
    // prefix with its trailing space.
    EXPECT_EQ(C::getHighCardMsg({first, second}), "game state highCard 2,Kd,5,null");
    EXPECT_EQ(C::getHighCardMsg({}), "game state highCard ");
}
