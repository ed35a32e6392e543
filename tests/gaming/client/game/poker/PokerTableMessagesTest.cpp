#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gaming/client/game/poker/PokerCommandFormat.h"
#include "gaming/client/game/poker/PokerTableMessages.h"

using namespace gaming::client;
using M = PokerTableMessages;

namespace {

constexpr std::nullopt_t NONE = std::nullopt;

struct Case {
    std::string built;
    std::string expected;
};

void expectAll(const std::vector<Case>& cases) {
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].built, cases[i].expected) << "case " << i;
    }
}

}  // namespace

TEST(PokerTableMessagesTest, SeatCommandsWriteMissingSeatsAsNullAndFlagsAsOneOrZero) {
    expectAll({
        {M::getGamePlayerSittingOutMsg("4", true), "game state stateGamePlayerSittingOut 4,1"},
        {M::getGamePlayerSittingOutMsg(NONE, false), "game state stateGamePlayerSittingOut null,0"},
        {M::getGamePlayerReturnsMsg("2", NONE), "game state stateGamePlayerReturns 2,null"},
        {M::getGamePlayerQuitsMsg("5", true, false), "game state stateGamePlayerQuits 5,1,0"},
        {M::getGamePlayerQuitsMsg(NONE, false, true), "game state stateGamePlayerQuits null,0,1"},
        {M::getGameSeatReservedMsg("7"), "game state stateGameSeatReserved 7"},
        {M::getGameSeatUnreservedMsg(NONE), "game state stateGameSeatUnreserved null"},
        {M::getDisplayBuyInMsg("1"), "game state displayBuyIn 1"},
        {M::getBuyInUpdateMsg("10.00", "200.00"), "game state buyInUpdate 10.00,200.00"},
        {M::getBuyInUpdateMsg(NONE, NONE), "game state buyInUpdate null,0.00"},
        {M::getPlayerOwesBlindMsg(true), "game state statePlayerOwesBlind 1"},
        {M::getPlayerOwesBlindMsg(false), "game state statePlayerOwesBlind 0"},
        {M::getDeadSmallBlindMsg(NONE), "game state deadSmallBlind null"},
        {M::getSetSitOutAfterGameMsg(), "game state setSitOutAfterGame "},
        {M::getMorePlayersNeededMsg(), "game state stateMorePlayersNeeded"},
        {M::getMorePlayersNeededMsg("3"), "game state stateMorePlayersNeeded 3"},
        {M::getMorePlayersNeededMsg(NONE), "game state stateMorePlayersNeeded"},
        {M::getTransferOutMsg(), "game state transferOut"},
    });
}

TEST(PokerTableMessagesTest, ForcedBetsCarryFourFieldsInTheirOrder) {
    expectAll({
        {M::getGameSmallBlindMsg("1", "99.50", "0.50", "0.50"),
         "game state stateGameSmallBlind 1,99.50,0.50,0.50"},
        {M::getGameBigBlindMsg("2", "99.00", "1.00", NONE), "game state stateGameBigBlind 2,99.00,1.00,null"},
        {M::getGameInitialBlindMsg(NONE, NONE, NONE, NONE),
         "game state stateGameInitialBlind null,null,null,null"},
        {M::getGameReturnBlindMsg("3", "50.00", "1.00", "x"),
         "game state stateGameReturnBlind 3,50.00,1.00,x"},
        {M::getGamePlayerAnteMsg("4", "9.90", "0.10", "0.10"),
         "game state stateGamePlayerAnte 4,9.90,0.10,0.10"},
        {M::getGamePlayerBringInMsg("6", "8.00", "2.00", "y"),
         "game state stateGamePlayerBringIn 6,8.00,2.00,y"},
        {M::getGameRefuseBlindMsg("8"), "game state stateGameRefuseBlind 8"},
        {M::getGameAnteMsg(NONE), "game state stateGameAnte null"},
    });
}

TEST(PokerTableMessagesTest, BettingActionsKeepTheirFieldCountAndEncodings) {
    expectAll({
        {M::getGamePlayerBetsMsg("3", "5.00", "95.00", "20.00"),
         "game state stateGamePlayerBets 3,5.00,95.00,20.00"},
        // Calls carry the balance before the amount.
        {M::getGamePlayerCallsMsg("3", "95.00", "5.00", NONE),
         "game state stateGamePlayerCalls 3,95.00,5.00,null"},
        {M::getGamePlayerRaisesMsg("1", "10.00", "80.00", "20.00"),
         "game state stateGamePlayerRaises 1,10.00,80.00,20.00"},
        {M::getGamePlayerCompletesMsg("1", NONE, "80.00", "2.00"),
         "game state stateGamePlayerCompletes 1,null,80.00,2.00"},
        {M::getGamePlayerAllInMsg("2", "0.00", "40.00", "40.00", false),
         "game state stateGamePlayerAllIn 2,0.00,40.00,40.00,"},
        {M::getGamePlayerAllInMsg("2", "0.00", "40.00", NONE, true),
         "game state stateGamePlayerAllIn 2,0.00,40.00,null,1"},
        {M::getGamePlayerChecksMsg("9"), "game state stateGamePlayerChecks 9"},
        {M::getGamePlayerFoldsMsg("4", "As,Kd"), "game state stateGamePlayerFolds 4,As|Kd"},
        {M::getGamePlayerFoldsMsg("4", NONE), "game state stateGamePlayerFolds 4,"},
        {M::getGamePlayerFoldsMsg(NONE, ""), "game state stateGamePlayerFolds null,"},
        {M::getGameCurrentPlayerMsg("5", "BET", "15", "0.50", "1.00", "100.00", "2.00", true, false),
         "game state stateGameCurrentPlayer 5,BET,15,0.50,1.00,100.00,2.00,true,false"},
        {M::getGameCurrentPlayerMsg(NONE, NONE, NONE, NONE, NONE, NONE, NONE, false, true),
         "game state stateGameCurrentPlayer null,,null,,,,,false,true"},
        {M::getGameUpdateActionsMsg("CALL", NONE, "1.00", NONE, "x", true),
         "game state stateGameUpdateActions CALL,,1.00,,x,true"},
        {M::getGameUpdateActionsMsg(NONE, NONE, NONE, NONE, NONE, false),
         "game state stateGameUpdateActions ,,,,,false"},
    });
}

