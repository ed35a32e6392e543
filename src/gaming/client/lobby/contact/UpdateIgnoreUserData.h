#pragma once

#include <string>

namespace gaming::client {

// Carried by the event IGNORE_USER_UPDATE.
struct UpdateIgnoreUserData {
    UpdateIgnoreUserData(std::string nickname, bool ignoreUser)
        : nickname(std::move(nickname)), ignoreUser(ignoreUser) {}
    std::string nickname;
    bool ignoreUser;
};

}  // namespace gaming::client
