/*
 * Drives the login panel by passing command texts straight to it, then compares the texts it
 * queues for the movie, the calls it makes on the hub and the requests it sends. The fixture ties
 * hub, authentication processor and panel together, and requests end up in the hub's list of sent
 * messages instead of at a router. The table tests replace the panel for each case, since queued
 * texts and a running login attempt would otherwise carry over. The last two tests build the panel
 * with a player inside a host widget and start it with init, which decides between the login form
 * and an immediate login.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <functional>

#include "gaming/client/authentication/AuthTestHub.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/flashplayer/FlashPlayer.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/messaging/WireEnum.h"

using namespace gaming::client;
using authtest::AuthHub;

namespace {

// The values of the login requests sent: "user|password".
std::vector<std::string> logins(const AuthHub& hub) {
    std::vector<std::string> out;
    for (const auto& m : hub.sent()) {
        // Other requests are skipped, so an empty result means that no login was sent, not that
        // nothing was.
        if (m->getFunctionName() != FunctionNameEnum::LOGIN_USER) continue;
        const auto& a = m->getFunction()->getArgument();
        out.push_back(a[1].getValue1().value_or("<none>") + "|" + a[2].getValue1().value_or("<none>"));
    }
    return out;
}

// Declaration order matters here: the processor is built with the hub's address, and members are
// destroyed in reverse, so the hub outlives the processor, the window and the fixture's hold on
// the panel.
struct LoginPanelTest : ::testing::Test {
    AuthHub hub;
    AuthenticationProcessor processor{&hub};
    movietest::TestWindow window;
    std::shared_ptr<LoginFlashPanel> panel;

    void SetUp() override {
        hub.processor = &processor;
        panel = std::make_shared<LoginFlashPanel>(&hub, &hub, &window);
        hub.loginPanel = panel;
    }
    void TearDown() override {
        if (panel) panel->shutdown();
    }
    // Gives a case a new panel, without a window unless one is passed. The records are cleared
    // after the old panel's shutdown and the new one's construction, so that calls made by either
    // do not count in the case. Settings of the user and the hub that a case depends on are to be
    // made after this call.
    void fresh(FlashWindow* w = nullptr) {
        panel->shutdown();
        panel = std::make_shared<LoginFlashPanel>(&hub, &hub, w);
        hub.loginPanel = panel;
        hub.clear();
        hub.clearSent();
        // A login request sets this flag, so it is reset by hand; the next case must not start in
        // the middle of an attempt.
        hub.attempting = false;
    }
};

TEST_F(LoginPanelTest, FixedAnswers) {
    EXPECT_EQ(panel->getId(), FlashConstants::LOGIN_ID);
    EXPECT_EQ(panel->getServerId(), -3);
    EXPECT_EQ(panel->getName(), "Login");
    EXPECT_EQ(panel->getGameTypeId(), -1);
    EXPECT_FALSE(panel->isRealMoney());
    EXPECT_TRUE(panel->initDone());
    EXPECT_FALSE(panel->isStateInitSent());
}

TEST_F(LoginPanelTest, LoginStateByModeAndProperties) {
    struct Case {
        bool checking, newUser;
        std::optional<std::string> username;
        std::map<std::string, std::string> properties;
        std::vector<std::string> texts;
        bool initSent;
    };
    const std::map<std::string, std::string> all = {{"url.login.liveSupport", "http://s"},
                                                    {"url.login.forgotPassword", "http://f"},
                                                    {"url.login.termsAndConditions", "http://t"},
                                                    {"login.disableCreateUser", "true"}};
    // The number after stateInit depends on three inputs. While checking it is 4, and the state
    // does not count as sent. Otherwise a new user without a name, be it missing or empty, gives
    // 3, and a known name or newUser being false gives 1. The second field turns true with
    // login.disableCreateUser, and each configured address follows as a text of its own, in the
    // order listed in the last case.
    const Case cases[] = {
        {false, true, std::nullopt, {}, {"game state stateInit 3|false"}, true},
        {false, true, "", {}, {"game state stateInit 3|false"}, true},
        {false, true, "bob", {}, {"game state stateInit 1|false"}, true},
        {false, false, std::nullopt, {}, {"game state stateInit 1|false"}, true},
        {true, true, std::nullopt, {}, {"game state stateInit 4|false"}, false},
        {false,
         false,
         "bob",
         all,
         {"game state stateInit 1|true", "game state url ForgotPassword http://f",
          "game state url TermsAndConditions http://t", "game state url LiveSupport http://s"},
         true},
    };
    for (const auto& c : cases) {
        fresh();
        hub.newUser = c.newUser;
        hub.user->setUsername(c.username);
        hub.properties = c.properties;
        panel->sendStateInit(c.checking);
        EXPECT_EQ(panel->getPendingMessages(), c.texts) << c.texts.front();
        EXPECT_EQ(panel->isStateInitSent(), c.initSent);
    }
}

TEST_F(LoginPanelTest, MovieActions) {
    struct Case {
        std::string command, text;
        bool withWindow, maintenance;
        std::vector<std::string> calls;
    };
    // An empty list of calls means the text is ignored. The about box needs a window, so the same
    // text does nothing without one. For maintenanceRemaining the hub's maintenance flag decides
    // between entering maintenance mode and starting the SSL processor. A trailing "complete"
    // marks an answer and not a request, so requestQuit with it must not log anybody out.
    const Case cases[] = {
        {"update", "system action requestQuit", true, false, {"promptLogout"}},
        {"update", "system action requestPassword", true, false, {}},
        {"update", "system state about", true, false, {"showAboutBox"}},
        {"update", "system state about", false, false, {}},
        {"update", "system action restart", true, false, {"closeClient"}},
        {"update", "system action maintenanceRemaining", true, true, {"startMaintenanceMode 12"}},
        {"update", "system action maintenanceRemaining", true, false, {"startSSLProcessor"}},
        {"update", "system action somethingElse", true, false, {}},
        // Only "update" texts are acted on.
        {"movie", "system action requestQuit", true, false, {}},
        {"update", "system action requestQuit complete", true, false, {}},
    };
    for (const auto& c : cases) {
        fresh(c.withWindow ? &window : nullptr);
        hub.maintenance = c.maintenance;
        panel->handleSocketCommand(c.command, c.text);
        EXPECT_EQ(hub.calls(), c.calls) << c.command << ": " << c.text;
        // These actions stay inside the client, so no message may go out for them.
        EXPECT_TRUE(hub.sent().empty());
    }
}

TEST_F(LoginPanelTest, LoginRequestSplitsUserPasswordAndFlag) {
    struct Case {
        std::string text;
        std::vector<std::string> sent;
        std::vector<std::string> calls;
    };
    // The flag decides between "auto" for 1 and "manual" for 0. An empty password is still sent,
    // as "a|", but an empty user name stops the request. With "a,b" the first comma is also the
    // last, which leaves no room for a separate flag, so nothing is sent or called.
    const Case cases[] = {
        {"system action requestLogin a,b,1",
         {"a|b"},
         {"loginProperties a auto nosave", "setAttemptingLogIn true"}},
        {"system action requestLogin a,b,0",
         {"a|b"},
         {"loginProperties a manual nosave", "setAttemptingLogIn true"}},
        // A password may hold commas: the user name ends at the first, the flag follows the last.
        {"system action requestLogin a,b,c,,d,1",
         {"a|b,c,,d"},
         {"loginProperties a auto nosave", "setAttemptingLogIn true"}},
        {"system action requestLogin a,,0",
         {"a|"},
         {"loginProperties a manual nosave", "setAttemptingLogIn true"}},
        {"system action requestLogin a,b", {}, {}},
        {"system action requestLogin ,b,1", {}, {}},
        {"system action requestLogin a", {}, {}},
    };
    for (const auto& c : cases) {
        fresh();
        // The name in the results has to come from the request, so the user starts with a
        // different one.
        hub.user->setUsername("old");
        panel->handleSocketCommand("update", c.text);
        EXPECT_EQ(logins(hub), c.sent) << c.text;
        EXPECT_EQ(hub.calls(), c.calls) << c.text;
    }
    // Without parameter the player and the movie are told.
    fresh();
    // Here the parameter is missing altogether, which is reported, while the malformed ones above
    // are dropped without a call.
    panel->handleSocketCommand("update", "system action requestLogin");
    const std::string text = LanguageMgr::text("00001");
    EXPECT_EQ(hub.calls(), std::vector<std::string>{"showError " + text});
    EXPECT_EQ(panel->getPendingMessages(), std::vector<std::string>{"system error invalidMessage " + text});
    EXPECT_TRUE(hub.sent().empty());
}

TEST_F(LoginPanelTest, CreateRequestNeedsThreeOrSixteenFields) {
    auto fields = [](int n) {
        std::string s;
        // Numbers the fields from 1 and joins them with bars: fields(3) gives "f1|f2|f3", so each
        // value shows the position it came from.
        for (int i = 1; i <= n; ++i) s += (i > 1 ? "|" : "") + std::string("f") + std::to_string(i);
        return s;
    };
    struct Case {
        std::string param;
        std::vector<std::string> arguments;  // of the request; empty when none is sent
    };
    // The third field is used twice, as user name and as e-mail address, so three fields make four
    // arguments.
    const std::vector<std::string> three = {"USER_NAME f3", "PASSWORD f1", "NICK_NAME f2",
                                            "EMAIL_ADDRESS f3"};
    std::vector<std::string> sixteen = three;
    const char* names[] = {"GENDER",       "TITLE",         "FIRST_NAME",   "LAST_NAME", "ADDRESS",
                           "CITY",         "STATE",         "STATE_DESC",   "COUNTRY",   "POST_CODE",
                           "PHONE_NUMBER", "PHONE_NUMBER2", "DATE_OF_BIRTH"};
    // The long form keeps the meaning of the first three fields and adds thirteen: i = 0 pairs
    // GENDER with f4, and i = 12 pairs DATE_OF_BIRTH with f16.
    for (int i = 0; i < 13; ++i) sixteen.push_back(std::string(names[i]) + " f" + std::to_string(i + 4));
    const Case cases[] = {
        {fields(3), three}, {fields(16), sixteen}, {fields(2), {}}, {fields(4), {}}, {fields(15), {}},
    };
    for (const auto& c : cases) {
        fresh();
        // A new user object keeps the cases apart, whatever an earlier request did to the old one.
        hub.user = std::make_shared<User>();
        panel->handleSocketCommand("update", "system action requestCreate " + c.param);
        auto sent = hub.sent();
        if (c.arguments.empty()) {
            EXPECT_TRUE(sent.empty()) << c.param;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u) << c.param;
        EXPECT_EQ(sent[0]->getFunctionName(), FunctionNameEnum::CREATE_USER);
        std::vector<std::string> got;
        for (const auto& a : sent[0]->getFunction()->getArgument()) {
            auto n = *a.getName();
            // These arguments are not among the fields passed in, so they are left out of the
            // comparison; neither their values nor their presence is checked here.
            if (n == ArgumentNameEnum::VERSION || n == ArgumentNameEnum::CASINO_ID ||
                n == ArgumentNameEnum::GUID || n == ArgumentNameEnum::MAC_ADDRESS)
                continue;
            got.push_back(std::string(getValue(n)) + " " + a.getValue1().value_or("<none>"));
        }
        // Both sides are sorted, so the test does not fix the order of the arguments.
        std::sort(got.begin(), got.end());
        auto expected = c.arguments;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << c.param;
    }
    fresh();
    panel->handleSocketCommand("update", "system action requestCreate");
    EXPECT_EQ(hub.calls().size(), 1u);
    EXPECT_EQ(panel->getPendingMessages(), std::vector<std::string>{"system error invalidMessage create"});
}

TEST_F(LoginPanelTest, InitLogsInAtOnceWhenTheStoredChoiceSaysSo) {
    QWidget host;
    struct Case {
        bool autoLogin;
        const char* password;  // empty: the secret store could not give it
        bool logsIn;
    } cases[] = {{true, "pw", true}, {false, "pw", false}, {true, "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.autoLogin) + " [" + c.password + "]");
        // This is the expected outcome and not the stored choice: the case with an empty password
        // has automatic login switched on, yet must end at the login form.
        const bool autoLogin = c.logsIn;
        panel->shutdown();
        hub.clearSent();
        hub.attempting = false;
        // The stored login has to be in place before init, which acts on it at once.
        hub.user->setUsername("bob");
        hub.user->setPassword(std::string(c.password));
        hub.user->setAutoLogin(c.autoLogin);
        panel = LoginFlashPanel::create(&hub, &hub, &window, &host);
        ASSERT_TRUE(panel->getFlashPlayer());
        EXPECT_EQ(panel->getFlashPlayer()->geometry(), QRect(0, 0, 800, 572));
        panel->init();
        // Only the first text is compared, as others may follow it in the list.
        auto pending = panel->getPendingMessages();
        ASSERT_FALSE(pending.empty());
        if (autoLogin) {
            EXPECT_EQ(pending.front(), "game state loggingIn");
            EXPECT_EQ(logins(hub), std::vector<std::string>{"bob|pw"});
        } else {
            EXPECT_EQ(pending.front(), "game state stateInit 1|false");
            EXPECT_TRUE(hub.sent().empty());
        }
        // The player goes away with dispose, but the panel object stays. The next round, or
        // TearDown after the last one, calls shutdown on it again, so shutdown has to work on a
        // disposed panel.
        panel->dispose();
        EXPECT_FALSE(panel->getFlashPlayer());
    }
}

// A login movie that started over (its renderer ended) shows again what it showed: the login
// state with its addresses, or that it is logging in; before the texts that waited.
TEST_F(LoginPanelTest, AMovieStartedOverShowsItsModeAgain) {
    QWidget host;
    struct Case {
        bool autoLogin;
        std::string first;
    } cases[] = {{false, "game state stateInit 1|false"}, {true, "game state loggingIn"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        panel->shutdown();
        hub.clearSent();
        hub.attempting = false;
        hub.properties = {{"url.login.liveSupport", "http://s"}};
        hub.user->setUsername("bob");
        hub.user->setPassword(std::string("pw"));
        hub.user->setAutoLogin(c.autoLogin);
        panel = LoginFlashPanel::create(&hub, &hub, &window, &host);
        hub.loginPanel = panel;
        ASSERT_TRUE(panel->getFlashPlayer());
        panel->init();
        // Kept from before the movie takes anything, as this is the sequence that has to come
        // again after the restart.
        const std::vector<std::string> start = panel->getPendingMessages();
        ASSERT_FALSE(start.empty());
        EXPECT_EQ(start.front(), c.first);
        // The movie takes its link and every start text.
        auto until = [](const std::function<bool()>& done) {
            // Events are processed while waiting, because the panel's progress depends on the
            // event loop. The deadline only bounds a failing run. The condition is asked once more
            // at the end, so it must not change what it looks at.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!done() && std::chrono::steady_clock::now() < deadline) QApplication::processEvents();
            return done();
        };
        // Each text the movie is sent, taken and acknowledged, until it has none left.
        auto takeAll = [&] {
            std::vector<std::string> taken;
            while (true) {
                auto texts = panel->getMessageQueue()->drain();
                // Both places have to be empty. The queue alone can be empty while further texts
                // still wait for the acknowledgement that completeMessage gives below.
                if (texts.empty() && panel->getPendingMessages().empty()) return taken;
                for (auto& t : texts) taken.push_back(t);
                panel->completeMessage();
            }
        };
        panel->onFSCommand("movie", "login ready complete");
        ASSERT_TRUE(until([&] { return !panel->isInitialMessage(); }));
        takeAll();
        panel->addMessageToList(std::string("game state waiting"));
        // This text is taken from the queue but not acknowledged, so the next one added has to
        // wait behind it.
        ASSERT_EQ(panel->getMessageQueue()->drain(), std::vector<std::string>{"game state waiting"});
        panel->addMessageToList(std::string("game state later"));

        // It starts over: the same start texts again, the one that waited after them.
        panel->onFSCommand("movie", "login ready complete");
        ASSERT_TRUE(until([&] { return !panel->getMessageQueue()->isEmpty(); }));
        // The text already taken, "game state waiting", is not expected again. Only the start
        // texts and the one still waiting are, in that order.
        std::vector<std::string> expected = start;
        expected.push_back("game state later");
        EXPECT_EQ(takeAll(), expected);
        panel->dispose();
    }
}

}  // namespace
