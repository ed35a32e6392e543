#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace gaming::client {

// What the game-list client needs of the client hub. The hub implements it;
// tests give their own.
class GameListHub {
public:
    virtual ~GameListHub() = default;

    // Whether the router connection is up: requests are sent only then.
    virtual bool isConnected() const = 0;
    // The current session id, 0 before login.
    virtual int64_t getSessionID() const = 0;
    virtual std::optional<std::string> getClientProperty(const std::string& name) const = 0;
    virtual void setOnlineUserCount(int32_t count) = 0;
};

}  // namespace gaming::client
