#include "gaming/client/game/blackjack/BlackjackRequests.h"

#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/ArgumentNameEnum.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/utils/CurrencyUtils.h"

namespace gaming::client {

namespace {

using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;

std::shared_ptr<Message> request(const BlackjackRequests::Header& h, F function,
                                 MessageTypeEnum type = MessageTypeEnum::REQUEST) {
    auto m = Message::create(type, ServiceEnum::GAME, function);
    m->setId(h.messageId);
    m->setInstanceId(h.instanceId);
    m->setServerId(h.serverId);
    m->setSessionId(h.sessionId);
    return m;
}

std::vector<Argument>& args(const std::shared_ptr<Message>& m) {
    return m->getFunction()->getArgument();
}

void amount(const std::shared_ptr<Message>& m, N name, const BlackjackRequests::Amount& value) {
    if (value) args(m).push_back(Argument::data(name, CurrencyUtils::scale(*value).toString()));
}

}  // namespace

std::shared_ptr<Message> BlackjackRequests::plain(const Header& header, FunctionNameEnum function) {
    return request(header, function);
}

std::shared_ptr<Message> BlackjackRequests::connectionCheck(const Header& header) {
    return request(header, F::CONNECTION_CHECK, MessageTypeEnum::RESPONSE);
}

std::shared_ptr<Message> BlackjackRequests::joinGame(const Header& header, const Amount& buyIn,
                                                     const std::optional<std::string>& password) {
    auto m = request(header, F::JOIN_GAME);
    amount(m, N::BUY_IN, buyIn);
    if (password && *password != "undefined") args(m).push_back(Argument::data(N::PASSWORD, *password));
    return m;
}

std::shared_ptr<Message> BlackjackRequests::rebuy(const Header& header, const Amount& value) {
    auto m = request(header, F::DEPOSIT);
    amount(m, N::AMOUNT, value);
    return m;
}

std::shared_ptr<Message> BlackjackRequests::withdraw(const Header& header, const Amount& value) {
    auto m = request(header, F::WITHDRAW_FUNDS);
    amount(m, N::AMOUNT, value);
    return m;
}

std::shared_ptr<Message> BlackjackRequests::deal(const Header& header, const Amount& bet, bool jackpot,
                                                 const Amount& bonus, bool autoPlay,
                                                 const std::optional<std::string>& strategy) {
    auto m = request(header, F::DEAL);
    amount(m, N::BET_AMOUNT, bet);
    if (bonus && bonus->signum() > 0) amount(m, N::BONUS_BET_AMOUNT, bonus);
    if (jackpot) {
        Argument flag(N::JACKPOT_BET);
        flag.setCode1(C::TRUE);
        args(m).push_back(flag);
    }
    if (autoPlay) {
        Argument flag(N::AUTO_PLAY);
        flag.setCode1(C::TRUE);
        args(m).push_back(flag);
        if (strategy) args(m).push_back(Argument::data(N::STRATEGY, *strategy));
    }
    return m;
}

std::shared_ptr<Message> BlackjackRequests::doubleDown(const Header& header, const Amount& bet) {
    auto m = request(header, F::DOUBLE_DOWN);
    amount(m, N::DOUBLE_DOWN_BET_AMOUNT, bet);
    return m;
}

std::shared_ptr<Message> BlackjackRequests::insure(const Header& header, bool take, const Amount& value) {
    auto m = request(header, F::INSURANCE);
    Argument insurance(N::INSURANCE);
    if (take && value) {
        insurance.setCode1(C::TRUE);
        insurance.setValue1(CurrencyUtils::scale(*value).toString());
    } else {
        insurance.setCode1(C::FALSE);
    }
    args(m).push_back(insurance);
    return m;
}

}  // namespace gaming::client
