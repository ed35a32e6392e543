#pragma once

#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

namespace gaming::client {

// Fails a connection attempt, a read or a write on the router connection.
class RouterSocketException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One TLS client connection to the router. OpenSSL does not allow two threads inside one SSL
// object at once, so every TLS call is made under one lock on a non-blocking socket and the
// waiting for readiness happens outside it: the reader waiting for data never holds up the
// writer, and the reverse. close() wakes both.
class RouterSocket {
public:
    // Connects to host:port and performs the handshake within the time-outs. The context decides
    // what is trusted. Fails with RouterSocketException.
    RouterSocket(SSL_CTX* context, const std::string& host, int port,
                 std::chrono::milliseconds connectTimeout, std::chrono::milliseconds handshakeTimeout);
    ~RouterSocket();
    RouterSocket(const RouterSocket&) = delete;
    RouterSocket& operator=(const RouterSocket&) = delete;

    // Reads at most `size` bytes, waiting until some arrive. 0 at the end of the stream. Fails
    // with RouterSocketException on an error or once the socket is closed.
    std::size_t read(uint8_t* data, std::size_t size);
    // Writes all bytes. Fails with RouterSocketException on an error or once closed.
    void write(const void* data, std::size_t size);
    // Writes go straight to the connection; nothing is held back.
    void flush() {}
    // Closes the connection and wakes a blocked read or write. Safe to call more than once.
    void close();
    bool isConnected() const { return !closed.load(); }
    // This end's address of the connection (dotted, or the IPv6 text), read once the connection
    // stood; none when the system would not tell it.
    const std::optional<std::string>& getLocalAddress() const { return localAddress; }
    // Steady-clock milliseconds of the last byte received, or of the handshake before any.
    int64_t lastReceivedMillis() const { return lastReceived.load(); }

    // Frees what the TLS library keeps for the calling thread (its error queue and random
    // generators). The library frees it only when the thread itself is gone, which is later than
    // a join of a client worker returns; a router thread calls this as its body ends, so that a
    // program stopping right after the join leaves nothing of it behind.
    static void releaseThreadState();

private:
    enum class Wait { Ready, Closed, TimedOut };
    Wait waitFor(short events, int timeoutMillis);
    std::string lastError(const char* what, int sslError);
    void release();

    int fd = -1;
    int wakeFd = -1;
    std::optional<std::string> localAddress;
    SSL* ssl = nullptr;
    std::mutex sslLock;
    std::atomic<bool> closed{false};
    std::atomic<int64_t> lastReceived{0};
};

}  // namespace gaming::client
