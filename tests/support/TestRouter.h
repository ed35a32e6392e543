#pragma once
// A TLS router on 127.0.0.1 for tests: it checks the connection preamble, speaks the four-digit
// framing with or without compression, parses and records what it receives, answers scripted
// steps, and can misbehave (refuse connections, present a certificate the client does not
// trust, cut a connection, split or glue frames, send malformed frames).

#include <openssl/ssl.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/messaging/Message.h"

namespace testsupport {

// Certificates made at test time with the openssl tool, once per test program.
struct RouterCertificates {
    std::string dir;
    std::string trustedCert, trustedKey;      // the client's trust store holds trustedCert
    std::string untrustedCert, untrustedKey;  // a certificate nobody trusts
    static const RouterCertificates& get();
};

class TestRouter {
public:
    struct Options {
        bool compress = true;
        std::array<uint8_t, 4> preamble{0x52, 0x54, 0x52, 0x31};
        bool untrustedCertificate = false;
        // Accepts connections and never answers the handshake.
        bool silent = false;
    };

    // One message received, with the connection it came on (1 for the first).
    struct Received {
        int connection = 0;
        std::string text;
        std::shared_ptr<gaming::client::Message> message;  // null when the text did not parse
        std::chrono::steady_clock::time_point at;
    };

    // Answers to one received message: the texts to send back, each as its own frame.
    using Script = std::function<std::vector<std::string>(const gaming::client::Message&)>;

    explicit TestRouter(Options options);
    TestRouter() : TestRouter(Options()) {}
    ~TestRouter();
    TestRouter(const TestRouter&) = delete;
    TestRouter& operator=(const TestRouter&) = delete;

    int port() const { return port_; }
    // The trust store the client should use (the trusted certificate, PEM).
    static std::string trustStore() { return RouterCertificates::get().trustedCert; }

    // The default script: CHECK is answered with EXPIRE_SESSION (with SERVER_TIME); LOGIN_USER
    // with RESULT SUCCESS and a session id when the password is `password`, otherwise RESULT
    // FAILED with REASON INVALID_USER_OR_PASSWORD; a canned answer where one is set; nothing else.
    void setScript(Script script);
    // A part of the site's play: it answers the messages it knows (a value, possibly no text)
    // and leaves the rest (no value) to the next responder, then to the canned answers and the
    // default script. Responders are asked in the order added, before the canned answers.
    using Responder = std::function<std::optional<std::vector<std::string>>(const gaming::client::Message&)>;
    void addResponder(Responder responder);
    void setCannedAnswer(gaming::client::FunctionNameEnum function, std::string text);
    void setPassword(std::string password);
    static constexpr int64_t SESSION_ID = 424242;

    // Stops accepting: new connections are refused until allowed again (same port).
    void refuseConnections(bool refuse);
    // Presents the untrusted certificate to new connections.
    void presentUntrustedCertificate(bool untrusted);

    // Sends on the current connection. Each text becomes a frame (compressed per the options).
    enum class Delivery { PerFrame, Glued, ByteByByte };
    void sendTexts(const std::vector<std::string>& texts, Delivery delivery = Delivery::PerFrame);
    // Raw bytes, written as given (frames built by the test).
    void sendRaw(std::string bytes, Delivery delivery = Delivery::PerFrame);
    // A frame of the given text as this router would send it.
    std::string frame(const std::string& text) const;
    // Ends the current connection abruptly: no TLS close, the socket simply goes away.
    void cutConnection();
    // The current connection goes quiet: it stays open and records what arrives but neither
    // answers nor sends anything more. Later connections are served as usual.
    void freezeConnection();
    // From now on every connection ends abruptly right after the answer to this function
    // (none: connections are kept again).
    void cutAfter(std::optional<gaming::client::FunctionNameEnum> function);

    // Recording.
    std::vector<Received> received() const;
    std::vector<std::array<uint8_t, 4>> preambles() const;
    int connectionCount() const;
    int handshakesFailed() const;
    // Waits until pred(received()) holds; false after the time-out, by default as long as a busy
    // machine needs for what the code sets no time for (the other waits likewise).
    bool waitFor(const std::function<bool(const std::vector<Received>&)>& pred,
                 std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;
    bool waitForConnections(int count, std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;
    // Waits until `count` TCP connections have been accepted, whatever became of them.
    bool waitForAccepted(int count, std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;
    bool waitForHandshakesFailed(int count,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;
    // Waits until the current connection has ended (the peer closed it or it was cut).
    bool waitForDisconnect(std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;

    // Answer texts built like the router's.
    // The server time is the current local time ("yyyyMMddHHmmss") unless one is given: the client
    // takes every keep-alive answer's time as the server's clock (the hands it records, the purge).
    static std::string expireSession(const std::optional<std::string>& serverTime = std::nullopt);

private:
    struct Outgoing {
        std::string bytes;
        Delivery delivery;
    };
    void listenOn(int port);
    // Stops listening and starts again on the same port, holding the port between (see .cpp).
    void stopListening();
    void listenAgain();
    void serve();
    void handleConnection(int fd);
    std::vector<std::string> answer(const gaming::client::Message& m);
    bool writeAll(SSL* ssl, const char* data, std::size_t size);

    Options options_;
    int listenFd_ = -1;
    // While connections are refused: the socket that keeps the port bound, not listening.
    int heldFd_ = -1;
    // Whether the listening socket was bound to its port by number: only such a socket keeps its
    // port once it stops listening.
    bool boundByNumber_ = false;
    int port_ = 0;
    int wakeFd_ = -1;
    SSL_CTX* trustedCtx_ = nullptr;
    SSL_CTX* untrustedCtx_ = nullptr;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stop_ = false;
    bool refuse_ = false;
    bool untrusted_ = false;
    bool cut_ = false;
    bool connectionOpen_ = false;
    int frozen_ = 0;  // the connection that is frozen, 0 for none
    std::optional<gaming::client::FunctionNameEnum> cutAfter_;
    int connections_ = 0;
    int handshakesFailed_ = 0;
    Script script_;
    std::vector<Responder> responders_;
    std::string password_ = "secret";
    std::map<gaming::client::FunctionNameEnum, std::string> canned_;
    std::deque<Outgoing> outgoing_;
    std::vector<Received> received_;
    std::vector<std::array<uint8_t, 4>> preambles_;
    std::thread thread_;
};

}  // namespace testsupport
