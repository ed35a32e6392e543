/*
 * Sorts game types into groups and builds the short game, stakes and buy-in texts. Each group test
 * lists its rows and leaves the lookup to one shared helper. The stakes and buy-in builders first
 * read their amount texts into decimals, then join the shortened amounts, and turn a
 * std::exception into an empty result. Game names go from id and limit letter through the row
 * lookups to the overload that takes rows. Nothing is kept between calls, so they need no order.
 */
#include "gaming/client/game/GameTypeUtils.h"

#include <algorithm>
#include <exception>
#include <initializer_list>

#include "gaming/client/game/GameStakesType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/Decimal.h"
#include "gaming/client/utils/NumberUtils.h"

namespace gaming::client {

namespace {

using G = GameType;

// Compares addresses, not contents: only the static rows themselves match, and a copy of a row
// would belong to no group. A null type is in no group either, so callers may pass a failed lookup
// straight in.
bool isOneOf(const GameType* type, std::initializer_list<const GameType*> rows) {
    return type && std::find(rows.begin(), rows.end(), type) != rows.end();
}

// An absent amount, or the word listings write for one, is nothing staked.
Decimal readAmount(GameTypeUtils::Text text) {
    if (!text || *text == "null") return CurrencyUtils::ZERO;
    return CurrencyUtils::create(*text);
}

std::string shortForm(const Decimal& amount) {
    return NumberUtils::removeZeroDecimals(amount).toString();
}

constexpr const char* FREE_TEXT_KEY = "00162";
constexpr const char* COUPON_TEXT_KEY = "00164";
constexpr std::string_view COUPON_FLAG = "true";
constexpr std::string_view NO_GAME_TEXT = "Tournament";

}  // namespace

bool GameTypeUtils::isFiveCardStud(const GameType* type) {
    return isOneOf(type, {&G::FIVE_CARD_STUD, &G::FIVE_CARD_STUD_MTT});
}

// The high-low games and Razz count as seven card stud here, in their cash and their MTT rows
// alike.
bool GameTypeUtils::isSevenCardStud(const GameType* type) {
    return isOneOf(type, {&G::SEVEN_CARD_STUD, &G::SEVEN_CARD_STUD_MTT, &G::SEVEN_CARD_STUD_HILO,
                          &G::SEVEN_CARD_STUD_HILO_MTT, &G::RAZZ, &G::RAZZ_MTT});
}

bool GameTypeUtils::usesBlindsOnlyForCashGames(const GameType* type) {
    return isOneOf(type,
                   {&G::TEXAS_HOLDEM, &G::OMAHA, &G::OMAHA_HILO, &G::FIVE_CARD_DRAW, &G::FIVE_CARD_DRAW_JOKER,
                    &G::ACE_TO_FIVE_LOWBALL, &G::DEUCE_TO_SEVEN_LOWBALL, &G::BADUGI, &G::HA, &G::HO});
}

bool GameTypeUtils::usesAntesOnlyForCashGames(const GameType* type) {
    return isOneOf(type, {&G::SEVEN_CARD_STUD, &G::SEVEN_CARD_STUD_HILO, &G::RAZZ, &G::FIVE_CARD_STUD});
}

bool GameTypeUtils::usesAntesAndBlindsForCashGames(const GameType* type) {
    return isOneOf(type, {&G::HORSE, &G::HOSE, &G::SHOE, &G::HAR, &G::RASH});
}

// Joins two groups that share no row, so a mixed game such as HORSE answers true both here and in
// usesBlindsForCashGames. The MTT rows are in neither group and answer false.
bool GameTypeUtils::usesAntesForCashGames(const GameType* type) {
    return usesAntesOnlyForCashGames(type) || usesAntesAndBlindsForCashGames(type);
}

bool GameTypeUtils::usesBlindsForCashGames(const GameType* type) {
    return usesBlindsOnlyForCashGames(type) || usesAntesAndBlindsForCashGames(type);
}

bool GameTypeUtils::usesBlindsOnlyForTournaments(const GameType* type) {
    return isOneOf(type, {&G::TEXAS_HOLDEM_MTT, &G::OMAHA_MTT, &G::OMAHA_HILO_MTT, &G::FIVE_CARD_DRAW_MTT,
                          &G::FIVE_CARD_DRAW_JOKER_MTT, &G::ACE_TO_FIVE_LOWBALL_MTT,
                          &G::DEUCE_TO_SEVEN_LOWBALL_MTT, &G::BADUGI_MTT, &G::HA_MTT, &G::HO_MTT});
}

bool GameTypeUtils::usesAntesOnlyForTournaments(const GameType* type) {
    return isOneOf(
        type, {&G::SEVEN_CARD_STUD_MTT, &G::SEVEN_CARD_STUD_HILO_MTT, &G::RAZZ_MTT, &G::FIVE_CARD_STUD_MTT});
}

bool GameTypeUtils::usesAntesAndBlindsForTournaments(const GameType* type) {
    return isOneOf(type, {&G::HORSE_MTT, &G::HOSE_MTT, &G::SHOE_MTT, &G::HAR_MTT, &G::RASH_MTT});
}

std::optional<std::string> GameTypeUtils::buildGameAndLimitTypeText(const GameType* type,
                                                                    const GameStakesType* limit) {
    // The overload below relies on this check: it passes on its lookups untested, and a null from
    // either ends here.
    if (!type || !limit) return std::nullopt;
    return limit->getGameListText() + " " + type->getGameListName();
}

std::optional<std::string> GameTypeUtils::buildGameAndLimitTypeText(Text gameTypeId, Text limitType) {
    if (!gameTypeId || !limitType) return std::nullopt;
    std::optional<int32_t> id = NumberUtils::tryParseInt(*gameTypeId);
    if (!id) return std::nullopt;
    return buildGameAndLimitTypeText(GameType::fromID(*id), GameStakesType::fromLimitType(*limitType));
}

std::optional<std::string> GameTypeUtils::buildCashGameStakes(Text limitType, Text ante, Text bringIn,
                                                              Text smallBlind, Text minBet, Text maxBet,
                                                              bool showLimitText, bool useDisplayText,
                                                              bool showForcedBets) {
    try {
        // A missing limit letter is no error yet; it matters only once the limit's text is asked
        // for.
        const GameStakesType* limit = limitType ? GameStakesType::fromLimitType(*limitType) : nullptr;
        const Decimal anteAmount = readAmount(ante);
        const Decimal bringInAmount = readAmount(bringIn);
        const Decimal smallBlindAmount = readAmount(smallBlind);
        const Decimal minBetAmount = readAmount(minBet);
        const Decimal maxBetAmount = readAmount(maxBet);
        // False for a null limit too, so without showLimitText an unknown limit is written in the
        // form for games that are not fixed limit.
        const bool fixedLimit = limit == &GameStakesType::LIMIT;

        std::string text;
        if (showLimitText) {
            if (!limit) return std::nullopt;
            text = useDisplayText ? limit->getText() : limit->getGameListText();
        }
        // Min bet 2.00 and max bet 4.00 add " $2/$4". The blank is added even when text is still
        // empty.
        if (fixedLimit) text += " $" + shortForm(minBetAmount) + "/$" + shortForm(maxBetAmount);
        if (fixedLimit && !showForcedBets) return text;

        // A limit game already shows its bets, so its forced bets go in brackets; for the other
        // games they are the stakes themselves.
        const std::string opener = fixedLimit ? " ($" : " $";
        std::string forced;
        if (anteAmount.signum() > 0) {
            forced = opener + shortForm(anteAmount);
            // A bring-in is only ever shown after the ante it comes with.
            if (bringInAmount.signum() > 0) forced += "/$" + shortForm(bringInAmount);
        }
        if (smallBlindAmount.signum() > 0) {
            // The opener belongs to the first amount only. After an ante the small blind is joined
            // on with a slash.
            forced += forced.empty() ? opener : "/$";
            forced += shortForm(smallBlindAmount);
        }
        // The min bet ends the list. A no-limit game with small blind 0.50 and min bet 1.00 gives
        // " $0.50/$1"; a limit game with ante 0.25, bring-in 0.50 and min bet 2.00 gives "
        // ($0.25/$0.50/$2)".
        forced += "/$" + shortForm(minBetAmount);
        if (fixedLimit) forced += ")";
        return text + forced;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> GameTypeUtils::buildTournamentGameTypeAndBuyIn(Text gameTypeId, Text limitType,
                                                                          Text buyIn, Text entryFee,
                                                                          Text couponFlag) {
    try {
        const Decimal buyInAmount = readAmount(buyIn);
        const Decimal entryFeeAmount = readAmount(entryFee);
        std::string buyInText;
        // Tested before the amount, so a coupon entry shows the coupon text whatever its buy-in.
        // The amounts have been read by then, so one that throws still gives no text.
        if (couponFlag && *couponFlag == COUPON_FLAG) {
            buyInText = LanguageMgr::text(COUPON_TEXT_KEY);
        } else if (buyInAmount.signum() == 0) {
            // Only the buy-in decides this; the entry fee is not looked at.
            buyInText = LanguageMgr::text(FREE_TEXT_KEY);
        } else {
            buyInText = "$" + shortForm(CurrencyUtils::add(buyInAmount, entryFeeAmount));
        }
        std::optional<std::string> game = buildGameAndLimitTypeText(gameTypeId, limitType);
        // Buy-in 10.00 and fee 1.00 give "$11" in the brackets. When id or letter finds no game,
        // the text becomes "Tournament ($11)" rather than none.
        return (game ? *game : std::string(NO_GAME_TEXT)) + " (" + buyInText + ")";
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> GameTypeUtils::buildBackgammonStakes(Text minStake, Text maxStake) {
    try {
        return "$" + readAmount(minStake).toString() + "/$" + readAmount(maxStake).toString();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace gaming::client
