#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests: each request gets the next
// scripted answer (status and body), or the answer a handler makes from the
// request, or the connection is held open without an answer (to test
// time-outs), or closed at once. Requests are recorded. One connection at a
// time; the server stops in its destructor.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class ScriptedHttpServer {
public:
    struct Answer {
        enum class Kind { Respond, Hang, Close } kind = Kind::Respond;
        int status = 200;
        std::string body;
        std::map<std::string, std::string> headers;  // extra response headers
        static Answer respond(int status, std::string body, std::map<std::string, std::string> headers = {}) {
            Answer a;
            a.status = status;
            a.body = std::move(body);
            a.headers = std::move(headers);
            return a;
        }
        static Answer hang() {
            Answer a;
            a.kind = Kind::Hang;
            return a;
        }
        static Answer close() {
            Answer a;
            a.kind = Kind::Close;
            return a;
        }
    };

    struct Request {
        std::string method;
        std::string target;
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
    };

    using Handler = std::function<Answer(const Request&)>;

    // fallback answers every request once the script is used up. The server listens on
    // preferredPort when it is free (a site whose addresses stay the same between runs), else on
    // any free port.
    explicit ScriptedHttpServer(std::vector<Answer> script, Answer fallback = Answer::respond(404, ""),
                                uint16_t preferredPort = 0);
    // Every answer is made by the handler, on the server's thread, from the request.
    explicit ScriptedHttpServer(Handler handler);
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    uint16_t port() const { return port_; }
    std::string url(const std::string& path = "/") const;
    std::vector<Request> requests() const;

private:
    void start(uint16_t preferredPort = 0);
    void serve();
    Request handle(int fd);

    int listenFd_ = -1;
    int wakeFds_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex lock_;
    std::deque<Answer> script_;
    Answer fallback_;
    Handler handler_;
    std::vector<Request> requests_;
    std::thread thread_;
};

}  // namespace testsupport
