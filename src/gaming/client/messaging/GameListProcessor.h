#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gaming::client {

// One game-list server endpoint. Each exchange opens its own plain TCP
// connection, sends one length-framed request and reads one length-framed
// answer, then closes; exchanges never share state, so any thread may run one.
class GameListProcessor {
public:
    using Bytes = std::vector<uint8_t>;
    using Items = std::optional<std::vector<std::string>>;

    static constexpr int DEFAULT_CONNECT_TIMEOUT_MILLIS = 15000;
    // A server that accepts and never answers must not hold a caller (and the lobby waiting on
    // it) for long: each read waits at most the setting "gamelist.readtimeout.ms".
    static constexpr int DEFAULT_READ_TIMEOUT_MILLIS = 30000;
    static constexpr const char* READ_TIMEOUT_SETTING = "gamelist.readtimeout.ms";

    // A missing host means the loopback address. The read time-out comes from the setting.
    GameListProcessor(std::optional<std::string> host, int32_t port);

    // One exchange. The answer's bytes after its length field, or none on any
    // failure (logged): refused or timed-out connection, an answer that ends
    // early, a length that is malformed or over the limit.
    std::optional<Bytes> sendMessageToGameListServer(int32_t id, const std::string& code, int64_t sessionId,
                                                     const std::vector<std::string>& params,
                                                     const Items& items) const;

    // "Q|id|code|session" then "|param" for each parameter, then "|" and the
    // items joined with "," when there are items (an empty list leaves a
    // trailing "|"). Throws GameListException for a value that holds a
    // delimiter of its place, which would add or split fields.
    static std::string buildRequest(int32_t id, const std::string& code, int64_t sessionId,
                                    const std::vector<std::string>& params, const Items& items);
    // The request with its six-digit length in front; the length counts
    // itself. Throws GameListException when the request is too long to frame.
    static std::string frame(const std::string& request);

    const std::optional<std::string>& getGamelistHostname() const { return gamelistHostname; }
    int32_t getGamelistPort() const { return gamelistPort; }

    void setConnectTimeoutMillis(int ms) { connectTimeoutMillis = ms; }
    void setReadTimeoutMillis(int ms) { readTimeoutMillis = ms; }
    int getReadTimeoutMillis() const { return readTimeoutMillis; }

private:
    Bytes exchange(const std::string& framed) const;

    std::optional<std::string> gamelistHostname;
    int32_t gamelistPort;
    int connectTimeoutMillis = DEFAULT_CONNECT_TIMEOUT_MILLIS;
    int readTimeoutMillis = DEFAULT_READ_TIMEOUT_MILLIS;
};

}  // namespace gaming::client
