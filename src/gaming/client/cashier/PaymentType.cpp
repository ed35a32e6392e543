/*
 * Defines the payment methods, each tying a numeric wire id to the key of its display text. The id
 * alone identifies a method: fromKey() searches by it and the equality operator compares nothing
 * else, which UserPaymentOption relies on when it decides what an argument's values mean. Names
 * are fetched from the language texts when asked for.
 */
#include "gaming/client/cashier/PaymentType.h"

#include "gaming/client/lang/LanguageMgr.h"

namespace gaming::client {

// Ids must stay unique, since fromKey() returns the first match. The name keys don't follow the
// ids: 12 has "00694" but 13 has "00811", so one can't be computed from the other.
const PaymentType PaymentType::WIRE_TRANSFER{1, "00683"};
const PaymentType PaymentType::NET_TELLER{2, "00684"};
const PaymentType PaymentType::CREDIT_CARD{3, "00685"};
const PaymentType PaymentType::FIRE_PAY{4, "00686"};
const PaymentType PaymentType::NET_TELLER_INSTACASH{5, "00687"};
const PaymentType PaymentType::BANK_DRAFT{6, "00688"};
const PaymentType PaymentType::CITADEL_ECHECKS{7, "00689"};
const PaymentType PaymentType::CLICK_TO_PAY{8, "00690"};
const PaymentType PaymentType::MY_CITADEL{9, "00691"};
const PaymentType PaymentType::MPCOM{10, "00692"};
const PaymentType PaymentType::NEXUM_INSTANT_CHECKS{11, "00693"};
const PaymentType PaymentType::MONEY_BOOKERS{12, "00694"};
const PaymentType PaymentType::CHECK_BY_FEDEX{13, "00811"};
const PaymentType PaymentType::ECO_CARD{14, "00812"};
const PaymentType PaymentType::SOLIDPAY{15, "00814"};
const PaymentType PaymentType::EPASSPORTE{16, "00820"};
const PaymentType PaymentType::EWALLETXPRESS{17, "00846"};
const PaymentType PaymentType::PIN_DEBIT{18, "00849"};
const PaymentType PaymentType::FONELINX{19, "00851"};
const PaymentType PaymentType::ALLIED_WALLET{20, "00857"};
const PaymentType PaymentType::USE_MY_WALLET{21, "00859"};
const PaymentType PaymentType::BALTIC_BILL{22, "00870"};
const PaymentType PaymentType::EXPRESS_TRANSFER{23, "00880"};
const PaymentType PaymentType::ACH_SECUR{24, "00886"};

const std::vector<const PaymentType*>& PaymentType::values() {
    // Kept in id order, as the header promises. A method left out here would be unknown to
    // fromKey() even though its constant exists.
    static const std::vector<const PaymentType*> all{
        &WIRE_TRANSFER,   &NET_TELLER,    &CREDIT_CARD,   &FIRE_PAY,    &NET_TELLER_INSTACASH, &BANK_DRAFT,
        &CITADEL_ECHECKS, &CLICK_TO_PAY,  &MY_CITADEL,    &MPCOM,       &NEXUM_INSTANT_CHECKS, &MONEY_BOOKERS,
        &CHECK_BY_FEDEX,  &ECO_CARD,      &SOLIDPAY,      &EPASSPORTE,  &EWALLETXPRESS,        &PIN_DEBIT,
        &FONELINX,        &ALLIED_WALLET, &USE_MY_WALLET, &BALTIC_BILL, &EXPRESS_TRANSFER,     &ACH_SECUR};
    return all;
}

// An id outside the list, such as 0 or 25, gives null, so callers must test the result before
// using it.
const PaymentType* PaymentType::fromKey(int32_t id) {
    for (const PaymentType* type : values())
        if (type->realKey == id) return type;
    return nullptr;
}

std::string PaymentType::getName() const {
    return LanguageMgr::text(nameKey);
}

}  // namespace gaming::client
