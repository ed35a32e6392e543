/*
 * Holds one account's data behind a single mutex. Every getter locks, copies the value out and
 * unlocks, and every setter takes its argument by value and moves it in under the same lock, so a
 * caller never holds a reference into the record. The lock covers one call, not a series of calls:
 * a thread reading several fields while another stores a new set of details can see some old and
 * some new. The session is handed out as a shared pointer, so its contents stay shared after the
 * call and are guarded by the session's own mutex.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "gaming/client/authentication/UserSession.h"
#include "gaming/client/utils/DateUtils.h"
#include "gaming/client/utils/Decimal.h"
namespace gaming::client {

// The player's account as the client knows it. Created empty by the hub,
// which fills the login fields from the user data file; the login panel, the
// authentication processor and the cashier read and write it from their own
// threads, so every field is read and written under the record's lock. A
// missing text (none) is not the same as an empty one: the account request
// leaves out the fields that are none.
class User {
public:
    // A new record has zero ids, texts that are none, no balances, no dates, a null session and
    // flags that are false. The mutex member makes the class neither copyable nor movable, so it
    // is passed by reference or by pointer.
    User() = default;

    // Zero is the starting value and there is no none for the numeric ids, so a reader cannot tell
    // an id that was not set from a stored zero.
    int32_t getId() const {
        // The guard is released after the return value has been built, so the copy is finished
        // before another thread can change the field. The other getters rely on the same order.
        std::lock_guard<std::mutex> g(lock);
        return id;
    }
    void setId(int32_t v) {
        std::lock_guard<std::mutex> g(lock);
        // For a number std::move is a plain copy; it matters for the setters of texts, balances
        // and the session, which share this form.
        id = std::move(v);
    }

    int64_t getLastNotificationId() const {
        std::lock_guard<std::mutex> g(lock);
        return lastNotificationId;
    }
    void setLastNotificationId(int64_t v) {
        std::lock_guard<std::mutex> g(lock);
        lastNotificationId = std::move(v);
    }

    // Returned by value on purpose: a reference would be read after the lock was released, while a
    // setter on another thread could be replacing the string under it.
    std::optional<std::string> getPassword() const {
        std::lock_guard<std::mutex> g(lock);
        return password;
    }
    // The argument is built by the caller before the lock is taken, so copying a long text does
    // not hold up other threads. Passing std::nullopt clears the field, while passing an empty
    // string stores an empty text.
    void setPassword(std::optional<std::string> v) {
        std::lock_guard<std::mutex> g(lock);
        password = std::move(v);
    }

    std::optional<std::string> getUsername() const {
        std::lock_guard<std::mutex> g(lock);
        return username;
    }
    void setUsername(std::optional<std::string> v) {
        std::lock_guard<std::mutex> g(lock);
        username = std::move(v);
    }

    // None until a name is stored. The cashier panel reads it each time it queues its start texts,
    // so a name stored later does not reach the movie through that text until the start texts are
    // queued again.
    std::optional<std::string> getNickName() const {
        std::lock_guard<std::mutex> g(lock);
        return nickName;
    }
    void setNickName(std::optional<std::string> v) {
        std::lock_guard<std::mutex> g(lock);
        nickName = std::move(v);
    }

    std::optional<std::string> getStatus() const {
        std::lock_guard<std::mutex> g(lock);
        return status;
    }
    void setStatus(std::optional<std::string> v) {
        std::lock_guard<std::mutex> g(lock);
        status = std::move(v);
    }

    int32_t getCasinoId() const {
        std::lock_guard<std::mutex> g(lock);
        return casinoId;
    }
    void setCasinoId(int32_t v) {
        std::lock_guard<std::mutex> g(lock);
        casinoId = std::move(v);
    }

    int32_t getClassId() const {
        std::lock_guard<std::mutex> g(lock);
        return classId;
    }
    void setClassId(int32_t v) {
        std::lock_guard<std::mutex> g(lock);
        classId = std::move(v);
    }

    int32_t getAffiliateId() const {
        std::lock_guard<std::mutex> g(lock);
        return affiliateId;
    }
    void setAffiliateId(int32_t v) {
        std::lock_guard<std::mutex> g(lock);
        affiliateId = std::move(v);
    }

    // As with the other ids, zero stands both for "not set" and for a stored zero.
    int32_t getAffiliateTrackingId() const {
        std::lock_guard<std::mutex> g(lock);
        return affiliateTrackingId;
    }
    void setAffiliateTrackingId(int32_t v) {
        std::lock_guard<std::mutex> g(lock);
        affiliateTrackingId = std::move(v);
    }

    std::optional<std::string> getGender() const {
        std::lock_guard<std::mutex> g(lock);
        return gender;
    }
    void setGender(std::optional<std::string> v) {
        std::lock_guard<std::mutex> g(lock);
        gender = std::move(v);
    }

    std::optional<std::string> getTitle() const {
        std::lock_guard<std::mutex> g(lock);
        return title;
    }
    void setTitle(std::optional<std::string> v) {
        std::lock_guard<std::mutex> g(lock);
        title = std::move(v);
    }

    std::optional<std::string> getFirstName() const {
        std::lock_guard<std::mutex> g(lock);
        return firstName;
    }
    void setFirstName(std::optional<std::string> v) {
        std::lock_guard<std::mutex> g(lock);
        firstName = std::move(v);
    }

    std::optional<std::string> getLastName() const {
        std::lock_guard<std::mutex> g(lock);
        return lastName;
    }
    void setLastName(std::optional<std::string> v) {
        std::lock_guard<std::mutex> g(lock);
        lastName = std::move(v);
    }

    std::optional<std::string> getAddress() const {
        std::lock_guard<std::mutex> g(lock);
        return address;
    }
    void setAddress(std::optional<std::string> v) {
        std::lock_guard<std::mutex> g(lock);
        address = std::move(v);
    }

    std::optional<std::string> getCity() const {
        std::lock_guard<std::mutex> g(lock);
        return city;
    }
    void setCity(std::optional<std::string> v) {
        std::lock_guard<std::mutex> g(lock);
        city = std::move(v);
    }

    // The cashier form uses the code "OT" for a state outside its list; the words for such a state
    // are kept in stateDesc.
    std::optional<std::string> getStateCode() const {
        std::lock_guard<std::mutex> g(lock);
        return stateCode;
    }
    void setStateCode(std::optional<std::string> v) {
        std::lock_guard<std::mutex> g(lock);
        stateCode = std::move(v);
    }

    std::optional<std::string> getStateDesc() const {
        std::lock_guard<std::mutex> g(lock);
        return stateDesc;
    }
    // The code and its description are stored by two separate calls, so another thread can read
    // the new code together with the old description between them.
    void setStateDesc(std::optional<std::string> v) {
        std::lock_guard<std::mutex> g(lock);
        stateDesc = std::move(v);
    }

    std::optional<std::string> getCountry() const {
        std::lock_guard<std::mutex> g(lock);
        return country;
    }
    void setCountry(std::optional<std::string> v) {
        std::lock_guard<std::mutex> g(lock);
        country = std::move(v);
    }

    std::optional<std::string> getPostCode() const {
        std::lock_guard<std::mutex> g(lock);
        return postCode;
    }
    void setPostCode(std::optional<std::string> v) {
        std::lock_guard<std::mutex> g(lock);
        postCode = std::move(v);
    }

    std::optional<std::string> getPhoneNumber() const {
        std::lock_guard<std::mutex> g(lock);
        return phoneNumber;
    }
    void setPhoneNumber(std::optional<std::string> v) {
        std::lock_guard<std::mutex> g(lock);
        phoneNumber = std::move(v);
    }

    std::optional<std::string> getPhoneNumber2() const {
        std::lock_guard<std::mutex> g(lock);
        return phoneNumber2;
    }
    // The cashier form accepts details without a second phone number, so none is a normal value
    // here.
    void setPhoneNumber2(std::optional<std::string> v) {
        std::lock_guard<std::mutex> g(lock);
        phoneNumber2 = std::move(v);
    }

    std::optional<std::string> getEmailAddress() const {
        std::lock_guard<std::mutex> g(lock);
        return emailAddress;
    }
    void setEmailAddress(std::optional<std::string> v) {
        std::lock_guard<std::mutex> g(lock);
        emailAddress = std::move(v);
    }

    std::optional<std::string> getDob() const {
        std::lock_guard<std::mutex> g(lock);
        return dob;
    }
    // The date is kept as the text it was given; nothing here parses or checks it.
    void setDob(std::optional<std::string> v) {
        std::lock_guard<std::mutex> g(lock);
        dob = std::move(v);
    }

    // Raising the count takes a get and a set, which are two separate lockings. Two threads doing
    // so at once can both read 2 and both store 3, so the caller must keep such updates on one
    // thread or add a lock of its own.
    int32_t getFailedLogins() const {
        std::lock_guard<std::mutex> g(lock);
        return failedLogins;
    }
    void setFailedLogins(int32_t v) {
        std::lock_guard<std::mutex> g(lock);
        failedLogins = std::move(v);
    }

    // None means that no date has been stored, so the caller must test it before using the value.
    std::optional<DateUtils::Date> getLastLogin() const {
        std::lock_guard<std::mutex> g(lock);
        return lastLogin;
    }
    void setLastLogin(std::optional<DateUtils::Date> v) {
        std::lock_guard<std::mutex> g(lock);
        lastLogin = std::move(v);
    }

    // None means that the balance is not known yet, which differs from a stored balance of zero.
    std::optional<Decimal> getRealBalance() const {
        std::lock_guard<std::mutex> g(lock);
        return realBalance;
    }
    // The cashier panel calls this after an accepted withdrawal or transfer whose answer carried a
    // readable balance.
    void setRealBalance(std::optional<Decimal> v) {
        std::lock_guard<std::mutex> g(lock);
        realBalance = std::move(v);
    }

    std::optional<Decimal> getPlayBalance() const {
        std::lock_guard<std::mutex> g(lock);
        return playBalance;
    }
    void setPlayBalance(std::optional<Decimal> v) {
        std::lock_guard<std::mutex> g(lock);
        playBalance = std::move(v);
    }

    std::optional<Decimal> getCompPoints() const {
        std::lock_guard<std::mutex> g(lock);
        return compPoints;
    }
    void setCompPoints(std::optional<Decimal> v) {
        std::lock_guard<std::mutex> g(lock);
        compPoints = std::move(v);
    }

    std::optional<DateUtils::Date> getCreated() const {
        std::lock_guard<std::mutex> g(lock);
        return created;
    }
    void setCreated(std::optional<DateUtils::Date> v) {
        std::lock_guard<std::mutex> g(lock);
        created = std::move(v);
    }

    // The shared pointer is copied under the lock, so the session a caller receives stays alive
    // even if setSession replaces it a moment later. It is null until one is stored, and changes
    // made through it are seen by the other holders.
    std::shared_ptr<UserSession> getSession() const {
        std::lock_guard<std::mutex> g(lock);
        return session;
    }
    // Replaces the pointer, not the contents: a thread that fetched the earlier session goes on
    // using that object.
    void setSession(std::shared_ptr<UserSession> v) {
        std::lock_guard<std::mutex> g(lock);
        session = std::move(v);
    }

    bool isUserVerified() const {
        std::lock_guard<std::mutex> g(lock);
        return userVerified;
    }
    void setUserVerified(bool v) {
        std::lock_guard<std::mutex> g(lock);
        userVerified = std::move(v);
    }

    bool isSavePassword() const {
        std::lock_guard<std::mutex> g(lock);
        return savePassword;
    }
    void setSavePassword(bool v) {
        std::lock_guard<std::mutex> g(lock);
        savePassword = std::move(v);
    }

    bool isAutoLogin() const {
        std::lock_guard<std::mutex> g(lock);
        return autoLogin;
    }
    void setAutoLogin(bool v) {
        std::lock_guard<std::mutex> g(lock);
        autoLogin = std::move(v);
    }

    // The cashier panel writes this flag as "1" or "0" right after the fourteen personal details
    // it sends to the movie.
    bool isDepositAllowed() const {
        std::lock_guard<std::mutex> g(lock);
        return depositAllowed;
    }
    void setDepositAllowed(bool v) {
        std::lock_guard<std::mutex> g(lock);
        depositAllowed = std::move(v);
    }

    // This is the last entry of the cashier's details text, after the deposit flag.
    bool isSsnRequired() const {
        std::lock_guard<std::mutex> g(lock);
        return ssnRequired;
    }
    void setSsnRequired(bool v) {
        std::lock_guard<std::mutex> g(lock);
        ssnRequired = std::move(v);
    }

    bool isRealMoneyPlayer() const {
        std::lock_guard<std::mutex> g(lock);
        return realMoneyPlayer;
    }
    void setRealMoneyPlayer(bool v) {
        std::lock_guard<std::mutex> g(lock);
        realMoneyPlayer = std::move(v);
    }

private:
    // Mutable because the const getters must lock it too. A std::mutex may not be locked twice by
    // the same thread, so a method added here must not call another getter or setter while it
    // holds the guard.
    mutable std::mutex lock;
    int32_t id = 0;
    int64_t lastNotificationId = 0;
    // Starts as none rather than empty, as do the other texts below; the difference is kept
    // through the getters.
    std::optional<std::string> password;
    std::optional<std::string> username;
    std::optional<std::string> nickName;
    std::optional<std::string> status;
    int32_t casinoId = 0;
    int32_t classId = 0;
    int32_t affiliateId = 0;
    int32_t affiliateTrackingId = 0;
    std::optional<std::string> gender;
    std::optional<std::string> title;
    std::optional<std::string> firstName;
    std::optional<std::string> lastName;
    std::optional<std::string> address;
    std::optional<std::string> city;
    std::optional<std::string> stateCode;
    std::optional<std::string> stateDesc;
    std::optional<std::string> country;
    std::optional<std::string> postCode;
    std::optional<std::string> phoneNumber;
    std::optional<std::string> phoneNumber2;
    std::optional<std::string> emailAddress;
    std::optional<std::string> dob;
    int32_t failedLogins = 0;
    std::optional<DateUtils::Date> lastLogin;
    // Optional so that an unknown amount is not shown or used as zero; the same goes for the two
    // amounts below.
    std::optional<Decimal> realBalance;
    std::optional<Decimal> playBalance;
    std::optional<Decimal> compPoints;
    std::optional<DateUtils::Date> created;
    // Shared ownership: the record and whoever called getSession keep the object alive together.
    std::shared_ptr<UserSession> session;
    bool userVerified = false;
    bool savePassword = false;
    bool autoLogin = false;
    // False until set, so a details text built from a fresh record ends with "0" for this flag and
    // "0" for the next one.
    bool depositAllowed = false;
    bool ssnRequired = false;
    bool realMoneyPlayer = false;
};

}  // namespace gaming::client
