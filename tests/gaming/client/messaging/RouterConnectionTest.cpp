// The real router connection (connection thread, reader and writer over TLS) against the test
// router on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/messaging/GameRouterProcessor.h"
#include "gaming/client/messaging/RecordingHub.h"
#include "gaming/client/xml/XMLParser.h"
#include "support/TestRouter.h"

using namespace gaming::client;
using namespace std::chrono_literals;
using testsupport::RecordingHub;
using testsupport::TestRouter;

namespace {

// Compared character by character with what the router received and with the marshalled message,
// so the two spaces before id are part of it.
const std::string kKeepAliveText =
    R"(<message  id="0" service="SYSTEM" type="REQUEST"><function name="CHECK"/></message>)";

// A session id of 0 stands for a message without a session, which is what the send gate looks at.
std::shared_ptr<Message> request(FunctionNameEnum f, int64_t sessionId = 0) {
    auto m = Message::create(MessageTypeEnum::REQUEST, ServiceEnum::AUTHENTICATION, f);
    m->setSessionId(sessionId);
    return m;
}

std::shared_ptr<Message> login(const std::string& password) {
    auto m = request(FunctionNameEnum::LOGIN_USER);
    m->getFunction()->getArgument().push_back(Argument::data(ArgumentNameEnum::USER_NAME, "bob"));
    m->getFunction()->getArgument().push_back(Argument::data(ArgumentNameEnum::PASSWORD, password));
    return m;
}

// A received text need not have given a message, so the pointer is tested before the function name
// is asked for.
bool hasFunction(const std::vector<TestRouter::Received>& r, FunctionNameEnum f) {
    return std::any_of(r.begin(), r.end(),
                       [&](const auto& x) { return x.message && x.message->getFunctionName() == f; });
}

// The keep-alive interval runs on the connection thread's own clock, which these tests turn by
// hand: what they see of it does not hang on how the threads are scheduled.
class HandClock {
public:
    // The tests give each time as START plus a number of intervals, so only differences matter.
    static constexpr int64_t START = 1'000'000;
    std::function<int64_t()> function() {
        return [this] {
            // The read is counted before the time is loaded, and turnTo stores the time before it
            // looks at the count. A read counted after that look therefore returns the new time.
            // In the other order a read could take the old time and still be counted as a new one.
            reads.fetch_add(1);
            return now.load();
        };
    }
    // Sets the time, then waits until the connection thread has read it twice: by the second
    // read, the turn that began with the first (its keep-alive included) is over.
    bool turnTo(int64_t t) {
        now.store(t);
        const int from = reads.load();
        const auto end = std::chrono::steady_clock::now() + 60s;
        // With 7 reads so far, the wait ends at 9: read 8 starts a turn at the new time, and read
        // 9 shows that this turn is over.
        while (reads.load() < from + 2) {
            // Gives up after 60 seconds, so a connection thread that has ended fails the test
            // instead of hanging it.
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

private:
    std::atomic<int64_t> now{START};
    std::atomic<int> reads{0};
};

class RouterConnection : public ::testing::Test {
protected:
    void SetUp() override { GameRouterProcessor::resetForTests(); }
    void TearDown() override {
        // Null when no connection was started or when the test has already ended and released it.
        if (processor) {
            processor->shutdown();
            EXPECT_TRUE(processor->join(20s));
        }
        GameRouterProcessor::resetForTests();
    }

    // Common settings for the tests: the router's own trust store, a retry pause of 300 ms so that
    // reconnecting is quick, and time-outs that bound each attempt. Tests about waiting change
    // single values.
    GameRouterProcessor::Settings settings() const {
        GameRouterProcessor::Settings s;
        s.trustStore = TestRouter::trustStore();
        s.retryMs = 300;
        s.connectTimeout = 5s;
        s.handshakeTimeout = 5s;
        return s;
    }

    void start(int port, GameRouterProcessor::Settings s) {
        // A second call replaces the pointer held here, so the earlier connection thread should
        // have ended before it.
        processor =
            GameRouterProcessor::init(std::make_shared<GameRouterProcessor>(hub, "127.0.0.1", port, s));
        processor->start();
    }
    void start(TestRouter& router) { start(router.port(), settings()); }
    // Starts with the keep-alive clock turned by hand; the keep-alive interval.
    int64_t startOnHandClock(TestRouter& router, HandClock& clock) {
        auto s = settings();
        s.keepAliveClock = clock.function();
        start(router.port(), s);
        // The interval comes from the settings actually used, so the tests follow it if the
        // default changes.
        return s.keepAliveMs;
    }

    // The next response the reader put on the queue.
    std::shared_ptr<Message> nextResponse() {
        // The poll gives an empty result after 20 seconds. That and a null entry both come out as
        // null, which callers check before they use the message.
        auto m = hub.responses.poll(20s);
        return m ? *m : nullptr;
    }

    RecordingHub hub;
    std::shared_ptr<GameRouterProcessor> processor;
};

TEST_F(RouterConnection, ConnectsWithPreambleAndKeepsAlive) {
    for (bool compress : {true, false}) {
        SCOPED_TRACE(compress);
        // Brings back the state before any first connection. Without it the second pass would
        // announce signalReconnecting instead of the signalConnecting expected below.
        GameRouterProcessor::resetForTests();
        hub.clear();
        hub.compress = compress;
        // Both ends have to agree on compression, so the router gets the same setting as the hub.
        TestRouter router({.compress = compress});
        HandClock clock;
        const int64_t interval = startOnHandClock(router, clock);

        // The first keep-alive goes out at once; the next one once the interval has passed.
        ASSERT_TRUE(hub.waitForCount("sendSessionCheck", 1));
        // One millisecond short of the interval must not send yet; the full interval must.
        ASSERT_TRUE(clock.turnTo(HandClock::START + interval - 1));
        EXPECT_EQ(hub.count("sendSessionCheck"), 1);
        ASSERT_TRUE(clock.turnTo(HandClock::START + interval));
        EXPECT_EQ(hub.count("sendSessionCheck"), 2);
        // The interval counts from the last send, at START + interval, so the third keep-alive
        // would be due at START + 2 * interval and is not sent one millisecond earlier.
        ASSERT_TRUE(clock.turnTo(HandClock::START + 2 * interval - 1));
        EXPECT_EQ(hub.count("sendSessionCheck"), 2);
        // The hub counts a keep-alive when it is queued, which is before it has crossed the
        // connection, so the router's side needs its own wait.
        ASSERT_TRUE(router.waitFor([](auto& r) { return r.size() >= 2; }));
        EXPECT_EQ(router.preambles().size(), 1u);
        EXPECT_EQ(router.preambles()[0], settings().preamble);
        for (const auto& r : router.received()) EXPECT_EQ(r.text, kKeepAliveText);
        auto echo = nextResponse();
        ASSERT_TRUE(echo);
        EXPECT_EQ(echo->getFunctionName(), FunctionNameEnum::EXPIRE_SESSION);
        EXPECT_TRUE(processor->isConnected());
        // Only the first three calls are compared, since the second keep-alive follows them.
        auto names = hub.names();
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
                  (std::vector<std::string>{"signalConnecting", "clientConnected", "sendSessionCheck"}));
        EXPECT_FALSE(GameRouterProcessor::isFirstConnect());

        // Stopping the keep-alive leaves the connection up and quiet.
        processor->stopConnectionTimer();
        // The jump also goes far beyond the three intervals of silence that otherwise count as a
        // loss, yet the connection stays up: with the timer stopped, silence is not held against
        // the router.
        ASSERT_TRUE(clock.turnTo(HandClock::START + 10 * interval));
        EXPECT_EQ(hub.count("sendSessionCheck"), 2);
        EXPECT_EQ(router.received().size(), 2u);
        EXPECT_TRUE(processor->isConnected());

        // Router and clock live for one pass only, so the connection thread has to end here. The
        // reset then leaves nothing for TearDown to stop.
        processor->shutdown();
        ASSERT_TRUE(processor->join(20s));
        EXPECT_TRUE(router.waitForDisconnect());
        EXPECT_EQ(hub.count("signalDisconnected"), 0);  // a requested stop is not a loss
        processor.reset();
    }
}

TEST_F(RouterConnection, SendGateHoldsBackMessagesWithoutSession) {
    TestRouter router;
    auto created =
        Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, FunctionNameEnum::CREATE_USER);
    // The id marks this answer, so the test can tell that it is the prepared one.
    created->setId(31);
    router.setCannedAnswer(FunctionNameEnum::CREATE_USER, XMLParser::marshal(*created));
    start(router);
    ASSERT_TRUE(router.waitForConnections(1));
    // Queued ahead of the other two, so once the login has arrived the gate has already dealt with
    // this one. Account creation and login are let through without a session, because a player
    // cannot have one yet.
    hub.requests.put(request(FunctionNameEnum::GET_USER));
    hub.requests.put(request(FunctionNameEnum::CREATE_USER));
    hub.requests.put(login("wrong"));
    ASSERT_TRUE(router.waitFor([](auto& r) { return hasFunction(r, FunctionNameEnum::LOGIN_USER); }));
    EXPECT_FALSE(hasFunction(router.received(), FunctionNameEnum::GET_USER));
    EXPECT_TRUE(hasFunction(router.received(), FunctionNameEnum::CREATE_USER));

