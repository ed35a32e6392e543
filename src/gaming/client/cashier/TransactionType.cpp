/*
 * Defines the kinds of transaction, each pairing the service's key text with a language key. The
 * history grid passes its kind column to fromKey() and shows getName() of the constant found, or
 * the column itself when there is none. The pointers handed out lead to these static objects and
 * stay valid without being owned.
 */
#include "gaming/client/cashier/TransactionType.h"

#include "gaming/client/lang/LanguageMgr.h"

namespace gaming::client {

const TransactionType TransactionType::DEPOSIT{"deposit", "00695"};
const TransactionType TransactionType::WITHDRAW{"withdraw", "00696"};
const TransactionType TransactionType::MANUAL_ADJUSTMENT_CREDIT{"manual adjustment credit", "00697"};
const TransactionType TransactionType::MANUAL_ADJUSTMENT_DEBIT{"manual adjustment debit", "00698"};
const TransactionType TransactionType::COMP_POINT_CONVERSION{"comp point conversion", "00699"};
const TransactionType TransactionType::COUPON_AWARDED{"coupon awarded", "00700"};
const TransactionType TransactionType::CHARGE_BACK{"charge back", "00701"};
const TransactionType TransactionType::TRANSFER{"transfer", "00753"};
// Shares its first word with TRANSFER; the two stay apart because fromKey() compares whole keys.
const TransactionType TransactionType::TRANSFER_CREDIT{"transfer credit", "00754"};

const std::vector<const TransactionType*>& TransactionType::values() {
    // This list is what fromKey() searches, so a new kind needs an entry here besides its
    // definition.
    static const std::vector<const TransactionType*> all{&DEPOSIT,
                                                         &WITHDRAW,
                                                         &MANUAL_ADJUSTMENT_CREDIT,
                                                         &MANUAL_ADJUSTMENT_DEBIT,
                                                         &COMP_POINT_CONVERSION,
                                                         &COUPON_AWARDED,
                                                         &CHARGE_BACK,
                                                         &TRANSFER,
                                                         &TRANSFER_CREDIT};
    return all;
}

// Exact match, case included: "Deposit" or an added blank gives null.
const TransactionType* TransactionType::fromKey(std::string_view key) {
    for (const TransactionType* type : values())
        if (key == type->key) return type;
    return nullptr;
}

std::string TransactionType::getName() const {
    return LanguageMgr::text(nameKey);
}

}  // namespace gaming::client
