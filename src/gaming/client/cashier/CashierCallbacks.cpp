/*
 * Turns the callback word of a closed box into the text for the movie by exact, case-sensitive
 * comparison.
 */
#include "gaming/client/cashier/CashierCallbacks.h"

#include <string_view>

namespace gaming::client {

// The string_view loop variable makes the comparison go by characters, not by pointer.
bool CashierCallbacks::isEWalletWord(const std::string& c) {
    for (std::string_view w :
         {DEPOSIT_MONEY_BOOKERS_SUBMITTED, DEPOSIT_ECO_CARD_SUBMITTED, DEPOSIT_SOLID_PAY_SUBMITTED,
          DEPOSIT_EPASSPORTE_SUBMITTED, DEPOSIT_ALLIED_WALLET_SUBMITTED, DEPOSIT_USE_MY_WALLET_SUBMITTED,
          DEPOSIT_BALTIC_BILL_SUBMITTED, DEPOSIT_ACH_SECUR_SUBMITTED})
        if (c == w) return true;
    return false;
}

std::optional<std::string> CashierCallbacks::movieTextFor(const std::string& c) {
    if (c == REAL_MONEY_FIELDS) return "game state stateGoToUserDetails";
    // All e-wallet words share the plain deposit's text: "depositEcoCardSubmitted" gives "game
    // state depositSubmitted 1".
    if (c == DEPOSIT_SUBMITTED || isEWalletWord(c)) return "game state depositSubmitted 1";
    if (c == DEPOSIT_FAILED) return "game state depositSubmitted 0";
    if (c == WITHDRAW_SUBMITTED) return "game state stateWithdrawSubmitted 1";
    if (c == WITHDRAW_FAILED) return "game state withdrawSubmitted 0";
    if (c == TRANSFER_SUBMITTED) return "game state stateTransferSubmitted 1";
    // Both words tell the movie the same; the panel tells them apart afterwards to open the
    // verification page.
    if (c == TRANSFER_FAILED || c == TRANSFER_FAILED_NEED_VERIFICATION)
        return "game state transferSubmitted 0";
    if (c == CLAIM_COUPON) return "game state couponSubmitted";
    if (c == CREATE_PAYMENT_OPTION) return "game state stateNewPaymentOptionFailed";
    // None lets the panel ignore words such as CONTACT_SUPPORT_AND_EXIT.
    return std::nullopt;
}

}  // namespace gaming::client
