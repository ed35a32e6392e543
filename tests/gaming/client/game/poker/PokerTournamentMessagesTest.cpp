/*
 * Checks the text commands PokerTournamentMessages builds for a table, which all start with "game
 * state" and a command name. Each test lists built commands beside the expected text and compares
 * the pairs in one loop. Separators and the form of a missing value differ from command to
 * command: a gap may be empty, the word null or a 0. The status words expected in the level
 * command come from the language records that main() appends, not from the arguments as given.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "PokerTestSupport.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/poker/PokerTableState.h"
#include "gaming/client/game/poker/PokerTournamentMessages.h"

using namespace gaming::client;
using T = PokerTournamentMessages;

namespace {

using pokertest::NONE;
using pokertest::tableOf;

}  // namespace

// The third and fourth fields share one rule: the first number wins and the second is written just
// when the first is -1. So 5 and 10 give "5|", -1 and 10 give "|10", and 0 and 0 give "0|",
// because 0 is a value and not a gap.
TEST(PokerTournamentMessagesTest, LevelCarriesEitherHandsOrTimeAndTheGamesStakes) {
    // tableOf() stores the address of the type it is given, so the type must outlive the state;
    // the GameType constants do.
    const PokerTableState holdem = tableOf(GameType::TEXAS_HOLDEM_MTT);
    const PokerTableState stud = tableOf(GameType::SEVEN_CARD_STUD_MTT);
    // A mixed tournament follows the game now dealt.
    const PokerTableState mixedStud = tableOf(GameType::HORSE_MTT, &GameType::RAZZ_MTT);
    // Same outer type as the razz table above, yet the expected stakes change from 2/5 to 10/20,
    // so the choice must follow multiGameType and not gameType.
    const PokerTableState mixedHoldem = tableOf(GameType::HORSE_MTT, &GameType::TEXAS_HOLDEM_MTT);
    // Statuses are translated: "On Break" comes out in the language file's spelling "On break",
    // and "unknown" leaves its field empty.
    const std::pair<std::string, std::string> cases[] = {
        {T::getUpdateLevelMsg(holdem, "On Break", "Playing", 5, 10, "10/20", "2/5"),
         "game state updateLevel On break|Playing|5||10/20"},
        {T::getUpdateLevelMsg(holdem, NONE, NONE, -1, 10, "10/20", "2/5"),
         "game state updateLevel |||10|10/20"},
        {T::getUpdateLevelMsg(holdem, "unknown", NONE, -1, -1, NONE, "2/5"), "game state updateLevel ||||"},
        {T::getUpdateLevelMsg(holdem, NONE, NONE, 0, 0, NONE, NONE), "game state updateLevel ||0||"},
        {T::getUpdateLevelMsg(stud, NONE, NONE, -1, 0, "10/20", "2/5"), "game state updateLevel |||0|2/5"},
        {T::getUpdateLevelMsg(mixedStud, NONE, NONE, 3, -1, "10/20", "2/5"),
         "game state updateLevel ||3||2/5"},
        {T::getUpdateLevelMsg(mixedHoldem, NONE, NONE, 3, -1, "10/20", "2/5"),
         "game state updateLevel ||3||10/20"},
        // A ring game is not a tournament with blinds only.
        {T::getUpdateLevelMsg(tableOf(GameType::TEXAS_HOLDEM), NONE, NONE, 1, -1, "10/20", "2/5"),
         "game state updateLevel ||1||2/5"},
    };
    for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

// The prize list is rewritten on the way out: '#' between entries becomes '%' and '^' inside an
// entry becomes '|', since '#' now ends the leading amount.
TEST(PokerTournamentMessagesTest, PrizesRebuysAndAddons) {
    // A refusal drops the values even when they are given but keeps the commas, so the number of
    // fields stays the same.
    const std::pair<std::string, std::string> cases[] = {
        {T::getUpdatePrizeListMsg("1000.00", "1^500.00#2^300.00#3^200.00"),
         "game state stateUpdatePrizeList 1000.00#1|500.00%2|300.00%3|200.00"},
        {T::getUpdatePrizeListMsg(NONE, "1^5"), "game state stateUpdatePrizeList #1|5"},
        {T::getUpdatePrizeListMsg(NONE, NONE), "game state stateUpdatePrizeList #"},
        {T::getRebuyAllowedMsg(true, "10.00", "1000", NONE), "game state stateRebuyAllowed 1,10.00,1000,"},
        {T::getRebuyAllowedMsg(false, "10.00", "1000", "x"), "game state stateRebuyAllowed 0,,,"},
        {T::getAddonAllowedMsg(true, NONE, "500"), "game state stateAddonAllowed 1,,500"},
        {T::getAddonAllowedMsg(false, "5.00", "500"), "game state stateAddonAllowed 0,,"},
        {T::getGamePlayerRebuyMsg("3", NONE), "game state stateGamePlayerRebuy 3,null"},
        {T::getGamePlayerAddonMsg(NONE, "1500"), "game state stateGamePlayerAddon null,1500"},
        {T::getPendingRebuyMsg(true), "game state pendingRebuy true"},
        {T::getPendingRebuyMsg(false), "game state pendingRebuy false"},
    };
    for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

TEST(PokerTournamentMessagesTest, CourseOfATournamentJackpotAndRewards) {
    // Flags have two spellings: hand-for-hand writes 1 or 0, while pendingRebuy writes true or
    // false. In playerOut a missing name is null but the two later fields stay empty.
    const std::pair<std::string, std::string> cases[] = {
        {T::getBreakLengthMsg("5"), "game state setOnBreak 5"},
        {T::getNextBreakMsg(NONE), "game state setNextBreak null"},
        {T::getHandForHandModeMsg(true), "game state handForHandMode 1"},
        {T::getHandForHandModeMsg(false), "game state handForHandMode 0"},
        {T::getTournamentStartingMsg("0"), "game state startTournament 0"},
        {T::getWaitingForTournamentStartMsg(), "game state setWaitingForTournamentStart"},
        {T::getEndOfTournamentMsg(), "game state endTournament"},
        {T::getPlayerOutMsg("bob", "12", NONE), "game state playerOut bob,12,"},
        {T::getPlayerOutMsg(NONE, NONE, NONE), "game state playerOut null,,"},
        {T::getJackpotBetUpdateMsg("2", "0.25", NONE), "game state stateJackpotBetUpdate 2,0.25,null"},
        {T::getJackpotBalanceUpdateMsg("5000.00"), "game state stateJackpotBalanceUpdate 5000.00"},
        {T::getJackpotWonMsg("bob", NONE, "100.00"), "game state stateJackpotWon bob,null,100.00"},
        {T::getSetCompPointsMsg("1.5", "20", "3"), "game state setCompPoints 1.5,20,3"},
        {T::getSetCompPointsMsg(NONE, NONE, NONE), "game state setCompPoints 0,0,0"},
    };
    for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}
