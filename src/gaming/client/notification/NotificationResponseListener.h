#pragma once

#include "gaming/client/notification/NotificationResponseListenerData.h"

namespace gaming::client {

// Receives the answer of a box; called on the UI thread.
class NotificationResponseListener {
public:
    virtual ~NotificationResponseListener() = default;
    virtual void buttonPressed(NotificationResponseListenerData& data) = 0;
};

}  // namespace gaming::client