    // The answers come back in order: the canned one, then the refusal as the router wrote it.
    std::shared_ptr<Message> answer;
    // Skips the echoes of the keep-alive, which may come in between. A time-out gives null and
    // ends the loop, and the check after it reports that.
    while ((answer = nextResponse()) && answer->getFunctionName() == FunctionNameEnum::EXPIRE_SESSION) {
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->getFunctionName(), FunctionNameEnum::CREATE_USER);
    EXPECT_EQ(answer->getId(), 31);
    while ((answer = nextResponse()) && answer->getFunctionName() != FunctionNameEnum::LOGIN_USER) {
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(XMLParser::getArgument(*answer, ArgumentNameEnum::REASON)->getCode1(),
              ArgumentCodeEnum::INVALID_USER_OR_PASSWORD);

    // Being logged in is not enough: the message must also carry a session id. GET_NEWS has
    // neither session nor exemption and stays behind, and being queued first it had its turn
    // before GET_USER arrived.
    hub.loggedIn = true;
    hub.requests.put(request(FunctionNameEnum::GET_NEWS));  // session 0: still held back
    hub.requests.put(request(FunctionNameEnum::GET_USER, TestRouter::SESSION_ID));
    ASSERT_TRUE(router.waitFor([](auto& r) { return hasFunction(r, FunctionNameEnum::GET_USER); }));
    EXPECT_FALSE(hasFunction(router.received(), FunctionNameEnum::GET_NEWS));
}

TEST_F(RouterConnection, OversizedMessageIsRefusedAndTheConnectionStays) {
    // Without compression the 12000 equal letters keep their full length; compressed they would
    // shrink to a small frame and pass.
    hub.compress = false;
    TestRouter router({.compress = false});
    start(router);
    ASSERT_TRUE(router.waitForConnections(1));
    auto big = login(std::string(12000, 'p'));
    hub.requests.put(big);
    hub.requests.put(login("secret"));
    // Either login would satisfy this wait; the size check below shows that the one that came
    // through is the small one.
    ASSERT_TRUE(router.waitFor([](auto& r) { return hasFunction(r, FunctionNameEnum::LOGIN_USER); }));
    auto got = router.received();
    // The length field has four digits and counts itself, so a payload can have at most 9999 - 4 =
    // 9995 bytes.
    for (const auto& r : got) EXPECT_LT(r.text.size(), 9996u);
    EXPECT_EQ(router.connectionCount(), 1);
    EXPECT_EQ(hub.count("signalDisconnected"), 0);
}

TEST_F(RouterConnection, FramesArriveWholeHoweverTheyAreCut) {
    TestRouter router;
    start(router);
    ASSERT_TRUE(router.waitForConnections(1));
    // Taken off the queue first, so that the next responses are the ones this test sends.
    ASSERT_TRUE(nextResponse());  // the first keep-alive's echo
    std::vector<std::string> texts;
    // The texts grow with i, carrying 900, 1800, 2700 and 3600 letters, so the frames differ in
    // size, and the ids 1 to 4 show both order and completeness.
    for (int i = 1; i <= 4; ++i) {
        auto m = Message::create(MessageTypeEnum::NOTIFY, ServiceEnum::CLIENT, FunctionNameEnum::NOTIFY);
        m->setId(i);
        m->getFunction()->getArgument().push_back(
            Argument::data(ArgumentNameEnum::MESSAGE, std::string(i * 900, 'n')));
        texts.push_back(XMLParser::marshal(*m));
    }
    // One delivery runs the frames together, the other splits them into single bytes. The reader
    // must find the borders from the length field, not from how the data happens to arrive.
    for (auto delivery : {TestRouter::Delivery::Glued, TestRouter::Delivery::ByteByByte}) {
        router.sendTexts(texts, delivery);
        for (int i = 1; i <= 4; ++i) {
            auto m = nextResponse();
            ASSERT_TRUE(m);
            EXPECT_EQ(m->getId(), i);
        }
    }
    // A text without a message is dropped; the connection stays.
    router.sendTexts({"no message here", texts[0]});
    // The next response is already the good text with id 1, so the bad one left nothing on the
    // queue, not even a null.
    auto m = nextResponse();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->getId(), 1);
    EXPECT_EQ(router.connectionCount(), 1);
}

TEST_F(RouterConnection, MalformedFramesDropTheConnectionAndItComesBack) {
    TestRouter router;  // compressed frames
    const std::string unknownFunction =
        R"(<message id="1" type="RESPONSE" service="CLIENT"><function name="NO_SUCH"/></message>)";
    // Drops the four digits of the length field and keeps the compressed payload. The case that
    // cuts the stream short sends half of it under a matching length: of 80 bytes it would send 40
    // and claim 44, so the frame is whole and only the zlib data is not.
    std::string deflatedGood = router.frame(kKeepAliveText).substr(4);
    // The cases break different layers: the length field, the compression, the XML vocabulary and
    // the connection itself. 0003 is too small because the field counts its own four digits, and
    // 0500 promises 496 more bytes of which only 100 come.
    struct Case {
        const char* what;
        std::string bytes;
        bool cutAfter;
    } cases[] = {
        {"length not decimal", "00x9abcdefgh", false},
        {"length below four", "0003abc", false},
        {"payload that is not zlib", "0010plaintext!", false},
        {"zlib stream cut short",
         RouterFrameCodec::lengthField(deflatedGood.size() / 2 + 4) +
             deflatedGood.substr(0, deflatedGood.size() / 2),
         false},
        {"function outside the vocabulary", router.frame(unknownFunction), false},
        {"argument before function",
         router.frame(R"(<message id="1" service="CLIENT"><argument name="SEAT"/></message>)"), false},
        {"over-long payload claims 9999 and runs on", "9999" + std::string(12000, 'x'), false},
        {"connection cut mid-frame", "0500" + std::string(100, 'x'), true},
    };
    start(router);
    ASSERT_TRUE(router.waitForConnections(1));
    // Waits for the first keep-alive, so that it is recorded before the clear in the loop and
    // cannot turn up among a case's calls.
    ASSERT_TRUE(hub.waitForCount("sendSessionCheck", 1));
    int connections = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hub.clear();
        router.sendRaw(c.bytes);
        if (c.cutAfter) {
            // Gives the part of the frame time to reach the reader, so the cut falls in the middle
            // of it.
            std::this_thread::sleep_for(100ms);
            router.cutConnection();
        }
        ASSERT_TRUE(hub.waitForCount("signalReconnected", 1));
        // Each case costs one connection: the first waits for the second connection, the eighth
        // for the ninth.
        ASSERT_TRUE(router.waitForConnections(++connections));
        // Exactly one signalReconnecting means that the first new attempt succeeded. No keep-alive
        // is in the list, because the interval since the last one has not passed.
        EXPECT_EQ(hub.names(), (std::vector<std::string>{"signalDisconnected", "signalReconnecting",
                                                         "signalReconnected"}));
        EXPECT_TRUE(processor->isConnected());
    }
}

