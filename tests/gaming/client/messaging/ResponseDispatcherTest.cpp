/*
 * Checks which rule the response dispatcher applies to a message and what the hub then gets to
 * hear. The first tests call dispatch directly on the test thread and compare the returned route
 * and the recorded calls. The later ones start the process-wide dispatcher, feed it through the
 * hub's response queue and watch how its thread survives a failing handler, ends on a closing
 * answer or stops on request.
 */
#include <gtest/gtest.h>

#include "gaming/client/messaging/MessageResponseProcessor.h"
#include "gaming/client/messaging/RecordingHub.h"

using namespace gaming::client;
using testsupport::RecordingHub;
using Route = MessageResponseProcessor::Route;

namespace {

// The parts of a response that decide its route. The constructor's defaults let a table row name
// only what matters: {S::GAME, F::NOTIFY} has instance 0, no reason and no server time.
struct Incoming {
    Incoming(ServiceEnum service, std::optional<FunctionNameEnum> function, int64_t instanceId = 0,
             std::optional<ArgumentCodeEnum> reason = std::nullopt,
             std::optional<std::string> serverTime = std::nullopt)
        : service(service),
          function(function),
          instanceId(instanceId),
          reason(reason),
          serverTime(serverTime) {}
    ServiceEnum service;
    std::optional<FunctionNameEnum> function;
    int64_t instanceId;
    std::optional<ArgumentCodeEnum> reason;
    std::optional<std::string> serverTime;
};

std::shared_ptr<Message> make(const Incoming& in) {
    auto m = std::make_shared<Message>();
    m->setType(MessageTypeEnum::RESPONSE);
    m->setService(in.service);
    m->setInstanceId(in.instanceId);
    // Reason and server time are arguments of the function, so a case that sets one must also name
    // a function; without it getFunction() is null.
    if (in.function) m->setFunction(Function(*in.function));
    if (in.reason) {
        Argument a(ArgumentNameEnum::REASON);
        a.setCode1(*in.reason);
        m->getFunction()->getArgument().push_back(a);
    }
    if (in.serverTime)
        m->getFunction()->getArgument().push_back(
            Argument::data(ArgumentNameEnum::SERVER_TIME, *in.serverTime));
    return m;
}

using F = FunctionNameEnum;
using S = ServiceEnum;
using C = ArgumentCodeEnum;

}  // namespace

