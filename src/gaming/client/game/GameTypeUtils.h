#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gaming::client {

class GameType;
class GameStakesType;

// Which games post blinds and which post antes, and the short stakes and
// game-name texts of the lobby lists, the waiting-list dialogs and the stakes
// manager. No state.
//
// The builders take amounts as texts: an absent text or "null" counts as 0.00,
// any other is read as a decimal cut to two fraction digits toward zero. In
// stakes and buy-in texts an amount is written short: "2" for a whole amount,
// "0.50" otherwise. A builder gives none instead of failing.
class GameTypeUtils {
public:
    GameTypeUtils() = delete;

    using Text = std::optional<std::string_view>;

    static bool isFiveCardStud(const GameType* type);
    static bool isSevenCardStud(const GameType* type);
    static bool usesBlindsOnlyForCashGames(const GameType* type);
    static bool usesAntesOnlyForCashGames(const GameType* type);
    static bool usesAntesAndBlindsForCashGames(const GameType* type);
    // Whether a cash game of the type takes antes (alone or with blinds), or blinds.
    static bool usesAntesForCashGames(const GameType* type);
    static bool usesBlindsForCashGames(const GameType* type);
    static bool usesBlindsOnlyForTournaments(const GameType* type);
    static bool usesAntesOnlyForTournaments(const GameType* type);
    static bool usesAntesAndBlindsForTournaments(const GameType* type);

    // The limit type's list text, a blank and the game's list name; none when
    // either is none.
    static std::optional<std::string> buildGameAndLimitTypeText(const GameType* type,
                                                                const GameStakesType* limit);
    // The same from a decimal game type id and a limit letter; none when the
    // id is malformed or names no row, or the letter no limit type.
    static std::optional<std::string> buildGameAndLimitTypeText(Text gameTypeId, Text limitType);

    // The stakes text of a cash game. showLimitText puts the limit's text in
    // front, useDisplayText takes its display text rather than its list text,
    // showForcedBets adds the forced bets in brackets to a limit game.
    static std::optional<std::string> buildCashGameStakes(Text limitType, Text ante, Text bringIn,
                                                          Text smallBlind, Text minBet, Text maxBet,
                                                          bool showLimitText, bool useDisplayText,
                                                          bool showForcedBets);

    // The tournament's game and buy-in text: "<game> (<buy-in>)", where the
    // buy-in is the coupon text when couponFlag is "true", the free text for
    // a zero buy-in, else "$" and buy-in plus entry fee.
    static std::optional<std::string> buildTournamentGameTypeAndBuyIn(Text gameTypeId, Text limitType,
                                                                      Text buyIn, Text entryFee,
                                                                      Text couponFlag);

    // "$" minimum "/$" maximum, both with two fraction digits.
    static std::optional<std::string> buildBackgammonStakes(Text minStake, Text maxStake);
};

}  // namespace gaming::client
