#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gaming/client/utils/DateUtils.h"
#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

class Argument;
class AuthenticationProcessor;
class LoginFlashPanel;
class Message;
class User;

// What the login, the user session and the login movie panel need of the
// client hub and of the lobby, cashier, game, notification, hand-history and
// extension-bar services it reaches. The hub implements it; tests give their
// own. Methods that touch windows or movies hand their work to the UI thread
// or the panel's worker themselves; every method may be called from any
// thread.
class AuthenticationHub {
public:
    virtual ~AuthenticationHub() = default;

    // --- Login state.
    virtual bool isAttemptingLogin() const = 0;
    virtual void setAttemptingLogIn(bool on) = 0;
    virtual void clearAttemptingLogin() = 0;
    virtual bool isLoggedIn() const = 0;
    // Clears attempting login and sets logged in.
    virtual void setLoggedIn() = 0;
    virtual void setLoggedOut() = 0;
    virtual int64_t getSessionID() const = 0;
    virtual void setSessionID(int64_t id) = 0;

    // --- What a login sends.
    // The player's account record (never null once the hub is built).
    virtual std::shared_ptr<User> getUser() = 0;
    // Network-card address and machine GUID that the machine-identity
    // program gave at start-up; none or empty when it gave nothing.
    virtual std::optional<std::string> getMacAddress() const = 0;
    virtual std::optional<std::string> getVolumeSerialNumber() const = 0;
    virtual std::optional<std::string> getAffiliateSessionId() const = 0;
    // The local address of the router connection, dotted; none while there
    // is no connection. The connected socket's own address, read when the
    // connection stood: asking never waits on a name lookup.
    virtual std::optional<std::string> getRouterLocalAddress() const;
    virtual void sendMessageToRouter(std::shared_ptr<Message> message) = 0;

    // --- A successful login.
    // The player's stored options applied again. May throw when a stored
    // value cannot be read.
    virtual void setOptionsFromProperties() = 0;
    virtual void setOperatorChatNickName(const std::string& nickName) = 0;
    virtual void setOperatorChatHash(const std::string& hash) = 0;
    virtual int64_t getLastNotificationId() const = 0;
    virtual void setLastNotificationId(int64_t id) = 0;
    virtual void setServerTime(const std::optional<DateUtils::Date>& date,
                               const std::optional<std::string>& text) = 0;
    virtual void setNickName(const std::optional<std::string>& nickName) = 0;
    virtual void setClassId(int32_t classId) = 0;
    virtual void setToken(const std::optional<std::string>& token) = 0;
    virtual void setRealMoneyPlayer(bool realMoney) = 0;
    // The hand-history writer learns the session.
    virtual void setPlayerHistorySessionDetails(int64_t sessionId, const std::optional<DateUtils::Date>& date,
                                                const std::optional<std::string>& nickName) = 0;
    // The lobby window exists and its lobby is initialised.
    virtual bool isLobbyInitialised() const = 0;
    virtual void loadLobby() = 0;
    // The game processor recovers the player's open games.
    virtual void recoverUserSessions() = 0;
    virtual void writeLastNickNameFile(const std::optional<std::string>& nickName) = 0;

    // --- Other answers.
    virtual void loginAfterCreate() = 0;
    virtual void clearCreating() = 0;
    virtual void updateUsername() = 0;
    // One EVENT argument of a notifications answer to the notification processor.
    virtual void processNotificationEvent(const Argument& event) = 0;
    virtual void updateSelfAccolade(const std::string& accolade, bool realMoney) = 0;
    // The lobby movie's tagged players.
    virtual void removeTaggedPlayer(const std::string& nickName) = 0;
    virtual void addTag(const std::string& nickName, const std::string& tagId, bool online) = 0;
    virtual void updateTaggedPlayer(const std::string& nickName, const std::string& tagId) = 0;
    // The lobby's cashier panel; each does nothing when there is none.
    virtual void disableCashierUserDetails() = 0;
    virtual void updateCashierUserDetails(const User& user) = 0;
    virtual void updateCashierWalletBalance(const std::optional<std::string>& balance, bool realMoney) = 0;
    // The extension bars' balance.
    virtual void updateExtensionBalance(const std::optional<Decimal>& balance, bool realMoney) = 0;
    // Stores the login choices of the user data file: auto-login and saved
    // password; without a saved password the stored password is cleared.
    virtual void setUserLoginProperties(const User& user, bool autoLogin, bool savePassword) = 0;

    // --- Boxes: no window and no listener.
    virtual void showError(const std::string& text) = 0;
    virtual void showMessage(const std::string& text) = 0;

    // --- What the login panel asks of the hub and the lobby window.
    virtual AuthenticationProcessor* getAuthProcessor() = 0;
    virtual std::shared_ptr<LoginFlashPanel> findLoginPanel() = 0;
    virtual bool isNewUser() const = 0;
    virtual void closeClient() = 0;
    virtual bool isInMaintenanceMode() const = 0;
    virtual int32_t getMaintenanceModeMinutesRemaining() const = 0;
    // The lobby window enters maintenance mode.
    virtual void startMaintenanceMode(int32_t minutesRemaining) = 0;
    // Opens the router connection.
    virtual void startSSLProcessor() = 0;
    // The about box of the panel's window.
    virtual void showAboutBox() = 0;
};

}  // namespace gaming::client
