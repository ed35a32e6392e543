// The hub's share of the router conversation, end to end: router connection, dispatcher and the
// test router.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/messaging/ClientRouterHub.h"
#include "gaming/client/messaging/GameRouterProcessor.h"
#include "gaming/client/messaging/MessageResponseProcessor.h"
#include "gaming/client/xml/XMLParser.h"
#include "support/TestRouter.h"

using namespace gaming::client;
using namespace std::chrono_literals;
using testsupport::TestRouter;
using Signal = ClientRouterHub::ConnectionSignal;

namespace {

// Collects what the hub's callbacks receive.
struct Observed {
    // Guards the lists below, which the hub's callbacks fill from other threads while the test
    // reads them.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Signal> raised;
    std::vector<std::shared_ptr<Message>> authentication;
    std::vector<int64_t> roundTrips;

    template <class F>
    void add(F f) {
        // The change is made under the lock that waitFor holds while it tests its condition, so no
        // wake-up can slip in between test and sleep.
        std::lock_guard lock(mutex);
        f();
        changed.notify_all();
    }
    // The condition runs with the mutex held and must not call add, which would lock it again. The
    // result is the condition's last value, so a time-out gives false instead of hanging the test.
    template <class P>
    bool waitFor(P pred) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 20s, pred);
    }
};

std::shared_ptr<Message> loginRequest(const std::string& password) {
    auto m =
        Message::create(MessageTypeEnum::REQUEST, ServiceEnum::AUTHENTICATION, FunctionNameEnum::LOGIN_USER);
    m->setId(1);
    m->getFunction()->getArgument().push_back(Argument::data(ArgumentNameEnum::USER_NAME, "bob"));
    m->getFunction()->getArgument().push_back(Argument::data(ArgumentNameEnum::PASSWORD, password));
    return m;
}

}  // namespace

TEST(ClientRouterHub, LoginRoundTripAndLossOfConnection) {
    // The connection and the dispatcher are kept as process-wide instances, so both are cleared
    // before the test and again after it.
    GameRouterProcessor::resetForTests();
    MessageResponseProcessor::resetForTests();
    TestRouter router;
    ClientRouterHub hub(true);
    Observed seen;
    ClientRouterHub::Destinations d;
    // The hub's state is set before the message is recorded. Once the test sees the message, the
    // login flag and session id are already in place; the other order would let the checks run too
    // early.
    d.authentication = [&](const std::shared_ptr<Message>& m) {
        // What the authentication processor does with a success.
        const Argument* result = XMLParser::getArgument(*m, ArgumentNameEnum::RESULT);
        if (result && result->getCode1() == ArgumentCodeEnum::SUCCESS) {
            hub.setSessionID(m->getSessionId());
            hub.setLoggedIn();
        }
        seen.add([&] { seen.authentication.push_back(m); });
    };
    d.sessionCheck = [&](int64_t ms) { seen.add([&] { seen.roundTrips.push_back(ms); }); };
    // Destinations and listener are in place before either thread starts, otherwise the first
    // signal, Connecting, could be missed.
    hub.setDestinations(d);
    hub.setSignalListener([&](Signal s) { seen.add([&] { seen.raised.push_back(s); }); });

    ASSERT_TRUE(MessageResponseProcessor::init(hub));
    auto dispatcher = MessageResponseProcessor::getInstance();
    dispatcher->start();
    GameRouterProcessor::Settings s;
    s.trustStore = TestRouter::trustStore();
    s.retryMs = 300;
    auto processor =
        GameRouterProcessor::init(std::make_shared<GameRouterProcessor>(hub, "127.0.0.1", router.port(), s));
    processor->start();

    // A measured round trip shows that the whole path works, from request queue to router and back
    // through the dispatcher, before the login relies on it.
    ASSERT_TRUE(seen.waitFor([&] { return !seen.roundTrips.empty(); }));
    EXPECT_GE(seen.roundTrips[0], 0);
    EXPECT_LT(seen.roundTrips[0], 20000);

    hub.setAttemptingLogIn(true);
    hub.sendMessageToRouter(loginRequest("secret"));
    ASSERT_TRUE(seen.waitFor([&] { return !seen.authentication.empty(); }));
    EXPECT_TRUE(hub.isLoggedIn());
    // Nobody clears this flag by hand; the successful login ends the attempt.
    EXPECT_FALSE(hub.isAttemptingLogIn());
    EXPECT_EQ(hub.getSessionID(), TestRouter::SESSION_ID);

    router.cutConnection();
    // Five is the full course of one connection, its loss and the return, so the exact order can
    // be compared once the fifth signal is in.
    ASSERT_TRUE(seen.waitFor([&] { return seen.raised.size() >= 5; }));
    EXPECT_EQ(seen.raised, (std::vector<Signal>{Signal::Connecting, Signal::Connected, Signal::Disconnected,
                                                Signal::Reconnecting, Signal::Reconnected}));
    // The loss takes login and session with it, and the reconnection does not bring them back: the
    // player has to log in again.
    EXPECT_FALSE(hub.isLoggedIn());
    EXPECT_EQ(hub.getSessionID(), 0);

    // Both threads work with the hub and the callbacks that refer to this function's locals, so
    // they have to be stopped and joined before it returns.
    dispatcher->shutdown();
    processor->shutdown();
    EXPECT_TRUE(dispatcher->join(10s));
    EXPECT_TRUE(processor->join(20s));
    GameRouterProcessor::resetForTests();
    MessageResponseProcessor::resetForTests();
}

TEST(ClientRouterHub, OutgoingTraceHidesThePassword) {
    ClientRouterHub hub;
    LogMgr::setShowMessages(true);
    testing::internal::CaptureStdout();
    hub.sendMessageToRouter(loginRequest("hunter2-secret"));
    std::string out = testing::internal::GetCapturedStdout();
    // The switch is process-wide and would otherwise leave the trace on for later tests.
    LogMgr::setShowMessages(false);
    EXPECT_NE(out.find("Client->Server - REQUEST (LOGIN_USER) : <message type=REQUEST"), std::string::npos)
        << out;
    EXPECT_EQ(out.find("hunter2-secret"), std::string::npos) << out;
    // No connection is running to take the request, so it is still in the queue.
    EXPECT_EQ(hub.getRequestQueue().size(), 1u);
}

TEST(ClientRouterHub, UnsetDestinationsDropQuietly) {
    ClientRouterHub hub;
    auto m = loginRequest("x");
    hub.processAuthenticationResponse(m);
    hub.processGameMessage(m);
    // The cashier call is the one that reports whether somebody took the message, so without a
    // destination it gives false. For the others it is enough that they return.
    EXPECT_FALSE(hub.processCashierMessage(m));
    hub.displayClosingMessage("00297", "invalidVersion", "00298");
}
