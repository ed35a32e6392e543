// The login road end to end: the login movie (scripted) links to its panel
// over the loopback socket, receives its state texts and asks to log in; the
// real router connection carries the request to the test router over TLS;
// the response dispatcher hands the answer back to the authentication
// processor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <regex>
#include <thread>

#include "gaming/client/authentication/AuthTestHub.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/authentication/LocalAddress.h"
#include "gaming/client/flash/FlashListener.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/messaging/ClientRouterHub.h"
#include "gaming/client/messaging/GameRouterProcessor.h"
#include "gaming/client/messaging/MessageResponseProcessor.h"
#include "gaming/client/messaging/WireEnum.h"
#include "gaming/client/xml/XMLParser.h"
#include "support/ScriptedMovie.h"
#include "support/TestRouter.h"

using namespace gaming::client;
using namespace std::chrono_literals;
using testsupport::ScriptedMovie;
using testsupport::TestRouter;

namespace {

// Waits for a condition while keeping the Qt event loop running, which a plain sleep would block.
// The condition is asked again after the loop, so it must still hold when asked twice and must not
// use up what it finds. That last call also decides the result when the time is over.
template <class Pred>
bool waitFor(Pred pred, std::chrono::milliseconds timeout = 20s) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred() && std::chrono::steady_clock::now() < end) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(1ms);
    }
    return pred();
}

// The login state lives in the router connection's hub, whose send gate reads it.
class RoadHub : public authtest::AuthHub {
public:
    // Requests recorded by the test hub are passed on to the real router hub as well. The lambda
    // holds this object and a reference to the router hub, so the router hub has to live longer.
    explicit RoadHub(ClientRouterHub& router) : router(router) {
        forward = [this](std::shared_ptr<Message> m) { this->router.sendMessageToRouter(std::move(m)); };
    }
    bool isAttemptingLogin() const override { return router.isAttemptingLogIn(); }
    // The setters change the router hub first and then call the base class, which keeps its own
    // record for the tests. The getters ask the router hub alone, so the panel and the send gate
    // cannot see different login states.
    void setAttemptingLogIn(bool on) override {
        router.setAttemptingLogIn(on);
        AuthHub::setAttemptingLogIn(on);
    }
    void clearAttemptingLogin() override {
        router.clearAttemptingLogin();
        AuthHub::clearAttemptingLogin();
    }
    bool isLoggedIn() const override { return router.isLoggedIn(); }
    void setLoggedIn() override {
        router.setLoggedIn();
        AuthHub::setLoggedIn();
    }
    void setLoggedOut() override {
        router.setLoggedOut();
        AuthHub::setLoggedOut();
    }
    int64_t getSessionID() const override { return router.getSessionID(); }
    void setSessionID(int64_t id) override {
        router.setSessionID(id);
        AuthHub::setSessionID(id);
    }

private:
    ClientRouterHub& router;
};

// Runs the whole chain for each test. The members are declared in the order they depend on each
// other: the router hub before the hub that refers to it, and the hub before the processor that is
// given its address.
class LoginRoad : public ::testing::Test {
protected:
    void SetUp() override {
        // Both processors are reached through a shared instance, so one left by an earlier test is
        // dropped before a new one is set.
        GameRouterProcessor::resetForTests();
        MessageResponseProcessor::resetForTests();
        hub.processor = &processor;
        hub.user->setUsername("bob");
        hub.user->setCasinoId(5);
        hub.mac = "02:00:00:00:00:01";
        hub.serial = "SERIAL1";
        ClientRouterHub::Destinations destinations;
        // Authentication answers are led straight to the processor. This is set before the
        // connection starts, so that no answer can arrive without a destination.
        destinations.authentication = [this](const std::shared_ptr<Message>& m) {
            processor.processAuthenticationResponse(m);
        };
        routerHub.setDestinations(std::move(destinations));

        GameRouterProcessor::Settings s;
        s.trustStore = TestRouter::trustStore();
        s.connectTimeout = 5s;
        s.handshakeTimeout = 5s;
        connection = GameRouterProcessor::init(
            std::make_shared<GameRouterProcessor>(routerHub, "127.0.0.1", router.port(), s));
        connection->start();
        // The dispatcher is started only once the test router has seen the connection.
        ASSERT_TRUE(router.waitForConnections(1));
        ASSERT_TRUE(MessageResponseProcessor::init(routerHub));
        MessageResponseProcessor::getInstance()->start();

        listener = std::make_shared<FlashListener>(&hub);
        ASSERT_TRUE(listener->isConnected());
        // The movie is told this port when it is created, so it has to be known before
        // showLoginScreen runs.
        hub.port = listener->getPort();
        listener->start();
    }
    void TearDown() override {
        // Takes the chain down from the movie towards the router, and joins each thread before the
        // shared instances are reset. The null checks matter because TearDown also runs when an
        // assertion in SetUp failed halfway.
        ScriptedMovie::detach();
        if (panel) panel->dispose();
        if (listener) {
            listener->shutdown();
            listener->join(10s);
        }
        if (auto d = MessageResponseProcessor::getInstance()) {
            d->shutdown();
            d->join(10s);
        }
        connection->shutdown();
        connection->join(20s);
        GameRouterProcessor::resetForTests();
        MessageResponseProcessor::resetForTests();
    }

