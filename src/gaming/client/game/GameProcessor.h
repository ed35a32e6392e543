#pragma once

#include <memory>
#include <mutex>

#include "gaming/client/messaging/Message.h"

namespace gaming::client {

// Runs the game messages on its own worker and finds each one's table. For now only the entries
// that the response dispatcher calls exist; the messages are not acted on yet.
class GameProcessor {
public:
    virtual ~GameProcessor() = default;

    static std::shared_ptr<GameProcessor> getInstance();
    static void setInstance(std::shared_ptr<GameProcessor> processor);

    // The answer of GET_SERVER_ID, on the dispatcher's thread.
    virtual void processGameAdminResponse(const std::shared_ptr<Message>& message);
    // Any other message of the client service: queued for the processor's worker.
    virtual void processGameMessage(const std::shared_ptr<Message>& message);

private:
    static inline std::mutex instanceLock;
    static inline std::shared_ptr<GameProcessor> instance;
};

}  // namespace gaming::client
