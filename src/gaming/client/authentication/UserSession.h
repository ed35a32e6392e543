/*
 * Holds the data of one session behind its own mutex, apart from the lock of the account that
 * points to it. The accessors copy values in and out under that mutex, so a caller never keeps a
 * reference into the record. Fetching the session from the account and then reading it are two
 * steps with two locks, which are not held together. Values that belong together, such as the
 * start and end balances, are stored by separate calls and can be seen half updated.
 */
#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/utils/DateUtils.h"
#include "gaming/client/utils/Decimal.h"
namespace gaming::client {

// The session part of the player's account: the hub stores the local address
// in it, the login stores the machine identity it found. Guarded by its own
// lock, as the record is shared between threads.
class UserSession {
public:
    // Ids start at zero, texts, balances and dates as none, the list of identities empty and the
    // real-money flag false. The mutex makes the object uncopyable, which is why the account
    // shares it by pointer.
    UserSession() = default;

    int32_t getUserId() const {
        std::lock_guard<std::mutex> g(lock);
        return userId;
    }
    void setUserId(int32_t v) {
        std::lock_guard<std::mutex> g(lock);
        userId = std::move(v);
    }

    // Sixty-four bits wide, unlike the user and router ids; storing it in an int32_t would cut
    // large values.
    int64_t getSessionId() const {
        std::lock_guard<std::mutex> g(lock);
        return sessionId;
    }
    void setSessionId(int64_t v) {
        std::lock_guard<std::mutex> g(lock);
        sessionId = std::move(v);
    }

    std::optional<std::string> getStatus() const {
        std::lock_guard<std::mutex> g(lock);
        return status;
    }
    void setStatus(std::optional<std::string> v) {
        std::lock_guard<std::mutex> g(lock);
        status = std::move(v);
    }

    // None until an address is stored, so a caller has to test it before use.
    std::optional<std::string> getLocalIpAddress() const {
        std::lock_guard<std::mutex> g(lock);
        return localIpAddress;
    }
    void setLocalIpAddress(std::optional<std::string> v) {
        std::lock_guard<std::mutex> g(lock);
        localIpAddress = std::move(v);
    }

    std::optional<std::string> getConnectedIpAddress() const {
        std::lock_guard<std::mutex> g(lock);
        return connectedIpAddress;
    }
    void setConnectedIpAddress(std::optional<std::string> v) {
        std::lock_guard<std::mutex> g(lock);
        connectedIpAddress = std::move(v);
    }

    int32_t getRouterId() const {
        std::lock_guard<std::mutex> g(lock);
        return routerId;
    }
    void setRouterId(int32_t v) {
        std::lock_guard<std::mutex> g(lock);
        routerId = std::move(v);
    }

    int32_t getRouterClientId() const {
        std::lock_guard<std::mutex> g(lock);
        return routerClientId;
    }
    void setRouterClientId(int32_t v) {
        std::lock_guard<std::mutex> g(lock);
        routerClientId = std::move(v);
    }

    std::optional<Decimal> getBalanceStart() const {
        std::lock_guard<std::mutex> g(lock);
        return balanceStart;
    }
    void setBalanceStart(std::optional<Decimal> v) {
        std::lock_guard<std::mutex> g(lock);
        balanceStart = std::move(v);
    }

    // A session without a stored end balance gives none, which must not be read as a balance of
    // zero.
    std::optional<Decimal> getBalanceEnd() const {
        std::lock_guard<std::mutex> g(lock);
        return balanceEnd;
    }
    void setBalanceEnd(std::optional<Decimal> v) {
        std::lock_guard<std::mutex> g(lock);
        balanceEnd = std::move(v);
    }

    std::optional<DateUtils::Date> getSessionStart() const {
        std::lock_guard<std::mutex> g(lock);
        return sessionStart;
    }
    void setSessionStart(std::optional<DateUtils::Date> v) {
        std::lock_guard<std::mutex> g(lock);
        sessionStart = std::move(v);
    }

    std::optional<DateUtils::Date> getSessionEnd() const {
        std::lock_guard<std::mutex> g(lock);
        return sessionEnd;
    }
    void setSessionEnd(std::optional<DateUtils::Date> v) {
        std::lock_guard<std::mutex> g(lock);
        sessionEnd = std::move(v);
    }

    // Copies the whole list under the lock, so the caller can walk it while another thread stores
    // a new one. Changing the returned list does not change the session.
    std::vector<std::string> getGuids() const {
        std::lock_guard<std::mutex> g(lock);
        return guids;
    }
    // Replaces the list as a whole; nothing is added to what was there.
    void setGuids(std::vector<std::string> v) {
        std::lock_guard<std::mutex> g(lock);
        guids = std::move(v);
    }

    bool isRealMoney() const {
        std::lock_guard<std::mutex> g(lock);
        return realMoney;
    }
    void setRealMoney(bool v) {
        std::lock_guard<std::mutex> g(lock);
        realMoney = std::move(v);
    }

    // A two-element list of the network-card address and the machine GUID.
    void setGUIDs(std::string macAddress, std::string guid) {
        // The lock is not taken here because setGuids takes it; locking the same std::mutex twice
        // on one thread is undefined behaviour. Both strings go in with one call, so a reader sees
        // the old pair or the new pair and not a mixture.
        setGuids({std::move(macAddress), std::move(guid)});
    }

private:
    // Mutable so that the const getters can lock it.
    mutable std::mutex lock;
    int32_t userId = 0;
    int64_t sessionId = 0;
    std::optional<std::string> status;
    std::optional<std::string> localIpAddress;
    std::optional<std::string> connectedIpAddress;
    int32_t routerId = 0;
    int32_t routerClientId = 0;
    std::optional<Decimal> balanceStart;
    std::optional<Decimal> balanceEnd;
    std::optional<DateUtils::Date> sessionStart;
    std::optional<DateUtils::Date> sessionEnd;
    // The position carries the meaning when setGUIDs fills the list: index 0 is the network-card
    // address and index 1 the GUID. It is empty before that, so check the size before indexing.
    std::vector<std::string> guids;
    bool realMoney = false;
};

}  // namespace gaming::client
