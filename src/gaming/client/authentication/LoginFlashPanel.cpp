/*
 * Talks with the login movie in short texts, in both directions. Outgoing texts are built by the
 * static functions and queued; incoming ones become tasks that handleSocketCommand tells apart by
 * their opening words and turns into calls on the hub or its authentication processor. The start
 * is a chain: the login state goes out, its completion brings the saved profile, and that one's
 * completion brings the current name. A stored automatic login skips the chain. The user record is
 * the hub's, shared by start-up and by the movie's requests, and the last state shown is
 * remembered for a movie that starts over.
 */
#include "gaming/client/authentication/LoginFlashPanel.h"

#include <stdexcept>

#include "gaming/client/authentication/AuthenticationHub.h"
#include "gaming/client/authentication/AuthenticationMessageUtils.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/flash/FlashPanelRunnable.h"
#include "gaming/client/flash/MovieText.h"
#include "gaming/client/flashplayer/FlashPlayer.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

// Carries one movie text to the panel's worker. It owns copies of both strings, since the caller's
// references need not last until the task runs.
class SocketCommandTask : public FlashPanelRunnable {
public:
    SocketCommandTask(const std::shared_ptr<FlashPanel>& panel, std::string command, std::string text)
        : FlashPanelRunnable(panel, "Login SocketCommand"),
          command(std::move(command)),
          text(std::move(text)) {}
    void run() override {
        // The lock comes back empty when the panel is gone before the task's turn, and the text is
        // then dropped. The downcast holds because only LoginFlashPanel::onSocketCommand makes
        // this task.
        if (auto p = std::static_pointer_cast<LoginFlashPanel>(flashPanel.lock()))
            p->handleSocketCommand(command, text);
    }

private:
    const std::string command;
    const std::string text;
};

}  // namespace

std::shared_ptr<LoginFlashPanel> LoginFlashPanel::create(FlashHub* parent, AuthenticationHub* hub,
                                                         FlashWindow* window, QWidget* container) {
    auto panel = std::make_shared<LoginFlashPanel>(parent, hub, window);
    if (panel->createFlashPlayer(container, FlashConstants::LOGIN_MOVIE, 0, 0, FlashConstants::MOVIE_WIDTH,
                                 MOVIE_HEIGHT)) {
        if (FlashPlayer* player = panel->getFlashPlayer()) {
            player->setEnabled(true);
            // A login movie the player cannot play leaves a person nothing to log in with:
            // the box tells them to check the player, beside the placeholder.
            std::weak_ptr<LoginFlashPanel> weak = panel;
            // The handler holds the panel weakly: a shared pointer here would keep the panel alive
            // for as long as the player keeps the handler.
            player->setNotPlayedHandler([weak](const std::string& why) {
                if (auto p = weak.lock())
                    p->parent->handleFlashException(p->window.load(), std::runtime_error(why));
            });
        }
    }
    // The panel is returned even when its movie failed, so a caller cannot take a non-null result
    // as proof of a working movie.
    return panel;
}

LoginFlashPanel::LoginFlashPanel(FlashHub* parent, AuthenticationHub* hub, FlashWindow* window)
    : FlashPanel(parent, window, -1, -1), hub(hub), id(FlashConstants::LOGIN_ID) {}

void LoginFlashPanel::init() {
    FlashPlayer* player = getFlashPlayer();
    // Without a player nothing starts, not even a stored automatic login.
    if (!player) return;
    player->setFocus();
    std::shared_ptr<User> user = hub->getUser();
    // Without a password (the desktop's secret store could not be reached)
    // the movie asks for it; the stored auto-login choice stays.
    if (user && user->isAutoLogin() && !user->getPassword().value_or("").empty()) {
        // Queued ahead of the login call, so the movie's notice is already in line when the
        // request is built.
        addMessageToList(MovieText(MovieTexts::LOGIN_ARGUMENT, "loggingIn", ""));
        shown = Shown::LoggingIn;
        if (AuthenticationProcessor* auth = hub->getAuthProcessor()) auth->login(*user);
    } else {
        sendStateInit(false);
    }
}

// True for a new user with no user name yet, a missing record counting as no name. It decides both
// the create mode and whether a saved profile is sent, so the two agree.
bool LoginFlashPanel::userIsNewWithoutName() const {
    if (!hub->isNewUser()) return false;
    std::shared_ptr<User> user = hub->getUser();
    return !user || user->getUsername().value_or("").empty();
}

