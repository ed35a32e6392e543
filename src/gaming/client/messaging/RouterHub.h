#pragma once

#include <memory>

#include "gaming/client/framework/BlockingQueue.h"
#include "gaming/client/messaging/Message.h"

namespace gaming::client {

class Argument;

// What the router connection and the response dispatcher need of the client hub: the two
// message queues, the session state the send gate reads, the connection signals, and the
// destinations of received messages. The hub implements it; tests give their own.
class RouterHub {
public:
    using MessageQueue = BlockingQueue<std::shared_ptr<Message>>;

    virtual ~RouterHub() = default;

    // Filled through sendMessageToRouter, drained by the router writer. A null entry stands for
    // an object that is not a message; the writer skips it.
    virtual MessageQueue& getRequestQueue() = 0;
    // Filled by the router reader, drained by the response dispatcher.
    virtual MessageQueue& getResponseQueue() = 0;
    // Frames are zlib-compressed in both directions.
    virtual bool compressData() const = 0;
    virtual bool isLoggedIn() const = 0;
    // Queues the keep-alive and notes when it was sent.
    virtual void sendSessionCheck(std::shared_ptr<Message> message) = 0;

    // Connection signals, called on the router connection's thread.
    virtual void signalConnecting() = 0;
    virtual void signalInitialConnectFailed() = 0;
    virtual void clientConnected() = 0;
    virtual void signalDisconnected() = 0;
    virtual void signalReconnecting() = 0;
    virtual void signalReconnected() = 0;
    virtual void signalMaxRetries() = 0;

    // Destinations of the response dispatcher, each called on the dispatcher's thread.
    virtual void initNotificationProcessor() = 0;
    virtual void processGameAdminResponse(const std::shared_ptr<Message>& message) = 0;
    virtual void processAuthenticationResponse(const std::shared_ptr<Message>& message) = 0;
    // False when there is no cashier panel to take the message.
    virtual bool processCashierMessage(const std::shared_ptr<Message>& message) = 0;
    virtual void processNotification(const std::shared_ptr<Message>& message) = 0;
    // Queues the message for the game processor's own worker and returns.
    virtual void processGameMessage(const std::shared_ptr<Message>& message) = 0;
    // The keep-alive echo and the server time it may carry.
    virtual void sessionCheckReceived() = 0;
    virtual void updateServerTime(const Argument& serverTime) = 0;
    // A modal box over the active window with one OK button whose press the lobby window
    // answers with the callback word (it closes the client). Posted; the caller does not wait.
    virtual void displayClosingMessage(const char* titleKey, const char* callBack,
                                       const char* messageKey) = 0;
};

}  // namespace gaming::client
