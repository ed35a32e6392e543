#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "gaming/client/messaging/GameListHub.h"

// The hub as the game-list client sees it: connection state, session id, properties and the
// online count it is handed.
class GameListTestHub : public gaming::client::GameListHub {
public:
    std::atomic<bool> connected{true};
    std::atomic<int64_t> session{12};
    std::atomic<int32_t> onlineCount{-99};
    std::atomic<int> onlineCountSets{0};
    std::map<std::string, std::string> properties;

    bool isConnected() const override { return connected.load(); }
    int64_t getSessionID() const override { return session.load(); }
    std::optional<std::string> getClientProperty(const std::string& name) const override {
        auto it = properties.find(name);
        if (it == properties.end()) return std::nullopt;
        return it->second;
    }
    void setOnlineUserCount(int32_t count) override {
        onlineCount.store(count);
        onlineCountSets.fetch_add(1);
    }
};
