/*
 * Runs a loopback listener on one background thread, which takes connections one after another:
 * run() accepts, serve() reads the request and answers, and run() closes. Test code sets the
 * behaviour, replies and responders from its own thread; serve() consults them under the same
 * mutex, so a change counts from the next request that reaches that step. The recorded requests
 * share the mutex, and a condition variable wakes those waiting for them. Accepting and reading
 * poll in 50 ms steps so that the destructor can stop and join the thread.
 */
#include "support/GameListServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <charconv>
#include <chrono>
#include <stdexcept>

namespace testsupport {

namespace {

// Reads exactly n bytes, polling so that stopping the server is noticed; false when the peer
// closes or the server stops first.
bool readExactly(int fd, std::string& out, size_t n, const std::atomic<bool>& stop) {
    // n is the size out must reach, not the number of bytes to add, so callers pass an empty
    // string. With n at 0 it succeeds without touching the socket.
    while (out.size() < n && !stop.load()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char buf[4096];
        // Asking for no more than is missing leaves later bytes in the socket, so reading the
        // length field does not swallow the start of the request text.
        ssize_t r = ::recv(fd, buf, std::min(sizeof(buf), n - out.size()), 0);
        if (r <= 0) return false;
        out.append(buf, static_cast<size_t>(r));
    }
    return out.size() == n;
}

void sendAll(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        // A client may hang up early; MSG_NOSIGNAL makes that an error return here, where SIGPIPE
        // would by default end the test program.
        ssize_t n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

std::string lengthField(size_t total) {
    // Pads with zeros to six digits: 45 becomes "000045".
    std::string n = std::to_string(total);
    return std::string(6 - std::min<size_t>(6, n.size()), '0') + n;
}

}  // namespace

GameListServer::GameListServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below.
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(listenFd_, 16) != 0) {
        throw std::runtime_error("game-list test server cannot listen");
    }
    socklen_t len = sizeof(addr);
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { run(); });
}

GameListServer::~GameListServer() {
    stop_.store(true);
    // The thread still polls listenFd_ until it ends, so the join has to come before the close.
    if (thread_.joinable()) thread_.join();
    ::close(listenFd_);
}

void GameListServer::setBehaviour(Behaviour b) {
    std::lock_guard l(mutex_);
    behaviour_ = b;
}

void GameListServer::setReply(Reply r) {
    std::lock_guard l(mutex_);
    reply_ = std::move(r);
    // serve() prefers a responder to the fixed reply, so an earlier one must go for this reply to
    // be used. Part responders stay and are still asked first.
    responder_ = nullptr;
}

void GameListServer::setResponder(std::function<Reply(const Request&)> f) {
    std::lock_guard l(mutex_);
    responder_ = std::move(f);
}

void GameListServer::addResponder(PartResponder f) {
    std::lock_guard l(mutex_);
    partResponders_.push_back(std::move(f));
}

int GameListServer::requestCount() const {
    std::lock_guard l(mutex_);
    return static_cast<int>(requests_.size());
}

std::vector<GameListServer::Request> GameListServer::requests() const {
    std::lock_guard l(mutex_);
    return requests_;
}

bool GameListServer::waitForRequests(int n, int timeoutMillis) const {
    std::unique_lock l(mutex_);
    return changed_.wait_for(l, std::chrono::milliseconds(timeoutMillis),
                             [&] { return static_cast<int>(requests_.size()) >= n; });
}

std::string GameListServer::deflate(const std::string& text) {
    // compress2 takes size as the buffer's capacity, here the worst case, and overwrites it with
    // the length used, to which the buffer is then cut.
    uLongf size = compressBound(text.size());
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                  text.size(), Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("zlib failed");
    }
    out.resize(size);
    return out;
}

void GameListServer::run() {
    while (!stop_.load()) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Without TCP_NODELAY the small writes of SplitLength could be held back and merged, and
        // the client would not see a split.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        serve(fd);
        ::close(fd);
    }
}

void GameListServer::serve(int fd) {
    Request req;
    if (!readExactly(fd, req.lengthField, 6, stop_)) return;
    // A peer that is no client (a stray connection from another program on this machine) sends
    // anything: what is no length ends the connection, not the server.
    size_t total = 0;
    const char* end = req.lengthField.data() + req.lengthField.size();
    // The whole field must be digits: "000123" gives 123, while "12ab56" stops at the "a" and is
    // refused.
    if (std::from_chars(req.lengthField.data(), end, total).ptr != end) return;
    // The length counts its own six characters; a smaller total would wrap around in the
    // subtraction below.
    if (total < 6 || total > 999999) return;
    if (!readExactly(fd, req.text, total - 6, stop_)) return;
    size_t start = 0;
    while (true) {
        // Empty fields are kept, so "a||b" gives "a", "" and "b", and an empty text gives one
        // empty field.
        size_t bar = req.text.find('|', start);
        req.fields.push_back(
            req.text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    Behaviour behaviour;
    Reply reply;
    {
        // Responders run with the mutex held, so they must not call the server's own locking
        // methods. Recording the request before anything is sent means a client that has its
        // answer is already counted.
        std::lock_guard l(mutex_);
        behaviour = behaviour_;
        std::optional<Reply> part;
        for (const auto& f : partResponders_)
            if (!part) part = f(req);
        reply = part ? *part : responder_ ? responder_(req) : reply_;
        requests_.push_back(req);
    }
    changed_.notify_all();

    std::string body;
    if (reply.useRaw) {
        body = reply.raw;
    } else {
        const std::string id = req.fields.size() > 1 ? req.fields[1] : "0";
        const std::string code = req.fields.size() > 2 ? req.fields[2] : "";
        // The request's second and third fields are echoed: "X|7|L" with the default reply gives
        // "A|7|L|0|U|0|".
        body = "A|" + id + "|" + code + "|" + reply.result + "|" + (reply.compressed ? "C" : "U") + "|0|";
        if (reply.hasData) body += reply.compressed ? deflate(reply.data) : reply.data;
    }
    const std::string length = lengthField(body.size() + 6);
    switch (behaviour) {
        case Behaviour::Answer:
            sendAll(fd, length + body);
            break;
        case Behaviour::Hang: {
            std::string ignored;
            readExactly(fd, ignored, 1, stop_);  // until the client closes or the server stops
            break;
        }
        case Behaviour::CloseWithoutAnswer:
            break;
        case Behaviour::SplitLength:
            sendAll(fd, length.substr(0, 3));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            sendAll(fd, length.substr(3));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            sendAll(fd, body);
            break;
        case Behaviour::OverLimit:
            sendAll(fd, "100001" + body);
            break;
        case Behaviour::TruncatedBody:
            // Promises 50 bytes more than are sent; run() then closes the connection, so the
            // client meets the end in mid-body.
            sendAll(fd, lengthField(body.size() + 6 + 50) + body);
            break;
    }
}

}  // namespace testsupport