TEST_F(RouterConnection, KeepAliveIsNotRepeatedAtOnceAfterReconnection) {
    TestRouter router;
    HandClock clock;
    const int64_t interval = startOnHandClock(router, clock);
    // The first keep-alive has to be at the router before the cut, or it could be lost and the
    // count at the end would never reach two.
    ASSERT_TRUE(router.waitFor([](auto& r) { return r.size() == 1; }));
    router.cutConnection();
    ASSERT_TRUE(hub.waitForCount("signalReconnected", 1));
    // The new connection's turns send nothing until the interval since the last one has passed.
    ASSERT_TRUE(clock.turnTo(HandClock::START + interval - 1));
    // Still the one from the first connection: the time of the last send outlives the connection
    // it was made on.
    EXPECT_EQ(hub.count("sendSessionCheck"), 1);
    ASSERT_TRUE(clock.turnTo(HandClock::START + interval));
    EXPECT_EQ(hub.count("sendSessionCheck"), 2);
    // The router keeps what it received over both connections, so the two are one from each.
    ASSERT_TRUE(router.waitFor([](auto& r) {
        return std::count_if(r.begin(), r.end(), [](const auto& x) { return x.text == kKeepAliveText; }) == 2;
    }));
}

// Nothing from the router for three keep-alive intervals, on the connection thread's own clock,
// is a lost connection, and a new one is made; exactly three is not yet.
TEST_F(RouterConnection, ARouterSilentForThreeIntervalsIsLost) {
    TestRouter router;
    HandClock clock;
    const int64_t interval = startOnHandClock(router, clock);
    ASSERT_TRUE(nextResponse());  // the first keep-alive's echo, heard at the start
    // Leaves the time as it is but waits for a full turn of the connection thread, so that the
    // echo counts as heard at START and the silence is measured from there.
    ASSERT_TRUE(clock.turnTo(HandClock::START));
    router.freezeConnection();
    // The keep-alives sent meanwhile do not count as a sign of life; only what comes from the
    // router does.
    ASSERT_TRUE(clock.turnTo(HandClock::START + 3 * interval));
    EXPECT_TRUE(processor->isConnected());
    EXPECT_EQ(hub.count("signalDisconnected"), 0);
    // One millisecond more than three intervals is the first moment that counts as a loss.
    ASSERT_TRUE(clock.turnTo(HandClock::START + 3 * interval + 1));
    ASSERT_TRUE(hub.waitForCount("signalReconnected", 1));
    EXPECT_EQ(hub.count("signalDisconnected"), 1);
    EXPECT_TRUE(router.waitForConnections(2));
}