void LoginFlashPanel::sendStateInit(bool checking) {
    // Checking wins over creating, and creating over logging in.
    const char* mode = checking ? MODE_CHECKING : userIsNewWithoutName() ? MODE_CREATE : MODE_LOGIN;
    addMessageToList(startText(mode, parent->getClientProperty("login.disableCreateUser")));
    const std::pair<const char*, const char*> urls[] = {
        {"url.login.forgotPassword", "ForgotPassword"},
        {"url.login.termsAndConditions", "TermsAndConditions"},
        {"url.login.liveSupport", "LiveSupport"},
    };
    // Follows the start text in the queue; a property that is not set sends nothing for its
    // address.
    for (const auto& [property, name] : urls) {
        if (auto address = parent->getClientProperty(property)) addMessageToList(urlText(name, address));
    }
    // Set only by a real login state and not cleared here, so a later checking state leaves it
    // true.
    if (!checking) stateInitSent = true;
    shown = checking ? Shown::Checking : Shown::Start;
}

// Repeats what shown recorded last. For a login under way only the notice is repeated; no second
// login request is made from here.
void LoginFlashPanel::movieStartedAgain() {
    switch (shown.load()) {
        case Shown::Start:
        case Shown::Checking:
            // Its answer (stateInit Complete) brings the saved profile again, as at the start.
            sendStateInit(shown.load() == Shown::Checking);
            break;
        case Shown::LoggingIn:
            addMessageToList(MovieText(MovieTexts::LOGIN_ARGUMENT, "loggingIn", ""));
            break;
        case Shown::Nothing:
            break;  // not started yet: its init gives it all
    }
}

void LoginFlashPanel::onTop(bool top) {
    mute(!top);
}

void LoginFlashPanel::dispose() {
    disposeFromAnyThread("Login dispose");
}

// Texts arriving after disposal are dropped. shared_from_this needs a panel already owned by a
// shared pointer, as create makes it.
void LoginFlashPanel::onSocketCommand(const std::string& command, const std::string& text) {
    if (disposed) return;
    execute(std::make_shared<SocketCommandTask>(shared_from_this(), command, text));
}

std::string LoginFlashPanel::profileText() const {
    std::shared_ptr<User> user = hub->getUser();
    return profilesText(user ? user->getUsername() : std::nullopt, user ? user->getPassword() : std::nullopt,
                        user && user->isAutoLogin(), hub->isNewUser());
}

// The property falls back to "false" when it is missing, so mode "3" without it gives "game state
// stateInit 3|false".
std::string LoginFlashPanel::startText(std::string_view mode,
                                       const std::optional<std::string>& disableCreate) {
    return MovieText(MovieTexts::LOGIN_START)
        .own(mode)
        .value(disableCreate.value_or("false"), "false", MovieField::Place::ENTRY);
}

std::string LoginFlashPanel::urlText(std::string_view name, const std::optional<std::string>& address) {
    return MovieText(MovieTexts::LOGIN_URL).own(name).value(address, "", MovieField::Place::REST);
}

std::string LoginFlashPanel::currentProfileText(const std::optional<std::string>& name) {
    return MovieText(MovieTexts::LOGIN_ARGUMENT, "stateCurrentProfile")
        .value(name, "", MovieField::Place::REST);
}

// Name "ann", password "x", automatic login on and not a new user give "game state
// stateUserProfiles 1,%ann%,%x%,1,0".
std::string LoginFlashPanel::profilesText(const std::optional<std::string>& name,
                                          const std::optional<std::string>& password, bool autoLogin,
                                          bool newUser) {
    // Checked without the field rule's log line, which would write the password out; a refused
    // one leaves the movie to ask for it.
    const auto saved = [](const std::optional<std::string>& value, const char* what) {
        const std::string text = value.value_or("");
        if (MovieField::fits(text, MovieField::Place::WRAPPED, MovieTexts::LOGIN_PROFILES.separators))
            return "%" + text + "%";
        // Only the kind of field is logged, not its value.
        LogMgr::writeToLog(std::string("Refused a saved ") + what +
                           " that the login movie could not give back as written");
        // An empty pair keeps the field's place: with the password refused, the example above
        // becomes 1,%ann%,%%,1,0 and the flags do not shift.
        return std::string("%%");
    };
    return MovieText(MovieTexts::LOGIN_PROFILES)
        .own("1")
        .own(saved(name, "name"))
        .own(saved(password, "password"))
        .flag(autoLogin, "1", "0")
        .flag(newUser, "1", "0");
}

