#pragma once

#include <cstdint>

namespace gaming::client {

// The numbers of the player classes that the server sends as CLASS_ID.
class ClassConstants {
public:
    ClassConstants() = delete;

    static constexpr int32_t NEW_USER = 1;
    static constexpr int32_t EXPERIENCED = 2;
    static constexpr int32_t HIGH_ROLLER = 3;
    static constexpr int32_t PROPOSITIONAL_PLAYER = 4;
    static constexpr int32_t REGULAR_USER = 5;
    static constexpr int32_t DEPOSITED_USER = 6;
    static constexpr int32_t CONTRIBUTING_USER = 7;
    static constexpr int32_t FREE_ROLLER = 8;
    static constexpr int32_t INTERNAL_USER = 100;
    static constexpr int32_t ADMIN_USER = 101;
};

}  // namespace gaming::client