TEST_F(RouterConnection, LostRouterEndsAfterThreeAttempts) {
    auto router = std::make_unique<TestRouter>();
    start(*router);
    ASSERT_TRUE(router->waitForConnections(1));
    ASSERT_TRUE(hub.waitForCount("sendSessionCheck", 1));
    hub.clear();
    router->refuseConnections(true);  // takes effect once the connection ends
    router->cutConnection();
    // No shutdown is called: the thread gives up and ends by itself after the third attempt.
    ASSERT_TRUE(processor->join(30s));
    // One signalReconnecting for each attempt, then signalMaxRetries. The closing
    // signalDisconnected is specific to a connection that was once up; a program that never got
    // through ends with signalInitialConnectFailed instead.
    EXPECT_EQ(hub.names(),
              (std::vector<std::string>{"signalDisconnected", "signalReconnecting", "signalReconnecting",
                                        "signalReconnecting", "signalMaxRetries", "signalDisconnected"}));
    EXPECT_FALSE(processor->isAttemptingReconnect());

    // The player's retry starts a new connection thread, which speaks of reconnecting because the
    // program has been connected before.
    hub.clear();
    router->refuseConnections(false);
    start(*router);
    ASSERT_TRUE(hub.waitForCount("signalReconnected", 1));
    auto names = hub.names();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 2),
              (std::vector<std::string>{"signalReconnecting", "signalReconnected"}));
}

