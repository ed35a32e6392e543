/*
 * Sends one request to a game-list server over a fresh TCP connection and brings back the raw
 * bytes of the answer. A request is built as "|"-separated text, given a decimal length prefix,
 * written, and answered by a message with the same kind of prefix, after which the socket is
 * closed. Sockets are non-blocking, and poll puts a time limit on connecting, writing and reading.
 * The helpers report trouble by throwing; the sending method at the end logs a standard exception
 * and returns none.
 */
#include "gaming/client/messaging/GameListProcessor.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/messaging/GameListConstants.h"
#include "gaming/client/messaging/GameListException.h"
#include "gaming/client/utils/ClientSettings.h"

namespace gaming::client {

namespace {

using Clock = std::chrono::steady_clock;

// Owns a descriptor and closes it on every way out of a scope, exceptions included. A negative fd
// means nothing is owned; copying is barred because two owners would close the same descriptor.
class Socket {
public:
    explicit Socket(int fd) : fd(fd) {}
    ~Socket() {
        if (fd >= 0) ::close(fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd;
};

// Reads errno, so call it straight after the failed system call.
std::runtime_error ioError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

// Waits for `events` on the socket until the deadline; false on time-out.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    // The time left is worked out anew each round, so a signal that interrupts poll doesn't
    // lengthen the wait.
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // The cast drops fractions: with 0.9 ms left this is 0 and counts as a time-out.
        if (left <= 0) return false;
        pollfd p{fd, events, 0};
        int rc = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
        // Also reached on a socket error or hang-up; the caller learns of that from its next call
        // on the socket.
        if (rc > 0) return true;
        if (rc == 0) return false;
        if (errno != EINTR) throw ioError("poll");
    }
}

// A connected socket to one of the host's addresses, each tried in turn
// within the connect time-out.
int connectTo(const std::optional<std::string>& host, int32_t port, int timeoutMillis) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    // A null node gives the loopback addresses.
    int rc = ::getaddrinfo(host ? host->c_str() : nullptr, service.c_str(), &hints, &list);
    if (rc != 0) throw std::runtime_error(std::string("Unknown game list host: ") + ::gai_strerror(rc));
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> found(list, &::freeaddrinfo);
    std::string lastError = "Connection refused";
    // One deadline covers all addresses together, and starts only after the name lookup.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMillis);
    for (addrinfo* a = found.get(); a; a = a->ai_next) {
        // Non-blocking mode makes connect return at once, so that waitFor can limit it; writeAll
        // relies on it too.
        int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) continue;
        Socket s(fd);
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) {
                lastError = std::strerror(errno);
                continue;
            }
            if (!waitFor(fd, POLLOUT, deadline)) {
                lastError = "connect timed out";
                continue;
            }
            // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded.
            int err = 0;
            socklen_t len = sizeof(err);
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
            if (err != 0) {
                lastError = std::strerror(err);
                continue;
            }
        }
        // Gives up ownership, or the destructor would close the descriptor being returned.
        s.fd = -1;
        return fd;
    }
    throw std::runtime_error("Unable to connect to game list server: " + lastError);
}

// send may take only part of the data, hence the loop. The time-out starts afresh at each wait, so
// it limits a stall and not the whole write.
void writeAll(int fd, const std::string& data, int timeoutMillis) {
    size_t done = 0;
    while (done < data.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a
        // process-ending SIGPIPE.
        ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd, POLLOUT, Clock::now() + std::chrono::milliseconds(timeoutMillis))) {
                throw std::runtime_error("Write timed out");
            }
        } else if (n < 0 && errno != EINTR) {
            throw ioError("send");
        }
    }
}

// Appends what one read brings; 0 at the end of the stream.
size_t readSome(int fd, uint8_t* into, size_t room, int timeoutMillis) {
    while (true) {
        if (!waitFor(fd, POLLIN, Clock::now() + std::chrono::milliseconds(timeoutMillis))) {
            throw std::runtime_error("Read timed out");
        }
        ssize_t n = ::recv(fd, into, room, 0);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) throw ioError("recv");
    }
}

// A delimiter inside a value would shift the fields: "a|b" would read as two. Commas are refused
// only in items, which are joined with them.
void checkValue(const std::string& value, bool item) {
    if (value.find('|') != std::string::npos || (item && value.find(',') != std::string::npos)) {
        throw GameListException("Game list request value holds a delimiter: \"" + value + "\"");
    }
}

}  // namespace

