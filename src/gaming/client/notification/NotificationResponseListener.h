#pragma once

#include <memory>

#include "gaming/client/notification/NotificationResponseListenerData.h"

namespace gaming::client {

// Receives the answer of a box; called on the UI thread.
class NotificationResponseListener {
public:
    virtual ~NotificationResponseListener() = default;
    virtual void buttonPressed(NotificationResponseListenerData& data) = 0;

    // `listener` as a box's listener that answers only while `owner` (the object that holds it)
    // lives: a table's panel can be gone, its window closed, while the box it asked stays open.
    static std::shared_ptr<NotificationResponseListener> whileAlive(std::weak_ptr<const void> owner,
                                                                    NotificationResponseListener* listener);
};

}  // namespace gaming::client
