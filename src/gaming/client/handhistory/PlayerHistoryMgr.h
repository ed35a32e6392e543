#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "gaming/client/utils/DateUtils.h"

namespace gaming::client {

class GameClient;

// The hand-history writer's session: the session id, server time and
// nickname the hand-history files are named from. The writer itself comes
// with the hand history.
class PlayerHistoryMgr {
public:
    static void init(GameClient* hub);
    static std::shared_ptr<PlayerHistoryMgr> getInstance();

    explicit PlayerHistoryMgr(GameClient* hub) : hub(hub) {}

    void setSessionDetails(int64_t sessionId, const std::optional<DateUtils::Date>& date,
                           const std::optional<std::string>& nickName);
    int64_t getSessionId() const;
    std::optional<std::string> getNickName() const;

private:
    GameClient* const hub;
    mutable std::mutex lock;
    int64_t sessionId = 0;
    std::optional<DateUtils::Date> sessionDate;
    std::optional<std::string> nickName;

    static inline std::mutex instanceLock;
    static inline std::shared_ptr<PlayerHistoryMgr> instance;
};

}  // namespace gaming::client
