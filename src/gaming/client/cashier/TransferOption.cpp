/*
 * Reduces transfer limits to whole units by parsing them as decimal amounts, so that "99.99" is
 * stored as "99".
 */
#include "gaming/client/cashier/TransferOption.h"

#include "gaming/client/messaging/Argument.h"
#include "gaming/client/utils/CurrencyUtils.h"

namespace gaming::client {

std::string TransferOption::wholeUnits(const std::string& amount) {
    try {
        return CurrencyUtils::create(amount).integerPart().toString();
    } catch (const std::exception&) {
        return amount;
    }
}

void TransferOption::update(const Argument& a) {
    // The test also guards the dereference; each limit is taken independently.
    if (a.getValue1()) minTransfer = wholeUnits(*a.getValue1());
    if (a.getValue2()) maxTransfer = wholeUnits(*a.getValue2());
}

}  // namespace gaming::client