    // Starts the login movie and plays the usual exchange up to the point
    // where the player may log in.
    std::shared_ptr<ScriptedMovie> showLoginScreen() {
        ScriptedMovie::Script script;
        script.ack = ScriptedMovie::Ack::OnRequest;
        // The script is attached before the panel is created, as creating the panel brings up the
        // movie that is to follow it.
        auto stage = ScriptedMovie::attach(script);
        panel = LoginFlashPanel::create(&hub, &hub, &window, &host);
        hub.add(panel);
        hub.loginPanel = panel;
        panel->init();
        auto movie = stage->waitForMovie(0, 10s);
        EXPECT_TRUE(movie);
        if (!movie) return nullptr;
        EXPECT_TRUE(waitFor([&] { return movie->link() != nullptr; }));
        // The movie gets the panel's server id, -3, and the listener's port, separated by a space;
        // it needs the port to link back.
        EXPECT_EQ(movie->getInternalState(), "-3 " + std::to_string(hub.port));
        // The patterns are regular expressions, so the bar is escaped. Each text is answered
        // before the next is awaited, and the profile texts carry the name "bob" set in SetUp.
        EXPECT_TRUE(answer(movie, "game state stateInit 1\\|false", "system state stateInit Complete"));
        EXPECT_TRUE(answer(movie, "game state stateUserProfiles 1,%bob%,%%,0,0",
                           "system state stateUserProfiles Complete"));
        EXPECT_TRUE(
            answer(movie, "game state stateCurrentProfile bob", "game state stateCurrentProfile complete"));
        return movie;
    }
    // Waits for the client's text, then answers it.
    bool answer(const std::shared_ptr<ScriptedMovie>& movie, const std::string& pattern,
                const std::string& reply) {
        bool seen = false;
        // Each look takes only a millisecond, so that events go on being processed between looks;
        // one long wait here would hold up the very texts it waits for.
        waitFor([&] { return seen = movie->waitForText("^" + pattern + "$", 1ms).has_value(); });
        if (!seen) return false;
        movie->send(reply);
        return true;
    }

    TestRouter router;
    ClientRouterHub routerHub;
    RoadHub hub{routerHub};
    AuthenticationProcessor processor{&hub};
    std::shared_ptr<GameRouterProcessor> connection;
    std::shared_ptr<FlashListener> listener;
    movietest::TestWindow window;
    QWidget host;
    std::shared_ptr<LoginFlashPanel> panel;
};

// Tells whether a request with this function has arrived. Entries without a message are passed
// over, so the function name is never read through a null pointer.
bool received(const std::vector<TestRouter::Received>& r, FunctionNameEnum f) {
    for (const auto& x : r)
        if (x.message && x.message->getFunctionName() == f) return true;
    return false;
}

