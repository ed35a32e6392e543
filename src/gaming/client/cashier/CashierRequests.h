#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

// Builds the credit requests that the cashier movie's texts carry: the
// function, the arguments in the order the credit service reads them, or the
// language key of the box that refuses an incomplete text.
//
// The texts hold secrets (passwords, card and social-security numbers): what
// is built here is handed to the request and not kept.
class CashierRequests {
public:
    CashierRequests() = delete;

    struct Request {
        std::optional<FunctionNameEnum> function;  // none: nothing is sent
        std::vector<Argument> arguments;
        std::optional<std::string> refusalKey;  // the error box's text, when refused
    };

    static constexpr const char* DEPOSIT_PREFIX = "system action requestDeposit ";
    static constexpr const char* WITHDRAW_PREFIX = "system action requestWithdraw ";
    static constexpr const char* TRANSFER_PREFIX = "system action requestplayerTransfer ";
    static constexpr const char* CREATE_OPTION_PREFIX = "system action requestCreatePaymentOption ";
    static constexpr const char* DELETE_OPTION_PREFIX = "system action requestDeletePaymentOption ";
    static constexpr const char* COUPON_PREFIX = "system action submitCoupon ";
    static constexpr const char* WITHDRAW_MAX_PREFIX = "system action requestWithdrawMax ";

    static constexpr size_t DEPOSIT_FIELDS = 5;
    static constexpr size_t PAYMENT_OPTION_FIELDS = 29;

    // The "|" fields of the text after its command words and their blank, as views into the text;
    // none when the text is shorter than the words.
    static std::optional<StringUtils::PieceViews> fieldsAfter(std::string_view text, const char* prefix);
    // Field i as a text of its own; none when it is missing or past the end.
    static std::optional<std::string> field(const StringUtils::PieceViews& fields, size_t i);
    // The text after the command words; none when it is shorter.
    static std::optional<std::string> restAfter(const std::string& text, const char* prefix);

    static Request deposit(const std::string& text);
    static Request withdraw(const std::string& text);
    static Request transfer(const std::string& text);
    static Request createPaymentOption(const std::string& text);
    static Request deletePaymentOption(const std::string& text);

    // An argument with code DATA and the value, or no value.
    static Argument data(ArgumentNameEnum name, const std::optional<std::string>& value);
};

}  // namespace gaming::client
