#pragma once

#include <openssl/ssl.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/messaging/RouterFrameCodec.h"

namespace gaming::client {

class RouterHub;
class RouterSocket;
class SSLReader;
class SSLWriter;

// The router connection thread: opens the TLS connection, writes the connection preamble,
// starts a reader and a writer, sends a keep-alive every minute while connected and
// reconnects when the connection is lost, giving up after three failed attempts in a row.
// Its progress reaches the hub through the connection signals.
class GameRouterProcessor : public ClientThread {
public:
    static constexpr int64_t KEEP_ALIVE_MS = 60000;
    static constexpr int64_t POLL_MS = 100;
    static constexpr int32_t RETRY_MAX = 3;
    static constexpr int64_t RETRY_MS = 5000;
    static constexpr const char* SSL_CONTEXT = "TLS";
    static constexpr const char* TRUST_STORE = "poker.dat";

    static int64_t steadyMillis();

    // Deployment values of the connection, read from the client settings:
    //   router.truststore          the trust store: PEM certificates, each trusted as it is
    //                              (default "resources/poker.dat")
    //   router.preamble            the four preamble bytes as eight hex digits (default "52545231")
    //   router.connecttimeout.ms   TCP connect time-out (default 10000)
    //   router.handshaketimeout.ms TLS handshake time-out (default 15000)
    //   router.maxmessagebytes     bound on a received message's inflated text (default 1 MiB)
    //   router.keepalive.ms        interval of the keep-alives (default 60000); a connection on
    //                              which nothing arrives for three intervals counts as lost
    //   router.retry.ms            wait after a failed connection attempt (default 5000)
    // The timing fields default to the constants above; tests shorten them.
    struct Settings {
        std::string trustStore = std::string("resources/") + TRUST_STORE;
        std::array<uint8_t, 4> preamble{0x52, 0x54, 0x52, 0x31};
        std::chrono::milliseconds connectTimeout{10000};
        std::chrono::milliseconds handshakeTimeout{15000};
        std::size_t maxMessageBytes = RouterFrameCodec::DEFAULT_MAX_TEXT;
        int64_t keepAliveMs = KEEP_ALIVE_MS;
        int64_t pollMs = POLL_MS;
        int32_t retryMax = RETRY_MAX;
        int64_t retryMs = RETRY_MS;
        // The clock of the keep-alive interval and of the silence that counts as a lost connection,
        // in milliseconds: a steady one, so that setting the computer's date neither holds
        // keep-alives back nor drops a connection. Tests drive it by hand.
        std::function<int64_t()> keepAliveClock = steadyMillis;

        static Settings fromClientSettings();
        // Eight hex digits; fails with std::invalid_argument otherwise.
        static std::array<uint8_t, 4> parsePreamble(const std::string& hex);
    };

    // Builds the TLS context that trusts exactly the trust store's certificates, TLS 1.2 or newer.
    // Fails with std::runtime_error when the store is missing, unreadable or holds no certificate.
    GameRouterProcessor(RouterHub& hub, std::string hostname, int port,
                        Settings settings = Settings::fromClientSettings(), GameClient* parent = nullptr);
    ~GameRouterProcessor() override;

    // A new connection thread replacing the current one (not started). Fails as the constructor.
    static std::shared_ptr<GameRouterProcessor> init(RouterHub& hub, const std::string& hostname, int port,
                                                     GameClient* parent = nullptr);
    static std::shared_ptr<GameRouterProcessor> init(std::shared_ptr<GameRouterProcessor> processor);
    static std::shared_ptr<GameRouterProcessor> getInstance();

    // The connection was lost: clears connected and signals the hub. Called by the reader or
    // the writer when its loop ends without a stop request.
    virtual void disconnected();
    virtual bool isAttemptingReconnect() const { return attemptingReconnect.load(); }
    virtual bool isConnected() const { return connected.load(); }
    // This end's address of the current connection; none while there is none.
    std::optional<std::string> getLocalAddress() const;
    // The local address of the client's router connection when it is up: what a login tells the
    // server (read when the connection stood, so asking never waits on the network).
    static std::optional<std::string> connectedLocalAddress();
    // Stops the thread; the connection is closed without signalling.
    virtual void shutdown();
    // No further keep-alive from this instance.
    virtual void stopConnectionTimer() { keepAlive.store(false); }
    // The client is closing: no further connection attempt. A connection that is up stays up
    // (the logout still needs it); once it is lost, or during the wait between two attempts,
    // the thread ends without signalling.
    virtual void stopReconnecting();
    bool isReconnectingStopped() const { return !reconnect.load(); }

    // REQUEST, SYSTEM, id 0, session 0, function CHECK without arguments.
    static std::shared_ptr<Message> getKeepAliveMessage();

    // True until the first connection of the program succeeds.
    static bool isFirstConnect() { return firstConnect.load(); }
    // Starts the program's life over (tests).
    static void resetForTests();

protected:
    void run() override;

private:
    void connectSocket();
    void cleanupSocket();
    // True when nothing has arrived on the connection for three keep-alive intervals up to `now`
    // (the keep-alive clock).
    bool isPeerSilent(int64_t now);
    // Waits between two attempts; returns early once reconnecting is stopped.
    void waitBeforeRetry();

    static inline std::atomic<bool> firstConnect{true};
    static inline std::mutex instanceLock;
    static inline std::shared_ptr<GameRouterProcessor> instance;

    std::atomic<bool> connected{false};
    std::atomic<bool> attemptingReconnect{false};
    std::atomic<bool> keepAlive{true};
    std::atomic<bool> reconnect{true};
    std::mutex retryLock;
    std::condition_variable_any retryWake;
    const std::string hostname;
    const int port;
    RouterHub& hub;
    const Settings settings;
    SSL_CTX* sslContext = nullptr;
    std::shared_ptr<RouterSocket> clientSocket;
    // The socket's stamp of its last receipt as the liveness rule last saw it, and when it was
    // first seen so on the keep-alive clock (connection thread only; none for a new connection).
    std::optional<int64_t> heardStamp;
    int64_t heardAt = 0;
    mutable std::mutex localAddressLock;
    std::optional<std::string> localAddress;
    std::shared_ptr<SSLReader> reader;
    std::shared_ptr<SSLWriter> writer;
    int32_t reconnectAttempts = 0;
};

}  // namespace gaming::client