TEST(ResponseDispatcher, RulesInTheirOrder) {
    // The rows show which property wins. LOGIN_USER is taken whatever the service, while JOIN_GAME
    // from GAME is dropped. DEPOSIT goes to the cashier with instance 0, but with instance 5 and
    // the client service it is a game message, so the instance is looked at before the function is
    // given to the cashier.
    struct Case {
        const char* what;
        Incoming in;
        Route route;
        std::vector<std::string> calls;
    } cases[] = {
        {"game server id of any service",
         {S::GAMEADMIN, F::GET_SERVER_ID, 7},
         Route::GameAdmin,
         {"processGameAdminResponse"}},
        {"login of any service",
         {S::GAME, F::LOGIN_USER, 3},
         Route::Authentication,
         {"processAuthenticationResponse"}},
        {"tag deletion",
         {S::AUTHENTICATION, F::DELETE_TAG},
         Route::Authentication,
         {"processAuthenticationResponse"}},
        {"cashier answer without instance, any service",
         {S::CREDIT, F::DEPOSIT, 0},
         Route::Cashier,
         {"processCashierMessage"}},
        {"cashier answer with negative instance",
         {S::CLIENT, F::SEND_EMAIL, -1},
         Route::Cashier,
         {"processCashierMessage"}},
        {"cashier function of a game instance, client service",
         {S::CLIENT, F::DEPOSIT, 5},
         Route::Game,
         {"processGameMessage"}},
        {"cashier function of a game instance, other service",
         {S::CREDIT, F::TRANSFER, 5},
         Route::Dropped,
         {}},
        {"notification of any service", {S::GAME, F::NOTIFY}, Route::Notification, {"processNotification"}},
        {"game function of another service is dropped", {S::GAME, F::JOIN_GAME, 5}, Route::Dropped, {}},
        {"game function of the client service",
         {S::CLIENT, F::JOIN_GAME, 5},
         Route::Game,
         {"processGameMessage"}},
        {"outdated client",
         {S::CLIENT, F::PROCESS_MESSAGE, 0, C::INVALID_VERSION},
         Route::Stop,
         {"displayClosingMessage:00297,invalidVersion,00298"}},
        {"invalid session",
         {S::CLIENT, F::PROCESS_MESSAGE, 0, C::INVALID_SESSION_ID},
         Route::Stop,
         {"displayClosingMessage:00299,invalidSession,00300"}},
        {"outdated client of another service is dropped",
         {S::GAME, F::PROCESS_MESSAGE, 0, C::INVALID_VERSION},
         Route::Dropped,
         {}},
        {"another reason goes to the game processor",
         {S::CLIENT, F::PROCESS_MESSAGE, 0, C::GAME_NOT_EXIST},
         Route::Game,
         {"processGameMessage"}},
        {"no reason goes to the game processor",
         {S::CLIENT, F::PROCESS_MESSAGE},
         Route::Game,
         {"processGameMessage"}},
        {"keep-alive echo", {S::CLIENT, F::EXPIRE_SESSION}, Route::SessionCheck, {"sessionCheckReceived"}},
        {"keep-alive echo with server time",
         {S::CLIENT, F::EXPIRE_SESSION, 0, std::nullopt, "20250102030405"},
         Route::SessionCheck,
         {"sessionCheckReceived", "updateServerTime:20250102030405"}},
        {"keep-alive echo of another service is dropped", {S::SYSTEM, F::EXPIRE_SESSION}, Route::Dropped, {}},
        {"message without function", {S::CLIENT, std::nullopt}, Route::Dropped, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new hub for each row, so the names compared below are this row's calls alone. An empty
        // list therefore proves that a dropped message reached no handler.
        RecordingHub hub;
        MessageResponseProcessor dispatcher(hub);
        EXPECT_EQ(dispatcher.dispatch(make(c.in)), c.route);
        EXPECT_EQ(hub.names(), c.calls);
    }
}

TEST(ResponseDispatcher, CashierAnswerWithoutPanelIsDroppedQuietly) {
    RecordingHub hub;
    hub.hasCashier = false;
    MessageResponseProcessor dispatcher(hub);
    // The route names the rule that matched, not whether the hub had a use for the message: it
    // stays Cashier although the hub answers false.
    EXPECT_EQ(dispatcher.dispatch(make({S::CREDIT, F::WITHDRAW})), Route::Cashier);
}

class ResponseDispatcherThread : public ::testing::Test {
protected:
    void SetUp() override { MessageResponseProcessor::resetForTests(); }
    void TearDown() override {
        // Some tests have already ended the dispatcher, so shutdown and join may be called a
        // second time here. The thread has to be gone before the fixture's hub is destroyed.
        if (auto d = MessageResponseProcessor::getInstance()) {
            d->shutdown();
            d->join(std::chrono::seconds(10));
        }
        MessageResponseProcessor::resetForTests();
    }
    std::shared_ptr<MessageResponseProcessor> start() {
        // The first init creates the instance; the second is refused and leaves it in place.
        EXPECT_TRUE(MessageResponseProcessor::init(hub));
        EXPECT_FALSE(MessageResponseProcessor::init(hub));  // one dispatcher only
        auto d = MessageResponseProcessor::getInstance();
        d->start();
        return d;
    }
    RecordingHub hub;
};

TEST_F(ResponseDispatcherThread, AFailingHandlerDoesNotEndTheDispatcher) {
    hub.failOn = F::LOGIN_USER;
    auto d = start();
    hub.responses.put(make({S::CLIENT, F::LOGIN_USER}));
    // A null entry must be passed over just like the handler that throws.
    hub.responses.put(nullptr);
    hub.responses.put(make({S::CLIENT, F::NOTIFY}));
    // The queue is worked through in order, so the arrival of the last message shows that the two
    // before it did not end the thread.
    ASSERT_TRUE(hub.waitForCount("processNotification", 1));
    EXPECT_EQ(hub.names(),
              (std::vector<std::string>{"initNotificationProcessor", "processAuthenticationResponse",
                                        "processNotification"}));
    EXPECT_TRUE(d->isAlive());
}

TEST_F(ResponseDispatcherThread, ClosingAnswerEndsTheDispatcherForGood) {
    auto d = start();
    hub.responses.put(make({S::CLIENT, F::PROCESS_MESSAGE, 0, C::INVALID_SESSION_ID}));
    hub.responses.put(make({S::CLIENT, F::NOTIFY}));
    // The dispatcher ends by itself; nobody calls shutdown before this join.
    ASSERT_TRUE(d->join(std::chrono::seconds(10)));
    EXPECT_EQ(hub.count("displayClosingMessage:00299,invalidSession,00300"), 1);
    EXPECT_EQ(hub.count("processNotification"), 0);
    // The notification queued behind the closing answer is still there: the thread stopped before
    // taking another message.
    EXPECT_EQ(hub.responses.size(), 1u);
}

TEST_F(ResponseDispatcherThread, StopsOnRequestWhileIdle) {
    auto d = start();
    // The notification processor is set up when the thread starts, so from here on it has only an
    // empty queue to wait on, and shutdown must wake it from that wait.
    ASSERT_TRUE(hub.waitForCount("initNotificationProcessor", 1));
    d->shutdown();
    EXPECT_TRUE(d->join(std::chrono::seconds(5)));
}
