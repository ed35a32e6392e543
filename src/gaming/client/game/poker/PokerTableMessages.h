#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gaming::client {

// The table movie's commands about seats, blinds and antes, betting, pots and
// money, the flow of a hand, table notices and the waiting list. Each builder
// only formats its text; the panel queues it for the movie.
//
// Values pass through as the server sent them. Where a field writes a
// missing value as "null" the argument is marked N below, where it writes
// nothing E.
class PokerTableMessages {
public:
    PokerTableMessages() = delete;

    using Text = std::optional<std::string_view>;

    // Seats and players.
    static std::string getGamePlayerSittingOutMsg(Text seat, bool flag);
    static std::string getGamePlayerReturnsMsg(Text seat, Text value);
    // transferred: the player left for another table.
    static std::string getGamePlayerQuitsMsg(Text seat, bool transferred, bool flag);
    static std::string getGameSeatReservedMsg(Text seat);
    static std::string getGameSeatUnreservedMsg(Text seat);
    static std::string getDisplayBuyInMsg(Text seat);
    // A missing maximum is sent as "0.00".
    static std::string getBuyInUpdateMsg(Text minBuyIn, Text maxBuyIn);
    static std::string getPlayerOwesBlindMsg(bool owes);
    static std::string getDeadSmallBlindMsg(Text seat);
    // Ends with a blank: the movie expects one.
    static std::string getSetSitOutAfterGameMsg();
    static std::string getMorePlayersNeededMsg();
    // The bare command when the value is missing.
    static std::string getMorePlayersNeededMsg(Text value);
    static std::string getTransferOutMsg();

    // Blinds and antes: seat, balance, amount, the event's fifth value (all N).
    static std::string getGameSmallBlindMsg(Text seat, Text balance, Text amount, Text value5);
    static std::string getGameBigBlindMsg(Text seat, Text balance, Text amount, Text value5);
    static std::string getGameInitialBlindMsg(Text seat, Text balance, Text amount, Text value5);
    static std::string getGameReturnBlindMsg(Text seat, Text balance, Text amount, Text value5);
    static std::string getGamePlayerAnteMsg(Text seat, Text balance, Text amount, Text value5);
    static std::string getGamePlayerBringInMsg(Text seat, Text balance, Text amount, Text value5);
    static std::string getGameRefuseBlindMsg(Text seat);
    static std::string getGameAnteMsg(Text ante);

    // Betting actions (all N). Note the field orders differ: bets carry the
    // amount before the balance, calls the balance before the amount.
    static std::string getGamePlayerBetsMsg(Text seat, Text amount, Text balance, Text value5);
    static std::string getGamePlayerCallsMsg(Text seat, Text balance, Text amount, Text value5);
    static std::string getGamePlayerRaisesMsg(Text seat, Text value1, Text balance, Text value5);
    static std::string getGamePlayerCompletesMsg(Text seat, Text value1, Text balance, Text value5);
    // The comma before the flag is always written; a false flag leaves the
    // text ending in ",".
    static std::string getGamePlayerAllInMsg(Text seat, Text balance, Text amount, Text value5, bool flag);
    static std::string getGamePlayerChecksMsg(Text seat);
    // cards: the folded cards as the server sends them (E).
    static std::string getGamePlayerFoldsMsg(Text seat, Text cards);
    // seat and timer N; the offered actions E.
    static std::string getGameCurrentPlayerMsg(Text seat, Text action1, Text timer, Text action2,
                                               Text action3, Text action4, Text action5, bool flag1,
                                               bool flag2);
    static std::string getGameUpdateActionsMsg(Text action1, Text action2, Text action3, Text action4,
                                               Text action5, bool flag);

    // Pots, money and the flow of a hand.
    // Pot i (from 1) as "i,amount", the pairs joined by ","; the head alone
    // (with its blank) when there are no pots.
    static std::string getCurrentPotUpdateMsg(const std::vector<std::optional<std::string>>& pots);
    static std::string getCurrentFinancesMsg(Text currentBet, Text potValue2, Text potTotal);
    // Balance and seat are separated by a blank.
    static std::string getUpdateBalanceMsg(Text balance, Text seat);
    static std::string getUpdateWalletMsg(Text balance);
    static std::string getGameRoundFinishedMsg(Text rake);
    // The four values separated by blanks; a N, b to d E.
    static std::string getNewGameMsg(Text a, Text b, Text c, Text d);
    static std::string getGameStartingMsg(Text timer);
    static std::string getEndOfGameMsg();
    // a E, b N.
    static std::string getGameCancelledMsg(Text a, Text b);
    // A true flag appends " 1".
    static std::string getUpdateDealerMsg(Text seat, bool flag);

    // Table notices.
    static std::string getSetNumWatchersMsg(Text count);
    static std::string getSetNumWaitersMsg(Text count);
    static std::string getChatAllowedMsg(bool allowed);
    static std::string getAdminWatchingMsg(bool watching);
    // An administrator's line is sent with "-1" as the speaker.
    static std::string getChatMsg(Text nickname, Text text, bool admin);
    static std::string getTimeExtensionMsg(Text a, Text b);
    static std::string getDefaultAccoladeMsg(Text a, Text b);
    // The players' accolades, a "#" list of value1|value2 pairs, one pair an accolade; `followed`
    // (another argument of the answer came after the last accolade) ends the list with "#".
    static std::string getPlayerAccoladesMsg(const std::vector<std::pair<Text, Text>>& accolades,
                                             bool followed = false);
    // The failed request's function name and the reason code's name.
    static std::string getGameErrorMsg(Text function, Text reason);

    // Waiting list.
    static std::string getShowWaitlistMsg(bool show, bool listed);
    static std::string getWaitlistAddMsg(Text position, Text count);
    static std::string getWaitlistUpdateMsg(Text position, Text count);
    static std::string getWaitlistRemoveMsg();

    // "true" or "false".
    static std::string getBooleanValue(bool value);
};

}  // namespace gaming::client
