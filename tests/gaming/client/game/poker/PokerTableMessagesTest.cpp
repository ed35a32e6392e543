/*
 * Holds tables of calls to PokerTableMessages beside the exact text each must give, grouped by
 * what happens at the table: seats, forced bets, betting, money, chat and the waiting list. The
 * main concern is how a missing value is written, since that differs between fields: "null",
 * "0.00", an empty field or no argument at all. The last test checks the text rewriting helpers of
 * PokerCommandFormat directly, without a command around them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gaming/client/game/poker/PokerCommandFormat.h"
#include "gaming/client/game/poker/PokerTableMessages.h"

using namespace gaming::client;
using M = PokerTableMessages;

namespace {

// A short name for std::nullopt, which converts to the optional parameters of the builders and
// keeps the tables readable.
constexpr std::nullopt_t NO_VALUE = std::nullopt;

// Both sides are plain strings, and the builders run while the list is being made. An exception
// from one of them therefore ends the test before any comparison.
struct Case {
    std::string built;
    std::string expected;
};

// Goes on after a mismatch, so one run reports all the wrong texts of a table. The number in the
// message is the position in the list counted from 0, and it shifts when a case is inserted above.
void expectAll(const std::vector<Case>& cases) {
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].built, cases[i].expected) << "case " << i;
    }
}

}  // namespace

// "null" for a missing seat is not the rule for all values: the second amount of buyInUpdate falls
// back to "0.00". Trailing blanks count too. setSitOutAfterGame ends with one, while
// stateMorePlayersNeeded has none and gives the same text for a missing number as for no argument.
TEST(PokerTableMessagesTest, SeatCommandsWriteMissingSeatsAsNullAndFlagsAsOneOrZero) {
    expectAll({
        {M::getGamePlayerSittingOutMsg("4", true), "game state stateGamePlayerSittingOut 4,1"},
        {M::getGamePlayerSittingOutMsg(NO_VALUE, false), "game state stateGamePlayerSittingOut null,0"},
        {M::getGamePlayerReturnsMsg("2", NO_VALUE), "game state stateGamePlayerReturns 2,null"},
        {M::getGamePlayerQuitsMsg("5", true, false), "game state stateGamePlayerQuits 5,1,0"},
        {M::getGamePlayerQuitsMsg(NO_VALUE, false, true), "game state stateGamePlayerQuits null,0,1"},
        {M::getGameSeatReservedMsg("7"), "game state stateGameSeatReserved 7"},
        {M::getGameSeatUnreservedMsg(NO_VALUE), "game state stateGameSeatUnreserved null"},
        {M::getDisplayBuyInMsg("1"), "game state displayBuyIn 1"},
        {M::getBuyInUpdateMsg("10.00", "200.00"), "game state buyInUpdate 10.00,200.00"},
        {M::getBuyInUpdateMsg(NO_VALUE, NO_VALUE), "game state buyInUpdate null,0.00"},
        {M::getPlayerOwesBlindMsg(true), "game state statePlayerOwesBlind 1"},
        {M::getPlayerOwesBlindMsg(false), "game state statePlayerOwesBlind 0"},
        {M::getDeadSmallBlindMsg(NO_VALUE), "game state deadSmallBlind null"},
        {M::getSetSitOutAfterGameMsg(), "game state setSitOutAfterGame "},
        {M::getMorePlayersNeededMsg(), "game state stateMorePlayersNeeded"},
        {M::getMorePlayersNeededMsg("3"), "game state stateMorePlayersNeeded 3"},
        {M::getMorePlayersNeededMsg(NO_VALUE), "game state stateMorePlayersNeeded"},
        {M::getTransferOutMsg(), "game state transferOut"},
    });
}

// Here each missing field becomes "null", so four fields are always written. The "x" and "y" are
// arbitrary, and show that the last value is passed on as it is without being read as an amount.
TEST(PokerTableMessagesTest, ForcedBetsCarryFourFieldsInTheirOrder) {
    expectAll({
        {M::getGameSmallBlindMsg("1", "99.50", "0.50", "0.50"),
         "game state stateGameSmallBlind 1,99.50,0.50,0.50"},
        {M::getGameBigBlindMsg("2", "99.00", "1.00", NO_VALUE),
         "game state stateGameBigBlind 2,99.00,1.00,null"},
        {M::getGameInitialBlindMsg(NO_VALUE, NO_VALUE, NO_VALUE, NO_VALUE),
         "game state stateGameInitialBlind null,null,null,null"},
        {M::getGameReturnBlindMsg("3", "50.00", "1.00", "x"),
         "game state stateGameReturnBlind 3,50.00,1.00,x"},
        {M::getGamePlayerAnteMsg("4", "9.90", "0.10", "0.10"),
         "game state stateGamePlayerAnte 4,9.90,0.10,0.10"},
        {M::getGamePlayerBringInMsg("6", "8.00", "2.00", "y"),
         "game state stateGamePlayerBringIn 6,8.00,2.00,y"},
        {M::getGameRefuseBlindMsg("8"), "game state stateGameRefuseBlind 8"},
        {M::getGameAnteMsg(NO_VALUE), "game state stateGameAnte null"},
    });
}

// The all-in flag is 1 or an empty field, never 0, so the text ends in a comma when it is false.
// Folded cards change from "As,Kd" to "As|Kd" to stay one field, and missing cards are empty, not
// "null". For the current player only the first and third fields fall back to "null"; the other
// values stay empty, and the two flags are written as true and false.
TEST(PokerTableMessagesTest, BettingActionsKeepTheirFieldCountAndEncodings) {
    expectAll({
        {M::getGamePlayerBetsMsg("3", "5.00", "95.00", "20.00"),
         "game state stateGamePlayerBets 3,5.00,95.00,20.00"},
        // Calls carry the balance before the amount.
        {M::getGamePlayerCallsMsg("3", "95.00", "5.00", NO_VALUE),
         "game state stateGamePlayerCalls 3,95.00,5.00,null"},
        {M::getGamePlayerRaisesMsg("1", "10.00", "80.00", "20.00"),
         "game state stateGamePlayerRaises 1,10.00,80.00,20.00"},
        {M::getGamePlayerCompletesMsg("1", NO_VALUE, "80.00", "2.00"),
         "game state stateGamePlayerCompletes 1,null,80.00,2.00"},
        {M::getGamePlayerAllInMsg("2", "0.00", "40.00", "40.00", false),
         "game state stateGamePlayerAllIn 2,0.00,40.00,40.00,"},
        {M::getGamePlayerAllInMsg("2", "0.00", "40.00", NO_VALUE, true),
         "game state stateGamePlayerAllIn 2,0.00,40.00,null,1"},
        {M::getGamePlayerChecksMsg("9"), "game state stateGamePlayerChecks 9"},
        {M::getGamePlayerFoldsMsg("4", "As,Kd"), "game state stateGamePlayerFolds 4,As|Kd"},
        {M::getGamePlayerFoldsMsg("4", NO_VALUE), "game state stateGamePlayerFolds 4,"},
        {M::getGamePlayerFoldsMsg(NO_VALUE, ""), "game state stateGamePlayerFolds null,"},
        {M::getGameCurrentPlayerMsg("5", "BET", "15", "0.50", "1.00", "100.00", "2.00", true, false),
         "game state stateGameCurrentPlayer 5,BET,15,0.50,1.00,100.00,2.00,true,false"},
        {M::getGameCurrentPlayerMsg(NO_VALUE, NO_VALUE, NO_VALUE, NO_VALUE, NO_VALUE, NO_VALUE, NO_VALUE,
                                    false, true),
         "game state stateGameCurrentPlayer null,,null,,,,,false,true"},
        {M::getGameUpdateActionsMsg("CALL", NO_VALUE, "1.00", NO_VALUE, "x", true),
         "game state stateGameUpdateActions CALL,,1.00,,x,true"},
        {M::getGameUpdateActionsMsg(NO_VALUE, NO_VALUE, NO_VALUE, NO_VALUE, NO_VALUE, false),
         "game state stateGameUpdateActions ,,,,,false"},
    });
}

// Pots are numbered from 1 by their place in the list, and a missing one keeps its number: with
// the second absent, the third is still written as 3. An empty round text differs from a missing
// one, which is "null". In stateNewGame only the first value becomes "null"; the others are left
// empty but keep their blanks, so "123" alone is followed by three. The dealer's second word is
// left out entirely when the flag is false.
TEST(PokerTableMessagesTest, PotsMoneyAndTheFlowOfAHand) {
    expectAll({
        {M::getCurrentPotUpdateMsg({"30.00", "2.50"}), "game state stateCurrentPotUpdate 1,30.00,2,2.50"},
        {M::getCurrentPotUpdateMsg({"30.00", std::nullopt, "1.00"}),
         "game state stateCurrentPotUpdate 1,30.00,2,null,3,1.00"},
        {M::getCurrentPotUpdateMsg({}), "game state stateCurrentPotUpdate "},
        {M::getCurrentFinancesMsg("2.00", NO_VALUE, "12.50"),
         "game state stateCurrentFinances 2.00,null,12.50"},
        {M::getUpdateBalanceMsg("95.00", "3"), "game state stateUpdateBalance 95.00 3"},
        {M::getUpdateBalanceMsg(NO_VALUE, NO_VALUE), "game state stateUpdateBalance null null"},
        {M::getUpdateWalletMsg("1000.00"), "game state stateUpdateWallet 1000.00"},
        {M::getGameRoundFinishedMsg(""), "game state stateGameRoundFinished "},
        {M::getGameRoundFinishedMsg(NO_VALUE), "game state stateGameRoundFinished null"},
        {M::getNewGameMsg("123", "a", "b", "c"), "game state stateNewGame 123 a b c"},
        {M::getNewGameMsg("123", NO_VALUE, NO_VALUE, NO_VALUE), "game state stateNewGame 123   "},
        {M::getNewGameMsg(NO_VALUE, NO_VALUE, "c", NO_VALUE), "game state stateNewGame null  c "},
        {M::getGameStartingMsg("5"), "game state stateGameStarting 5"},
        {M::getEndOfGameMsg(), "game state stateEndOfGame"},
        {M::getGameCancelledMsg(NO_VALUE, NO_VALUE), "game state stateGameCancelled ,null"},
        {M::getGameCancelledMsg("a", "b"), "game state stateGameCancelled a,b"},
        {M::getUpdateDealerMsg("6", true), "game state stateUpdateDealerPosition 6 1"},
        {M::getUpdateDealerMsg(NO_VALUE, false), "game state stateUpdateDealerPosition null"},
    });
}

// A true flag on a chat line puts -1 in the speaker's place, even when a name is given, as with
// "bob". A missing line is written as "null" between the "%" signs, an empty one as "%%". Errors
// start with "game error" instead of "game state" and separate their two words with a blank.
TEST(PokerTableMessagesTest, NoticesChatAndErrors) {
    expectAll({
        {M::getSetNumWatchersMsg("12"), "game state setNumWatchers 12"},
        {M::getSetNumWaitersMsg(NO_VALUE), "game state setNumWaiters null"},
        {M::getChatAllowedMsg(true), "game state setChatAllowed 1"},
        {M::getChatAllowedMsg(false), "game state setChatAllowed 0"},
        {M::getAdminWatchingMsg(true), "game state setAdminWatching 1"},
        {M::getAdminWatchingMsg(false), "game state setAdminWatching 0"},
        // Free text keeps its commas and blanks inside the "%" pair.
        {M::getChatMsg("bob", "hi, all  there", false), "game state stateChat bob,%hi, all  there%"},
        {M::getChatMsg("bob", "hi", true), "game state stateChat -1,%hi%"},
        {M::getChatMsg(NO_VALUE, NO_VALUE, true), "game state stateChat -1,%null%"},
        {M::getChatMsg(NO_VALUE, "", false), "game state stateChat null,%%"},
        // The speaker is the field before the first ",": his "%", "#" and blanks stay; a name
        // holding a "," leaves the line unnamed, never named "null".
        {M::getChatMsg("50%Club", "hi", false), "game state stateChat 50%Club,%hi%"},
        {M::getChatMsg("Big Ben #2", "hi", false), "game state stateChat Big Ben #2,%hi%"},
        {M::getChatMsg("bob,-1", "hi", false), "game state stateChat ,%hi%"},
        {M::getTimeExtensionMsg("30", NO_VALUE), "game state timeExtension 30,null"},
        {M::getDefaultAccoladeMsg("1", "2"), "game state defaultAccolade 1,2"},
        {M::getGameErrorMsg("BET", "AMOUNT_TOO_LOW"), "game error BET AMOUNT_TOO_LOW"},
        {M::getGameErrorMsg(NO_VALUE, NO_VALUE), "game error null null"},
    });
}

// The two flags of showWaitlist are the words true and false, as getBooleanValue gives them, not 1
// and 0 as in the chat and admin notices. They are joined by a comma, while the add and update
// texts separate their values with a blank.
TEST(PokerTableMessagesTest, WaitingList) {
    expectAll({
        {M::getShowWaitlistMsg(true, false), "game state showWaitlist true,false"},
        {M::getShowWaitlistMsg(false, true), "game state showWaitlist false,true"},
        {M::getWaitlistAddMsg("2", "5"), "game state stateWaitlistAdd 2 5"},
        {M::getWaitlistUpdateMsg(NO_VALUE, "5"), "game state stateWaitlistUpdate null 5"},
        {M::getWaitlistRemoveMsg(), "game state stateWaitlistRemove"},
        {M::getBooleanValue(true), "true"},
        {M::getBooleanValue(false), "false"},
    });
}

// The helpers take a row of the table of movie texts, so the same value may be treated differently
// for another text.
TEST(PokerCommandFormatTest, TextRewritingReplacesEveryOccurrence) {
    using F = PokerCommandFormat;
    // Touching separators each keep their place, so no field is lost.
    EXPECT_EQ(F::cardList(MovieTexts::TABLE_FIELDS, "As,,Kd,"), "As||Kd|");
    // A missing card list stays missing, so the builder that uses it decides what to write in its
    // place.
    EXPECT_EQ(F::cardList(MovieTexts::TABLE_FIELDS, std::nullopt), std::nullopt);
    // Blanks are replaced one for one and not merged, so the number of blanks in the text can
    // still be told.
    EXPECT_EQ(F::freeText(MovieTexts::TABLE_FIELDS, "two  blanks here"), "two##blanks#here");
    // Blanks at the ends are replaced as well, not trimmed. Note the order of arguments: the text
    // comes first here and the row second, unlike the other helpers.
    EXPECT_EQ(F::tagText(" fish ", MovieTexts::TABLE_TAG_CHANGED), "_fish_");
    // Both kinds of slash become "'" and a blank becomes "^", while the colon and the dot stay.
    // The next case mixes the two slashes, and the result no longer shows which one stood where.
    EXPECT_EQ(F::encodeFileName(MovieTexts::TABLE_FIELDS, "C:\\My Files\\bg.jpg"), "C:'My^Files'bg.jpg");
    EXPECT_EQ(F::encodeFileName(MovieTexts::TABLE_FIELDS, "a/b c\\d"), "a'b^c'd");
    // Unlike a card list, a missing file name comes back as an empty string.
    EXPECT_EQ(F::encodeFileName(MovieTexts::TABLE_FIELDS, std::nullopt), "");
    // Matches are taken from the left and do not overlap: the first two letters become "b" and the
    // third is left over, giving "ba" and not "ab".
    EXPECT_EQ(F::replaceEvery("aaa", "aa", "b"), "ba");
}
