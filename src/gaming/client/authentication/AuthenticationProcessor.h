#pragma once

#include <memory>

#include "gaming/client/messaging/Message.h"

namespace gaming::client {

// Logs the player in and out and handles the answers of the authentication functions. For now
// only the entry that the response dispatcher calls exists; the answers are not acted on yet.
class AuthenticationProcessor {
public:
    virtual ~AuthenticationProcessor() = default;

    // An answer of LOGIN_USER, GET_USER, LOGOUT_USER, CREATE_USER, GET_NOTIFICATIONS,
    // UPDATE_USER, ADD_TAG, UPDATE_TAG, DELETE_TAG or PREFERRED_ACCOLADE, on the dispatcher's thread.
    virtual void processAuthenticationResponse(const std::shared_ptr<Message>& message);
};

}  // namespace gaming::client
