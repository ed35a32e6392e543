#pragma once
// A game-list server on 127.0.0.1 for tests: it reads one length-framed request per connection,
// records it, and answers a canned listing (deflated or plain, with any result code) or
// misbehaves on demand.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class GameListServer {
public:
    enum class Behaviour {
        Answer,              // a well-formed answer
        Hang,                // read the request, then say nothing until the client gives up
        CloseWithoutAnswer,  // read the request and close
        SplitLength,         // the six length characters in two writes, then the rest
        OverLimit,           // a length field of 100001
        TruncatedBody,       // a length larger than the bytes sent, then close
    };

    struct Reply {
        std::string result = "0";
        bool compressed = false;
        // The data after the six header fields; none sends the header alone.
        bool hasData = true;
        std::string data;
        // When set, sent as the whole answer after the length field (header included).
        std::string raw;
        bool useRaw = false;
    };

    struct Request {
        std::string lengthField;          // the six characters as received
        std::string text;                 // the request after the length field
        std::vector<std::string> fields;  // text cut at every "|"
    };

    GameListServer();
    ~GameListServer();
    GameListServer(const GameListServer&) = delete;
    GameListServer& operator=(const GameListServer&) = delete;

    int port() const { return port_; }

    void setBehaviour(Behaviour b);
    void setReply(Reply r);
    // A reply chosen per request; replaces the fixed reply.
    void setResponder(std::function<Reply(const Request&)> f);
    // A reply for the requests it knows, asked before the responder in the
    // order added; none passes the request on.
    using PartResponder = std::function<std::optional<Reply>(const Request&)>;
    void addResponder(PartResponder f);

    int requestCount() const;
    std::vector<Request> requests() const;
    // Waits (bounded) until at least n requests have arrived.
    bool waitForRequests(int n, int timeoutMillis = 10000) const;

    // The deflated form of a text, made with zlib itself.
    static std::string deflate(const std::string& text);

private:
    void run();
    void serve(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Behaviour behaviour_ = Behaviour::Answer;
    Reply reply_;
    std::function<Reply(const Request&)> responder_;
    std::vector<PartResponder> partResponders_;
    std::vector<Request> requests_;
    std::thread thread_;
};

}  // namespace testsupport
