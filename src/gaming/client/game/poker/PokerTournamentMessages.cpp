/*
 * Turns tournament, jackpot and reward-point values into the command strings queued for the table
 * movie. Most builders hand a command name and a list of fields to PokerCommandFormat, fitting
 * each optional value to the rules of FIELDS first and choosing there what a missing one becomes.
 * The level, prize and tournament name texts are instead put together by hand from a MovieTexts
 * head, since their separators or free text differ from the plain field list. Nothing is kept
 * between calls, so the builders can run in any order; only the level text reads the table's
 * state, to pick which stakes to show.
 */
#include "gaming/client/game/poker/PokerTournamentMessages.h"

#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/game/GameTypeUtils.h"
#include "gaming/client/game/poker/PokerCommandFormat.h"
#include "gaming/client/game/poker/PokerTableState.h"

namespace gaming::client {

namespace {

using F = PokerCommandFormat;

// The rows of the table of movie texts that the table's commands take their places from.
constexpr const MovieTextShape& FIELDS = MovieTexts::TABLE_FIELDS;
using Place = MovieField::Place;

// A level's status text, one of the "|" entries of "updateLevel".
std::string statusText(F::Text key) {
    // No status word leaves the entry empty, but the caller still writes its separator, so later
    // fields keep their places.
    if (!key) return {};
    const std::optional<std::string> text = GameStatusType::textFromKey(*key);
    // The result is copied into a string because the looked-up text is local and ends with this
    // function.
    return std::string(F::in(MovieTexts::TABLE_LEVEL, text ? F::Text(*text) : std::nullopt, Place::ENTRY));
}

}  // namespace

std::string PokerTournamentMessages::getUpdateLevelMsg(const PokerTableState& state, Text status1,
                                                       Text status2, int hands, int time, Text blindStakes,
                                                       Text anteStakes) {
    // The hands count wins over the time: hands 5 and time 90 give "5" and an empty time, hands -1
    // and time 90 give an empty count and "90", and -1 for both leaves both fields empty. Zero is
    // a real value and is written as "0".
    const std::string handsLeft = hands >= 0 ? std::to_string(hands) : std::string();
    const std::string timeLeft = time >= 0 && hands < 0 ? std::to_string(time) : std::string();
    // At a mixed table the choice follows the game of the hand in play, so it can change from one
    // hand to the next.
    const Text stakes =
        GameTypeUtils::usesBlindsOnlyForTournaments(state.currentGameType()) ? blindStakes : anteStakes;
    // Only "|" parts the level's fields: stakes such as "1,000/2,000" go in as the server wrote them.
    std::string text(MovieTexts::TABLE_LEVEL.head);
    const std::string_view separator = FlashConstants::MSG_LIST_SEPERATOR;
    // Four separators are written whatever is missing, so the text has five fields each time.
    return text.append(statusText(status1))
        .append(separator)
        .append(statusText(status2))
        .append(separator)
        .append(handsLeft)
        .append(separator)
        .append(timeLeft)
        .append(separator)
        .append(F::in(MovieTexts::TABLE_LEVEL, stakes, Place::ENTRY));
}

std::string PokerTournamentMessages::getUpdatePrizeListMsg(Text pool, Text rows) {
    // Rows end at "#" and columns at "^" as the server sends them; each cell is one entry of the
    // movie's rows, so a cell holding a "|" or "%" is left empty. A "," parts nothing here: prizes
    // such as "$1,500.00" go in as sent.
    std::string prizes;
    if (rows) {
        size_t start = 0;
        // The loop runs one step past the last character so that the final cell, which has no
        // delimiter after it, is written too. For example "1^50#2^30" becomes "1|50%2|30".
        for (size_t at = 0; at <= rows->size(); ++at) {
            const bool end = at == rows->size();
            // The end is tested first, which keeps the index from reading beyond the view.
            if (!end && (*rows)[at] != '^' && (*rows)[at] != '#') continue;
            prizes.append(F::in(MovieTexts::TABLE_PRIZES, rows->substr(start, at - start), Place::ENTRY));
            if (!end)
                prizes.append((*rows)[at] == '^' ? FlashConstants::MSG_LIST_SEPERATOR
                                                 : FlashConstants::MSG_STRING_DELIMITER);
            // After a closing "#" start equals the size; substr still accepts that and yields one
            // last empty cell.
            start = at + 1;
        }
    }
    // The "#" after the pool is written even when there are no rows.
    return std::string(MovieTexts::TABLE_PRIZES.head)
        .append(F::in(MovieTexts::TABLE_PRIZES, pool, Place::ENTRY))
        .append("#")
        .append(prizes);
}

std::string PokerTournamentMessages::getRebuyAllowedMsg(bool allowed, Text b, Text c, Text d) {
    // The empty strings hold the places of b, c and d, so a refusal has as many fields as an
    // offer.
    if (!allowed) return F::gameState("stateRebuyAllowed", {"0", "", "", ""});
    return F::gameState("stateRebuyAllowed",
                        {"1", F::orEmpty(FIELDS, b), F::orEmpty(FIELDS, c), F::orEmpty(FIELDS, d)});
}

std::string PokerTournamentMessages::getAddonAllowedMsg(bool allowed, Text b, Text c) {
    if (!allowed) return F::gameState("stateAddonAllowed", {"0", "", ""});
    return F::gameState("stateAddonAllowed", {"1", F::orEmpty(FIELDS, b), F::orEmpty(FIELDS, c)});
}

std::string PokerTournamentMessages::getGamePlayerRebuyMsg(Text seat, Text balance) {
    return F::gameState("stateGamePlayerRebuy", {F::orNull(FIELDS, seat), F::orNull(FIELDS, balance)});
}

std::string PokerTournamentMessages::getGamePlayerAddonMsg(Text seat, Text balance) {
    return F::gameState("stateGamePlayerAddon", {F::orNull(FIELDS, seat), F::orNull(FIELDS, balance)});
}

std::string PokerTournamentMessages::getPendingRebuyMsg(bool pending) {
    // This flag goes out through trueFalse, unlike the "1" and "0" of the rebuy and add-on offers.
    return F::gameState("pendingRebuy", {F::trueFalse(pending)});
}

std::string PokerTournamentMessages::getBreakLengthMsg(Text length) {
    return F::gameState("setOnBreak", {F::orNull(FIELDS, length)});
}

std::string PokerTournamentMessages::getNextBreakMsg(Text time) {
    return F::gameState("setNextBreak", {F::orNull(FIELDS, time)});
}

std::string PokerTournamentMessages::getHandForHandModeMsg(bool on) {
    return F::gameState("handForHandMode", {F::oneZero(on)});
}

std::string PokerTournamentMessages::getTournamentStartingMsg(Text seconds) {
    return F::gameState("startTournament", {F::orNull(FIELDS, seconds)});
}

std::string PokerTournamentMessages::getWaitingForTournamentStartMsg() {
    return F::bareGameState("setWaitingForTournamentStart");
}

std::string PokerTournamentMessages::getEndOfTournamentMsg() {
    return F::bareGameState("endTournament");
}

// The name is not optional here, so a caller must settle a missing one beforehand.
std::string PokerTournamentMessages::getTournamentNameMsg(std::string_view name) {
    // Nothing parts this text: the name keeps its "$", ",", "#" and "%"; control characters go.
    return std::string(MovieTexts::TABLE_TOURNAMENT_NAME.head)
        .append(MovieField::freeText(name, MovieTexts::TABLE_TOURNAMENT_NAME));
}

std::string PokerTournamentMessages::getPlayerOutMsg(Text a, Text b, Text c) {
    return F::gameState("playerOut", {F::orNull(FIELDS, a), F::orEmpty(FIELDS, b), F::orEmpty(FIELDS, c)});
}

std::string PokerTournamentMessages::getJackpotBetUpdateMsg(Text seat, Text value1, Text value3) {
    return F::gameState("stateJackpotBetUpdate",
                        {F::orNull(FIELDS, seat), F::orNull(FIELDS, value1), F::orNull(FIELDS, value3)});
}

std::string PokerTournamentMessages::getJackpotBalanceUpdateMsg(Text balance) {
    return F::gameState("stateJackpotBalanceUpdate", {F::orNull(FIELDS, balance)});
}

std::string PokerTournamentMessages::getJackpotWonMsg(Text a, Text b, Text c) {
    return F::gameState("stateJackpotWon",
                        {F::orNull(FIELDS, a), F::orNull(FIELDS, b), F::orNull(FIELDS, c)});
}

std::string PokerTournamentMessages::getSetCompPointsMsg(Text a, Text b, Text c) {
    // Each value falls back on its own: "12" with the other two missing gives the fields "12", "0"
    // and "0".
    return F::gameState("setCompPoints", {F::orDefault(FIELDS, a, "0"), F::orDefault(FIELDS, b, "0"),
                                          F::orDefault(FIELDS, c, "0")});
}

}  // namespace gaming::client