TEST(PokerTableMessagesTest, PotsMoneyAndTheFlowOfAHand) {
    expectAll({
        {M::getCurrentPotUpdateMsg({"30.00", "2.50"}), "game state stateCurrentPotUpdate 1,30.00,2,2.50"},
        {M::getCurrentPotUpdateMsg({"30.00", std::nullopt, "1.00"}),
         "game state stateCurrentPotUpdate 1,30.00,2,null,3,1.00"},
        {M::getCurrentPotUpdateMsg({}), "game state stateCurrentPotUpdate "},
        {M::getCurrentFinancesMsg("2.00", NONE, "12.50"), "game state stateCurrentFinances 2.00,null,12.50"},
        {M::getUpdateBalanceMsg("95.00", "3"), "game state stateUpdateBalance 95.00 3"},
        {M::getUpdateBalanceMsg(NONE, NONE), "game state stateUpdateBalance null null"},
        {M::getUpdateWalletMsg("1000.00"), "game state stateUpdateWallet 1000.00"},
        {M::getGameRoundFinishedMsg(""), "game state stateGameRoundFinished "},
        {M::getGameRoundFinishedMsg(NONE), "game state stateGameRoundFinished null"},
        {M::getNewGameMsg("123", "a", "b", "c"), "game state stateNewGame 123 a b c"},
        {M::getNewGameMsg("123", NONE, NONE, NONE), "game state stateNewGame 123   "},
        {M::getNewGameMsg(NONE, NONE, "c", NONE), "game state stateNewGame null  c "},
        {M::getGameStartingMsg("5"), "game state stateGameStarting 5"},
        {M::getEndOfGameMsg(), "game state stateEndOfGame"},
        {M::getGameCancelledMsg(NONE, NONE), "game state stateGameCancelled ,null"},
        {M::getGameCancelledMsg("a", "b"), "game state stateGameCancelled a,b"},
        {M::getUpdateDealerMsg("6", true), "game state stateUpdateDealerPosition 6 1"},
        {M::getUpdateDealerMsg(NONE, false), "game state stateUpdateDealerPosition null"},
    });
}

TEST(PokerTableMessagesTest, NoticesChatAndErrors) {
    expectAll({
        {M::getSetNumWatchersMsg("12"), "game state setNumWatchers 12"},
        {M::getSetNumWaitersMsg(NONE), "game state setNumWaiters null"},
        {M::getChatAllowedMsg(true), "game state setChatAllowed 1"},
        {M::getChatAllowedMsg(false), "game state setChatAllowed 0"},
        {M::getAdminWatchingMsg(true), "game state setAdminWatching 1"},
        {M::getAdminWatchingMsg(false), "game state setAdminWatching 0"},
        // Free text keeps its commas and blanks inside the "%" pair.
        {M::getChatMsg("bob", "hi, all  there", false), "game state stateChat bob,%hi, all  there%"},
        {M::getChatMsg("bob", "hi", true), "game state stateChat -1,%hi%"},
        {M::getChatMsg(NONE, NONE, true), "game state stateChat -1,%null%"},
        {M::getChatMsg(NONE, "", false), "game state stateChat null,%%"},
        {M::getTimeExtensionMsg("30", NONE), "game state timeExtension 30,null"},
        {M::getDefaultAccoladeMsg("1", "2"), "game state defaultAccolade 1,2"},
        {M::getGameErrorMsg("BET", "AMOUNT_TOO_LOW"), "game error BET AMOUNT_TOO_LOW"},
        {M::getGameErrorMsg(NONE, NONE), "game error null null"},
    });
}

TEST(PokerTableMessagesTest, WaitingList) {
    expectAll({
        {M::getShowWaitlistMsg(true, false), "game state showWaitlist true,false"},
        {M::getShowWaitlistMsg(false, true), "game state showWaitlist false,true"},
        {M::getWaitlistAddMsg("2", "5"), "game state stateWaitlistAdd 2 5"},
        {M::getWaitlistUpdateMsg(NONE, "5"), "game state stateWaitlistUpdate null 5"},
        {M::getWaitlistRemoveMsg(), "game state stateWaitlistRemove"},
        {M::getBooleanValue(true), "true"},
        {M::getBooleanValue(false), "false"},
    });
}

TEST(PokerCommandFormatTest, TextRewritingReplacesEveryOccurrence) {
    using F = PokerCommandFormat;
    // Touching separators each keep their place, so no field is lost.
    EXPECT_EQ(F::cardList("As,,Kd,"), "As||Kd|");
    EXPECT_EQ(F::cardList(std::nullopt), std::nullopt);
    EXPECT_EQ(F::freeText("two  blanks here"), "two##blanks#here");
    EXPECT_EQ(F::tagText(" fish "), "_fish_");
    EXPECT_EQ(F::encodeFileName("C:\\My Files\\bg.jpg"), "C:'My^Files'bg.jpg");
    EXPECT_EQ(F::encodeFileName("a/b c\\d"), "a'b^c'd");
    EXPECT_EQ(F::encodeFileName(std::nullopt), "");
    EXPECT_EQ(F::replaceEvery("aaa", "aa", "b"), "ba");
}
