#pragma once

#include <optional>
#include <string>

namespace gaming::client {

// The callback words of the cashier's boxes, and what the cashier movie is
// told when the player closes each one with OK.
class CashierCallbacks {
public:
    CashierCallbacks() = delete;

    static constexpr const char* REAL_MONEY_FIELDS = "gotoUserDetails";
    static constexpr const char* DEPOSIT_SUBMITTED = "stateDepositSubmitted";
    static constexpr const char* DEPOSIT_MONEY_BOOKERS_SUBMITTED = "stateDepositMoneyBookersSubmitted";
    static constexpr const char* DEPOSIT_ECO_CARD_SUBMITTED = "depositEcoCardSubmitted";
    static constexpr const char* DEPOSIT_SOLID_PAY_SUBMITTED = "depositSolidPaySubmitted";
    static constexpr const char* DEPOSIT_EPASSPORTE_SUBMITTED = "depositEpassporteSubmitted";
    static constexpr const char* DEPOSIT_ALLIED_WALLET_SUBMITTED = "depositAlliedWalletSubmitted";
    static constexpr const char* DEPOSIT_USE_MY_WALLET_SUBMITTED = "depositUseMyWalletSubmitted";
    static constexpr const char* DEPOSIT_BALTIC_BILL_SUBMITTED = "depositBalticBillSubmitted";
    static constexpr const char* DEPOSIT_ACH_SECUR_SUBMITTED = "depositAchSecurSubmitted";
    static constexpr const char* DEPOSIT_FAILED = "stateDepositFailed";
    static constexpr const char* WITHDRAW_SUBMITTED = "stateWithdrawSubmitted";
    static constexpr const char* WITHDRAW_FAILED = "stateWithdrawFailed";
    static constexpr const char* TRANSFER_SUBMITTED = "stateTransferSubmitted";
    static constexpr const char* TRANSFER_FAILED = "stateTransferFailed";
    static constexpr const char* TRANSFER_FAILED_NEED_VERIFICATION = "stateTransferFailedNeedVerification";
    static constexpr const char* CLAIM_COUPON = "claimCouponCallback";
    static constexpr const char* CREATE_PAYMENT_OPTION = "createPaymentOptionCallback";
    // Handled by the lobby window.
    static constexpr const char* CONTACT_SUPPORT_AND_EXIT = "contactSupportAndExit";

    // The movie text for a box closed with OK; none for a word the cashier
    // does not own.
    static std::optional<std::string> movieTextFor(const std::string& callBack);
    // One of the eight words whose deposit opens the e-wallet's page.
    static bool isEWalletWord(const std::string& callBack);
};

}  // namespace gaming::client