TEST_F(RouterConnection, LogTextsTellWhatHappened) {
    TestRouter router;
    LogMgr::setShowMessages(true);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    start(router);
    bool connected = router.waitForConnections(1) && hub.waitForCount("sendSessionCheck", 1);
    // The two inputs fail differently: a text that cannot be parsed is logged and dropped, while
    // the broken length field costs the connection and brings the reconnection waited for below.
    router.sendTexts({"no message here"});
    router.sendRaw("00x9");
    bool reconnected = hub.waitForCount("signalReconnected", 1);
    processor->shutdown();
    bool ended = processor->join(20s);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    LogMgr::setShowMessages(false);
    // Checked only after the capture has ended and the log switch is back, since a failed
    // assertion leaves the test at once and would otherwise skip both.
    ASSERT_TRUE(connected && reconnected && ended);
    for (const char* text :
         {"GameRouter Processor started!!", "Thread started: SSLReader", "Thread started: SSLWriter",
          "Unable to parse message: no message here", "GameRouter Processor exiting!!"})
        EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;
    // Looked for in both streams together, so the test does not depend on which of them gets this
    // line.
    EXPECT_NE((out + err).find("SSL Connection failed on read"), std::string::npos) << out << err;
}

TEST_F(RouterConnection, UntrustedCertificateIsRefused) {
    TestRouter router({.untrustedCertificate = true});
    start(router);
    ASSERT_TRUE(processor->join(30s));
    // The router counts a connection before the handshake, so all three attempts show up as
    // connections although none became usable.
    EXPECT_TRUE(router.waitForHandshakesFailed(3));
    EXPECT_EQ(router.connectionCount(), 3);
    // The preamble is written only after the handshake, so a router with the wrong certificate
    // receives nothing at all.
    EXPECT_TRUE(router.preambles().empty());
    EXPECT_EQ(hub.names(),
              (std::vector<std::string>{"signalConnecting", "signalConnecting", "signalConnecting",
                                        "signalMaxRetries", "signalInitialConnectFailed"}));
    // Failed attempts do not count as having been connected, so a later start would still speak of
    // connecting.
    EXPECT_TRUE(GameRouterProcessor::isFirstConnect());
}

