/*
 * Builds the argument lists of the blackjack requests from the values the caller hands over and
 * keeps no state between calls. Amounts pass through CurrencyUtils::scale before they become text,
 * and arguments stand in the list in the order they are appended. An absent amount adds no
 * argument, except in insure, where it turns the answer into a refusal.
 */
#include "gaming/client/game/blackjack/BlackjackRequests.h"

#include "gaming/client/utils/CurrencyUtils.h"

namespace gaming::client {

namespace {

using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;

void addAmount(BlackjackRequests::Arguments& args, N name, const BlackjackRequests::Amount& value) {
    if (value) args.push_back(Argument::data(name, CurrencyUtils::scale(*value).toString()));
}

Argument flag(N name, C code) {
    Argument a(name);
    a.setCode1(code);
    return a;
}

}  // namespace

BlackjackRequests::Arguments BlackjackRequests::joinGame(const Amount& buyIn,
                                                         const std::optional<std::string>& password) {
    Arguments args;
    addAmount(args, N::BUY_IN, buyIn);
    // An empty password is still sent; only an absent one or the text "undefined" is left out.
    if (password && *password != "undefined") args.push_back(Argument::data(N::PASSWORD, *password));
    return args;
}

BlackjackRequests::Arguments BlackjackRequests::amount(const Amount& value) {
    Arguments args;
    addAmount(args, N::AMOUNT, value);
    return args;
}

BlackjackRequests::Arguments BlackjackRequests::deal(const Amount& bet, bool jackpot, const Amount& bonus,
                                                     bool autoPlay,
                                                     const std::optional<std::string>& strategy) {
    Arguments args;
    addAmount(args, N::BET_AMOUNT, bet);
    // A bonus of 0 adds nothing, while a main bet of 0 would still be sent.
    if (bonus && bonus->signum() > 0) addAmount(args, N::BONUS_BET_AMOUNT, bonus);
    if (jackpot) args.push_back(flag(N::JACKPOT_BET, C::TRUE));
    // A strategy given while autoplay is off is ignored.
    if (autoPlay) {
        args.push_back(flag(N::AUTO_PLAY, C::TRUE));
        if (strategy) args.push_back(Argument::data(N::STRATEGY, *strategy));
    }
    return args;
}

BlackjackRequests::Arguments BlackjackRequests::doubleDown(const Amount& bet) {
    Arguments args;
    addAmount(args, N::DOUBLE_DOWN_BET_AMOUNT, bet);
    return args;
}

BlackjackRequests::Arguments BlackjackRequests::insure(bool take, const Amount& value) {
    Argument insurance(N::INSURANCE);
    // Taking insurance without an amount goes out as FALSE, the same as declining it.
    if (take && value) {
        insurance.setCode1(C::TRUE);
        insurance.setValue1(CurrencyUtils::scale(*value).toString());
    } else {
        insurance.setCode1(C::FALSE);
    }
    return {insurance};
}

}  // namespace gaming::client
