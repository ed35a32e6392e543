/*
 * Builds the command texts that tell the movie what happens at a poker table: seats, blinds, bets,
 * pots, balances, waitlist, chat and errors. A method passes a command name and its values to the
 * small helpers at the top, which hand them to PokerCommandFormat, and gets back a finished
 * string. Values are fitted to a MovieTexts shape on the way, so that one holding a separator
 * cannot shift those after it. Commands whose layout is not a plain field list append their own
 * pieces to a head. No state is kept between calls, so the methods may be called in any order.
 */
#include "gaming/client/game/poker/PokerTableMessages.h"

#include <initializer_list>

#include "gaming/client/flash/MovieText.h"
#include "gaming/client/game/poker/PokerCommandFormat.h"

namespace gaming::client {

namespace {

using F = PokerCommandFormat;

// The rows of the table of movie texts that the table's commands take their places from.
constexpr const MovieTextShape& FIELDS = MovieTexts::TABLE_FIELDS;
constexpr const MovieTextShape& FREE_TEXT = MovieTexts::TABLE_FREE_TEXT;
// The shape handed to the formatter has to match the way the text is divided. FIELDS serves values
// in a field list, while WORDS serves those that a blank sets apart, as in getUpdateBalanceMsg and
// getUpdateDealerMsg.
constexpr const MovieTextShape& WORDS = MovieTexts::TABLE_WORDS;

// The list holds views, so what they point to must live until this call returns; temporaries made
// inside the braces do. With an empty list the result serves as a head to which callers append
// their first value directly, without adding a separator.
std::string state(std::string_view name, std::initializer_list<std::string_view> fields) {
    return F::gameState(name, fields);
}

// For commands sent without values. It is a different formatter call from state with an empty
// list, so keep the one a command already uses.
std::string bare(std::string_view name) {
    return F::bareGameState(name);
}

// Writes the values in the order given and knows nothing of their meaning. The callers differ in
// that order, so check each one before changing it.
std::string fourValues(std::string_view name, F::Text a, F::Text b, F::Text c, F::Text d) {
    return state(name,
                 {F::orNull(FIELDS, a), F::orNull(FIELDS, b), F::orNull(FIELDS, c), F::orNull(FIELDS, d)});
}

}  // namespace

std::string PokerTableMessages::getGamePlayerSittingOutMsg(Text seat, bool flag) {
    return state("stateGamePlayerSittingOut", {F::orNull(FIELDS, seat), F::oneZero(flag)});
}

std::string PokerTableMessages::getGamePlayerReturnsMsg(Text seat, Text value) {
    return state("stateGamePlayerReturns", {F::orNull(FIELDS, seat), F::orNull(FIELDS, value)});
}

std::string PokerTableMessages::getGamePlayerQuitsMsg(Text seat, bool transferred, bool flag) {
    return state("stateGamePlayerQuits",
                 {F::orNull(FIELDS, seat), F::oneZero(transferred), F::oneZero(flag)});
}

std::string PokerTableMessages::getGameSeatReservedMsg(Text seat) {
    return state("stateGameSeatReserved", {F::orNull(FIELDS, seat)});
}

std::string PokerTableMessages::getGameSeatUnreservedMsg(Text seat) {
    return state("stateGameSeatUnreserved", {F::orNull(FIELDS, seat)});
}

std::string PokerTableMessages::getDisplayBuyInMsg(Text seat) {
    return state("displayBuyIn", {F::orNull(FIELDS, seat)});
}

std::string PokerTableMessages::getBuyInUpdateMsg(Text minBuyIn, Text maxBuyIn) {
    // The two limits fall back differently: a missing maximum becomes "0.00", while the minimum
    // goes through orNull like most other values.
    return state("buyInUpdate", {F::orNull(FIELDS, minBuyIn), F::orDefault(FIELDS, maxBuyIn, "0.00")});
}

std::string PokerTableMessages::getPlayerOwesBlindMsg(bool owes) {
    return state("statePlayerOwesBlind", {F::oneZero(owes)});
}

std::string PokerTableMessages::getDeadSmallBlindMsg(Text seat) {
    return state("deadSmallBlind", {F::orNull(FIELDS, seat)});
}

std::string PokerTableMessages::getSetSitOutAfterGameMsg() {
    return state("setSitOutAfterGame", {});
}

std::string PokerTableMessages::getMorePlayersNeededMsg() {
    return bare("stateMorePlayersNeeded");
}

std::string PokerTableMessages::getMorePlayersNeededMsg(Text value) {
    // A value that does not fit a field is left out as a missing one is.
    const Text fitted = MovieField::fitView(value, MovieField::Place::FIELD, FIELDS.separators);
    // The fallback is the overload without arguments, so an unusable value changes the form of the
    // command instead of leaving a placeholder in a field. The dereference is reached only when
    // fitted holds a value.
    return fitted ? state("stateMorePlayersNeeded", {*fitted}) : getMorePlayersNeededMsg();
}

std::string PokerTableMessages::getTransferOutMsg() {
    return bare("transferOut");
}

std::string PokerTableMessages::getGameSmallBlindMsg(Text seat, Text balance, Text amount, Text value5) {
    return fourValues("stateGameSmallBlind", seat, balance, amount, value5);
}

std::string PokerTableMessages::getGameBigBlindMsg(Text seat, Text balance, Text amount, Text value5) {
    return fourValues("stateGameBigBlind", seat, balance, amount, value5);
}

std::string PokerTableMessages::getGameInitialBlindMsg(Text seat, Text balance, Text amount, Text value5) {
    return fourValues("stateGameInitialBlind", seat, balance, amount, value5);
}

std::string PokerTableMessages::getGameReturnBlindMsg(Text seat, Text balance, Text amount, Text value5) {
    return fourValues("stateGameReturnBlind", seat, balance, amount, value5);
}

std::string PokerTableMessages::getGamePlayerAnteMsg(Text seat, Text balance, Text amount, Text value5) {
    return fourValues("stateGamePlayerAnte", seat, balance, amount, value5);
}

std::string PokerTableMessages::getGamePlayerBringInMsg(Text seat, Text balance, Text amount, Text value5) {
    return fourValues("stateGamePlayerBringIn", seat, balance, amount, value5);
}

std::string PokerTableMessages::getGameRefuseBlindMsg(Text seat) {
    return state("stateGameRefuseBlind", {F::orNull(FIELDS, seat)});
}

std::string PokerTableMessages::getGameAnteMsg(Text antes) {
    // The server's whole list ("1,19.50,0.50|2,9.50,0.50") is the text's one argument.
    return std::string(MovieTexts::TABLE_ANTES.head)
        .append(F::in(MovieTexts::TABLE_ANTES, antes, MovieField::Place::REST, "null"));
}

// Amount comes before balance here, whereas getGamePlayerCallsMsg and the blinds send balance
// first. Both are of type Text, so the compiler will not notice a swap.
std::string PokerTableMessages::getGamePlayerBetsMsg(Text seat, Text amount, Text balance, Text value5) {
    return fourValues("stateGamePlayerBets", seat, amount, balance, value5);
}

std::string PokerTableMessages::getGamePlayerCallsMsg(Text seat, Text balance, Text amount, Text value5) {
    return fourValues("stateGamePlayerCalls", seat, balance, amount, value5);
}

std::string PokerTableMessages::getGamePlayerRaisesMsg(Text seat, Text value1, Text balance, Text value5) {
    return fourValues("stateGamePlayerRaises", seat, value1, balance, value5);
}

std::string PokerTableMessages::getGamePlayerCompletesMsg(Text seat, Text value1, Text balance, Text value5) {
    return fourValues("stateGamePlayerCompletes", seat, value1, balance, value5);
}

std::string PokerTableMessages::getGamePlayerAllInMsg(Text seat, Text balance, Text amount, Text value5,
                                                      bool flag) {
    // The closing flag uses oneOrEmpty, not the oneZero of the sitting out and quitting commands,
    // so the two must not be interchanged.
    return state("stateGamePlayerAllIn",
                 {F::orNull(FIELDS, seat), F::orNull(FIELDS, balance), F::orNull(FIELDS, amount),
                  F::orNull(FIELDS, value5), F::oneOrEmpty(flag)});
}

std::string PokerTableMessages::getGamePlayerChecksMsg(Text seat) {
    return state("stateGamePlayerChecks", {F::orNull(FIELDS, seat)});
}

std::string PokerTableMessages::getGamePlayerFoldsMsg(Text seat, Text cards) {
    // The local owns the rebuilt card list. The field made from it only views these characters, so
    // it has to stay alive until state has copied them into the result.
    const std::optional<std::string> list = F::cardList(FIELDS, cards);
    return state("stateGamePlayerFolds", {F::orNull(FIELDS, seat), F::orEmpty(FIELDS, list)});
}

std::string PokerTableMessages::getGameCurrentPlayerMsg(Text seat, Text action1, Text timer, Text action2,
                                                        Text action3, Text action4, Text action5, bool flag1,
                                                        bool flag2) {
    // The timer stands between the first action and the other four, so the actions are not
    // consecutive here as they are in getGameUpdateActionsMsg. Absent actions still take up their
    // field, which keeps the later ones and the two flags in place.
    return state("stateGameCurrentPlayer",
                 {F::orNull(FIELDS, seat), F::orEmpty(FIELDS, action1), F::orNull(FIELDS, timer),
                  F::orEmpty(FIELDS, action2), F::orEmpty(FIELDS, action3), F::orEmpty(FIELDS, action4),
                  F::orEmpty(FIELDS, action5), F::trueFalse(flag1), F::trueFalse(flag2)});
}

std::string PokerTableMessages::getGameUpdateActionsMsg(Text action1, Text action2, Text action3,
                                                        Text action4, Text action5, bool flag) {
    return state("stateGameUpdateActions",
                 {F::orEmpty(FIELDS, action1), F::orEmpty(FIELDS, action2), F::orEmpty(FIELDS, action3),
                  F::orEmpty(FIELDS, action4), F::orEmpty(FIELDS, action5), F::trueFalse(flag)});
}

// Writes number and amount pairs, with the numbers counted from 1. Pots of "5.00" and "2.50"
// append "1,5.00,2,2.50" to the head. A pot without an amount still uses up its number, so the
// pots after it keep theirs, and an empty vector leaves the head alone.
std::string PokerTableMessages::getCurrentPotUpdateMsg(const std::vector<std::optional<std::string>>& pots) {
    std::string text = state("stateCurrentPotUpdate", {});
    for (size_t i = 0; i < pots.size(); ++i) {
        if (i > 0) text.append(",");
        // Only a view of the caller's string is taken, which is enough because it is appended
        // before the next turn of the loop.
        const Text amount = pots[i] ? Text(*pots[i]) : std::nullopt;
        text.append(std::to_string(i + 1)).append(",").append(F::orNull(FIELDS, amount));
    }
    return text;
}

std::string PokerTableMessages::getCurrentFinancesMsg(Text currentBet, Text potValue2, Text potTotal) {
    return state("stateCurrentFinances",
                 {F::orNull(FIELDS, currentBet), F::orNull(FIELDS, potValue2), F::orNull(FIELDS, potTotal)});
}

std::string PokerTableMessages::getUpdateBalanceMsg(Text balance, Text seat) {
    // The words follow the head directly and are parted by a blank, balance first. The chain works
    // on a temporary, which is copied into the result before it is destroyed.
    return state("stateUpdateBalance", {})
        .append(F::wordOrNull(WORDS, balance))
        .append(" ")
        .append(F::wordOrNull(WORDS, seat));
}

std::string PokerTableMessages::getUpdateWalletMsg(Text balance) {
    return state("stateUpdateWallet", {F::orNull(FIELDS, balance)});
}

std::string PokerTableMessages::getGameRoundFinishedMsg(Text rake) {
    return state("stateGameRoundFinished", {F::orNull(FIELDS, rake)});
}

std::string PokerTableMessages::getNewGameMsg(Text a, Text b, Text c, Text d) {
    // Only the first word falls back through wordOrNull. The blanks are written whether or not a
    // value is present, so a missing middle word does not pull the next one into its place.
    return state("stateNewGame", {})
        .append(F::wordOrNull(WORDS, a))
        .append(" ")
        .append(F::wordOrEmpty(WORDS, b))
        .append(" ")
        .append(F::wordOrEmpty(WORDS, c))
        .append(" ")
        .append(F::wordOrEmpty(WORDS, d));
}

std::string PokerTableMessages::getGameStartingMsg(Text timer) {
    return state("stateGameStarting", {F::orNull(FIELDS, timer)});
}

std::string PokerTableMessages::getEndOfGameMsg() {
    return bare("stateEndOfGame");
}

std::string PokerTableMessages::getGameCancelledMsg(Text a, Text b) {
    // The fallbacks differ on purpose of place: the first field may be empty, the second goes
    // through orNull.
    return state("stateGameCancelled", {F::orEmpty(FIELDS, a), F::orNull(FIELDS, b)});
}

std::string PokerTableMessages::getUpdateDealerMsg(Text seat, bool flag) {
    std::string text = state("stateUpdateDealerPosition", {F::wordOrNull(WORDS, seat)});
    // A false flag adds nothing, not even the blank. Seat 3 ends the text with "3 1" when the flag
    // is set and with "3" when it is not.
    if (flag) text.append(" 1");
    return text;
}

std::string PokerTableMessages::getSetNumWatchersMsg(Text count) {
    return state("setNumWatchers", {F::orNull(FIELDS, count)});
}

std::string PokerTableMessages::getSetNumWaitersMsg(Text count) {
    return state("setNumWaiters", {F::orNull(FIELDS, count)});
}

std::string PokerTableMessages::getChatAllowedMsg(bool allowed) {
    return state("setChatAllowed", {F::oneZero(allowed)});
}

std::string PokerTableMessages::getAdminWatchingMsg(bool watching) {
    return state("setAdminWatching", {F::oneZero(watching)});
}

std::string PokerTableMessages::getChatMsg(Text nickname, Text text, bool admin) {
    // The speaker ends at the first ",", so his name keeps its "%", "#" and blanks; one that holds
    // a "," leaves the line unnamed.
    return state("stateChat",
                 {admin ? std::string_view("-1")
                        : F::nameField(MovieTexts::TABLE_CHAT, nickname, MovieField::Place::LEAD),
                  F::wrappedOr(text, "null")});
}

std::string PokerTableMessages::getTimeExtensionMsg(Text a, Text b) {
    return state("timeExtension", {F::orNull(FIELDS, a), F::orNull(FIELDS, b)});
}

std::string PokerTableMessages::getDefaultAccoladeMsg(Text a, Text b) {
    return state("defaultAccolade", {F::orNull(FIELDS, a), F::orNull(FIELDS, b)});
}

// The halves of a pair are joined by "|" and the pairs by "#". Pairs (a, b) and (c, d) give
// "a|b#c|d" after the head, and "a|b#c|d#" when followed is set.
std::string PokerTableMessages::getPlayerAccoladesMsg(const std::vector<std::pair<Text, Text>>& accolades,
                                                      bool followed) {
    // A value that would add a pair or a half is null; an accolade's "," or "%" parts nothing here.
    const MovieTextShape& text = MovieTexts::TABLE_ACCOLADES;
    std::string out(text.head);
    for (size_t i = 0; i < accolades.size(); ++i) {
        if (i > 0) out.append("#");
        out.append(F::in(text, accolades[i].first, MovieField::Place::ENTRY, "null"))
            .append("|")
            .append(F::in(text, accolades[i].second, MovieField::Place::ENTRY, "null"));
    }
    // The movie reads a "#" after the last pair as the sign that the answer carried more.
    if (followed && !accolades.empty()) out.append("#");
    return out;
}

std::string PokerTableMessages::getGameErrorMsg(Text function, Text reason) {
    // Starts from the formatter's own error head instead of a state name; the two words after it
    // are parted by a blank.
    return std::string(F::GAME_ERROR)
        .append(F::wordOrNull(WORDS, function))
        .append(" ")
        .append(F::wordOrNull(WORDS, reason));
}

std::string PokerTableMessages::getShowWaitlistMsg(bool show, bool listed) {
    return state("showWaitlist", {F::trueFalse(show), F::trueFalse(listed)});
}

std::string PokerTableMessages::getWaitlistAddMsg(Text position, Text count) {
    return state("stateWaitlistAdd", {})
        .append(F::wordOrNull(WORDS, position))
        .append(" ")
        .append(F::wordOrNull(WORDS, count));
}

std::string PokerTableMessages::getWaitlistUpdateMsg(Text position, Text count) {
    // Same layout as getWaitlistAddMsg, position and then count, so a change to one usually
    // concerns both.
    return state("stateWaitlistUpdate", {})
        .append(F::wordOrNull(WORDS, position))
        .append(" ")
        .append(F::wordOrNull(WORDS, count));
}

std::string PokerTableMessages::getWaitlistRemoveMsg() {
    return bare("stateWaitlistRemove");
}

std::string PokerTableMessages::getBooleanValue(bool value) {
    // Gives just the value, with no command head, copied into a string that the caller owns.
    return std::string(F::trueFalse(value));
}

}  // namespace gaming::client