GameListProcessor::GameListProcessor(std::optional<std::string> host, int32_t port)
    : gamelistHostname(std::move(host)), gamelistPort(port) {
    const int64_t ms = ClientSettings::getInt(READ_TIMEOUT_SETTING, DEFAULT_READ_TIMEOUT_MILLIS);
    // Keeps the setting between 1 ms and a day (86,400,000 ms), which fits an int; zero would make
    // every wait time out at once.
    readTimeoutMillis = static_cast<int>(std::clamp<int64_t>(ms, 1, 24 * 3600 * 1000));
}

// With id 7, code X, session 0, params a and b and items 1 and 2, the type is followed by
// "|7|X|0|a|b|1,2".
std::string GameListProcessor::buildRequest(int32_t id, const std::string& code, int64_t sessionId,
                                            const std::vector<std::string>& params, const Items& items) {
    checkValue(code, false);
    std::string text = std::string(GameListConstants::TYPE_REQUEST) + "|" + std::to_string(id) + "|" + code +
                       "|" + std::to_string(sessionId);
    for (const auto& p : params) {
        checkValue(p, false);
        text += "|";
        text += p;
    }
    // Absent items add nothing, while an empty list still adds its "|".
    if (items) {
        text += "|";
        for (size_t i = 0; i < items->size(); ++i) {
            checkValue((*items)[i], true);
            if (i) text += ",";
            text += (*items)[i];
        }
    }
    return text;
}

std::string GameListProcessor::frame(const std::string& request) {
    // The length counts its own digits: with a six-digit prefix, a 20-byte request is sent behind
    // "000026".
    const size_t total = request.size() + GameListConstants::LENGTH_DIGITS;
    if (total > 999999) throw GameListException("Game list request too long to send");
    std::string length = std::to_string(total);
    return std::string(GameListConstants::LENGTH_DIGITS - length.size(), '0') + length + request;
}

GameListProcessor::Bytes GameListProcessor::exchange(const std::string& framed) const {
    Socket s(connectTo(gamelistHostname, gamelistPort, connectTimeoutMillis));
    writeAll(s.fd, framed, readTimeoutMillis);

    constexpr size_t HEADER = GameListConstants::LENGTH_DIGITS;
    constexpr size_t LIMIT = GameListConstants::MAX_MESSAGE_SIZE;
    Bytes buffer(LIMIT);
    size_t have = 0;
    while (have < HEADER) {
        // May bring part of the body along with the header; those bytes stay in the buffer and
        // count towards the total.
        size_t n = readSome(s.fd, buffer.data() + have, LIMIT - have, readTimeoutMillis);
        if (n == 0) throw std::runtime_error("Received negative bytes read on read()");
        have += n;
    }
    size_t total = 0;
    for (size_t i = 0; i < HEADER; ++i) {
        uint8_t c = buffer[i];
        if (c < '0' || c > '9') throw std::runtime_error("Invalid game list message length");
        total = total * 10 + (c - '0');
    }
    // Both bounds must hold before going on: the body has to fit the buffer, and a total below the
    // header size would put the end of the returned range before its start.
    if (total > LIMIT) throw std::runtime_error("Message to big to read!");
    if (total < HEADER) throw std::runtime_error("Invalid game list message length");
    while (have < total) {
        size_t n = readSome(s.fd, buffer.data() + have, LIMIT - have, readTimeoutMillis);
        if (n == 0)
            throw std::runtime_error("Received negative bytes read on read() while waiting for more data");
        have += n;
    }
    // Leaves out the prefix and whatever arrived beyond the announced total.
    return Bytes(buffer.begin() + HEADER, buffer.begin() + total);
}

std::optional<GameListProcessor::Bytes> GameListProcessor::sendMessageToGameListServer(
    int32_t id, const std::string& code, int64_t sessionId, const std::vector<std::string>& params,
    const Items& items) const {
    // An answer with no body comes back as empty bytes, distinct from the none of a failure.
    try {
        return exchange(frame(buildRequest(id, code, sessionId, params, items)));
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        return std::nullopt;
    }
}

}  // namespace gaming::client
