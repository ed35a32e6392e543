// Refused credit answers: which box each reason opens, with which texts and callback word, what
// the movie is told when the player closes it, and which requests follow.
#include <gtest/gtest.h>

#include "gaming/client/cashier/CashierCallbacks.h"
#include "gaming/client/cashier/CashierFailureTable.h"
#include "gaming/client/messaging/WireEnum.h"

namespace {

using namespace gaming::client;
using F = FunctionNameEnum;
using R = ArgumentCodeEnum;
using A = CashierFailure::Action;

struct Row {
    F function;
    std::optional<R> reason;
    const char* title;
    const char* text;
    const char* callBack;   // null: no callback word
    const char* movieText;  // what OK tells the movie; null: nothing
    bool lobby = false;
    std::vector<F> then = {};
};

TEST(CashierFailureTable, EachReasonOpensItsBoxAndTellsTheMovieItsWord) {
    const char* depositFailed = "game state depositSubmitted 0";
    const char* withdrawFailed = "game state withdrawSubmitted 0";
    const char* transferFailed = "game state transferSubmitted 0";
    const Row rows[] = {
        {F::DEPOSIT, R::PENDING_TRANSACTION_EXISTS, "00327", "00328", "stateDepositFailed", depositFailed},
        {F::DEPOSIT, R::EMAIL_VERIFICATION_REQUIRED, "00327", "00329", "stateDepositFailed", depositFailed},
        {F::DEPOSIT, R::PENDING_DEPOSIT_EXISTS, "00327", "00330", "stateDepositFailed", depositFailed},
        {F::DEPOSIT, R::MONTHLY_LIMIT_EXCEEDED, "00327", "00331", "stateDepositFailed", depositFailed},
        {F::DEPOSIT, R::WEEKLY_LIMIT_EXCEEDED, "00327", "00332", "stateDepositFailed", depositFailed},
        {F::DEPOSIT, R::DAILY_LIMIT_EXCEEDED, "00327", "00333", "stateDepositFailed", depositFailed},
        {F::DEPOSIT, R::AMOUNT_TOO_HIGH, "00327", "00334", "stateDepositFailed", depositFailed},
        {F::DEPOSIT, R::AMOUNT_TOO_LOW, "00327", "00335", "stateDepositFailed", depositFailed},
        {F::DEPOSIT, R::NOT_ELIGIBLE_FOR_COUPON, "00327", "00336", "stateDepositFailed", depositFailed},
        {F::DEPOSIT, R::NOT_ELIGIBLE_FOR_COUPON_USER_ACTIVE, "00327", "00848", "stateDepositFailed",
         depositFailed},
        {F::DEPOSIT, R::BANNED_MAC_ADDRESS, "00316", "00337", "contactSupportAndExit", nullptr, true},
        {F::DEPOSIT,
         R::NOT_SUPPORTED,
         "00327",
         "00338",
         "stateDepositFailed",
         depositFailed,
         false,
         {F::GET_DEPOSIT_OPTIONS, F::GET_USER_PAYMENT_OPTIONS}},
        {F::DEPOSIT,
         R::INVALID_PAYMENT_OPTION,
         "00327",
         "00338",
         "stateDepositFailed",
         depositFailed,
         false,
         {F::GET_DEPOSIT_OPTIONS, F::GET_USER_PAYMENT_OPTIONS}},
        {F::DEPOSIT, R::FAILED, "00327", "00339", "stateDepositFailed", depositFailed},
        {F::DEPOSIT, std::nullopt, "00327", "00339", "stateDepositFailed", depositFailed},
        {F::WITHDRAW, R::PENDING_DEPOSIT_EXISTS, "00327", "00340", "stateWithdrawFailed", withdrawFailed},
        {F::WITHDRAW, R::PENDING_TRANSACTION_EXISTS, "00327", "00341", "stateWithdrawFailed", withdrawFailed},
        {F::WITHDRAW, R::EMAIL_VERIFICATION_REQUIRED, "00327", "00342", "stateWithdrawFailed",
         withdrawFailed},
        {F::WITHDRAW, R::NO_DEPOSIT, "00327", "00343", "stateWithdrawFailed", withdrawFailed},
        {F::WITHDRAW, R::MONTHLY_LIMIT_EXCEEDED, "00327", "00345", "stateWithdrawFailed", withdrawFailed},
        {F::WITHDRAW, R::WEEKLY_LIMIT_EXCEEDED, "00327", "00346", "stateWithdrawFailed", withdrawFailed},
        {F::WITHDRAW, R::DAILY_LIMIT_EXCEEDED, "00327", "00347", "stateWithdrawFailed", withdrawFailed},
        {F::WITHDRAW, R::AMOUNT_TOO_HIGH, "00327", "00348", "stateWithdrawFailed", withdrawFailed},
        {F::WITHDRAW, R::AMOUNT_TOO_LOW, "00327", "00349", "stateWithdrawFailed", withdrawFailed},
        {F::WITHDRAW, R::INSUFFICIENT_FUNDS, "00327", "00350", "stateWithdrawFailed", withdrawFailed},
        {F::WITHDRAW, R::INSUFFICIENT_FUNDS_DUE_TO_COUPON, "00327", "00351", "stateWithdrawFailed",
         withdrawFailed},
        {F::WITHDRAW,
         R::NOT_SUPPORTED,
         "00327",
         "00352",
         "stateWithdrawFailed",
         withdrawFailed,
         false,
         {F::GET_WITHDRAW_OPTIONS, F::GET_USER_PAYMENT_OPTIONS}},
        {F::WITHDRAW, R::COUPON_PLAYTHROUGH_NOT_MET, "00327", "00353", "stateWithdrawFailed", withdrawFailed},
        {F::WITHDRAW, R::BANNED_MAC_ADDRESS, "00316", "00337", "contactSupportAndExit", nullptr, true},
        {F::WITHDRAW, R::FAILED, "00327", "00354", "stateWithdrawFailed", withdrawFailed},
        {F::TRANSFER, R::EMAIL_VERIFICATION_REQUIRED, "00327", "00755", "stateTransferFailed",
         transferFailed},
        {F::TRANSFER, R::VERIFICATION_REQUIRED, "00327", "00756", "stateTransferFailedNeedVerification",
         transferFailed},
        {F::TRANSFER, R::INVALID_NICKNAME, "00327", "00757", "stateTransferFailed", transferFailed},
        {F::TRANSFER, R::AMOUNT_TOO_HIGH, "00327", "00759", "stateTransferFailed", transferFailed},
        {F::TRANSFER, R::AMOUNT_TOO_LOW, "00327", "00760", "stateTransferFailed", transferFailed},
        {F::TRANSFER, R::DAILY_LIMIT_EXCEEDED, "00327", "00822", "stateTransferFailed", transferFailed},
        {F::TRANSFER, R::WEEKLY_LIMIT_EXCEEDED, "00327", "00823", "stateTransferFailed", transferFailed},
        {F::TRANSFER, R::MONTHLY_LIMIT_EXCEEDED, "00327", "00824", "stateTransferFailed", transferFailed},
        {F::TRANSFER, R::INSUFFICIENT_FUNDS, "00327", "00761", "stateTransferFailed", transferFailed},
        {F::TRANSFER, R::INSUFFICIENT_FUNDS_DUE_TO_COUPON, "00327", "00762", "stateTransferFailed",
         transferFailed},
        {F::TRANSFER,
         R::INVALID_COUNTRY,
         "00327",
         "00763",
         "stateTransferFailed",
         transferFailed,
         false,
         {F::GET_TRANSFER_OPTIONS}},
        {F::TRANSFER, R::COUPON_PLAYTHROUGH_NOT_MET, "00327", "00764", "stateTransferFailed", transferFailed},
        {F::TRANSFER, R::BANNED_MAC_ADDRESS, "00316", "00337", "contactSupportAndExit", nullptr, true},
        {F::TRANSFER, R::FAILED, "00327", "00765", "stateTransferFailed", transferFailed},
        {F::CLAIM_COUPON, R::FAILED, "00325", "00015", "claimCouponCallback", "game state couponSubmitted"},
        {F::CREATE_USER_PAYMENT_OPTION, R::TOO_MANY_CREDIT_CARDS, "00316", "00317", "contactSupportAndExit",
         nullptr, true},
        {F::CREATE_USER_PAYMENT_OPTION, R::CREDIT_CARD_DETAILS_DIFFER, "00316", "00318",
         "contactSupportAndExit", nullptr, true},
        {F::CREATE_USER_PAYMENT_OPTION, R::USER_PAYMENT_OPTION_NOT_UNIQUE, "00316", "00319",
         "contactSupportAndExit", nullptr, true},
        {F::CREATE_USER_PAYMENT_OPTION, R::MACHINE_NOT_UNIQUE, "00316", "00320", "contactSupportAndExit",
         nullptr, true},
        {F::CREATE_USER_PAYMENT_OPTION, R::ACTIVE_OPTION_EXISTS, "00321", "00322",
         "createPaymentOptionCallback", "game state stateNewPaymentOptionFailed"},
        {F::CREATE_USER_PAYMENT_OPTION, R::INACTIVE_OPTION_EXISTS, "00321", "00323",
         "createPaymentOptionCallback", "game state stateNewPaymentOptionFailed"},
        // Any other function's table, and a reason that every function shares.
        {F::CREATE_USER_PAYMENT_OPTION, R::AMOUNT_TOO_HIGH, "00327", "00357", "stateWithdrawFailed",
         withdrawFailed},
        {F::CANCEL_TRANSACTION, R::INVALID_TRANSACTION, "00327", "00355", "stateWithdrawFailed",
         withdrawFailed},
        {F::GET_DEPOSIT_OPTIONS, R::REQUIRED_FIELD_MISSING, "00327", "00019", "stateWithdrawFailed",
         withdrawFailed},
        {F::GET_COMP_POINTS, R::COMP_POINTS_DISABLED, "00141", "00324", nullptr, nullptr},
        {F::DEPOSIT, R::COMP_POINTS_DISABLED, "00141", "00324", nullptr, nullptr},
    };
    for (const Row& row : rows) {
        const CashierFailure f = CashierFailureTable::lookup(row.function, row.reason);
        SCOPED_TRACE(toString(row.function) + " " + (row.reason ? toString(*row.reason) : std::string("-")));
        ASSERT_EQ(f.action, A::BOX);
        EXPECT_TRUE(f.error);
        EXPECT_EQ(f.titleKey, row.title);
        EXPECT_EQ(f.textKey, row.text);
        EXPECT_EQ(f.callBack.value_or("<none>"), row.callBack ? row.callBack : "<none>");
        EXPECT_EQ(f.lobbyListener, row.lobby);
        EXPECT_EQ(f.then, row.then);
        EXPECT_EQ(f.amount, row.reason == R::INSUFFICIENT_FUNDS_DUE_TO_COUPON);
        const auto movie = f.callBack ? CashierCallbacks::movieTextFor(*f.callBack) : std::nullopt;
        EXPECT_EQ(movie.value_or("<none>"), row.movieText ? row.movieText : "<none>");
    }
}

TEST(CashierFailureTable, MissingDetailsAndForeignCountriesAreQuietWhereTheyMustBe) {
    for (F f : {F::GET_WITHDRAW_OPTIONS, F::GET_TRANSFER_OPTIONS, F::GET_DEPOSIT_OPTIONS, F::GET_COMP_POINTS,
                F::GET_TRANSACTION_HISTORY, F::CANCEL_TRANSACTION, F::CANCEL_TRANSFER})
        EXPECT_EQ(CashierFailureTable::lookup(f, R::REAL_MONEY_FIELDS_MISSING).action,
                  A::REAL_MONEY_FIELDS_MISSING);
    for (F f : {F::DEPOSIT, F::WITHDRAW, F::TRANSFER, F::CLAIM_COUPON}) {
        EXPECT_EQ(CashierFailureTable::lookup(f, R::REAL_MONEY_FIELDS_MISSING).action, A::NOTHING);
        if (f != F::TRANSFER) {
            EXPECT_EQ(CashierFailureTable::lookup(f, R::INVALID_COUNTRY).action, A::NOTHING);
        }
    }
}

TEST(CashierFailureTable, PlayMoneyRefusalsTellTheMovieBeforeTheirMessage) {
    for (auto [reason, text] :
         {std::pair{R::BALANCE_ABOVE_THRESHOLD, "00314"}, {R::TOO_MANY_TOP_UPS, "00315"}}) {
        const CashierFailure f = CashierFailureTable::lookup(F::GET_PLAY_MONEY, reason);
        EXPECT_FALSE(f.error);
        EXPECT_EQ(f.titleKey, "00142");
        EXPECT_EQ(f.textKey, text);
        EXPECT_EQ(f.movieText, std::optional<std::string>("game state stateDepositedPlayMoney"));
    }
}

TEST(CashierCallbacks, BoxWordsTellTheMovieTheOutcome) {
    const std::pair<const char*, const char*> words[] = {
        {"gotoUserDetails", "game state stateGoToUserDetails"},
        {"stateDepositSubmitted", "game state depositSubmitted 1"},
        {"stateDepositMoneyBookersSubmitted", "game state depositSubmitted 1"},
        {"depositAchSecurSubmitted", "game state depositSubmitted 1"},
        {"stateWithdrawSubmitted", "game state stateWithdrawSubmitted 1"},
        {"stateTransferSubmitted", "game state stateTransferSubmitted 1"},
    };
    for (auto [word, text] : words)
        EXPECT_EQ(CashierCallbacks::movieTextFor(word).value_or(""), text) << word;
    EXPECT_FALSE(CashierCallbacks::movieTextFor("contactSupportAndExit"));
    EXPECT_FALSE(CashierCallbacks::movieTextFor("showGame 1"));
}

}  // namespace
