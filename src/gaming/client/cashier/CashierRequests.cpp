/*
 * Turns the text of a cashier movie command into a credit request, or into a refusal that carries
 * a message key. Each builder cuts the command's prefix off by length, splits the rest at "|" and
 * maps fields to named arguments by position, so the field order is a contract with the movie.
 * Nothing is sent here and no state is kept: the caller gets a Request and has to look at its
 * refusal key before using the function and arguments.
 */
#include "gaming/client/cashier/CashierRequests.h"

#include <cstring>

namespace gaming::client {

namespace {

using N = ArgumentNameEnum;
using Req = CashierRequests::Request;

// Sets the refusal key alone; function and arguments keep their defaults, so such a request must
// not be sent.
Req refused(const char* key) {
    Req r;
    r.refusalKey = key;
    return r;
}

// The arguments of a new payment option, one per field, in field order.
constexpr N PAYMENT_OPTION_ARGUMENTS[CashierRequests::PAYMENT_OPTION_FIELDS] = {
    N::PAYMENT_TYPE_ID,
    N::ACCOUNT_ID,
    N::BANK_ACCOUNT_ID,
    N::WIRE_TRANSFER_NAME,
    N::WIRE_TRANSFER_DESC,
    N::CREDIT_CARD_NUMBER,
    N::CREDIT_CARD_EXPIRY_MONTH,
    N::CREDIT_CARD_EXPIRY_YEAR,
    N::FIRST_NAME,
    N::LAST_NAME,
    N::DATE_OF_BIRTH,
    N::ADDRESS,
    N::CITY,
    N::STATE,
    N::COUNTRY,
    N::POST_CODE,
    N::PHONE_NUMBER,
    N::BANK_NAME,
    N::SOCIAL_SECURITY,
    N::DRIVERS_LICENSE,
    N::DRIVERS_STATE,
    N::TRANSIT_NUMBER,
    N::ACCOUNT_NUMBER,
    N::ACCOUNT_TYPE,
    N::EMAIL_ADDRESS,
    N::CARD_NUMBER,
    N::USER_NAME,
    N::EWALLETXPRESS_USERNAME,
    N::EWALLETXPRESS_BANK_ACCOUNT};

}  // namespace

Argument CashierRequests::data(ArgumentNameEnum name, const std::optional<std::string>& value) {
    Argument a(name);
    a.setCode1(ArgumentCodeEnum::DATA);
    a.setValue1(value);
    return a;
}

// Compares lengths only, never the prefix's characters, so the caller must already have matched
// the command. A text equal to the prefix gives an empty string, not nullopt.
std::optional<std::string> CashierRequests::restAfter(const std::string& text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (text.size() < n) return std::nullopt;
    return text.substr(n);
}

// The views point into the caller's text, which must outlive them.
std::optional<StringUtils::PieceViews> CashierRequests::fieldsAfter(std::string_view text,
                                                                    const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (text.size() < n) return std::nullopt;
    // Views, not copies: the fields carry passwords and card numbers, which are copied once, into the
    // request's arguments.
    return StringUtils::splitViews(text.substr(n), "|");
}

// A place past the end and a place without a value both come back as nullopt, so callers needing
// to tell them apart check the size too.
std::optional<std::string> CashierRequests::field(const StringUtils::PieceViews& fields, size_t i) {
    if (i >= fields.size() || !fields[i]) return std::nullopt;
    return std::string(*fields[i]);
}

Req CashierRequests::deposit(const std::string& text) {
    auto f = fieldsAfter(text, DEPOSIT_PREFIX);
    // A text without all five fields would send whatever its places happen to hold.
    if (!f || !field(*f, 0) || !field(*f, 1) || f->size() < DEPOSIT_FIELDS) return refused("00357");
    Req r;
    r.function = FunctionNameEnum::DEPOSIT;
    // The last three may be without a value; their arguments are still added, with none set.
    r.arguments = {data(N::PAYMENT_OPTION, field(*f, 0)), data(N::AMOUNT, field(*f, 1)),
                   data(N::PASSWORD, field(*f, 2)), data(N::COUPON_CODE, field(*f, 3)),
                   data(N::SOCIAL_SECURITY, field(*f, 4))};
    return r;
}

Req CashierRequests::withdraw(const std::string& text) {
    auto f = fieldsAfter(text, WITHDRAW_PREFIX);
    if (!f || f->size() < 2) return refused("00357");
    Req r;
    r.function = FunctionNameEnum::WITHDRAW;
    r.arguments = {data(N::PAYMENT_OPTION, field(*f, 0)), data(N::AMOUNT, field(*f, 1))};
    if (f->size() >= 3) r.arguments.push_back(data(N::PASSWORD, field(*f, 2)));
    // MANUAL goes along only with exactly four fields; with three, or with five, the request
    // leaves it out.
    if (f->size() == 4 && field(*f, 3)) {
        Argument manual(N::MANUAL);
        manual.setCode1(*field(*f, 3) == "1" ? ArgumentCodeEnum::FALSE : ArgumentCodeEnum::TRUE);
        r.arguments.push_back(manual);
    }
    return r;
}

Req CashierRequests::transfer(const std::string& text) {
    auto f = fieldsAfter(text, TRANSFER_PREFIX);
    if (!f || f->size() < 2) return refused("00357");
    Req r;
    r.function = FunctionNameEnum::TRANSFER;
    r.arguments = {data(N::NICK_NAME, field(*f, 0)), data(N::AMOUNT, field(*f, 1))};
    if (f->size() >= 3) r.arguments.push_back(data(N::DESCRIPTION, field(*f, 2)));
    return r;
}

Req CashierRequests::createPaymentOption(const std::string& text) {
    auto f = fieldsAfter(text, CREATE_OPTION_PREFIX);
    if (!f || !field(*f, 0)) return refused("00357");
    // Checked after the type id, so a short text that lacks the id too gets the first key.
    if (f->size() < PAYMENT_OPTION_FIELDS) return refused("00371");
    Req r;
    r.function = FunctionNameEnum::CREATE_USER_PAYMENT_OPTION;
    // Fields without a value are skipped, so an argument's place in the request can differ from
    // its field's; the name identifies it.
    for (size_t k = 0; k < PAYMENT_OPTION_FIELDS; ++k)
        if (field(*f, k)) r.arguments.push_back(data(PAYMENT_OPTION_ARGUMENTS[k], field(*f, k)));
    return r;
}

Req CashierRequests::deletePaymentOption(const std::string& text) {
    auto f = fieldsAfter(text, DELETE_OPTION_PREFIX);
    if (!f || f->empty()) return refused("00357");
    // Flash turns an unset variable into the word "undefined", so that word counts as no option
    // chosen.
    if (!field(*f, 0) || *field(*f, 0) == "undefined") return refused("00019");
    Req r;
    r.function = FunctionNameEnum::DELETE_USER_PAYMENT_OPTION;
    r.arguments = {data(N::PAYMENT_OPTION, field(*f, 0))};
    return r;
}

}  // namespace gaming::client
