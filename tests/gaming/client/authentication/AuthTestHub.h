/*
 * Lets the login tests run real client code against one object that answers questions from plain
 * fields and turns commands into text. A test sets the fields, drives the processor or the panel,
 * and then compares the lines gathered by record() and read through calls(). Messages for the
 * router take a second path: they are stored with the login state of that moment under one mutex
 * and then passed to an optional forward function. The login setters change the fields as well as
 * record a line, so questions asked later see the effect of earlier commands.
 */
#pragma once
// A hub for login tests: it keeps the login state and the account record,
// records every other call as one line, and is also the movie hub of the
// flash tests so that the login panel can run on it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gaming/client/authentication/AuthenticationHub.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/authentication/LoginFlashPanel.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/flash/MovieTestHub.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Message.h"

namespace authtest {

using namespace gaming::client;

// The wording of the recorded lines is a contract with the tests, which compare whole strings. An
// absent optional is mostly written as "none", and flags become words such as "real" or "play", so
// a change of wording here must be made in the expected lists too.
class AuthHub : public movietest::TestHub, public AuthenticationHub {
public:
    // Tests and fixtures use user->getSession() without a null check, so the account has a session
    // from the start. The body may use user although it is declared further down, because member
    // initialisers run before it.
    AuthHub() { user->setSession(std::make_shared<UserSession>()); }

    // State the tests set.
    std::atomic<bool> attempting{false}, loggedIn{false}, lobbyInitialised{false}, newUser{false};
    // optionsFail makes setOptionsFromProperties() throw, which plays the case of stored options
    // that cannot be read.
    std::atomic<bool> maintenance{false}, optionsFail{false};
    // A session id of 0 counts as no session when a sent message is noted.
    std::atomic<int64_t> sessionId{0}, lastNotificationId{0};
    // The identity is present by default, so a login needs no platform lookup unless a test clears
    // one of the two. The affiliate starts empty and must be set to appear in a request.
    std::optional<std::string> mac{"00:11:22:33:44:55"}, serial{"ABCD1234"}, affiliate;
    std::optional<std::string> routerLocal;
    std::shared_ptr<User> user = std::make_shared<User>();
    // Not owned: the test that sets it must keep the processor alive as long as the hub may hand
    // it out.
    AuthenticationProcessor* processor = nullptr;
    // Weak, so the hub does not keep a panel alive; the test holds the owning pointer.
    std::weak_ptr<LoginFlashPanel> loginPanel;
    // Where sent messages go besides the record (the router connection's hub in the whole-road test).
    std::function<void(std::shared_ptr<Message>)> forward;

