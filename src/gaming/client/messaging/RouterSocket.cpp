/*
 * Opens a TCP connection, runs the TLS handshake on it and then moves bytes for a reader and a
 * writer thread. The constructor does the whole setup, so an object that exists has finished its
 * handshake. read and write share one pattern: try the TLS call under sslLock and, when it would
 * block, release the lock and poll in waitFor before trying again. close sets the closed flag,
 * makes wakeFd readable and shuts the socket down, which ends those waits. The descriptors and the
 * SSL object stay until the destructor, so both threads must be done with them by then.
 */
#include "gaming/client/messaging/RouterSocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "gaming/client/authentication/LocalAddress.h"
#include "gaming/client/framework/SigpipeGuard.h"
#include "gaming/client/framework/ThreadInterrupt.h"

namespace gaming::client {

namespace {

using Clock = std::chrono::steady_clock;
// Longest single wait while connecting and during the handshake, and so roughly how late an
// interrupt is noticed there.
constexpr int kSliceMillis = 100;

int64_t steadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// Never negative, since poll takes a negative time-out as waiting without end.
int millisLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Tries the resolved addresses in order and returns the first descriptor that connects, owned by
// the caller. One deadline covers them all: with 5000 ms allowed and 3000 spent on the first
// address, the second has 2000 left. If none connects, the exception carries the last recorded
// failure.
int connectWithTimeout(const std::string& host, int port, std::chrono::milliseconds timeout) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    std::string service = std::to_string(port);
    int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    if (rc != 0) throw RouterSocketException("Unknown host " + host + ": " + gai_strerror(rc));
    const auto deadline = Clock::now() + timeout;
    std::string failure = "Connection refused";
    int fd = -1;
    for (addrinfo* ai = list; ai && fd < 0; ai = ai->ai_next) {
        int s = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (s < 0) continue;
        int r = ::connect(s, ai->ai_addr, ai->ai_addrlen);
        // A non-blocking connect usually reports EINPROGRESS; the socket turns writable once the
        // attempt is over, whether it worked or not.
        if (r != 0 && errno == EINPROGRESS) {
            pollfd p{s, POLLOUT, 0};
            int ready;
            do {
                if (ThreadInterrupt::isInterrupted()) {
                    ::close(s);
                    freeaddrinfo(list);
                    throw RouterSocketException("Connection attempt interrupted");
                }
                ready = ::poll(&p, 1, std::min(kSliceMillis, millisLeft(deadline)));
            } while ((ready < 0 && errno == EINTR) || (ready == 0 && millisLeft(deadline) > 0));
            if (ready == 0) {
                failure = "Connect timed out";
                errno = ETIMEDOUT;
                r = -1;
            } else {
                // Writable alone does not mean connected; SO_ERROR holds the outcome of the
                // attempt.
                int err = 0;
                socklen_t len = sizeof err;
                getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len);
                r = err == 0 ? 0 : -1;
                if (err != 0) failure = std::strerror(err);
            }
        } else if (r != 0) {
            failure = std::strerror(errno);
        }
        if (r == 0) {
            fd = s;
        } else {
            ::close(s);
        }
    }
    freeaddrinfo(list);
    if (fd < 0) throw RouterSocketException(failure + " (" + host + ":" + service + ")");
    return fd;
}

}  // namespace

// The destructor does not run when a constructor throws, so each failure after the connect calls
// release itself. The handshake takes no lock because no other thread can have the object yet.
RouterSocket::RouterSocket(SSL_CTX* context, const std::string& host, int port,
                           std::chrono::milliseconds connectTimeout,
                           std::chrono::milliseconds handshakeTimeout) {
    fd = connectWithTimeout(host, port, connectTimeout);
    wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ssl = SSL_new(context);
    if (wakeFd < 0 || !ssl) {
        release();
        throw RouterSocketException("Unable to create the TLS connection");
    }
    SSL_set_fd(ssl, fd);
    SSL_set_connect_state(ssl);
    in6_addr literal{};
    bool isAddress =
        inet_pton(AF_INET, host.c_str(), &literal) == 1 || inet_pton(AF_INET6, host.c_str(), &literal) == 1;
    if (!isAddress) SSL_set_tlsext_host_name(ssl, host.c_str());  // server names only, never addresses
    const auto deadline = Clock::now() + handshakeTimeout;
    while (true) {
        int r, err;
        {
            SigpipeGuard guard;
            // SSL_get_error looks at the calling thread's error queue, so a stale entry there
            // could be taken for a failure of this call.
            ERR_clear_error();
            r = SSL_do_handshake(ssl);
            err = r == 1 ? SSL_ERROR_NONE : SSL_get_error(ssl, r);
        }
        if (r == 1) break;
        Wait w = Wait::Ready;
        if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
            // Waits in slices so that a stop request does not wait for the whole time-out.
            do {
                if (ThreadInterrupt::isInterrupted()) {
                    release();
                    throw RouterSocketException("TLS handshake interrupted");
                }
                w = waitFor(err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT,
                            std::min(kSliceMillis, millisLeft(deadline)));
            } while (w == Wait::TimedOut && millisLeft(deadline) > 0);
        } else {
            // The text is built before release, whose calls could change errno and the error
            // queue.
            std::string text = lastError("TLS handshake failed", err);
            release();
            throw RouterSocketException(text);
        }
        if (w != Wait::Ready) {
            release();
            throw RouterSocketException("TLS handshake timed out");
        }
    }
    lastReceived.store(steadyMillis());
    localAddress = LocalAddress::ofSocket(fd);
}