TEST_F(LoginRoad, MovieLogsInWithAPasswordHoldingCommas) {
    router.setPassword("se,cr,et");
    auto movie = showLoginScreen();
    ASSERT_TRUE(movie);
    // The name ends at the first comma and the flag follows the last, so this has to arrive as
    // user "bob", password "se,cr,et" and flag 0.
    movie->send("system action requestLogin bob,se,cr,et,0");

    ASSERT_TRUE(router.waitFor([](const auto& r) { return received(r, FunctionNameEnum::LOGIN_USER); }));
    // Takes the first login request. The wait above has already seen one, so the empty result at
    // the end is not expected; without that wait the message below could be null.
    const TestRouter::Received login = [&] {
        for (const auto& r : router.received())
            if (r.message && r.message->getFunctionName() == FunctionNameEnum::LOGIN_USER) return r;
        return TestRouter::Received{};
    }();
    // The login is the first message on the new connection, hence id 1. The session id comes only
    // with the answer, so the text must not mention one yet.
    EXPECT_EQ(login.message->getId(), 1);
    EXPECT_EQ(login.message->getService(), ServiceEnum::AUTHENTICATION);
    EXPECT_EQ(login.text.find("sessionId"), std::string::npos) << login.text;
    std::vector<std::string> args;
    for (const auto& a : login.message->getFunction()->getArgument()) {
        EXPECT_EQ(a.getCode1(), ArgumentCodeEnum::DATA);
        args.push_back(std::string(getValue(*a.getName())) + "=" + a.getValue1().value_or("<none>"));
    }
    // Compares the complete list in order. The casino id, hardware address and serial are the
    // values given to the hub and the user in SetUp.
    EXPECT_EQ(args, (std::vector<std::string>{"VERSION=4.2.0", "USER_NAME=bob", "PASSWORD=se,cr,et",
                                              "CASINO_ID=5", "LOCAL_IP_ADDRESS=127.0.0.1",
                                              "MAC_ADDRESS=02:00:00:00:00:01", "GUID=SERIAL1"}));
    // The address is the connected socket's own end, as the client's hub reads it.
    EXPECT_EQ(connection->getLocalAddress(), LocalAddress::towards("127.0.0.1", router.port()));
    EXPECT_EQ(hub.getRouterLocalAddress(), connection->getLocalAddress());

    // The answer logs the player in; the notifications pass the send gate.
    ASSERT_TRUE(
        router.waitFor([](const auto& r) { return received(r, FunctionNameEnum::GET_NOTIFICATIONS); }));
    EXPECT_TRUE(routerHub.isLoggedIn());
    EXPECT_EQ(routerHub.getSessionID(), TestRouter::SESSION_ID);
    for (const auto& r : router.received()) {
        if (r.message && r.message->getFunctionName() == FunctionNameEnum::GET_NOTIFICATIONS) {
            // Unlike the login, a request made after it has to carry the session id that the
            // router gave out.
            EXPECT_EQ(r.message->getSessionId(), TestRouter::SESSION_ID);
        }
    }
    EXPECT_TRUE(hub.waitForLine("loadLobby", 20s));
    // Flag 0 in the request shows up as "manual" here.
    EXPECT_TRUE(hub.waitForLine("loginProperties bob manual nosave", 20s));
}

TEST_F(LoginRoad, RefusedLoginIsShownAndTheMovieToldAndTheStoredPasswordCleared) {
    router.setPassword("right");
    auto movie = showLoginScreen();
    ASSERT_TRUE(movie);
    // Flag 1 asks for automatic login, so the "manual" awaited further down can only come from the
    // handling of the refusal.
    movie->send("system action requestLogin bob,wrong,1");
    const std::string text =
        "Login failed. If the problem persists, please contact " + Casino::getSupportEmail() + ".";
    ASSERT_TRUE(hub.waitForLine("showError " + text, 20s));
    // The pattern is tied to the start of the text only, as the rest of the sentence follows.
    EXPECT_TRUE(waitFor(
        [&] { return movie->waitForText("^system error invalidMessage Login failed", 1ms).has_value(); }));
    EXPECT_TRUE(hub.waitForLine("loginProperties bob manual nosave", 20s));
    EXPECT_FALSE(routerHub.isLoggedIn());
    // The attempt has to be over as well, since the send gate reads this state and a new login is
    // to follow.
    EXPECT_FALSE(routerHub.isAttemptingLogIn());
    // The player may try again at once.
    router.setPassword("wrong");
    movie->send("game state received complete");
    // The same password is now the right one for the router. Notifications are requested after a
    // successful login, so seeing that request shows that the second try went through.
    movie->send("system action requestLogin bob,wrong,0");
    EXPECT_TRUE(
        router.waitFor([](const auto& r) { return received(r, FunctionNameEnum::GET_NOTIFICATIONS); }));
}

}  // namespace
