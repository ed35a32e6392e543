/*
 * Builds the authentication requests, sends them through the hub to the router, and acts on the
 * answers. A request gets a fresh message id and a session id, then its arguments; login and
 * account creation go out with session 0. An answer enters at processAuthenticationResponse, which
 * sorts it by its RESULT into the success or refusal handler, and these switch on the function
 * name and pass the outcome to the hub, the login panel or the User. Some answers lead to a new
 * request, such as a refused country that has the user record fetched again. Login state lives in
 * the hub, and a login depends on the order in which that state is set.
 */
#include "gaming/client/authentication/AuthenticationProcessor.h"

#include <exception>

#include "gaming/client/authentication/AuthenticationHub.h"
#include "gaming/client/authentication/AuthenticationMessageUtils.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/authentication/LocalAddress.h"
#include "gaming/client/authentication/LoginFlashPanel.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/flash/MovieText.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/StartTrace.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/messaging/GameRouterProcessor.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/utils/SystemUtils.h"
#include "gaming/client/xml/XMLParser.h"

namespace gaming::client {

namespace {

using Name = ArgumentNameEnum;
using Code = ArgumentCodeEnum;
using Fn = FunctionNameEnum;

// A plain argument: code1 DATA, the value (possibly none) in value1.
Argument data(Name name, const std::optional<std::string>& value) {
    Argument a(name);
    a.setCode1(Code::DATA);
    a.setValue1(value);
    return a;
}

// Arguments stand in the message in the order of these calls. The argument is taken by value so
// that it can be moved into the list.
void add(Message& m, Argument a) {
    m.getFunction()->getArgument().push_back(std::move(a));
}

// The hub may give either none or an empty string when the machine identity is not known, so both
// count as missing.
bool blank(const std::optional<std::string>& s) {
    return !s || s->empty();
}

// A missing argument and an argument without a code1 both give false, so callers can pass the
// result of getArgument unchecked.
bool code1Is(const Argument* a, Code code) {
    return a && a->getCode1() == code;
}

}  // namespace

// Used by a hub that does not override it. The address comes from the router connection itself, so
// the hub needs no state of its own for it.
std::optional<std::string> AuthenticationHub::getRouterLocalAddress() const {
    return GameRouterProcessor::connectedLocalAddress();
}

AuthenticationProcessor::AuthenticationProcessor(AuthenticationHub* parent) : parent(parent) {}

std::shared_ptr<Message> AuthenticationProcessor::request(FunctionNameEnum function, int64_t sessionId) {
    auto m = Message::create(MessageTypeEnum::REQUEST, ServiceEnum::AUTHENTICATION, function);
    // fetch_add returns the value before the addition, so the +1 yields the number the counter now
    // holds: a counter at 4 gives this message id 5. Requests built at the same time on several
    // threads still get different ids.
    m->setId(messageID.fetch_add(1) + 1);
    m->setSessionId(sessionId);
    return m;
}

std::optional<std::array<std::string, 2>> AuthenticationProcessor::lookupGUIDs() {
    // The address the router connection leaves from names the network card the server sees; the
    // host name's address only serves before a connection stands.
    auto address = parent->getRouterLocalAddress();
    if (!address) address = LocalAddress::ofHostName();
    // With no address from either source there is no network card to look up, and the caller falls
    // back to UNKNOWN.
    if (!address) return std::nullopt;
    return SystemUtils::getGUIDs(*address);
}

// Adds MAC_ADDRESS and GUID to a login or creation request. The start-up values are used only when
// both are there; otherwise both are replaced by the result of a lookup. With a known MAC address,
// an empty GUID and a failed lookup, the known address is dropped too and both arguments go out as
// UNKNOWN.
void AuthenticationProcessor::addMachineIdentity(Message& m, const User& user) {
    std::optional<std::string> mac = parent->getMacAddress();
    std::optional<std::string> guid = parent->getVolumeSerialNumber();
    if (blank(mac) || blank(guid)) {
        // Both come from the platform together, even when only one was missing.
        auto guids = lookupGUIDs();
        if (guids) {
            // Only a looked-up pair is stored in the session. login() makes sure there is a
            // session before it comes here; for an account creation there may be none, and the
            // pair then goes into the message alone.
            if (auto session = user.getSession()) session->setGUIDs((*guids)[0], (*guids)[1]);
            mac = (*guids)[0];
            guid = (*guids)[1];
        } else {
            // Half a pair is not sent: the value that was present is dropped together with the
            // missing one.
            mac.reset();
            guid.reset();
        }
    }
    // Tested once more because a lookup that succeeded can still hold an empty string for one of
    // the two.
    add(m, data(Name::MAC_ADDRESS, blank(mac) ? std::string(UNKNOWN) : *mac));
    add(m, data(Name::GUID, blank(guid) ? std::string(UNKNOWN) : *guid));
}

// --- Requests.

void AuthenticationProcessor::login(User& user) {
    // Two logins started at once must not both pass the check.
    std::lock_guard<std::mutex> g(loginLock);
    // A second call while a login is under way, or after it succeeded, returns without sending or
    // reporting anything. The flag tested here is set further down under the same lock, which is
    // what makes the check hold between threads.
    if (parent->isAttemptingLogin() || parent->isLoggedIn()) return;
    try {
        auto session = user.getSession();
        // The session is created at the first login and reused by later ones. It has to exist
        // before the address is stored and before addMachineIdentity looks for it.
        if (!session) {
            session = std::make_shared<UserSession>();
            user.setSession(session);
        }
        // The server is told the address this machine reaches it from.
        if (auto local = parent->getRouterLocalAddress()) session->setLocalIpAddress(*local);

        auto m = request(Fn::LOGIN_USER, 0);
        add(*m, data(Name::VERSION, CLIENT_VERSION));
        add(*m, data(Name::USER_NAME, user.getUsername()));
        add(*m, data(Name::PASSWORD, user.getPassword()));
        add(*m, data(Name::CASINO_ID, std::to_string(user.getCasinoId())));
        add(*m, data(Name::LOCAL_IP_ADDRESS, session->getLocalIpAddress()));
        addMachineIdentity(*m, user);
        // Set before the send, so that an answer handled on another thread straight away already
        // finds the flag to clear. Set afterwards, it could stay on after a refusal and block
        // every later login.
        parent->setAttemptingLogIn(true);
        startTrace("LOGIN_USER sent");
        parent->sendMessageToRouter(m);
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
    }
}

// Sends the account data under session 0, since the player has no session yet. The fixed fields
// always go out, even without a value; the personal ones are sent only when they are filled in. A
// successful answer leads to loginAfterCreate in the hub.
void AuthenticationProcessor::createUser(const User& user) {
    auto m = request(Fn::CREATE_USER, 0);
    add(*m, data(Name::VERSION, CLIENT_VERSION));
    add(*m, data(Name::USER_NAME, user.getUsername()));
    add(*m, data(Name::PASSWORD, user.getPassword()));
    add(*m, data(Name::CASINO_ID, std::to_string(user.getCasinoId())));
    add(*m, data(Name::NICK_NAME, user.getNickName()));
    add(*m, data(Name::EMAIL_ADDRESS, user.getEmailAddress()));
    addMachineIdentity(*m, user);
    const std::pair<Name, std::optional<std::string>> optional[] = {
        {Name::AFFILIATE_ID, parent->getAffiliateSessionId()},
        {Name::GENDER, user.getGender()},
        {Name::TITLE, user.getTitle()},
        {Name::FIRST_NAME, user.getFirstName()},
        {Name::LAST_NAME, user.getLastName()},
        {Name::ADDRESS, user.getAddress()},
        {Name::CITY, user.getCity()},
        {Name::STATE, user.getStateCode()},
        {Name::STATE_DESC, user.getStateDesc()},
        {Name::COUNTRY, user.getCountry()},
        {Name::POST_CODE, user.getPostCode()},
        {Name::PHONE_NUMBER, user.getPhoneNumber()},
        {Name::PHONE_NUMBER2, user.getPhoneNumber2()},
        {Name::DATE_OF_BIRTH, user.getDob()},
    };
    // The test is for none, not for empty: a field holding an empty string is still sent.
    for (const auto& [name, value] : optional)
        if (value) add(*m, data(name, value));
    processAuthenticationMessage(m);
}

void AuthenticationProcessor::updateUser(const User& user) {
    auto m = request(Fn::UPDATE_USER, parent->getSessionID());
    const std::pair<Name, std::optional<std::string>> fields[] = {
        {Name::GENDER, user.getGender()},
        {Name::TITLE, user.getTitle()},
        {Name::FIRST_NAME, user.getFirstName()},
        {Name::LAST_NAME, user.getLastName()},
        {Name::NICK_NAME, user.getNickName()},
        {Name::ADDRESS, user.getAddress()},
        {Name::CITY, user.getCity()},
        {Name::STATE, user.getStateCode()},
        {Name::STATE_DESC, user.getStateDesc()},
        {Name::COUNTRY, user.getCountry()},
        {Name::POST_CODE, user.getPostCode()},
        {Name::PHONE_NUMBER, user.getPhoneNumber()},
        {Name::PHONE_NUMBER2, user.getPhoneNumber2()},
        {Name::EMAIL_ADDRESS, user.getEmailAddress()},
        {Name::DATE_OF_BIRTH, user.getDob()},
    };
    // Unlike in createUser, a field without a value is sent as well, as an argument with none. The
    // request thus lists the same fifteen fields each time, whatever the player has filled in.
    for (const auto& [name, value] : fields) add(*m, data(name, value));
    processAuthenticationMessage(m);
}

// Sends a finished message and logs a failure instead of passing it on. Only the send is covered:
// an exception thrown while createUser or updateUser builds its message reaches their caller.
void AuthenticationProcessor::processAuthenticationMessage(std::shared_ptr<Message> message) {
    try {
        parent->sendMessageToRouter(std::move(message));
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
    }
}

// Asks for the server's record of the player. The answer arrives later and goes through
// updateUserDetails, which writes it over the fields of the local User.
void AuthenticationProcessor::getUserFromAuthServer() {
    try {
        parent->sendMessageToRouter(request(Fn::GET_USER, parent->getSessionID()));
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
    }
}

// Only asks for the logout. The hub is set to logged out when the successful answer reaches
// handleSuccess, so until then the session still counts as logged in.
void AuthenticationProcessor::logout() {
    try {
        parent->sendMessageToRouter(request(Fn::LOGOUT_USER, parent->getSessionID()));
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
    }
}

// The session id is a parameter here, while logout and getUserFromAuthServer ask the hub for it.
// loginSucceeded passes the id that came with the login answer.
void AuthenticationProcessor::getNotifications(int64_t sessionId) {
    try {
        parent->sendMessageToRouter(request(Fn::GET_NOTIFICATIONS, sessionId));
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
    }
}

// The lobby shows the tag only once the server has confirmed it. If the server answers that the
// player is registered already, handleRefusal sends the same tag again through updateTag.
void AuthenticationProcessor::addTag(const std::string& nickName, int32_t tagId) {
    sendTagRequest(Fn::ADD_TAG, nickName, tagId);
}

void AuthenticationProcessor::updateTag(const std::string& nickName, int32_t tagId) {
    sendTagRequest(Fn::UPDATE_TAG, nickName, tagId);
}

// Adding and updating differ in the function name alone, so both share this body. Failures are
// logged and the caller is not told.
void AuthenticationProcessor::sendTagRequest(FunctionNameEnum function, const std::string& nickName,
                                             int32_t tagId) {
    try {
        auto m = request(function, parent->getSessionID());
        add(*m, data(Name::NICK_NAME, nickName));
        add(*m, data(Name::TAG_ID, std::to_string(tagId)));
        parent->sendMessageToRouter(m);
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
    }
}

void AuthenticationProcessor::deleteTag(const std::string& nickName) {
    try {
        auto m = request(Fn::DELETE_TAG, parent->getSessionID());
        add(*m, data(Name::NICK_NAME, nickName));
        parent->sendMessageToRouter(m);
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
    }
}

// The accolade travels as text in value1, with REAL_MONEY as a flag beside it. The player's own
// display changes when the answer brings both arguments back.
void AuthenticationProcessor::updatePreferedAccolade(const std::string& accolade, bool realMoney) {
    try {
        auto m = request(Fn::PREFERRED_ACCOLADE, parent->getSessionID());
        add(*m, data(Name::ACCOLADE, accolade));
        add(*m, Argument::flag(Name::REAL_MONEY, realMoney));
        parent->sendMessageToRouter(m);
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
    }
}

// ACCOLADE is a yes/no flag in this request, whereas updatePreferedAccolade sends text under the
// same name. A successful answer needs no action and falls to the default case in handleSuccess; a
// refusal shows the general error.
void AuthenticationProcessor::saveOptions(bool accolade, bool hideMyGames) {
    try {
        auto m = request(Fn::SAVE_OPTIONS, parent->getSessionID());
        add(*m, Argument::flag(Name::ACCOLADE, accolade));
        add(*m, Argument::flag(Name::HIDE_MY_GAMES, hideMyGames));
        parent->sendMessageToRouter(m);
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
    }
}

// --- Answers.

const Argument* AuthenticationProcessor::getArgument(const Message& message, ArgumentNameEnum name) const {
    return XMLParser::getArgument(message, name);
}

// None stands both for a missing argument and for one without a value. Callers to whom the
// difference matters test getArgument first, as loginSucceeded does for the chat nickname.
std::optional<std::string> AuthenticationProcessor::getArgumentValue(const Message& message,
                                                                     ArgumentNameEnum name) const {
    const Argument* a = getArgument(message, name);
    return a ? a->getValue1() : std::nullopt;
}

// Entry point for each answer. RESULT decides the path: without it the general error is shown,
// SUCCESS goes to handleSuccess, and any other code, or none, counts as a refusal.
void AuthenticationProcessor::processAuthenticationResponse(const std::shared_ptr<Message>& message) {
    if (!message) return;
    const int64_t sessionId = message->getSessionId();
    const std::optional<Fn> function = message->getFunctionName();
    const Argument* result = getArgument(*message, Name::RESULT);
    if (!result) {
        parent->showError(LanguageMgr::text("00117"));
        return;
    }
    if (result->getCode1() == Code::SUCCESS) {
        // A success without a function name is dropped in silence, while a refusal without one
        // shows the general error below.
        if (function) handleSuccess(*message, *function, sessionId);
        return;
    }
    // Cleared before the refusal is handled, so that the player can try again; login() returns at
    // once while the flag is on. A successful login clears it through setLoggedIn instead.
    if (parent->isAttemptingLogin() && function == Fn::LOGIN_USER) parent->clearAttemptingLogin();
    if (function) {
        handleRefusal(*message, *function);
    } else {
        parent->showError(LanguageMgr::text("00117"));
    }
}

void AuthenticationProcessor::handleSuccess(const Message& m, FunctionNameEnum function, int64_t sessionId) {
    // A success can carry a REASON too. Creation and update use it to tell the player that part of
    // the data was not accepted.
    const Argument* reason = getArgument(m, Name::REASON);
    switch (function) {
        case Fn::LOGIN_USER:
            loginSucceeded(m, sessionId);
            break;
        case Fn::GET_USER:
            updateUserDetails(m);
            break;
        case Fn::LOGOUT_USER:
            parent->setLoggedOut();
            break;
        case Fn::CREATE_USER:
            // The account exists despite the REASON, so the update texts are used rather than the
            // creation ones, and the login follows in either case.
            if (reason) {
                if (auto text = AuthenticationMessageUtils::formatUpdateUserResponse(reason->getCode1()))
                    parent->showError(*text);
            }
            parent->loginAfterCreate();
            break;
        case Fn::GET_NOTIFICATIONS:
            // Events are handed over one by one in message order; other arguments, such as RESULT,
            // are passed over.
            for (const Argument& a : m.getFunction()->getArgument())
                if (a.getName() == Name::EVENT) parent->processNotificationEvent(a);
            break;
        case Fn::UPDATE_USER:
            if (reason) {
                // The country was refused although the update went through, so the server's record
                // is fetched to bring the local User back in line with it.
                if (reason->getCode1() == Code::INVALID_COUNTRY) getUserFromAuthServer();
                if (auto text = AuthenticationMessageUtils::formatUpdateUserResponse(reason->getCode1()))
                    parent->showError(*text);
            } else {
                parent->showMessage(LanguageMgr::text("00110"));
            }
            parent->disableCashierUserDetails();
            parent->updateUsername();
            break;
        case Fn::DELETE_TAG:
            if (const Argument* nick = getArgument(m, Name::NICK_NAME))
                parent->removeTaggedPlayer(nick->getValue1().value_or(""));
            break;
        case Fn::ADD_TAG: {
            const Argument* nick = getArgument(m, Name::NICK_NAME);
            const Argument* tag = getArgument(m, Name::TAG_ID);
            // Without both a nickname and a tag id nothing is changed. A missing ONLINE argument
            // makes the player count as offline.
            if (nick && tag)
                parent->addTag(nick->getValue1().value_or(""), tag->getValue1().value_or(""),
                               code1Is(getArgument(m, Name::ONLINE), Code::TRUE));
            break;
        }
        case Fn::UPDATE_TAG: {
            const Argument* nick = getArgument(m, Name::NICK_NAME);
            const Argument* tag = getArgument(m, Name::TAG_ID);
            if (nick && tag)
                parent->updateTaggedPlayer(nick->getValue1().value_or(""), tag->getValue1().value_or(""));
            break;
        }
        case Fn::PREFERRED_ACCOLADE: {
            const Argument* accolade = getArgument(m, Name::ACCOLADE);
            const Argument* real = getArgument(m, Name::REAL_MONEY);
            if (accolade && real)
                parent->updateSelfAccolade(accolade->getValue1().value_or(""), code1Is(real, Code::TRUE));
            break;
        }
        // Functions that need no reaction to a success, such as SAVE_OPTIONS, end here.
        default:
            break;
    }
}

void AuthenticationProcessor::loginSucceeded(const Message& m, int64_t sessionId) {
    // Stored options that cannot be read must not leave the player half
    // logged in: the failure is logged and the login goes on.
    try {
        parent->setOptionsFromProperties();
    } catch (...) {
        LogMgr::writeToLog("Unable to apply the stored options", std::current_exception());
    }
    const std::optional<std::string> nickName = getArgumentValue(m, Name::NICK_NAME);
    // Only a missing argument leaves the chat nickname as it was; one without a value sets it to
    // an empty string. The hub's own nickname, set further down, becomes none in both cases.
    if (getArgument(m, Name::NICK_NAME)) parent->setOperatorChatNickName(nickName.value_or(""));
    if (getArgument(m, Name::HASH)) parent->setOperatorChatHash(getArgumentValue(m, Name::HASH).value_or(""));

    const std::optional<std::string> lastEvent = getArgumentValue(m, Name::LAST_EVENT_ID);
    // The stored id only ever grows here: with 50 stored, an answer of 47 changes nothing and 52
    // is taken over. A missing or unreadable id is logged and leaves the stored one alone.
    if (auto id = lastEvent ? NumberUtils::tryParseLong(*lastEvent) : std::nullopt) {
        if (*id > parent->getLastNotificationId()) parent->setLastNotificationId(*id);
    } else {
        LogMgr::writeToLog("Last event id is invalid : " + lastEvent.value_or("null"));
    }

    const std::optional<std::string> serverTimeText = getArgumentValue(m, Name::SERVER_TIME);
    std::optional<DateUtils::Date> serverTime = DateUtils::convertForXML(
        serverTimeText ? std::optional<std::string_view>(*serverTimeText) : std::nullopt);
    // An unreadable time does not stop the login: the hub then gets no date, but still the text as
    // it came.
    if (!serverTime) LogMgr::writeToLog("Unable to parse server time : " + serverTimeText.value_or("null"));

    const std::optional<std::string> classText = getArgumentValue(m, Name::CLASS_ID);
    // A missing class id and an unreadable one both become 0.
    const int32_t classId = classText ? NumberUtils::tryParseInt(*classText).value_or(0) : 0;

    // The session values are all in the hub before the lobby is loaded and the login is declared
    // complete, so code that runs from then on finds them set.
    parent->setSessionID(sessionId);
    parent->setServerTime(serverTime, serverTimeText);
    parent->setNickName(nickName);
    parent->setClassId(classId);
    parent->setToken(getArgumentValue(m, Name::TOKEN));

    const Argument* real = getArgument(m, Name::REAL_MONEY);
    // Only an explicit FALSE makes a play-money player. Any other code, or no argument at all,
    // leaves the choice to the casino, so a TRUE in a play-money room still gives false.
    parent->setRealMoneyPlayer(code1Is(real, Code::FALSE) ? false : Casino::isRealMoney());
    parent->setPlayerHistorySessionDetails(sessionId, serverTime, nickName);

    // Has to be read before loadLobby, which can change the answer. Open games are recovered from
    // here only when the lobby already stood before this login.
    const bool lobbyWasInitialised = parent->isLobbyInitialised();
    parent->loadLobby();
    // Logged in with the session id before the notifications are asked
    // for: the router connection lets them through only then.
    parent->setLoggedIn();
    getNotifications(sessionId);
    if (lobbyWasInitialised) parent->recoverUserSessions();
    parent->writeLastNickNameFile(nickName);
}

// Acts on an answer whose RESULT was not SUCCESS. The code is none when REASON is missing or has
// no code1; the text formatters accept that and choose their general text.
void AuthenticationProcessor::handleRefusal(const Message& m, FunctionNameEnum function) {
    const Argument* reason = getArgument(m, Name::REASON);
    const std::optional<Code> code = reason ? reason->getCode1() : std::nullopt;
    switch (function) {
        case Fn::LOGIN_USER:
            loginRefused(m);
            break;
        case Fn::CREATE_USER:
            // For a taken nickname the answer lists other names as NICK_NAME arguments. They go to
            // the login movie instead of an error box, and clearCreating is not called, so the
            // creation stays open for another choice.
            if (code == Code::NICKNAME_ALREADY_EXISTS) {
                std::vector<std::optional<std::string>> offered;
                for (const Argument& a : m.getFunction()->getArgument())
                    if (a.getName() == Name::NICK_NAME) offered.push_back(a.getValue1());
                if (auto panel = parent->findLoginPanel()) panel->addMessageToList(nicknamesText(offered));
            } else {
                if (auto text = AuthenticationMessageUtils::formatCreateUserResponse(code))
                    parent->showError(*text);
                parent->clearCreating();
            }
            break;
        case Fn::UPDATE_USER:
            if (code == Code::INVALID_COUNTRY) getUserFromAuthServer();
            // The cashier is filled from the local User right away. If the country was refused, it
            // is filled once more when the answer to GET_USER arrives.
            if (auto user = parent->getUser()) parent->updateCashierUserDetails(*user);
            if (auto text = AuthenticationMessageUtils::formatUpdateUserResponse(code))
                parent->showError(*text);
            break;
        case Fn::DELETE_TAG:
            parent->showError(LanguageMgr::text("00111"));
            break;
        case Fn::ADD_TAG: {
            // A refusal that gives no REASON ends here without a box.
            if (!reason) break;
            const Argument* nick = getArgument(m, Name::NICK_NAME);
            // The player carries a tag already, so the add is turned into an update with the
            // nickname and tag id from the answer. An id of 3 is sent on, 0 or less is ignored,
            // and a text that is not a number shows an error.
            if (code == Code::USER_ALREADY_REGISTERED) {
                const Argument* tag = getArgument(m, Name::TAG_ID);
                if (!nick || !tag) break;
                auto tagId = NumberUtils::tryParseInt(tag->getValue1().value_or(""));
                if (!tagId) {
                    parent->showError(LanguageMgr::text("00112"));
                } else if (*tagId > 0) {
                    updateTag(nick->getValue1().value_or(""), *tagId);
                }
            } else if (code == Code::INVALID_NICKNAME) {
                if (nick) {
                    // The refused name is put into the text when the answer carries it; otherwise
                    // a text that needs no name is used.
                    parent->showError(
                        StringUtils::replaceAll(LanguageMgr::text("00113"), std::string_view("%nickname%"),
                                                std::string_view(nick->getValue1().value_or(""))));
                } else {
                    parent->showError(LanguageMgr::text("00114"));
                }
            } else if (code == Code::TOO_MANY_TAGS) {
                parent->showError(LanguageMgr::text("00115"));
            } else {
                parent->showError(LanguageMgr::text("00112"));
            }
            break;
        }
        case Fn::UPDATE_TAG:
            parent->showError(LanguageMgr::text("00116"));
            break;
        default:
            parent->showError(LanguageMgr::text("00117"));
            break;
    }
}

// Shows the reason of a refused login in an error box and in the login movie, if there is a panel,
// and then switches off the stored login choices. The attempting flag has already been cleared by
// processAuthenticationResponse.
void AuthenticationProcessor::loginRefused(const Message& m) {
    auto panel = parent->findLoginPanel();
    // The initial state goes out at most once and ahead of the message further down, so the movie
    // does not get the error before its state.
    if (panel && !panel->isStateInitSent()) panel->sendStateInit(false);
    if (getArgument(m, Name::NICK_NAME))
        parent->setOperatorChatNickName(getArgumentValue(m, Name::NICK_NAME).value_or(""));
    if (getArgument(m, Name::HASH)) parent->setOperatorChatHash(getArgumentValue(m, Name::HASH).value_or(""));
    const Argument* reason = getArgument(m, Name::REASON);
    // formatLoginResponse gives a text for every code and for none, so value_or only unwraps the
    // optional.
    const std::string text =
        AuthenticationMessageUtils::formatLoginResponse(reason ? reason->getCode1() : std::nullopt)
            .value_or("");
    parent->showError(text);
    if (panel)
        // The words are the client's own, from its language file.
        panel->addMessageToList(MovieText(MovieTexts::LOGIN_ERROR).own(text));
    // Done for every refusal, whatever its code: auto-login and saved password both go off, and by
    // the hub's contract the stored password is cleared with them.
    if (auto user = parent->getUser()) parent->setUserLoginProperties(*user, false, false);
}

// Takes over the answer to GET_USER. The local User is brought up to date first, then the displays
// that read it, so that they show the new values.
void AuthenticationProcessor::updateUserDetails(const Message& m) {
    auto user = parent->getUser();
    if (!user) return;
    // Gives none for a missing balance as well as for an unreadable one, but logs only the latter.
    // The exception is caught here so that one bad balance does not stop the other fields from
    // being taken over.
    auto balance = [&](Name name, const char* what) -> std::optional<Decimal> {
        const Argument* a = getArgument(m, name);
        if (!a) return std::nullopt;
        try {
            return CurrencyUtils::create(a->getValue1().value_or(""));
        } catch (const std::exception&) {
            LogMgr::writeToLog(std::string(what) + a->getValue1().value_or("null"));
            return std::nullopt;
        }
    };
    const std::optional<Decimal> real = balance(Name::PLAYER_REAL_BALANCE, "Real balance is invalid : ");
    // Written only when there is a value; storing none would wipe the balance known so far.
    if (real) user->setRealBalance(real);
    const std::optional<Decimal> play = balance(Name::PLAYER_PLAY_BALANCE, "Play balance is invalid : ");
    if (play) user->setPlayBalance(play);

    // Has to come before updateUsername and the cashier update, which follow with the same User.
    setUserFromMessage(m);
    parent->updateUsername();

    // A balance that was absent or unreadable is left as the bar and the
    // cashier show it.
    if (real) parent->updateExtensionBalance(real, true);
    if (play) parent->updateExtensionBalance(play, false);
    if (real) parent->updateCashierWalletBalance(real->toString(), true);
    if (play) parent->updateCashierWalletBalance(play->toString(), false);
    parent->updateCashierUserDetails(*user);
}

// Copies the fields the answer contains into the local User. A field that is absent keeps its old
// value; one that is present without a value is set to none.
void AuthenticationProcessor::setUserFromMessage(const Message& m) {
    auto user = parent->getUser();
    if (!user) return;
    // The setter is passed as a member pointer, so a field can be added to the list below only if
    // its setter takes an optional string by value.
    auto text = [&](Name name, void (User::*set)(std::optional<std::string>)) {
        if (const Argument* a = getArgument(m, name)) (user.get()->*set)(a->getValue1());
    };
    text(Name::ADDRESS, &User::setAddress);
    text(Name::CITY, &User::setCity);
    text(Name::COUNTRY, &User::setCountry);
    text(Name::DATE_OF_BIRTH, &User::setDob);
    text(Name::EMAIL_ADDRESS, &User::setEmailAddress);
    text(Name::FIRST_NAME, &User::setFirstName);
    text(Name::GENDER, &User::setGender);
    text(Name::LAST_NAME, &User::setLastName);
    text(Name::PHONE_NUMBER, &User::setPhoneNumber);
    text(Name::PHONE_NUMBER2, &User::setPhoneNumber2);
    text(Name::POST_CODE, &User::setPostCode);
    text(Name::STATE, &User::setStateCode);
    text(Name::STATE_DESC, &User::setStateDesc);
    text(Name::TITLE, &User::setTitle);
    // Once the argument is present, any code other than TRUE means not allowed; without it the
    // earlier setting stays.
    if (const Argument* a = getArgument(m, Name::DEPOSIT_ALLOWED))
        user->setDepositAllowed(code1Is(a, Code::TRUE));
    // An unreadable class id sets 0, but a missing one leaves the User unchanged, unlike in
    // loginSucceeded, where a missing one counts as 0 as well.
    if (const Argument* a = getArgument(m, Name::CLASS_ID))
        user->setClassId(NumberUtils::tryParseInt(a->getValue1().value_or("")).value_or(0));
    if (const Argument* a = getArgument(m, Name::SSN_REQUIRED)) user->setSsnRequired(code1Is(a, Code::TRUE));
}

std::string AuthenticationProcessor::nicknamesText(const std::vector<std::optional<std::string>>& offered) {
    // Only "|" parts the list: a nickname keeps its "," "#" and "'"; one holding a "|" is left empty.
    MovieText text(MovieTexts::LOGIN_NICKNAMES);
    // The names keep the order of the answer, and one without a value still takes up an entry.
    for (const auto& nickname : offered) text.value(nickname, "", MovieField::Place::ENTRY);
    // The builder is given up as an rvalue here and must not be used afterwards.
    return std::move(text).str();
}

}  // namespace gaming::client
