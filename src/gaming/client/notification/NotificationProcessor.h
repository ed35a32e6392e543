#pragma once

#include <memory>
#include <mutex>

#include "gaming/client/messaging/Message.h"

namespace gaming::client {

class GameClient;

// Handles the server's NOTIFY messages. For now only the entries that the response dispatcher
// calls exist; the notices are not shown yet.
class NotificationProcessor {
public:
    explicit NotificationProcessor(GameClient* hub) : hub(hub) {}
    virtual ~NotificationProcessor() = default;

    // Creates the one processor when there is none.
    static void init(GameClient* hub);
    static std::shared_ptr<NotificationProcessor> getInstance();

    // A NOTIFY message, on the dispatcher's thread.
    virtual void processMessage(const std::shared_ptr<Message>& message);

protected:
    GameClient* const hub;

private:
    static inline std::mutex instanceLock;
    static inline std::shared_ptr<NotificationProcessor> instance;
};

}  // namespace gaming::client