RouterSocket::~RouterSocket() {
    release();
}

// Works on a half-built object and can run again, as the handles are reset. SSL_free does not
// close a descriptor given through SSL_set_fd, so fd is closed separately.
void RouterSocket::release() {
    if (ssl) SSL_free(ssl);
    if (fd >= 0) ::close(fd);
    if (wakeFd >= 0) ::close(wakeFd);
    ssl = nullptr;
    fd = wakeFd = -1;
}

// Prefers the oldest queued TLS error, then errno, then the bare code. It must run on the thread
// that made the failed call, before other calls change errno.
std::string RouterSocket::lastError(const char* what, int sslError) {
    std::string text = what;
    unsigned long e = ERR_get_error();
    if (e != 0) {
        char buf[256];
        ERR_error_string_n(e, buf, sizeof buf);
        text += ": ";
        text += buf;
    } else if (sslError == SSL_ERROR_SYSCALL && errno != 0) {
        text += ": ";
        text += std::strerror(errno);
    } else {
        text += " (TLS error " + std::to_string(sslError) + ")";
    }
    ERR_clear_error();
    return text;
}

// A closed connection wins over readiness. Poll errors and hang-ups on the socket also count as
// Ready: the next TLS call then meets the problem and reports it. A time-out of -1 waits without
// limit.
RouterSocket::Wait RouterSocket::waitFor(short events, int timeoutMillis) {
    pollfd p[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
    while (true) {
        if (closed.load()) return Wait::Closed;
        int r = ::poll(p, 2, timeoutMillis);
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) return Wait::TimedOut;
        if (closed.load() || (p[1].revents & POLLIN)) return Wait::Closed;
        return Wait::Ready;
    }
}

std::size_t RouterSocket::read(uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    while (true) {
        if (closed.load()) throw RouterSocketException("Socket closed");
        int n, err;
        {
            std::lock_guard lock(sslLock);
            SigpipeGuard guard;
            ERR_clear_error();
            n = SSL_read(ssl, data, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
            err = n > 0 ? SSL_ERROR_NONE : SSL_get_error(ssl, n);
            if (n <= 0 && err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE &&
                err != SSL_ERROR_ZERO_RETURN) {
                // A close from another thread can surface here as a TLS error; it is reported as a
                // close instead.
                if (closed.load()) throw RouterSocketException("Socket closed");
                throw RouterSocketException(lastError("Read failed", err));
            }
        }
        if (n > 0) {
            lastReceived.store(steadyMillis());
            return static_cast<std::size_t>(n);
        }
        if (err == SSL_ERROR_ZERO_RETURN) return 0;
        // TLS may have to write before it can deliver data, so the direction to wait for comes
        // from the error, not from the method.
        if (waitFor(err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, -1) == Wait::Closed)
            throw RouterSocketException("Socket closed");
    }
}

void RouterSocket::write(const void* data, std::size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        if (closed.load()) throw RouterSocketException("Socket closed");
        int n, err;
        {
            std::lock_guard lock(sslLock);
            SigpipeGuard guard;
            ERR_clear_error();
            // When this would block, p and size stay unchanged, because OpenSSL expects the retry
            // to repeat the same write.
            n = SSL_write(ssl, p, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
            err = n > 0 ? SSL_ERROR_NONE : SSL_get_error(ssl, n);
            if (n <= 0 && err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE)
                throw RouterSocketException(lastError("Write failed", err));
        }
        if (n > 0) {
            p += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        // A write that needs to read (renegotiation) waits briefly and tries again, so that it never
        // waits on data the reader is about to take.
        Wait w = err == SSL_ERROR_WANT_WRITE ? waitFor(POLLOUT, -1) : waitFor(POLLIN, 50);
        if (w == Wait::Closed) throw RouterSocketException("Socket closed");
    }
}

void RouterSocket::releaseThreadState() {
    OPENSSL_thread_stop();
}

void RouterSocket::close() {
    if (closed.exchange(true)) return;
    uint64_t one = 1;
    // Nothing reads the counter back, so wakeFd stays readable and wakes both the reader and the
    // writer, even one that starts to poll later.
    [[maybe_unused]] auto ignored = ::write(wakeFd, &one, sizeof one);
    {
        std::lock_guard lock(sslLock);
        SigpipeGuard guard;
        SSL_shutdown(ssl);
        ERR_clear_error();
    }
    ::shutdown(fd, SHUT_RDWR);
}

}  // namespace gaming::client