TEST_F(RouterConnection, SilentRouterTimesOutInTheHandshake) {
    TestRouter router({.silent = true});
    auto s = settings();
    // Without a handshake time-out the connection thread would wait for ever.
    s.handshakeTimeout = 400ms;
    start(router.port(), s);
    ASSERT_TRUE(processor->join(120s));
    // Each attempt hangs until its 400 ms are over and then counts as failed, which uses up the
    // three attempts like a refused connection does.
    EXPECT_EQ(router.connectionCount(), 3);
    EXPECT_EQ(hub.count("signalInitialConnectFailed"), 1);
}

TEST_F(RouterConnection, StopDuringAHangingHandshakeEndsPromptly) {
    TestRouter router({.silent = true});
    auto s = settings();
    s.handshakeTimeout = 3600s;  // only the stop can end the wait within the test
    start(router.port(), s);
    // Once the router has accepted, the client has nothing left to wait for but a handshake answer
    // that never comes, so the stop meets it in that wait.
    ASSERT_TRUE(router.waitForAccepted(1));
    processor->shutdown();
    ASSERT_TRUE(processor->join(60s));
    // An attempt ended by a stop is not a failed one and leads to no final failure signal.
    EXPECT_EQ(hub.count("signalMaxRetries"), 0);
}

TEST_F(RouterConnection, UnreachableRouterIsTriedThreeTimesFiveSecondsApart) {
    int port;
    {
        // Borrows a free port from a router that lives only for this block, which leaves a port
        // number where connecting fails.
        TestRouter probe;
        port = probe.port();
    }  // nothing listens there any more
    auto s = settings();
    // The real pause instead of the 300 ms used elsewhere, because its length is what this test
    // measures.
    s.retryMs = GameRouterProcessor::RETRY_MS;
    start(port, s);
    ASSERT_TRUE(processor->join(120s));
    auto calls = hub.calls();
    // Three attempts and two closing signals, with nothing between them, so the indexes below are
    // fixed.
    ASSERT_EQ(calls.size(), 5u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(calls[i].name, "signalConnecting");
    // The wait runs on the connection thread, which also tells the hub: a late thread only
    // lengthens a gap.
    for (int i = 1; i < 3; ++i) EXPECT_GE(calls[i].at - calls[i - 1].at, 5000ms);
    EXPECT_EQ(calls[3].name, "signalMaxRetries");
    EXPECT_EQ(calls[4].name, "signalInitialConnectFailed");
}

TEST(RouterConnectionSetup, TrustStoreAndPreambleSettings) {
    RecordingHub hub;
    GameRouterProcessor::Settings s;
    s.trustStore = "/nonexistent/poker.dat";
    // The constructor itself refuses the trust store, so the error appears before any thread is
    // started.
    EXPECT_THROW(GameRouterProcessor(hub, "127.0.0.1", 1, s), std::runtime_error);
    s.trustStore = testsupport::RouterCertificates::get().trustedKey;  // PEM, but no certificate
    EXPECT_THROW(GameRouterProcessor(hub, "127.0.0.1", 1, s), std::runtime_error);

    // Two hex digits make one byte and upper and lower case may be mixed: "fF" gives 0xff and "a1"
    // gives 0xa1.
    EXPECT_EQ(GameRouterProcessor::Settings::parsePreamble("00fFa1B2"),
              (std::array<uint8_t, 4>{0, 0xff, 0xa1, 0xb2}));
    // Nothing, seven digits, nine digits and a pair that is not hex: exactly eight hex digits are
    // accepted.
    for (std::string bad : {"", "0011223", "001122334", "0011zz33"})
        EXPECT_THROW(GameRouterProcessor::Settings::parsePreamble(bad), std::invalid_argument) << bad;

    auto k = GameRouterProcessor::getKeepAliveMessage();
    EXPECT_EQ(XMLParser::marshal(*k), kKeepAliveText);
}

}  // namespace
