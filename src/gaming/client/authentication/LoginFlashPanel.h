#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "gaming/client/flash/FlashPanel.h"

class QWidget;

namespace gaming::client {

class AuthenticationHub;

// The login movie's panel in the lobby window, shown until the player has
// logged in: it tells the movie which mode to show (log in, create an
// account, checking for updates), fills in the stored user name and password
// and turns the movie's requests into a login, an account creation, quitting,
// the about box, a restart or the maintenance check.
class LoginFlashPanel : public FlashPanel {
public:
    static constexpr int MOVIE_HEIGHT = 572;
    // Modes of the login state.
    static constexpr const char* MODE_LOGIN = "1";
    static constexpr const char* MODE_CREATE = "3";
    static constexpr const char* MODE_CHECKING = "4";

    // Builds the panel and starts its movie (UI thread). A control that
    // cannot be made or a movie that cannot be loaded is told to the player;
    // the panel then exists without a working movie.
    static std::shared_ptr<LoginFlashPanel> create(FlashHub* parent, AuthenticationHub* hub,
                                                   FlashWindow* window, QWidget* container);

    LoginFlashPanel(FlashHub* parent, AuthenticationHub* hub, FlashWindow* window);
    ~LoginFlashPanel() override = default;

    int64_t getId() const override { return id; }
    int32_t getServerId() const override { return static_cast<int32_t>(id); }
    std::string getName() const override { return "Login"; }
    int32_t getGameTypeId() const override { return -1; }             // not a game
    bool isRealMoney() const override { return false; }               // not a game
    bool initDone() const override { return true; }                   // ready once shown
    void close() override {}                                          // the lobby window owns it
    void onFocus() override {}                                        // focus goes to the movie itself
    void processMessage(const std::shared_ptr<Message>&) override {}  // the router sends it nothing
    void resize(int, int) override {}                                 // fills the lobby stack

    // Focuses the movie, then logs in at once when the player chose to, or
    // sends the login state (UI thread).
    void init() override;
    void onTop(bool top) override;
    void dispose() override;
    void onSocketCommand(const std::string& command, const std::string& text) override;

    virtual bool isStateInitSent() const { return stateInitSent.load(); }
    // Queues the login state: mode, whether accounts may be created, and the
    // help addresses. Any thread.
    virtual void sendStateInit(bool checking);

    // One movie text, on the panel's worker.
    void handleSocketCommand(const std::string& command, const std::string& text);

    // The login movie's texts, each from its row of the table of movie texts.
    // "game state stateInit " mode "|" the property that turns creating a player off
    // (MovieTexts::LOGIN_START); a property holding "|" is taken as "false".
    static std::string startText(std::string_view mode, const std::optional<std::string>& disableCreate);
    // "game state url " name " " address, the address running to the end (MovieTexts::LOGIN_URL).
    static std::string urlText(std::string_view name, const std::optional<std::string>& address);
    // "game state stateCurrentProfile " + the saved name (MovieTexts::LOGIN_ARGUMENT).
    static std::string currentProfileText(const std::optional<std::string>& name);
    // "game state stateUserProfiles 1,%name%,%password%,auto,new" (MovieTexts::LOGIN_PROFILES): a
    // name or password holding "%" or a control character is refused and goes empty, unlogged.
    static std::string profilesText(const std::optional<std::string>& name,
                                    const std::optional<std::string>& password, bool autoLogin, bool newUser);

protected:
    // Gives a movie started over the mode it showed: the login state, or that it is logging in.
    void movieStartedAgain() override;

private:
    std::string profileText() const;
    bool userIsNewWithoutName() const;
    void requestLogin(const std::string& text);
    void requestCreate(const std::string& text);

    AuthenticationHub* const hub;
    std::atomic<bool> stateInitSent{false};
    // What the movie was last told to show, for a movie that starts over.
    enum class Shown { Nothing, Start, Checking, LoggingIn };
    std::atomic<Shown> shown{Shown::Nothing};
    const int64_t id;
};

}  // namespace gaming::client
