#include "gaming/client/handhistory/PlayerHistoryMgr.h"

namespace gaming::client {

void PlayerHistoryMgr::init(GameClient* hub) {
    std::lock_guard g(instanceLock);
    if (!instance) instance = std::make_shared<PlayerHistoryMgr>(hub);
}

std::shared_ptr<PlayerHistoryMgr> PlayerHistoryMgr::getInstance() {
    std::lock_guard g(instanceLock);
    return instance;
}

void PlayerHistoryMgr::setSessionDetails(int64_t id, const std::optional<DateUtils::Date>& date,
                                         const std::optional<std::string>& nick) {
    std::lock_guard g(lock);
    sessionId = id;
    sessionDate = date;
    nickName = nick;
}

int64_t PlayerHistoryMgr::getSessionId() const {
    std::lock_guard g(lock);
    return sessionId;
}

std::optional<std::string> PlayerHistoryMgr::getNickName() const {
    std::lock_guard g(lock);
    return nickName;
}

}  // namespace gaming::client
