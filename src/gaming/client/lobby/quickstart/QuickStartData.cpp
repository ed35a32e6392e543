/*
 * Supplies the fixed list of game and limit combinations that quick start works from. The rows are
 * built once, on the first call of table, and handed out as a read-only view. QuickStartPanel uses
 * a row's position as its index in the game-type list, so row order is part of the contract.
 */
#include "gaming/client/lobby/quickstart/QuickStartData.h"

#include <vector>

#include "gaming/client/game/GameStakesType.h"
#include "gaming/client/game/GameType.h"

namespace gaming::client {

std::span<const QuickStartData> QuickStartData::table() {
    using G = GameType;
    using S = GameStakesType;
    // Short names for the limits keep the rows readable. They hold addresses, so the rows refer to
    // the shared limit objects and copy nothing.
    static const S* const L = &S::LIMIT;
    static const S* const N = &S::NO_LIMIT;
    static const S* const P = &S::POT_LIMIT;
    // Columns: game, limit, list to search, seats at a full table, seats at a short-handed one,
    // heads-up offered. The list name is no unique key: both Omaha rows share "Omaha", while Texas
    // Holdem has one list per limit. A 0 in the fifth column, as in the two fixed-limit lowball
    // rows, drops the short-handed choice. The first row is also the panel's default.
    static const std::vector<QuickStartData> rows{
        {&G::TEXAS_HOLDEM, L, "Texas Holdem Fixed Limit", 9, 6, true},
        {&G::TEXAS_HOLDEM, N, "Texas Holdem No Limit", 9, 6, true},
        {&G::TEXAS_HOLDEM, P, "Texas Holdem Pot Limit", 9, 6, true},
        {&G::OMAHA, L, "Omaha", 9, 6, true},
        {&G::OMAHA, P, "Omaha", 9, 6, true},
        {&G::OMAHA_HILO, L, "Omaha HiLo", 9, 6, true},
        {&G::OMAHA_HILO, P, "Omaha HiLo", 9, 6, true},
        {&G::SEVEN_CARD_STUD, L, "Seven Card Stud", 8, 6, true},
        {&G::SEVEN_CARD_STUD, P, "Seven Card Stud", 8, 6, true},
        {&G::SEVEN_CARD_STUD_HILO, L, "Seven Card Stud HiLo", 8, 6, true},
        {&G::SEVEN_CARD_STUD_HILO, P, "Seven Card Stud HiLo", 8, 6, true},
        {&G::RAZZ, L, "Razz", 8, 6, true},
        {&G::RAZZ, P, "Razz", 8, 6, true},
        {&G::FIVE_CARD_STUD, L, "Five Card Stud", 8, 6, true},
        {&G::FIVE_CARD_STUD, P, "Five Card Stud", 8, 6, true},
        {&G::FIVE_CARD_DRAW, L, "Five Card Draw", 6, 5, true},
        {&G::FIVE_CARD_DRAW, P, "Five Card Draw", 6, 5, true},
        {&G::FIVE_CARD_DRAW, N, "Five Card Draw", 6, 5, true},
        {&G::FIVE_CARD_DRAW_JOKER, L, "Five Card Draw", 6, 5, true},
        {&G::FIVE_CARD_DRAW_JOKER, P, "Five Card Draw", 6, 5, true},
        {&G::FIVE_CARD_DRAW_JOKER, N, "Five Card Draw", 6, 5, true},
        {&G::ACE_TO_FIVE_LOWBALL, L, "Triple Draw", 6, 0, true},
        {&G::ACE_TO_FIVE_LOWBALL, P, "Triple Draw", 6, 5, true},
        {&G::ACE_TO_FIVE_LOWBALL, N, "Triple Draw", 6, 5, true},
        {&G::DEUCE_TO_SEVEN_LOWBALL, L, "Triple Draw", 6, 0, true},
        {&G::DEUCE_TO_SEVEN_LOWBALL, P, "Triple Draw", 6, 5, true},
        {&G::DEUCE_TO_SEVEN_LOWBALL, N, "Triple Draw", 6, 5, true},
        {&G::BADUGI, L, "Triple Draw", 6, 5, true},
        {&G::BADUGI, P, "Triple Draw", 6, 5, true},
        {&G::BADUGI, N, "Triple Draw", 6, 5, true},
        {&G::HORSE, L, "Mixed", 8, 6, true},
        {&G::HOSE, L, "Mixed", 8, 6, true},
        {&G::SHOE, L, "Mixed", 8, 6, true},
        {&G::HA, L, "Mixed", 9, 6, true},
        {&G::HA, P, "Mixed", 9, 6, true},
        {&G::HO, L, "Mixed", 9, 6, true},
        {&G::HO, P, "Mixed", 9, 6, true},
        {&G::HAR, L, "Mixed", 8, 6, true},
        {&G::RASH, L, "Mixed", 8, 6, true},
    };
    // The span stays valid after the return because the vector is static and is not changed once
    // built.
    return rows;
}

}  // namespace gaming::client