    // Returns a copy of the list made under the lock, so a caller can walk it while other threads
    // send. The messages themselves are still shared.
    std::vector<std::shared_ptr<Message>> sent() const {
        std::lock_guard<std::mutex> g(sentLock);
        return sent_;
    }
    // Both lists are emptied under one lock, because entry i of one describes entry i of the
    // other.
    void clearSent() {
        std::lock_guard<std::mutex> g(sentLock);
        sent_.clear();
        sentWhileLoggedIn_.clear();
    }
    // For each sent message: whether the hub was logged in with a session then.
    std::vector<bool> sentWhileLoggedIn() const {
        std::lock_guard<std::mutex> g(sentLock);
        return sentWhileLoggedIn_;
    }
    // Polls the recorded lines every 5 ms for an exact match, for work that finishes on another
    // thread. A timeout of zero returns false without looking, even if the line is already there.
    bool waitForLine(const std::string& line, std::chrono::milliseconds timeout) const {
        auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            for (const auto& l : calls())
                if (l == line) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // FlashHub and AuthenticationHub both send to the router.
    void sendMessageToRouter(std::shared_ptr<Message> m) override {
        {
            // The inner block releases the lock before forward runs. The mutex is not recursive,
            // so a forward function that sent through this hub or called sent() would otherwise
            // deadlock.
            std::lock_guard<std::mutex> g(sentLock);
            sent_.push_back(m);
            // Taken at the moment of sending, since the state may change later. With session 4242
            // the entry is true after setLoggedIn() but false before it.
            sentWhileLoggedIn_.push_back(loggedIn && sessionId != 0);
        }
        // Calling an empty std::function throws std::bad_function_call, hence the test.
        if (forward) forward(m);
    }

    bool isAttemptingLogin() const override { return attempting; }
    // The field changes before the line is recorded, so a test that waits for the line finds the
    // new state.
    void setAttemptingLogIn(bool on) override {
        attempting = on;
        record(std::string("setAttemptingLogIn ") + (on ? "true" : "false"));
    }
    void clearAttemptingLogin() override {
        attempting = false;
        record("clearAttemptingLogin");
    }
    bool isLoggedIn() const override { return loggedIn; }
    // Ends the attempt but leaves the session id alone; setSessionID() has to supply that
    // separately.
    void setLoggedIn() override {
        attempting = false;
        loggedIn = true;
        record("setLoggedIn");
    }
    // Drops the session as well, so anything sent afterwards is noted as sent without a login.
    void setLoggedOut() override {
        loggedIn = false;
        sessionId = 0;
        record("setLoggedOut");
    }
    int64_t getSessionID() const override { return sessionId; }
    void setSessionID(int64_t id) override {
        sessionId = id;
        record("setSessionID " + std::to_string(id));
    }
    std::shared_ptr<User> getUser() override { return user; }
    std::optional<std::string> getMacAddress() const override { return mac; }
    std::optional<std::string> getVolumeSerialNumber() const override { return serial; }
    std::optional<std::string> getAffiliateSessionId() const override { return affiliate; }
    // A set address stands in for the connection's; unset, the client's own road answers.
    std::optional<std::string> getRouterLocalAddress() const override {
        return routerLocal ? routerLocal : AuthenticationHub::getRouterLocalAddress();
    }

    void setOptionsFromProperties() override {
        // Recorded before the throw, so the call stays visible in the failing case too.
        record("setOptionsFromProperties");
        if (optionsFail) throw std::runtime_error("stored option unreadable");
    }
    void setOperatorChatNickName(const std::string& n) override { record("operatorNick " + n); }
    void setOperatorChatHash(const std::string& h) override { record("operatorHash " + h); }
    int64_t getLastNotificationId() const override { return lastNotificationId; }
    void setLastNotificationId(int64_t id) override {
        lastNotificationId = id;
        record("setLastNotificationId " + std::to_string(id));
    }
    void setServerTime(const std::optional<DateUtils::Date>& d,
                       const std::optional<std::string>& t) override {
        // Of the date just its presence is recorded, while the text is kept as given: the text
        // "soon" with no date becomes "setServerTime none soon".
        record(std::string("setServerTime ") + (d ? "date" : "none") + " " + t.value_or("none"));
    }
    void setNickName(const std::optional<std::string>& n) override {
        record("setNickName " + n.value_or("none"));
    }
    void setClassId(int32_t c) override { record("setClassId " + std::to_string(c)); }
    void setToken(const std::optional<std::string>& t) override { record("setToken " + t.value_or("none")); }
    void setRealMoneyPlayer(bool r) override {
        record(std::string("setRealMoneyPlayer ") + (r ? "true" : "false"));
    }
    void setPlayerHistorySessionDetails(int64_t id, const std::optional<DateUtils::Date>& d,
                                        const std::optional<std::string>& n) override {
        // Id 4242 with a date and the name Bobby gives "historySession 4242 date Bobby".
        record("historySession " + std::to_string(id) + (d ? " date " : " none ") + n.value_or("none"));
    }
    bool isLobbyInitialised() const override { return lobbyInitialised; }
    void loadLobby() override { record("loadLobby"); }
    void recoverUserSessions() override { record("recoverUserSessions"); }
    void writeLastNickNameFile(const std::optional<std::string>& n) override {
        record("writeLastNickName " + n.value_or("none"));
    }
    void loginAfterCreate() override { record("loginAfterCreate"); }
    void clearCreating() override { record("clearCreating"); }
    void updateUsername() override { record("updateUsername"); }
    void processNotificationEvent(const Argument& a) override {
        record("notification " + a.getValue1().value_or(""));
    }
    void updateSelfAccolade(const std::string& a, bool r) override {
        record("accolade " + a + (r ? " real" : " play"));
    }
    void removeTaggedPlayer(const std::string& n) override { record("removeTag " + n); }
    void addTag(const std::string& n, const std::string& t, bool online) override {
        record("addTag " + n + " " + t + (online ? " online" : " offline"));
    }
    void updateTaggedPlayer(const std::string& n, const std::string& t) override {
        record("updateTag " + n + " " + t);
    }
    void disableCashierUserDetails() override { record("cashierDisableDetails"); }
    void updateCashierUserDetails(const User&) override { record("cashierDetails"); }
    void updateCashierWalletBalance(const std::optional<std::string>& b, bool real) override {
        record("cashierBalance " + b.value_or("none") + (real ? " real" : " play"));
    }
    void updateExtensionBalance(const std::optional<Decimal>& b, bool real) override {
        record("barBalance " + (b ? b->toString() : std::string("none")) + (real ? " real" : " play"));
    }
    void setUserLoginProperties(const User& u, bool autoLogin, bool savePassword) override {
        record("loginProperties " + u.getUsername().value_or("none") + (autoLogin ? " auto" : " manual") +
               (savePassword ? " save" : " nosave"));
    }
    void showError(const std::string& text) override { record("showError " + text); }
    void showMessage(const std::string& text) override { record("showMessage " + text); }
    AuthenticationProcessor* getAuthProcessor() override { return processor; }
    // lock() gives the caller shared ownership, so the panel cannot vanish during use; the result
    // is null once the test has let the panel go.
    std::shared_ptr<LoginFlashPanel> findLoginPanel() override { return loginPanel.lock(); }
    bool isNewUser() const override { return newUser; }
    void closeClient() override { record("closeClient"); }
    bool isInMaintenanceMode() const override { return maintenance; }
    int32_t getMaintenanceModeMinutesRemaining() const override { return 12; }
    void startMaintenanceMode(int32_t m) override { record("startMaintenanceMode " + std::to_string(m)); }
    void startSSLProcessor() override { record("startSSLProcessor"); }
    void showAboutBox() override { record("showAboutBox"); }

private:
    // Guards the two lists below, not the state fields, which is why threads share those as
    // atomics. Mutable because the const readers lock it.
    mutable std::mutex sentLock;
    std::vector<std::shared_ptr<Message>> sent_;
    std::vector<bool> sentWhileLoggedIn_;
};

}  // namespace authtest
