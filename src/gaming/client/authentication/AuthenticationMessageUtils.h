#pragma once

#include <optional>
#include <string>

#include "gaming/client/messaging/ArgumentCodeEnum.h"

namespace gaming::client {

// The texts the player sees for a refused login, account creation or account
// update: the refusal code (code1 of REASON, none when the answer had no
// REASON) selects a language text whose placeholders are filled in. None
// means the player is shown nothing.
class AuthenticationMessageUtils {
public:
    AuthenticationMessageUtils() = default;

    static std::optional<std::string> formatLoginResponse(std::optional<ArgumentCodeEnum> code);
    static std::optional<std::string> formatCreateUserResponse(std::optional<ArgumentCodeEnum> code);
    // Also for a REASON that comes with a successful creation or update.
    static std::optional<std::string> formatUpdateUserResponse(std::optional<ArgumentCodeEnum> code);
};

}  // namespace gaming::client