void LoginFlashPanel::handleSocketCommand(const std::string& command, const std::string& text) {
    logFSCommand(command, text);
    const bool complete = isCompleteText(text);
    if (complete) acknowledgeLastMessage();
    if (command == "update") {
        // The two named completions are tested before the general one, so that each queues the
        // next step of the start instead of ending as a bare acknowledgement.
        if (text.starts_with("system state stateInit Complete")) {
            // A new user without a name has no profile to fill in, so the chain ends here for
            // them.
            if (!userIsNewWithoutName()) addMessageToList(profileText());
        } else if (text.starts_with("system state stateUserProfiles Complete")) {
            std::shared_ptr<User> user = hub->getUser();
            addMessageToList(currentProfileText(user ? user->getUsername() : std::nullopt));
        } else if (complete) {
            // Only an acknowledgement.
        } else if (text.starts_with("system action requestQuit")) {
            parent->promptLogout();
        } else if (text.starts_with("system action requestPassword")) {
            // The movie shows the address itself.
        } else if (text.starts_with("system action requestLogin")) {
            requestLogin(text);
        } else if (text.starts_with("system state about")) {
            if (getWindow()) hub->showAboutBox();
        } else if (text.starts_with("system action requestCreate")) {
            requestCreate(text);
        } else if (text.starts_with("system action restart")) {
            hub->closeClient();
        } else if (text.starts_with("system action maintenanceRemaining")) {
            // While maintenance lasts, the movie is given the minutes that remain; once it is
            // over, the connection is started instead.
            if (hub->isInMaintenanceMode()) {
                hub->startMaintenanceMode(hub->getMaintenanceModeMinutesRemaining());
            } else {
                hub->startSSLProcessor();
            }
        }
    }
    // Runs last and for every command, known or not, so that a reply queued above or a text
    // waiting for the acknowledgement gets its turn.
    sendNextMessage();
}

void LoginFlashPanel::requestLogin(const std::string& text) {
    const FlashData data = decodeMessage(text);
    // A text without a parameter is answered with an error, both in the hub's message and in the
    // movie.
    if (!data.getParam()) {
        const std::string message =
            AuthenticationMessageUtils::formatLoginResponse(std::nullopt).value_or("");
        hub->showError(message);
        if (auto panel = hub->findLoginPanel())
            panel->addMessageToList(
                MovieText(MovieTexts::LOGIN_ERROR).own(message));  // the language file's words
        return;
    }
    // "user,password,flag": the user name ends at the first comma and the
    // flag follows the last one, so a password may itself hold commas.
    const std::string& param = *data.getParam();
    // For "ann,a,b,1" the commas found are at 3 and 7: the name is "ann", the password the three
    // characters from 4, "a,b", and the flag "1".
    const size_t first = param.find(',');
    const size_t last = param.rfind(',');
    // Fewer than two commas, or an empty name below, drops the request without an answer. An empty
    // password is let through.
    if (first == std::string::npos || first == last) return;
    const std::string username = param.substr(0, first);
    if (username.empty()) return;
    const std::string password = param.substr(first + 1, last - first - 1);
    const bool autoLogin = param.substr(last + 1) == "1";

    std::shared_ptr<User> user = hub->getUser();
    if (!user) return;
    // The typed values go into the hub's own record before the login call, which is handed that
    // same record.
    user->setUsername(username);
    user->setPassword(password);
    hub->setUserLoginProperties(*user, autoLogin, false);
    if (AuthenticationProcessor* auth = hub->getAuthProcessor()) auth->login(*user);
}

void LoginFlashPanel::requestCreate(const std::string& text) {
    const FlashData data = decodeMessage(text);
    if (!data.getParam()) {
        hub->showError(AuthenticationMessageUtils::formatCreateUserResponse(std::nullopt).value_or(""));
        if (auto panel = hub->findLoginPanel()) panel->addMessageToList("system error invalidMessage create");
        return;
    }
    const StringUtils::PieceViews fields = StringUtils::splitViews(*data.getParam(), "|");
    // Three fields are the short form and 16 or more the full one. Any other count is dropped,
    // which also keeps the indexes up to 15 below within range; fields past the sixteenth are
    // ignored.
    if (fields.size() < 3 || (fields.size() > 3 && fields.size() < 16)) return;
    std::shared_ptr<User> user = hub->getUser();
    if (!user) return;
    // Copies a piece out of its view; a piece without a value stays an empty optional rather than
    // becoming an empty string.
    auto field = [&](size_t i) -> std::optional<std::string> {
        return fields[i] ? std::optional<std::string>(*fields[i]) : std::nullopt;
    };
    user->setPassword(field(0));
    user->setNickName(field(1));
    user->setEmailAddress(field(2));
    // The e-mail address doubles as the user name, so one field sets both.
    user->setUsername(field(2));
    // The short form leaves these personal details in the record as they were.
    if (fields.size() >= 16) {
        user->setGender(field(3));
        user->setTitle(field(4));
        user->setFirstName(field(5));
        user->setLastName(field(6));
        user->setAddress(field(7));
        user->setCity(field(8));
        user->setStateCode(field(9));
        user->setStateDesc(field(10));
        user->setCountry(field(11));
        user->setPostCode(field(12));
        user->setPhoneNumber(field(13));
        user->setPhoneNumber2(field(14));
        user->setDob(field(15));
    }
    if (AuthenticationProcessor* auth = hub->getAuthProcessor()) auth->createUser(*user);
}

}  // namespace gaming::client
