#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/ArgumentNameEnum.h"
#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/messaging/Message.h"

namespace gaming::client {

class AuthenticationHub;
class FlashWindow;
class User;

// Builds every request of the authentication service (login, logout, the
// account, its notifications, tags, accolade and options) and handles the
// answers that the response dispatcher hands it. A successful login answer is
// what turns the client from connected into logged in.
//
// Requests may be built on several threads at once; each takes the next id
// of one atomic counter (the first request carries 1).
class AuthenticationProcessor {
public:
    static constexpr const char* CLIENT_VERSION = "4.2.0";
    static constexpr const char* UNKNOWN = "unknown";

    // "system error nickname " + the nicknames the site offers for one already taken, "|" between
    // them (MovieTexts::LOGIN_NICKNAMES).
    static std::string nicknamesText(const std::vector<std::optional<std::string>>& offered);

    explicit AuthenticationProcessor(AuthenticationHub* parent);
    virtual ~AuthenticationProcessor() = default;
    AuthenticationProcessor(const AuthenticationProcessor&) = delete;
    AuthenticationProcessor& operator=(const AuthenticationProcessor&) = delete;

    // --- Requests. Each builds one message and hands it to the hub; a
    // failure is logged and the request dropped.
    virtual void addTag(const std::string& nickName, int32_t tagId);
    // Fails to its caller only when the machine identity cannot be found for
    // a reason other than an unknown local host.
    virtual void createUser(const User& user);
    virtual void deleteTag(const std::string& nickName);
    virtual void getNotifications(int64_t sessionId);
    virtual void getUserFromAuthServer();
    // Sends nothing while a login is outstanding or the player is logged in.
    virtual void login(User& user);
    virtual void logout();
    virtual void saveOptions(bool accolade, bool hideMyGames);
    virtual void updatePreferedAccolade(const std::string& accolade, bool realMoney);
    virtual void updateTag(const std::string& nickName, int32_t tagId);
    virtual void updateUser(const User& user);

    // --- Answers, on the dispatcher's thread.
    virtual void processAuthenticationResponse(const std::shared_ptr<Message>& message);
    // A GET_USER answer applied to the hub's account record.
    virtual void updateUserDetails(const Message& message);

    virtual const Argument* getArgument(const Message& message, ArgumentNameEnum name) const;
    virtual std::optional<std::string> getArgumentValue(const Message& message, ArgumentNameEnum name) const;
    virtual FlashWindow* getWindow() const { return nullptr; }

    // Sends a built message; a failure to send is logged.
    void processAuthenticationMessage(std::shared_ptr<Message> message);
    // The account fields of a GET_USER answer into the hub's record.
    void setUserFromMessage(const Message& message);

    // The id the next request will carry.
    int32_t peekNextMessageId() const { return messageID.load() + 1; }

protected:
    // The machine identity asked of the platform when the machine-identity
    // program gave none at start-up: network-card address and machine GUID
    // for the local host's address; none when the local host cannot be
    // resolved.
    virtual std::optional<std::array<std::string, 2>> lookupGUIDs();

private:
    // ADD_TAG and UPDATE_TAG carry the same two arguments.
    void sendTagRequest(FunctionNameEnum function, const std::string& nickName, int32_t tagId);
    std::shared_ptr<Message> request(FunctionNameEnum function, int64_t sessionId);
    // Fills MAC_ADDRESS and GUID; the user's session keeps what the platform gave.
    void addMachineIdentity(Message& message, const User& user);
    void handleSuccess(const Message& message, FunctionNameEnum function, int64_t sessionId);
    void handleRefusal(const Message& message, FunctionNameEnum function);
    void loginSucceeded(const Message& message, int64_t sessionId);
    void loginRefused(const Message& message);

    AuthenticationHub* const parent;
    std::atomic<int32_t> messageID{0};
    std::mutex loginLock;
};

}  // namespace gaming::client
