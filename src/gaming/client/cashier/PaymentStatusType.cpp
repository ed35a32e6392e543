/*
 * Defines the fixed set of statuses, each pairing the service's key text with the key of its
 * language text. A received text goes through fromKey(), which searches the list from values(),
 * and getName() then fetches the words to show. The constants are the only instances made here,
 * and lookups hand out pointers to them, so callers must not delete what they get.
 */
#include "gaming/client/cashier/PaymentStatusType.h"

#include "gaming/client/lang/LanguageMgr.h"

namespace gaming::client {

const PaymentStatusType PaymentStatusType::APPROVED{"approved", "00702"};
const PaymentStatusType PaymentStatusType::DENIED{"denied", "00703"};
const PaymentStatusType PaymentStatusType::PENDING{"pending", "00704"};
const PaymentStatusType PaymentStatusType::SUBMITTED{"submitted", "00705"};
const PaymentStatusType PaymentStatusType::ERROR{"error", "00706"};
const PaymentStatusType PaymentStatusType::CANCELLED{"cancelled", "00707"};
const PaymentStatusType PaymentStatusType::AUTHORIZED{"authorized", "00708"};
// The whole key must match, with its blanks and parentheses: "completed" alone finds neither of
// the two completed statuses.
const PaymentStatusType PaymentStatusType::MANUAL_APPROVAL_REQUIRED{"manual approval required", "00709"};
const PaymentStatusType PaymentStatusType::COMPLETED_APPROVED{"completed (approved)", "00710"};
const PaymentStatusType PaymentStatusType::COMPLETED_DENIED{"completed (denied)", "00711"};
const PaymentStatusType PaymentStatusType::FRAUDULENT{"fraudulent", "00712"};

const std::vector<const PaymentStatusType*>& PaymentStatusType::values() {
    // Built once, on the first call. A new constant must also be listed here, or fromKey() will
    // not find it.
    static const std::vector<const PaymentStatusType*> all{&APPROVED,
                                                           &DENIED,
                                                           &PENDING,
                                                           &SUBMITTED,
                                                           &ERROR,
                                                           &CANCELLED,
                                                           &AUTHORIZED,
                                                           &MANUAL_APPROVAL_REQUIRED,
                                                           &COMPLETED_APPROVED,
                                                           &COMPLETED_DENIED,
                                                           &FRAUDULENT};
    return all;
}

// Compares contents and case: "approved" gives APPROVED, "Approved" gives null. The history grid
// then shows the received text.
const PaymentStatusType* PaymentStatusType::fromKey(std::string_view key) {
    for (const PaymentStatusType* type : values())
        if (key == type->key) return type;
    return nullptr;
}

// Looked up at each call, not stored.
std::string PaymentStatusType::getName() const {
    return LanguageMgr::text(nameKey);
}

}  // namespace gaming::client
