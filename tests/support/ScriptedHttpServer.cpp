/*
 * Answers HTTP requests on loopback from one background thread, taking each answer either from a
 * handler or from a script that is used up front to back and then replaced by a fallback.
 * Connections are served one at a time, so a slow client delays the next. The script and the
 * recorded requests are guarded by lock_, because the test reads the record while the thread adds
 * to it. A request is recorded before its answer is sent, so a client holding a response will find
 * its request in the record.
 */
#include "support/ScriptedHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace testsupport {

namespace {

std::string lower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF, which a plain char above 127 may be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

ScriptedHttpServer::ScriptedHttpServer(std::vector<Answer> script, Answer fallback, uint16_t preferredPort)
    : script_(script.begin(), script.end()), fallback_(std::move(fallback)) {
    start(preferredPort);
}

ScriptedHttpServer::ScriptedHttpServer(Handler handler) : handler_(std::move(handler)) {
    start();
}

// Tries the preferred port first and falls back to one chosen by the kernel, so the caller must
// read the port from the server and not assume it got its wish.
void ScriptedHttpServer::start(uint16_t preferredPort) {
    sockaddr_in addr{};
    auto listenOn = [this, &addr](uint16_t port) {
        listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port);
        if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::listen(listenFd_, 16) == 0)
            return true;
        ::close(listenFd_);
        listenFd_ = -1;
        return false;
    };
    if ((preferredPort == 0 || !listenOn(preferredPort)) && !listenOn(0))
        throw std::runtime_error("test server cannot listen");
    // With port 0 the real number is known only after binding, so it is read back.
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (::pipe2(wakeFds_, O_CLOEXEC) != 0) throw std::runtime_error("test server cannot make a pipe");
    // Started last, since serve() uses the listening socket and the pipe from its first round.
    thread_ = std::thread([this] { serve(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
    // The flag is set before the byte is written, so the woken thread finds it. The descriptors
    // are closed only after the join, when the thread can no longer use them.
    stopping_ = true;
    char c = 1;
    (void)!::write(wakeFds_[1], &c, 1);
    if (thread_.joinable()) thread_.join();
    ::close(listenFd_);
    ::close(wakeFds_[0]);
    ::close(wakeFds_[1]);
}

std::string ScriptedHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<ScriptedHttpServer::Request> ScriptedHttpServer::requests() const {
    // Returns a copy made under the lock, which the caller can go through while the server keeps
    // recording.
    std::lock_guard l(lock_);
    return requests_;
}

void ScriptedHttpServer::serve() {
    std::vector<int> held;  // connections that never get an answer
    while (!stopping_) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (::poll(fds, 2, 1000) <= 0) continue;
        if (fds[1].revents) break;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        Answer answer;
        // A handler needs the request to choose its answer, so the request is read first, and is
        // recorded even if the answer is to close.
        if (handler_) {
            answer = handler_(handle(fd));
        } else {
            {
                std::lock_guard l(lock_);
                if (!script_.empty()) {
                    answer = script_.front();
                    script_.pop_front();
                } else {
                    answer = fallback_;
                }
            }
            // A scripted Close drops the connection without reading it, so it uses up a script
            // entry but leaves nothing in requests().
            if (answer.kind != Answer::Kind::Close) handle(fd);
        }
        if (answer.kind == Answer::Kind::Close) {
            ::close(fd);
            continue;
        }
        if (answer.kind == Answer::Kind::Hang) {
            // Kept open so that the client waits instead of seeing an end; closed when the server
            // stops.
            held.push_back(fd);
            continue;
        }
        std::string response =
            "HTTP/1.1 " + std::to_string(answer.status) + " " + reason(answer.status) + "\r\n";
        response += "Content-Length: " + std::to_string(answer.body.size()) + "\r\nConnection: close\r\n";
        for (auto& [k, v] : answer.headers) response += k + ": " + v + "\r\n";
        response += "\r\n" + answer.body;
        size_t sent = 0;
        while (sent < response.size()) {
            // send may take only part of the response, hence the loop. MSG_NOSIGNAL turns a client
            // that has gone into an error here, where SIGPIPE would end the test.
            ssize_t n = ::send(fd, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }
    for (int fd : held) ::close(fd);
}

ScriptedHttpServer::Request ScriptedHttpServer::handle(int fd) {
    // Reads one request (head and a Content-Length body), bounded in size and time.
    std::string data;
    char buf[4096];
    size_t headEnd = std::string::npos, need = 0;
    // A round is one wait of up to 100 ms or one receive of up to 4096 bytes, so 200 rounds limit
    // a silent client to about 20 seconds and a request to 819200 bytes.
    for (int rounds = 0; rounds < 200; ++rounds) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) {
            if (stopping_) return {};
            continue;
        }
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
        if (headEnd == std::string::npos) {
            // Searches everything received so far, so a blank line split between two receives is
            // still found.
            headEnd = data.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                std::string head = lower(data.substr(0, headEnd));
                size_t cl = head.find("content-length:");
                // A length that is no number (a stray peer's) counts as none.
                need = cl == std::string::npos ? 0 : std::strtoul(head.c_str() + cl + 15, nullptr, 10);
            }
        }
        // The 4 is the blank line's own length: with the head ending at 50 and a body of 10,
        // reading stops at 64 bytes.
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + need) break;
        if (data.size() > (1 << 20)) break;
    }
    Request r;
    // Without a complete head the result is an empty request, which is not recorded.
    if (headEnd == std::string::npos) return r;
    std::string head = data.substr(0, headEnd);
    size_t lineEnd = head.find("\r\n");
    std::string first = head.substr(0, lineEnd);
    // The target lies between the first and last space: GET /a HTTP/1.1 has them at 3 and 6,
    // giving the two characters /a.
    size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
    r.method = first.substr(0, sp1);
    r.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        size_t e = head.find("\r\n", pos);
        if (e == std::string::npos) e = head.size();
        std::string line = head.substr(pos, e - pos);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            // Names are stored in lower case, so tests must look them up that way; of a repeated
            // header the last value stays.
            r.headers[lower(line.substr(0, colon))] = value;
        }
        pos = e + 2;
    }
    // Bytes beyond the announced length are left out, and a body that broke off early is recorded
    // as far as it came.
    r.body = data.substr(headEnd + 4, need);
    std::lock_guard l(lock_);
    requests_.push_back(r);
    return r;
}

}  // namespace testsupport
