/*
 * Turns the function and reason of a refused credit request into a description of what the panel
 * should do. The lookup runs from special to general: first the reasons that overrule the
 * function, then the cases of single functions, then the tables for deposit, withdrawal and
 * transfer, and last a general box. The first match wins, so the order of the checks is part of
 * the result. Nothing is shown or sent here; the panel carries out the returned value.
 */
#include "gaming/client/cashier/CashierFailureTable.h"

#include <utility>

#include "gaming/client/cashier/CashierCallbacks.h"

namespace gaming::client {

namespace {

using F = FunctionNameEnum;
using R = ArgumentCodeEnum;
using CB = CashierCallbacks;

// Sets the fields that the boxes share. The amount flag, the lobby listener and the movie text
// keep their defaults, so a caller that needs them sets them on the returned value.
CashierFailure box(bool error, std::string title, std::string text, std::optional<std::string> callBack,
                   std::vector<F> then = {}) {
    CashierFailure f;
    f.action = CashierFailure::Action::BOX;
    f.error = error;
    f.titleKey = std::move(title);
    f.textKey = std::move(text);
    f.callBack = std::move(callBack);
    f.then = std::move(then);
    return f;
}

// The listener and the callback word go together: CashierCallbacks has no movie text for this
// word, so the panel would ignore the answer if the box reported to it.
CashierFailure accountProblem(std::string text) {
    CashierFailure f =
        box(true, CashierFailureTable::ACCOUNT_TITLE, std::move(text), CB::CONTACT_SUPPORT_AND_EXIT);
    f.lobbyListener = true;
    return f;
}

// An absent reason matches no code, which is how it reaches the fallback row of each table.
bool is(const std::optional<R>& reason, R code) {
    return reason && *reason == code;
}

struct Row {
    R reason;
    const char* text;
};

// The rows of one function's table that differ only in their text.
std::optional<std::string> textOf(const std::optional<R>& reason, std::initializer_list<Row> rows) {
    // Returns the first matching row's text; none tells the caller to use its own fallback.
    for (const Row& row : rows)
        if (is(reason, row.reason)) return std::string(row.text);
    return std::nullopt;
}

CashierFailure deposit(const std::optional<R>& reason) {
    const std::string cb = CB::DEPOSIT_FAILED;
    const std::string t = CashierFailureTable::FAILURE_TITLE;
    if (is(reason, R::BANNED_MAC_ADDRESS)) return accountProblem("00337");
    // After this box the panel asks for the deposit options and the player's own options again, so
    // that the lists in the movie are replaced by current ones.
    if (is(reason, R::NOT_SUPPORTED) || is(reason, R::INVALID_PAYMENT_OPTION))
        return box(true, t, "00338", cb, {F::GET_DEPOSIT_OPTIONS, F::GET_USER_PAYMENT_OPTIONS});
    auto text = textOf(reason, {{R::PENDING_TRANSACTION_EXISTS, "00328"},
                                {R::EMAIL_VERIFICATION_REQUIRED, "00329"},
                                {R::PENDING_DEPOSIT_EXISTS, "00330"},
                                {R::MONTHLY_LIMIT_EXCEEDED, "00331"},
                                {R::WEEKLY_LIMIT_EXCEEDED, "00332"},
                                {R::DAILY_LIMIT_EXCEEDED, "00333"},
                                {R::AMOUNT_TOO_HIGH, "00334"},
                                {R::AMOUNT_TOO_LOW, "00335"},
                                {R::NOT_ELIGIBLE_FOR_COUPON, "00336"},
                                {R::NOT_ELIGIBLE_FOR_COUPON_USER_ACTIVE, "00848"}});
    // A reason without a row, or no reason at all, gets the text "00339".
    return box(true, t, text.value_or("00339"), cb);
}

CashierFailure withdraw(const std::optional<R>& reason) {
    const std::string cb = CB::WITHDRAW_FAILED;
    const std::string t = CashierFailureTable::FAILURE_TITLE;
    if (is(reason, R::BANNED_MAC_ADDRESS)) return accountProblem("00337");
    if (is(reason, R::NOT_SUPPORTED) || is(reason, R::INVALID_PAYMENT_OPTION))
        return box(true, t, "00352", cb, {F::GET_WITHDRAW_OPTIONS, F::GET_USER_PAYMENT_OPTIONS});
    // Kept out of the rows below because it also sets the amount flag, which makes the panel fill
    // "%amount%" in the text.
    if (is(reason, R::INSUFFICIENT_FUNDS_DUE_TO_COUPON)) {
        CashierFailure f = box(true, t, "00351", cb);
        f.amount = true;
        return f;
    }
    auto text = textOf(reason, {{R::PENDING_DEPOSIT_EXISTS, "00340"},
                                {R::PENDING_TRANSACTION_EXISTS, "00341"},
                                {R::EMAIL_VERIFICATION_REQUIRED, "00342"},
                                {R::NO_DEPOSIT, "00343"},
                                {R::MONTHLY_LIMIT_EXCEEDED, "00345"},
                                {R::WEEKLY_LIMIT_EXCEEDED, "00346"},
                                {R::DAILY_LIMIT_EXCEEDED, "00347"},
                                {R::AMOUNT_TOO_HIGH, "00348"},
                                {R::AMOUNT_TOO_LOW, "00349"},
                                {R::INSUFFICIENT_FUNDS, "00350"},
                                {R::COUPON_PLAYTHROUGH_NOT_MET, "00353"}});
    return box(true, t, text.value_or("00354"), cb);
}

CashierFailure transfer(const std::optional<R>& reason) {
    const std::string cb = CB::TRANSFER_FAILED;
    const std::string t = CashierFailureTable::FAILURE_TITLE;
    if (is(reason, R::BANNED_MAC_ADDRESS)) return accountProblem("00337");
    // This row has its own callback word: on OK the movie hears of a failed transfer as usual, and
    // the panel also opens the verification page.
    if (is(reason, R::VERIFICATION_REQUIRED))
        return box(true, t, "00756", CB::TRANSFER_FAILED_NEED_VERIFICATION);
    // INVALID_COUNTRY can arrive here because lookup lets it through for TRANSFER alone.
    if (is(reason, R::NOT_SUPPORTED) || is(reason, R::INVALID_PAYMENT_OPTION) ||
        is(reason, R::INVALID_COUNTRY))
        return box(true, t, "00763", cb, {F::GET_TRANSFER_OPTIONS});
    if (is(reason, R::INSUFFICIENT_FUNDS_DUE_TO_COUPON)) {
        CashierFailure f = box(true, t, "00762", cb);
        f.amount = true;
        return f;
    }
    auto text = textOf(reason, {{R::EMAIL_VERIFICATION_REQUIRED, "00755"},
                                {R::INVALID_NICKNAME, "00757"},
                                {R::AMOUNT_TOO_HIGH, "00759"},
                                {R::AMOUNT_TOO_LOW, "00760"},
                                {R::DAILY_LIMIT_EXCEEDED, "00822"},
                                {R::WEEKLY_LIMIT_EXCEEDED, "00823"},
                                {R::MONTHLY_LIMIT_EXCEEDED, "00824"},
                                {R::INSUFFICIENT_FUNDS, "00761"},
                                {R::COUPON_PLAYTHROUGH_NOT_MET, "00764"}});
    return box(true, t, text.value_or("00765"), cb);
}

// True for the functions whose refusal for missing details becomes the REAL_MONEY_FIELDS_MISSING
// action; the panel then shows the prompt or, for the first one while loading, drops it.
bool swallowsMissingDetails(F f) {
    switch (f) {
        case F::GET_WITHDRAW_OPTIONS:
        case F::GET_TRANSFER_OPTIONS:
        case F::GET_DEPOSIT_OPTIONS:
        case F::GET_COMP_POINTS:
        case F::GET_TRANSACTION_HISTORY:
        case F::CANCEL_TRANSACTION:
        case F::CANCEL_TRANSFER:
            return true;
        default:
            return false;
    }
}

}  // namespace

CashierFailure CashierFailureTable::lookup(FunctionNameEnum f, std::optional<ArgumentCodeEnum> r) {
    // Must come before the function tables: otherwise a deposit refused for missing details would
    // end in the fallback box "00339".
    if (is(r, R::REAL_MONEY_FIELDS_MISSING)) {
        // A fresh CashierFailure has the action NOTHING, so a function outside the list above
        // stays silent.
        CashierFailure out;
        if (swallowsMissingDetails(f)) out.action = CashierFailure::Action::REAL_MONEY_FIELDS_MISSING;
        return out;
    }
    if (is(r, R::INVALID_COUNTRY) && f != F::TRANSFER) return {};
    // A message box, not an error box. The movie first gets the same text as after a granted
    // top-up, and the box has no callback word. Other reasons for this function go on to the
    // general rows.
    if (f == F::GET_PLAY_MONEY && (is(r, R::BALANCE_ABOVE_THRESHOLD) || is(r, R::TOO_MANY_TOP_UPS))) {
        CashierFailure out =
            box(false, MESSAGE_TITLE, is(r, R::BALANCE_ABOVE_THRESHOLD) ? "00314" : "00315", std::nullopt);
        out.movieText = "game state stateDepositedPlayMoney";
        return out;
    }
    // Reasons not named in this block fall through to the checks below.
    if (f == F::CREATE_USER_PAYMENT_OPTION) {
        if (auto text = textOf(r, {{R::TOO_MANY_CREDIT_CARDS, "00317"},
                                   {R::CREDIT_CARD_DETAILS_DIFFER, "00318"},
                                   {R::USER_PAYMENT_OPTION_NOT_UNIQUE, "00319"},
                                   {R::MACHINE_NOT_UNIQUE, "00320"}}))
            return accountProblem(*text);
        if (is(r, R::ACTIVE_OPTION_EXISTS)) return box(true, "00321", "00322", CB::CREATE_PAYMENT_OPTION);
        if (is(r, R::INACTIVE_OPTION_EXISTS)) return box(true, "00321", "00323", CB::CREATE_PAYMENT_OPTION);
    }
    // Tested before the switch, so this reason gets the same box for a deposit, a withdrawal or a
    // transfer too.
    if (is(r, R::COMP_POINTS_DISABLED)) return box(true, ERROR_TITLE, "00324", std::nullopt);
    switch (f) {
        case F::CLAIM_COUPON:
            // One box for whatever reason is left, including none.
            return box(true, "00325", "00015", CB::CLAIM_COUPON);
        case F::DEPOSIT:
            return deposit(r);
        case F::WITHDRAW:
            return withdraw(r);
        case F::TRANSFER:
            return transfer(r);
        default:
            break;
    }
    // Reached by the functions without a table of their own: a CANCEL_TRANSACTION refused with
    // INVALID_TRANSACTION gets "00355", and one with an unlisted reason gets "00357" below.
    if (is(r, R::INVALID_TRANSACTION)) return box(true, FAILURE_TITLE, "00355", CB::WITHDRAW_FAILED);
    if (is(r, R::REQUIRED_FIELD_MISSING)) return box(true, FAILURE_TITLE, "00019", CB::WITHDRAW_FAILED);
    return box(true, FAILURE_TITLE, "00357", CB::WITHDRAW_FAILED);
}

}  // namespace gaming::client
