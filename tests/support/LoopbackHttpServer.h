#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: one request per connection,
// bodies by Content-Length, the answer chosen by a handler that runs on the
// server's thread. Stops by itself when destroyed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct HttpRequest {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

struct HttpAnswer {
    int status = 200;
    std::string body = "OK";
};

class LoopbackHttpServer {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;

    explicit LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 16);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { loop(); });
    }
    ~LoopbackHttpServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }

    int port() const { return port_; }
    std::string url(const std::string& path = "/bugreport") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<HttpRequest> requests() {
        std::lock_guard g(m_);
        return requests_;
    }

private:
    void loop() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            serve(c);
            ::close(c);
        }
    }

    // Reads until the headers and Content-Length bytes of body are in, for at
    // most about 30 seconds.
    void serve(int c) {
        std::string in;
        size_t headerEnd = std::string::npos, need = 0;
        for (int waited = 0; waited < 300 && !stop_;) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) {
                ++waited;
                continue;
            }
            char buf[65536];
            ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0) return;
            in.append(buf, static_cast<size_t>(n));
            if (headerEnd == std::string::npos) {
                headerEnd = in.find("\r\n\r\n");
                if (headerEnd == std::string::npos) continue;
                need = headerEnd + 4 + contentLength(in.substr(0, headerEnd));
            }
            if (in.size() >= need) break;
        }
        if (headerEnd == std::string::npos || in.size() < need) return;
        HttpRequest r = parse(in.substr(0, headerEnd));
        r.body = in.substr(headerEnd + 4, need - headerEnd - 4);
        {
            std::lock_guard g(m_);
            requests_.push_back(r);
        }
        HttpAnswer a = handler_ ? handler_(r) : HttpAnswer{};
        std::string out = "HTTP/1.1 " + std::to_string(a.status) +
                          " X\r\nContent-Length: " + std::to_string(a.body.size()) +
                          "\r\nConnection: close\r\n\r\n" + a.body;
        size_t done = 0;
        while (done < out.size()) {
            ssize_t n = ::write(c, out.data() + done, out.size() - done);
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    }

    static std::string lower(std::string s) {
        for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    }
    static HttpRequest parse(const std::string& head) {
        HttpRequest r;
        size_t eol = head.find("\r\n");
        std::string first = head.substr(0, eol);
        size_t s1 = first.find(' '), s2 = first.find(' ', s1 + 1);
        r.method = first.substr(0, s1);
        r.target = first.substr(s1 + 1, s2 - s1 - 1);
        size_t pos = eol == std::string::npos ? head.size() : eol + 2;
        while (pos < head.size()) {
            size_t e = head.find("\r\n", pos);
            if (e == std::string::npos) e = head.size();
            std::string line = head.substr(pos, e - pos);
            size_t colon = line.find(':');
            if (colon != std::string::npos) {
                size_t v = line.find_first_not_of(' ', colon + 1);
                r.headers[lower(line.substr(0, colon))] = v == std::string::npos ? "" : line.substr(v);
            }
            pos = e + 2;
        }
        return r;
    }
    static size_t contentLength(const std::string& head) {
        auto r = parse(head);
        auto it = r.headers.find("content-length");
        return it == r.headers.end() ? 0 : std::stoul(it->second);
    }

    Handler handler_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex m_;
    std::vector<HttpRequest> requests_;
    std::thread thread_;
};

}  // namespace testsupport
