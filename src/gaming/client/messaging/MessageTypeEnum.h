#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "gaming/client/messaging/WireEnum.h"

namespace gaming::client {

// Kind of a router message. The client sends REQUEST and receives RESPONSE and NOTIFY;
// ERROR and LOG are never set or tested by the client.
// Every member travels as its own name; the declaration order is the wire vocabulary's own.
enum class MessageTypeEnum : std::uint8_t { ERROR, LOG, NOTIFY, REQUEST, RESPONSE };

template <>
struct WireEnumTraits<MessageTypeEnum> {
    static constexpr std::array<std::string_view, 5> names = {"ERROR", "LOG", "NOTIFY", "REQUEST",
                                                              "RESPONSE"};
};

}  // namespace gaming::client
