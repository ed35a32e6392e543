/*
 * Gives names to the integer mail ids, so that callers pass a constant instead of a bare number.
 * The class is only a scope for compile-time values: it has no state and no behaviour, and nothing
 * here sends a mail.
 */
#pragma once

#include <cstdint>

namespace gaming::client {

// The ids of the mails the credit service can send to the player. The client
// asks only for ALTERNATIVE_DEPOSIT_OPTIONS.
class EmailConstants {
public:
    // Deleted because the constants are reached through the class name and no object is needed.
    EmailConstants() = delete;

    // The ids run from 1 to 26 without gap or duplicate. Each is written out, so moving a line
    // changes no id, but changing a number makes the name stand for another mail at the service.
    static constexpr int32_t EMAIL_VERIFICATION_REQUIRED = 1;
    static constexpr int32_t CLIENT_VERIFICATION_REQUIRED = 2;
    static constexpr int32_t FAX_BACK_VERIFICATION_REQUIRED = 3;
    static constexpr int32_t TRANSACTION_APPROVED = 4;
    static constexpr int32_t TRANSACTION_DENIED = 5;
    static constexpr int32_t TRANSACTION_LIMITS_EXCEEDED = 6;
    static constexpr int32_t CUSTOMER_SUPPORT_PHONE_VERIFICATION_REQUIRED = 7;
    static constexpr int32_t CUSTOMER_SUPPORT_INITIAL_DEPOSIT_MADE = 8;
    static constexpr int32_t CUSTOMER_SUPPORT_ACCOUNT_HELD = 9;
    static constexpr int32_t TOO_MANY_CREDIT_CARDS_USED = 10;
    static constexpr int32_t NEW_USER = 11;
    static constexpr int32_t CUSTOMER_SUPPORT_INSTANT_WITHDRAWAL = 12;
    static constexpr int32_t CUSTOMER_SUPPORT_USER_PAYMENT_OPTION_HELD = 13;
    static constexpr int32_t CITADEL_WITHDRAWAL_BOUNCED = 14;
    static constexpr int32_t CUSTOMER_SUPPORT_CARD_DETAILS_DIFFER = 15;
    static constexpr int32_t MACHINE_VERIFICATION_REQUIRED = 16;
    static constexpr int32_t CUSTOMER_SUPPORT_MACHINE_VERIFICATION_REQUIRED = 17;
    static constexpr int32_t CUSTOMER_SUPPORT_TRANSFER = 18;
    static constexpr int32_t TRANSFER_APPROVED = 19;
    static constexpr int32_t TRANSFER_APPROVED_RECIPIENT = 20;
    static constexpr int32_t TRANSFER_DENIED = 21;
    static constexpr int32_t MONEYBOOKERS_DEPOSIT_SUBMITTED = 22;
    static constexpr int32_t ECOCARD_DEPOSIT_SUBMITTED = 23;
    static constexpr int32_t EPASSPORTE_DEPOSIT_SUBMITTED = 24;
    static constexpr int32_t SOLIDPAY_DEPOSIT_SUBMITTED = 25;
    static constexpr int32_t ALTERNATIVE_DEPOSIT_OPTIONS = 26;
};

}  // namespace gaming::client
