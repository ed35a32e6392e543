/*
 * Plays the credit service of a casino site for one player, whose two balances are kept in memory
 * and shared by message requests and by the game tables. A request enters through the responder's
 * lambda and reaches answer, which picks a case by function name and returns the marshalled XML
 * replies, or nullopt for a function it does not handle. Tables bypass the messages and move money
 * with take and give. All of these paths hold the same mutex, so a balance check and the change
 * that follows it form one step. Refusals return before any balance, history row or counter has
 * changed.
 */
#include "SandboxCashier.h"

#include <ctime>

#include "SandboxMessages.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/WireEnum.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/xml/XMLParser.h"

namespace sandbox {

namespace {

using namespace gaming::client;
using F = FunctionNameEnum;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;

// Starts the reply that the cases below add their arguments to. RESULT goes in first, and the
// request's id is copied so that the reply can be matched to its request. The function name is
// dereferenced unchecked: answer has already turned away a message without one.
std::shared_ptr<Message> answerTo(const Message& request, ServiceEnum service, bool success) {
    auto r = Message::create(MessageTypeEnum::RESPONSE, service, *request.getFunctionName());
    r->setId(request.getId());
    r->setSessionId(testsupport::TestRouter::SESSION_ID);
    Argument result(N::RESULT);
    result.setCode1(success ? C::SUCCESS : C::FAILED);
    r->getFunction()->getArgument().push_back(result);
    return r;
}

// The message must already hold a function, as the ones built by Message::create with a function
// name do here. Arguments keep the order in which they are added.
void add(Message& m, Argument a) {
    m.getFunction()->getArgument().push_back(std::move(a));
}

// Fills the numbered code and value slots of one argument, which count from 1 while the vector
// counts from 0. With {"3", "20.00", "1000.00"}, slot 1 gets 3, slot 2 gets 20.00 and slot 3 gets
// 1000.00, each with the code DATA.
Argument values(N name, std::vector<std::string> texts) {
    Argument a(name);
    for (size_t i = 0; i < texts.size(); ++i) {
        a.setCode(static_cast<int>(i + 1), C::DATA);
        a.setValue(static_cast<int>(i + 1), texts[i]);
    }
    return a;
}

// For arguments whose meaning lies in the code alone, such as TRUE, FALSE or a refusal's reason;
// no value is set.
Argument code(N name, C c) {
    Argument a(name);
    a.setCode1(c);
    return a;
}

// A refusal is a normal response with RESULT set to FAILED and a REASON after it, already
// marshalled so that a case can return it directly. It is sent as the CREDIT service.
std::string refused(const Message& request, C reason) {
    auto r = answerTo(request, ServiceEnum::CREDIT, false);
    add(*r, code(N::REASON, reason));
    return XMLParser::marshal(*r);
}

// An absent argument and one without a first value both come out as nullopt, so callers need just
// one test or one value_or.
std::optional<std::string> value(const Message& m, N name) {
    const Argument* a = XMLParser::getArgument(m, name);
    return a ? a->getValue1() : std::nullopt;
}

// A row of the history listing: id, time, kind, status, description, payment type, amount.
std::string historyRow(const std::string& id, const std::string& kind, const std::string& description,
                       const std::string& paymentType, const Decimal& amount) {
    // The time is the moment of the call in the machine's local zone, written as 14 digits, which
    // with the closing null fit the 16 characters of the buffer. Commas separate the seven fields
    // and nothing is escaped, so no text passed in may contain a comma or the bar that ends a row
    // in the listing.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char at[16];
    std::strftime(at, sizeof at, "%Y%m%d%H%M%S", &local);
    return id + "," + at + "," + kind + ",approved," + description + "," + paymentType + "," +
           amount.toString();
}

// The reason whose wire name follows the refusal prefix.
std::optional<C> reasonNamed(const std::string& name) {
    return findValue<C>(name);
}

}  // namespace

SandboxCashier::SandboxCashier()
    : real_(CurrencyUtils::create(START_REAL_BALANCE)), play_(CurrencyUtils::create(START_PLAY_BALANCE)) {}

// Takes the lock itself. The mutex is not recursive, so code that already holds it, such as the
// cases in answer, has to read real_ directly instead of calling this.
std::string SandboxCashier::realBalance() const {
    std::lock_guard g(lock_);
    return real_.toString();
}

std::string SandboxCashier::playBalance() const {
    std::lock_guard g(lock_);
    return play_.toString();
}

// Testing and deducting under one lock keeps two callers from both spending the same money. An
// amount equal to the balance passes and leaves zero: with 150.00 of play money, 150.00 is taken
// and 150.01 is refused.
bool SandboxCashier::take(bool realMoney, const Decimal& amount) {
    std::lock_guard g(lock_);
    Decimal& balance = realMoney ? real_ : play_;
    if (amount > balance) return false;
    balance = balance - amount;
    return true;
}

void SandboxCashier::give(bool realMoney, const Decimal& amount) {
    std::lock_guard g(lock_);
    Decimal& balance = realMoney ? real_ : play_;
    balance = CurrencyUtils::add(balance, amount);
}

// The lambda holds its own shared pointer, so the service lives as long as the responder does,
// even if the caller drops its pointer.
testsupport::TestRouter::Responder SandboxCashier::responder(std::shared_ptr<SandboxCashier> service) {
    return [service](const Message& m) { return service->answer(m); };
}

// The lock is held for the whole switch, so a case sees balances, history and counters that no
// table changes halfway. Replies go out in the order of the vector; nullopt means the message is
// not for this service.
std::optional<std::vector<std::string>> SandboxCashier::answer(const Message& m) {
    auto f = m.getFunctionName();
    if (!f) return std::nullopt;
    std::lock_guard g(lock_);
    switch (*f) {
        case F::GET_USER: {
            auto r = answerTo(m, ServiceEnum::AUTHENTICATION, true);
            add(*r, Argument::data(N::NICK_NAME, PlayerName::get()));
            add(*r, Argument::data(N::PLAYER_REAL_BALANCE, real_.toString()));
            add(*r, Argument::data(N::PLAYER_PLAY_BALANCE, play_.toString()));
            for (auto [name, text] :
                 std::initializer_list<std::pair<N, const char*>>{{N::GENDER, "M"},
                                                                  {N::TITLE, "Mr"},
                                                                  {N::FIRST_NAME, "Sandy"},
                                                                  {N::LAST_NAME, "Box"},
                                                                  {N::ADDRESS, "1 Harbour Lane"},
                                                                  {N::CITY, "Portsmouth"},
                                                                  {N::STATE, "OT"},
                                                                  {N::STATE_DESC, "Hampshire"},
                                                                  {N::COUNTRY, "GB"},
                                                                  {N::POST_CODE, "PO1 1AA"},
                                                                  {N::PHONE_NUMBER, "555-0100"},
                                                                  {N::EMAIL_ADDRESS, "sandy@sandbox.invalid"},
                                                                  {N::DATE_OF_BIRTH, "19800101"}})
                add(*r, Argument::data(name, text));
            add(*r, code(N::DEPOSIT_ALLOWED, C::TRUE));
            add(*r, code(N::SSN_REQUIRED, C::FALSE));
            return std::vector<std::string>{XMLParser::marshal(*r)};
        }
        case F::GET_DEPOSIT_OPTIONS: {
            auto r = answerTo(m, ServiceEnum::CREDIT, true);
            // The first option's limits, 20.00 and 1000.00, are repeated as literals in the
            // DEPOSIT case, so a change here needs the same change there.
            add(*r, values(N::PAYMENT_OPTION, {"3", "20.00", "1000.00"}));
            add(*r, values(N::PAYMENT_OPTION, {"1", "100.00", "5000.00", "ABC"}));
            return std::vector<std::string>{XMLParser::marshal(*r)};
        }
        case F::GET_WITHDRAW_OPTIONS: {
            auto r = answerTo(m, ServiceEnum::CREDIT, true);
            add(*r, values(N::PAYMENT_OPTION, {"3", "10.00", "500.00"}));
            return std::vector<std::string>{XMLParser::marshal(*r)};
        }
        case F::GET_TRANSFER_OPTIONS: {
            auto r = answerTo(m, ServiceEnum::CREDIT, true);
            add(*r, values(N::TRANSFER_OPTION, {"5.00", "250.75"}));
            return std::vector<std::string>{XMLParser::marshal(*r)};
        }
        case F::GET_USER_PAYMENT_OPTIONS: {
            auto r = answerTo(m, ServiceEnum::CREDIT, true);
            add(*r, values(N::PAYMENT_OPTION, {STORED_OPTION_ID, "3", STORED_CARD, "12", "2030"}));
            return std::vector<std::string>{XMLParser::marshal(*r)};
        }
        case F::HAS_PENDING_TRANSACTION: {
            auto r = answerTo(m, ServiceEnum::CREDIT, true);
            // A request that names no kind is taken to ask about withdrawals. For another kind the
            // answer is FALSE without a transaction id, even while the withdrawal is pending.
            const Argument* kind = XMLParser::getArgument(m, N::PAYMENT_OPTION);
            // The pending transaction is a withdrawal.
            const bool asked = !kind || kind->getCode1() == C::WITHDRAW;
            add(*r, code(N::TRANSACTION_PENDING, pending_ && asked ? C::TRUE : C::FALSE));
            if (pending_ && asked) add(*r, Argument::data(N::TRANSACTION_ID, PENDING_ID));
            add(*r, code(N::PAYMENT_OPTION, kind && kind->getCode1() ? *kind->getCode1() : C::WITHDRAW));
            return std::vector<std::string>{XMLParser::marshal(*r)};
        }
        case F::GET_TRANSACTION_HISTORY: {
            auto r = answerTo(m, ServiceEnum::CREDIT, true);
            std::string listing;
            // The player's own rows come first, since they are newer than the three fixed ones
            // below. A bar ends each row, including the last. The pending withdrawal stays listed
            // after it is cancelled, with its status changed.
            for (const std::string& row : made_) listing += row + "|";
            listing += std::string(PENDING_ID) + ",20261214093000,withdraw," +
                       (pending_ ? "pending" : "cancelled") + ",,3," + PENDING_AMOUNT +
                       "|8790,20261210120000,deposit,approved,,3,100.00"
                       "|8801,20261212181500,transfer,approved,for transfer to player RiverRat,,15.00|";
            add(*r, Argument::data(N::HISTORY, listing));
            return std::vector<std::string>{XMLParser::marshal(*r)};
        }
        case F::DEPOSIT: {
            // The coupon is looked at before the amount, so a refusal can be asked for with any
            // amount or none. "REFUSE:" plus a known wire name gives that reason; an unknown name
            // falls back to FAILED.
            const auto coupon = value(m, N::COUPON_CODE).value_or("");
            if (coupon.rfind(REFUSE_PREFIX, 0) == 0) {
                auto reason = reasonNamed(coupon.substr(std::string(REFUSE_PREFIX).size()));
                return std::vector<std::string>{refused(m, reason.value_or(C::FAILED))};
            }
            // A missing amount is passed on as an empty text, and whatever create throws on is
            // answered as a missing field. The limits themselves are accepted: 20.00 and 1000.00
            // go through, 19.99 is too low and 1000.01 too high.
            Decimal amount;
            try {
                amount = CurrencyUtils::create(value(m, N::AMOUNT).value_or(""));
            } catch (const std::exception&) {
                return std::vector<std::string>{refused(m, C::REQUIRED_FIELD_MISSING)};
            }
            if (amount > CurrencyUtils::create("1000.00"))
                return std::vector<std::string>{refused(m, C::AMOUNT_TOO_HIGH)};
            if (amount < CurrencyUtils::create("20.00"))
                return std::vector<std::string>{refused(m, C::AMOUNT_TOO_LOW)};
            real_ = CurrencyUtils::add(real_, amount);
            // The same id goes into the history row and the answer, so the client can find the
            // deposit in the listing. The first is 9101, the next 9102.
            const std::string id = std::to_string(nextDeposit_++);
            // Inserting at the front keeps the newest row first, the order the listing is written
            // in.
            made_.insert(made_.begin(), historyRow(id, "deposit", "", "3", amount));
            auto r = answerTo(m, ServiceEnum::CREDIT, true);
            add(*r, Argument::data(N::TRANSACTION_ID, id));
            add(*r, Argument::data(N::PAYMENT_TYPE_ID, "3"));
            // The approval follows as the service's notification, which the answer's box has
            // already told the player of: it carries no text, and the client only refreshes.
            auto notify = Message::create(MessageTypeEnum::NOTIFY, ServiceEnum::CLIENT, F::NOTIFY);
            notify->setSessionId(testsupport::TestRouter::SESSION_ID);
            Argument event(N::EVENT);
            event.setCode1(C::TRANSACTION_APPROVED);
            event.setCode2(C::DATA);
            event.setValue2(std::to_string(nextNotice_++));
            add(*notify, event);
            // The answer has to stay ahead of the notification, which counts on the player having
            // been told already.
            return std::vector<std::string>{XMLParser::marshal(*r), XMLParser::marshal(*notify)};
        }
        case F::WITHDRAW: {
            Decimal amount;
            try {
                amount = CurrencyUtils::create(value(m, N::AMOUNT).value_or(""));
            } catch (const std::exception&) {
                return std::vector<std::string>{refused(m, C::REQUIRED_FIELD_MISSING)};
            }
            // The whole balance may be withdrawn, but not more. The check comes before the
            // deduction, so real_ does not go below zero here.
            if (amount > real_) return std::vector<std::string>{refused(m, C::INSUFFICIENT_FUNDS)};
            real_ = real_ - amount;
            made_.insert(made_.begin(), historyRow("9201", "withdraw", "", "3", amount));
            auto r = answerTo(m, ServiceEnum::CREDIT, true);
            add(*r, Argument::data(N::TRANSACTION_ID, "9201"));
            add(*r, Argument::data(N::BALANCE, real_.toString()));
            return std::vector<std::string>{XMLParser::marshal(*r)};
        }
        case F::TRANSFER: {
            // The partner is checked before the amount, so a wrong nickname is the reason given
            // even when the amount is bad too. A missing nickname compares unequal and is refused
            // the same way.
            if (value(m, N::NICK_NAME) != std::optional<std::string>(TRANSFER_PARTNER))
                return std::vector<std::string>{refused(m, C::INVALID_NICKNAME)};
            Decimal amount;
            try {
                amount = CurrencyUtils::create(value(m, N::AMOUNT).value_or(""));
            } catch (const std::exception&) {
                return std::vector<std::string>{refused(m, C::REQUIRED_FIELD_MISSING)};
            }
            if (amount > real_) return std::vector<std::string>{refused(m, C::INSUFFICIENT_FUNDS)};
            real_ = real_ - amount;
            made_.insert(made_.begin(),
                         historyRow("9301", "transfer",
                                    "for transfer to player " + std::string(TRANSFER_PARTNER), "", amount));
            auto r = answerTo(m, ServiceEnum::CREDIT, true);
            add(*r, Argument::data(N::TRANSACTION_ID, "9301"));
            add(*r, Argument::data(N::BALANCE, real_.toString()));
            return std::vector<std::string>{XMLParser::marshal(*r)};
        }
        case F::CANCEL_TRANSACTION:
        case F::CANCEL_TRANSFER: {
            // The flag makes the cancellation work once. The first adds 40.00, so an untouched
            // 250.00 becomes 290.00; a repeat is refused and cannot credit the money again.
            if (!pending_ || value(m, N::TRANSACTION_ID) != std::optional<std::string>(PENDING_ID))
                return std::vector<std::string>{refused(m, C::INVALID_TRANSACTION)};
            pending_ = false;
            real_ = CurrencyUtils::add(real_, CurrencyUtils::create(PENDING_AMOUNT));
            auto r = answerTo(m, ServiceEnum::CREDIT, true);
            add(*r, Argument::data(N::BALANCE, real_.toString()));
            return std::vector<std::string>{XMLParser::marshal(*r)};
        }
        case F::GET_PLAY_MONEY: {
            const Decimal threshold = CurrencyUtils::create("500.00");
            // The top-up is for low balances: 499.99 gets it, 500.00 does not. From the starting
            // 150.00 the first request gives 1150.00, and a second straight after is refused.
            if (play_ >= threshold) return std::vector<std::string>{refused(m, C::BALANCE_ABOVE_THRESHOLD)};
            const Decimal topUp = CurrencyUtils::create("1000.00");
            play_ = CurrencyUtils::add(play_, topUp);
            auto r = answerTo(m, ServiceEnum::CREDIT, true);
            add(*r, Argument::data(N::AMOUNT, topUp.toString()));
            add(*r, Argument::data(N::BALANCE, play_.toString()));
            return std::vector<std::string>{XMLParser::marshal(*r)};
        }
        case F::GET_COMP_POINTS: {
            auto r = answerTo(m, ServiceEnum::CREDIT, true);
            add(*r, Argument::data(N::COMP_POINTS_EARNED, "42.75"));
            add(*r, Argument::data(N::COMP_POINTS_LEFT, "17.20"));
            return std::vector<std::string>{XMLParser::marshal(*r)};
        }
        // These are acknowledged with a bare success and change nothing here: a claimed coupon
        // adds no money, and a deleted payment option is still listed.
        case F::GET_USER_COUPONS:
        case F::CLAIM_COUPON:
        case F::SEND_EMAIL:
        case F::DELETE_USER_PAYMENT_OPTION:
            return std::vector<std::string>{XMLParser::marshal(*answerTo(m, ServiceEnum::CREDIT, true))};
        case F::CREATE_USER_PAYMENT_OPTION: {
            auto r = answerTo(m, ServiceEnum::CREDIT, true);
            add(*r, Argument::data(N::OPTION_ID, "502"));
            return std::vector<std::string>{XMLParser::marshal(*r)};
        }
        case F::GET_INSTANT_WITHDRAW: {
            auto r = answerTo(m, ServiceEnum::CREDIT, true);
            // The option id is echoed from the request, or sent empty when the request has none;
            // the amount does not depend on it.
            add(*r, Argument::data(N::OPTION_ID, value(m, N::OPTION_ID).value_or("")));
            add(*r, Argument::data(N::AMOUNT, "150.00"));
            return std::vector<std::string>{XMLParser::marshal(*r)};
        }
        default:
            return std::nullopt;
    }
}

}  // namespace sandbox
