#pragma once
// The sandbox site's blackjack: the router's part that finds a server for a new blackjack
// table, creates it and deals it. One table at a time, one player against the house, dealt from
// a fixed shoe: the first round gives the player a pair of eights against the dealer's ace (so
// insurance is offered, then a split, a double and a hit can be played), later rounds come from
// one fixed shuffle. A deal marked as autoplay is played to its end by the table with the
// strategy table the client sent (the last one sent, for the rounds after it).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/TestRouter.h"

namespace sandbox {

class SandboxCashier;

class SandboxBlackjack {
public:
    static constexpr int64_t TABLE_ID = 6201;
    static constexpr int32_t SERVER_ID = 13;
    static constexpr const char* PAYTABLE = "BJ3:2,INS2:1";

    // The buy-in and deposits leave the player's play-money balance in the cashier, a withdrawal
    // and what the table holds when he leaves go back to it (none: nothing is taken or given).
    explicit SandboxBlackjack(std::shared_ptr<SandboxCashier> cashier = nullptr);

    testsupport::TestRouter::Responder responder();

    // The strategy cell the table plays for a hand against the dealer's up-card: the hand's
    // cards as ranks ("A", "2".."10", "J", "Q", "K"), the up-card's rank. Public for the tests.
    static std::string strategyCell(const std::string& table, const std::vector<std::string>& hand,
                                    const std::string& upCard);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace sandbox
