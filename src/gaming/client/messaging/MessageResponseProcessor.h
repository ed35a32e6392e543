#pragma once

#include <chrono>
#include <memory>
#include <mutex>

#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/messaging/Message.h"

namespace gaming::client {

class RouterHub;

// The one thread that takes received messages off the hub's response queue, in arrival order,
// and hands each to the part of the client that handles it. A failure inside a handler is logged
// and the next message is handled: one bad message must not leave a client that looks connected
// but no longer reacts.
class MessageResponseProcessor : public ClientThread {
public:
    static constexpr std::chrono::milliseconds POLL_TIMEOUT{500};

    // Where dispatch sent a message; Stop means the dispatcher ends after it.
    enum class Route { GameAdmin, Authentication, Cashier, Notification, Dropped, Stop, SessionCheck, Game };

    explicit MessageResponseProcessor(RouterHub& hub, GameClient* parent = nullptr);

    // Creates the dispatcher when there is none; true when this call created it (the caller then
    // starts it).
    static bool init(RouterHub& hub, GameClient* parent = nullptr);
    static std::shared_ptr<MessageResponseProcessor> getInstance();
    static void resetForTests();

    // Sets the stop flag and interrupts the thread.
    virtual void shutdown();

    // Hands one message to its destination by the first matching rule. Handlers' failures pass
    // through to the caller.
    Route dispatch(const std::shared_ptr<Message>& message);

protected:
    void run() override;

private:
    static inline std::mutex instanceLock;
    static inline std::shared_ptr<MessageResponseProcessor> instance;

    RouterHub& hub;
};

}  // namespace gaming::client
