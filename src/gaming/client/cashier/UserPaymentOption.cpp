/*
 * Decodes a stored payment option of the player from a generic argument. Value 1 is the option's
 * id and value 2 the payment type's, and that type decides which fields values 3 to 5 fill. Fields
 * that don't belong to the type stay empty, so readers should look at the type first.
 */
#include "gaming/client/cashier/UserPaymentOption.h"

#include "gaming/client/cashier/PaymentType.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/utils/NumberUtils.h"

namespace gaming::client {

// The texts share one type, so two swapped in a call would still compile; the order here must
// match the call at the end of fromArgument().
UserPaymentOption::UserPaymentOption(const PaymentType* paymentType, Text paymentOptionId, Text accountId,
                                     Text bankAccountId, Text wireTransferName, Text wireTransferDesc,
                                     Text creditCardNumber, Text creditCardExpiryMonth,
                                     Text creditCardExpiryYear, Text emailAddress, Text transitNumber,
                                     Text accountNumber, Text cardNumber, Text username,
                                     Text ewalletxpressUsername)
    : paymentType(paymentType),
      paymentOptionId(std::move(paymentOptionId)),
      accountId(std::move(accountId)),
      bankAccountId(std::move(bankAccountId)),
      wireTransferName(std::move(wireTransferName)),
      wireTransferDesc(std::move(wireTransferDesc)),
      creditCardNumber(std::move(creditCardNumber)),
      creditCardExpiryMonth(std::move(creditCardExpiryMonth)),
      creditCardExpiryYear(std::move(creditCardExpiryYear)),
      emailAddress(std::move(emailAddress)),
      transitNumber(std::move(transitNumber)),
      accountNumber(std::move(accountNumber)),
      cardNumber(std::move(cardNumber)),
      username(std::move(username)),
      ewalletxpressUsername(std::move(ewalletxpressUsername)) {}

UserPaymentOption UserPaymentOption::fromArgument(const Argument& a) {
    using P = PaymentType;
    // A missing value or one that is no number ends as a null type, the same as an unknown id.
    const std::optional<int32_t> id = a.getValue2() ? NumberUtils::tryParseInt(*a.getValue2()) : std::nullopt;
    const PaymentType* type = id ? P::fromKey(*id) : nullptr;
    Text accountId, bankAccountId, wireName, wireDesc, cardNo, month, year, email, transit, account, card,
        user, ewallet;
    const Text& v3 = a.getValue3();
    const Text& v4 = a.getValue4();
    const Text& v5 = a.getValue5();
    // Tests for null first, so with an unknown type each branch below is passed over.
    auto is = [type](const PaymentType& t) { return type && *type == t; };
    if (is(P::NET_TELLER) || is(P::CHECK_BY_FEDEX)) {
        accountId = v3;
    } else if (is(P::NET_TELLER_INSTACASH)) {
        accountId = v3;
        bankAccountId = v4;
    } else if (is(P::WIRE_TRANSFER)) {
        wireName = v3;
        wireDesc = v4;
    } else if (is(P::BANK_DRAFT)) {
        wireName = v3;
    } else if (is(P::CREDIT_CARD) || is(P::FIRE_PAY) || is(P::PIN_DEBIT)) {
        // These three types use all three values: with type id "3", value 3 is the number, value 4
        // the month and value 5 the year.
        cardNo = v3;
        month = v4;
        year = v5;
    } else if (is(P::CITADEL_ECHECKS) || is(P::NEXUM_INSTANT_CHECKS)) {
        // The same value 3 that is an account id or a name elsewhere is the transit number here.
        transit = v3;
        account = v4;
    } else if (is(P::CLICK_TO_PAY) || is(P::MY_CITADEL) || is(P::MONEY_BOOKERS) || is(P::SOLIDPAY) ||
               is(P::ALLIED_WALLET) || is(P::BALTIC_BILL) || is(P::ACH_SECUR)) {
        email = v3;
    } else if (is(P::MPCOM) || is(P::ECO_CARD) || is(P::FONELINX) || is(P::USE_MY_WALLET)) {
        card = v3;
    } else if (is(P::EPASSPORTE)) {
        user = v3;
    } else if (is(P::EWALLETXPRESS)) {
        ewallet = v3;
    }
    // Reached for an unknown type too: the option then carries its id and a null type, with the
    // details empty. A known type without a branch, such as EXPRESS_TRANSFER, keeps its type but
    // has no details either.
    return UserPaymentOption(type, a.getValue1(), accountId, bankAccountId, wireName, wireDesc, cardNo, month,
                             year, email, transit, account, card, user, ewallet);
}

}  // namespace gaming::client
