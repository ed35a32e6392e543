#pragma once
// The sandbox site's credit service, answered on the router: the player's details with his
// balances, deposit and withdrawal methods with their limits, a stored card, a transfer to
// another player, a pending withdrawal to cancel, the transaction history, comp points, coupons
// and a play-money top-up. A deposit is approved at once: the answer names its transaction, which
// the history then lists, and the approval is pushed as a notification without a text of its own
// (the client refreshes the balances and tells the player once, with the answer's box); a deposit
// whose coupon code is "REFUSE:" and a reason's name is refused with
// that reason, and amounts outside the card's limits are refused as too high or too low.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/messaging/Message.h"
#include "gaming/client/utils/Decimal.h"
#include "support/TestRouter.h"

namespace sandbox {

class SandboxCashier {
public:
    static constexpr const char* START_REAL_BALANCE = "250.00";
    static constexpr const char* START_PLAY_BALANCE = "150.00";
    static constexpr const char* PENDING_ID = "8812";
    static constexpr const char* PENDING_AMOUNT = "40.00";
    static constexpr const char* STORED_OPTION_ID = "501";
    // The stored card as the service sends it: masked, as a site shows a card on file (it never
    // sends the whole number back).
    static constexpr const char* STORED_CARD = "Visa ending 1111";
    static constexpr const char* REFUSE_PREFIX = "REFUSE:";
    static constexpr const char* TRANSFER_PARTNER = "RiverRat";
    // The first deposit's transaction; each later one the next number.
    static constexpr const char* DEPOSIT_ID = "9101";

    SandboxCashier();

    // The router's responder over one credit service: answers its functions and the player's
    // details.
    static testsupport::TestRouter::Responder responder(std::shared_ptr<SandboxCashier> service);

    std::optional<std::vector<std::string>> answer(const gaming::client::Message& request);

    std::string realBalance() const;
    std::string playBalance() const;

    // Money leaving the player's real or play balance for a table's buy-in or a tournament's
    // entry; false, and nothing taken, when the balance does not cover it.
    bool take(bool realMoney, const gaming::client::Decimal& amount);
    // Money coming back: a stack cashed out, a prize, a refund.
    void give(bool realMoney, const gaming::client::Decimal& amount);

private:
    mutable std::mutex lock_;
    gaming::client::Decimal real_;
    gaming::client::Decimal play_;
    bool pending_ = true;
    // The rows of the history the player's own transactions added, the newest first.
    std::vector<std::string> made_;
    // The next deposit's transaction, and the next notification's id.
    int64_t nextDeposit_ = std::stoll(DEPOSIT_ID);
    int64_t nextNotice_ = nextDeposit_ + 1;
};

}  // namespace sandbox
