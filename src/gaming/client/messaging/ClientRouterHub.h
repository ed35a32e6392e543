#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "gaming/client/messaging/RouterHub.h"

namespace gaming::client {

// The hub's share of the router conversation, ready for the client hub to own: the request and
// response queues, the login state the send gate reads, the session-check round trip, and the
// connection signals. What the signals show and where received messages go is handed in as
// callbacks, set before the router connection and the dispatcher start.
class ClientRouterHub : public RouterHub {
public:
    using MessagePtr = std::shared_ptr<Message>;

    enum class ConnectionSignal {
        Connecting,
        InitialConnectFailed,
        Connected,
        Disconnected,
        Reconnecting,
        Reconnected,
        MaxRetries
    };

    // Destinations of received messages; an unset one drops the message (the cashier reports
    // that there is no panel).
    struct Destinations {
        std::function<void()> initNotificationProcessor;
        std::function<void(const MessagePtr&)> gameAdmin;
        std::function<void(const MessagePtr&)> authentication;
        std::function<bool(const MessagePtr&)> cashier;
        std::function<void(const MessagePtr&)> notification;
        std::function<void(const MessagePtr&)> game;
        std::function<void(const Argument&)> serverTime;
        std::function<void(const char* titleKey, const char* callBack, const char* messageKey)>
            closingMessage;
        // Runs after every session-check echo with the round trip in milliseconds.
        std::function<void(int64_t roundTripMillis)> sessionCheck;
    };

    explicit ClientRouterHub(bool compressData = true) : compress(compressData) {}

    // Set from the client properties before the router connection starts.
    void setCompressData(bool on) { compress.store(on); }

    void setDestinations(Destinations d) { destinations = std::move(d); }
    // Called on the router connection's thread after the hub's own part of each signal.
    void setSignalListener(std::function<void(ConnectionSignal)> listener) {
        signalListener = std::move(listener);
    }

    // The one way a message leaves for the router: traced when console messages are on, then
    // queued. Never blocks.
    void sendMessageToRouter(MessagePtr message);

    void setAttemptingLogIn(bool on) { attemptingLogIn.store(on); }
    void clearAttemptingLogin() { attemptingLogIn.store(false); }
    bool isAttemptingLogIn() const { return attemptingLogIn.load(); }
    void setLoggedIn() {
        attemptingLogIn.store(false);
        loggedIn.store(true);
    }
    void setLoggedOut() {
        sessionID.store(0);
        loggedIn.store(false);
    }
    void setSessionID(int64_t id) { sessionID.store(id); }
    int64_t getSessionID() const { return sessionID.load(); }
    int64_t getSessionCheckSent() const { return sessionCheckSent.load(); }

    // RouterHub
    MessageQueue& getRequestQueue() override { return requestQueue; }
    MessageQueue& getResponseQueue() override { return responseQueue; }
    bool compressData() const override { return compress.load(); }
    bool isLoggedIn() const override { return loggedIn.load(); }
    void sendSessionCheck(MessagePtr message) override;
    void signalConnecting() override { signal(ConnectionSignal::Connecting); }
    void signalInitialConnectFailed() override { signal(ConnectionSignal::InitialConnectFailed); }
    void clientConnected() override { signal(ConnectionSignal::Connected); }
    // The login ends with the connection.
    void signalDisconnected() override;
    void signalReconnecting() override { signal(ConnectionSignal::Reconnecting); }
    void signalReconnected() override { signal(ConnectionSignal::Reconnected); }
    void signalMaxRetries() override { signal(ConnectionSignal::MaxRetries); }
    void initNotificationProcessor() override;
    void processGameAdminResponse(const MessagePtr& message) override;
    void processAuthenticationResponse(const MessagePtr& message) override;
    bool processCashierMessage(const MessagePtr& message) override;
    void processNotification(const MessagePtr& message) override;
    void processGameMessage(const MessagePtr& message) override;
    // Logs "Session Check message received. Round trip took N ms".
    void sessionCheckReceived() override;
    void updateServerTime(const Argument& serverTime) override;
    void displayClosingMessage(const char* titleKey, const char* callBack, const char* messageKey) override;

    // "Client->Server - TYPE (FUNCTION) : text" on the console when console messages are on.
    static void outputOutgoingMsg(const Message& message);

private:
    void signal(ConnectionSignal s);

    std::atomic<bool> compress;
    MessageQueue requestQueue;
    MessageQueue responseQueue;
    std::atomic<bool> attemptingLogIn{false};
    std::atomic<bool> loggedIn{false};
    std::atomic<int64_t> sessionID{0};
    std::atomic<int64_t> sessionCheckSent{0};
    Destinations destinations;
    std::function<void(ConnectionSignal)> signalListener;
};

}  // namespace gaming::client
