#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "gaming/client/messaging/WireEnum.h"

namespace gaming::client {

// Service a router message is addressed to.
// Every member travels as its own name; the declaration order is the wire vocabulary's own.
enum class ServiceEnum : std::uint8_t {
    AUTHENTICATION,
    CLIENT,
    CREDIT,
    GAME,
    GAMEADMIN,
    LOG,
    SYSTEM,
    TOURNAMENT,
    TEST_CLIENT,
    ADMIN
};

template <>
struct WireEnumTraits<ServiceEnum> {
    static constexpr std::array<std::string_view, 10> names = {
        "AUTHENTICATION", "CLIENT",     "CREDIT",      "GAME", "GAMEADMIN", "LOG",
        "SYSTEM",         "TOURNAMENT", "TEST_CLIENT", "ADMIN"};
};

}  // namespace gaming::client
