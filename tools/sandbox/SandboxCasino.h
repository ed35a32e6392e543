#pragma once
// The sandbox site's casino: the router's part that creates and deals video poker, roulette and
// Caribbean stud games with a fixed shuffle. A game is created in two steps (a server for the
// game type, then the game), joined to watch, bought into, and played round by round; every
// answer carries the whole state the panel shows, so a game reopened with UPDATE_PLAYER replays.
//
// Video poker plays by its machine's rules (SandboxVideoPoker.h: jacks or better, deuces wild or
// joker poker), dealing A♥ K♥ 7♣ 7♦ 9♦ first and drawing the cards not held from the rest of its
// deck in order; a hand pays per coin by its machine's table; a
// double-up stakes the win on one of four cards face down (9♠ 3♣ Q♥ 4♦) against the dealer's 6♦:
// a higher card doubles it, a lower one loses it;
// roulette's ball always lands on 17 (black, odd, low, second dozen, second column); Caribbean
// stud gives the player a pair of kings against a dealer who does not qualify.
//
// The buy-in and every deposit into a game leave the player's balance in the cashier, a cash-out
// and what the game holds when he leaves go back to it.

#include <cstdint>
#include <memory>

#include "support/TestRouter.h"

namespace sandbox {

class SandboxCashier;

class SandboxCasino {
public:
    static constexpr int32_t SERVER_ID = 11;
    static constexpr int64_t VIDEO_POKER_ID = 6101;
    static constexpr int64_t ROULETTE_ID = 6102;
    static constexpr int64_t CARIBBEAN_ID = 6103;

    // The games' money moves through the cashier's balances (none: nothing is taken or given).
    explicit SandboxCasino(std::shared_ptr<SandboxCashier> cashier = nullptr);
    testsupport::TestRouter::Responder responder();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace sandbox
