/*
 * Maps one argument's values to the option by position; the caller supplies whether it is a
 * deposit or withdrawal.
 */
#include "gaming/client/cashier/CasinoPaymentOption.h"

#include "gaming/client/messaging/Argument.h"

namespace gaming::client {

CasinoPaymentOption CasinoPaymentOption::fromArgument(const Argument& a, int32_t optionType) {
    return CasinoPaymentOption(a.getValue1(), optionType, a.getValue2(), a.getValue3(), a.getValue4());
}

}  // namespace gaming::client
