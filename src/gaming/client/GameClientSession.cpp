// The logged-in session's state: the token, the session texts, the player record's login
// fields and the accolade he shows.

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/handhistory/PlayerHistoryMgr.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/contact/UpdateSelfAccoladeData.h"
#include "gaming/client/utils/DateUtils.h"

namespace gaming::client {

// The router hub is switched first, then the lobby title is refreshed if there is a lobby.
void GameClient::setLoggedIn() {
    routerHub.setLoggedIn();
    if (auto lobby = getLobby()) lobby->updateClientTitle();
}

// Returns a copy made under stateLock. An unset token comes back as an empty string, so callers
// cannot tell the two apart.
std::string GameClient::getToken() const {
    std::lock_guard g(stateLock);
    return token.value_or("");
}

// Passing no value clears the token, after which getToken returns an empty string.
void GameClient::setToken(const std::optional<std::string>& t) {
    std::lock_guard g(stateLock);
    token = t;
}

std::optional<std::string> GameClient::getAffiliateSessionId() const {
    std::lock_guard g(stateLock);
    return affiliateSessionId;
}

// The argument is taken by value and moved in, so any copying is done before the lock is taken.
void GameClient::setAffiliateSessionId(std::optional<std::string> id) {
    std::lock_guard g(stateLock);
    affiliateSessionId = std::move(id);
}

void GameClient::setOperatorChatNickName(const std::string& nickName) {
    std::lock_guard g(stateLock);
    operatorChatNickName = nickName;
}

void GameClient::setOperatorChatHash(const std::string& hash) {
    std::lock_guard g(stateLock);
    operatorChatHash = hash;
}

std::optional<std::string> GameClient::getOperatorChatNickName() const {
    std::lock_guard g(stateLock);
    return operatorChatNickName;
}

std::optional<std::string> GameClient::getOperatorChatHash() const {
    std::lock_guard g(stateLock);
    return operatorChatHash;
}

// Returned by value, so the caller's copy stays valid after stateLock is released.
std::optional<std::string> GameClient::getMacAddress() const {
    std::lock_guard g(stateLock);
    return macAddress;
}

std::optional<std::string> GameClient::getVolumeSerialNumber() const {
    std::lock_guard g(stateLock);
    return volumeSerialNumber;
}

// The nickname, class id and real-money flag live in the user object, not in the hub, and these
// accessors do not take stateLock. Without a user the getters return none, 0 or false, and the
// setters silently do nothing.
std::optional<std::string> GameClient::getNickName() const {
    return user ? user->getNickName() : std::nullopt;
}

void GameClient::setNickName(const std::optional<std::string>& nickName) {
    if (user) user->setNickName(nickName);
}

// A result of 0 may mean that there is no user, so it does not prove that a class id was set.
int32_t GameClient::getClassId() const {
    return user ? user->getClassId() : 0;
}

void GameClient::setClassId(int32_t classId) {
    if (user) user->setClassId(classId);
}

bool GameClient::isRealMoneyPlayer() const {
    return user && user->isRealMoneyPlayer();
}

void GameClient::setRealMoneyPlayer(bool realMoney) {
    if (user) user->setRealMoneyPlayer(realMoney);
}

// The details are not kept for later: if no history manager exists at the time of the call, they
// are lost.
void GameClient::setPlayerHistorySessionDetails(int64_t sessionId, const std::optional<DateUtils::Date>& date,
                                                const std::optional<std::string>& nickName) {
    if (auto history = PlayerHistoryMgr::getInstance()) history->setSessionDetails(sessionId, date, nickName);
}

// Changes nothing in the hub itself. The choice travels as the data of an event, and the effect is
// left to whatever handles that event type.
void GameClient::updateSelfAccolade(const std::string& accoladeId, bool realMoney) {
    ClientEventMgr::createNewEvent(ClientEventType::SET_PREFERRED_ACCOLADE,
                                   UpdateSelfAccoladeData(accoladeId, realMoney));
}

}  // namespace gaming::client
