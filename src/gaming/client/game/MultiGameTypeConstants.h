#pragma once

#include <cstdint>

namespace gaming::client {

// The numbers by which the server names the game dealt in the current hand of
// a mixed game (HORSE, HOSE, SHOE, HA, HO, HAR, RASH).
class MultiGameTypeConstants {
public:
    MultiGameTypeConstants() = delete;

    static constexpr int32_t TEXAS_HOLDEM = 1;
    static constexpr int32_t OMAHA = 2;
    static constexpr int32_t OMAHA_HILO = 3;
    static constexpr int32_t SEVEN_CARD_STUD = 4;
    static constexpr int32_t SEVEN_CARD_STUD_HILO = 5;
    static constexpr int32_t RAZZ = 6;
    static constexpr int32_t FIVE_CARD_STUD = 7;
    static constexpr int32_t FIVE_CARD_DRAW = 8;
    static constexpr int32_t FIVE_CARD_DRAW_JOKER = 9;
    static constexpr int32_t ACE_TO_FIVE_LOWBALL = 10;
    static constexpr int32_t DEUCE_TO_SEVEN_LOWBALL = 11;
    static constexpr int32_t BADUGI = 12;
};

}  // namespace gaming::client
