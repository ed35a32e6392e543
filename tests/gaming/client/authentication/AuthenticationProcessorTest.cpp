/*
 * Drives the authentication processor from both sides: calls on it must produce the right request
 * messages, and answers handed to processAuthenticationResponse() must produce the right hub calls
 * and follow-up requests. Requests are read from hub.sent() and flattened to strings by args();
 * hub calls are read as recorded lines, mostly compared as whole lists, so order counts and an
 * unexpected extra call fails. Answers are built with answer(), reason() and value(). The fixture
 * gives each test a fresh hub and processor, and Casino's static settings are reset around it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "gaming/client/authentication/AuthTestHub.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/messaging/WireEnum.h"

using namespace gaming::client;
using authtest::AuthHub;

namespace {

using Name = ArgumentNameEnum;
using Code = ArgumentCodeEnum;
using Fn = FunctionNameEnum;

// "NAME value" for a plain argument, "NAME TRUE" for a yes/no one.
std::vector<std::string> args(const Message& m) {
    // Keeps the order of the message, so comparing the result checks the order of arguments as
    // well as their content. Each argument needs a name and a first code, because both optionals
    // are dereferenced.
    std::vector<std::string> out;
    for (const Argument& a : m.getFunction()->getArgument()) {
        std::string line(getValue(*a.getName()));
        if (a.getCode1() == Code::DATA) {
            line += " " + a.getValue1().value_or("<none>");
        } else {
            line += " " + std::string(getValue(*a.getCode1()));
            // A yes/no argument is told by its code alone, so a value beside it is reported as a
            // failure.
            EXPECT_FALSE(a.getValue1()) << line;
        }
        out.push_back(line);
    }
    return out;
}

// A processor whose platform lookup of the machine identity is scripted.
class TestProcessor : public AuthenticationProcessor {
public:
    using AuthenticationProcessor::AuthenticationProcessor;
    // Position 0 is sent as the MAC address and position 1 as the GUID. An empty optional plays a
    // platform that cannot tell its identity.
    std::optional<std::array<std::string, 2>> guids{std::array<std::string, 2>{"aa:bb", "GUID-9"}};
    int lookups = 0;

protected:
    // Counts the calls, so a test can tell whether the hub's own values were enough.
    std::optional<std::array<std::string, 2>> lookupGUIDs() override {
        ++lookups;
        return guids;
    }
};

// Code and value are both optional, so a row can describe an incomplete argument or one that
// carries just a code.
struct AnswerArg {
    Name name;
    std::optional<Code> code;
    std::optional<std::string> value;
};

// Builds a response as the server would send it. RESULT goes first when given; with no result the
// message has no such argument at all, which is a case of its own for the processor. The extra
// arguments follow in the order listed, which matters for repeated names.
std::shared_ptr<Message> answer(Fn f, std::optional<Code> result, std::vector<AnswerArg> extra = {},
                                int64_t session = 0) {
    auto m = Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, f);
    m->setSessionId(session);
    if (result) {
        Argument r(Name::RESULT);
        r.setCode1(*result);
        m->getFunction()->getArgument().push_back(r);
    }
    for (const auto& e : extra) {
        Argument a(e.name);
        a.setCode1(e.code);
        a.setValue1(e.value);
        m->getFunction()->getArgument().push_back(a);
    }
    return m;
}

// A reason travels in the code, not in the value.
AnswerArg reason(Code c) {
    return {Name::REASON, c, std::nullopt};
}
// Plain data needs the code DATA beside its text.
AnswerArg value(Name n, std::string v) {
    return {n, Code::DATA, std::move(v)};
}

std::string text(const char* key) {
    return LanguageMgr::text(key);
}

// The hub is declared before the processor because the processor is given its address, and members
// are destroyed in reverse order, so the hub outlives it.
struct ProcessorTest : ::testing::Test {
    AuthHub hub;
    TestProcessor processor{&hub};
    void SetUp() override {
        Casino::reset();
        // Closes the circle, so that code which asks the hub for its processor reaches the one
        // under test.
        hub.processor = &processor;
        hub.user->setUsername("bob");
        hub.user->setPassword("pw");
        hub.user->setCasinoId(7);
        // A starting address that the login test expects to see replaced by the router
        // connection's.
        hub.user->getSession()->setLocalIpAddress("10.0.0.5");
    }
    void TearDown() override { Casino::reset(); }
};

// Calls each request method once and checks the one message that comes out. The rows share a
// single processor on purpose, since the ids are expected to run on across different functions.
TEST_F(ProcessorTest, EveryRequestHasItsFunctionSessionAndArgumentsWithIdsFromOne) {
    hub.sessionId = 55;
    hub.user->setNickName("Bobby");
    hub.user->setGender("M");
    hub.user->setEmailAddress("b@x");
    struct Case {
        std::function<void()> call;
        Fn function;
        int64_t session;
        std::vector<std::string> arguments;
    };
    // An update sends all fifteen fields, with those not set going out without a value. Creating
    // an account differs: there the unset optional fields are left out.
    const std::vector<std::string> updateArgs = {"GENDER M",
                                                 "TITLE <none>",
                                                 "FIRST_NAME <none>",
                                                 "LAST_NAME <none>",
                                                 "NICK_NAME Bobby",
                                                 "ADDRESS <none>",
                                                 "CITY <none>",
                                                 "STATE <none>",
                                                 "STATE_DESC <none>",
                                                 "COUNTRY <none>",
                                                 "POST_CODE <none>",
                                                 "PHONE_NUMBER <none>",
                                                 "PHONE_NUMBER2 <none>",
                                                 "EMAIL_ADDRESS b@x",
                                                 "DATE_OF_BIRTH <none>"};
    // The order of the rows fixes the expected ids: logout gets 1 and the final update gets 10.
    // getNotifications carries the session it is given, 99, while the others take 55 from the hub.
    const Case cases[] = {
        {[&] { processor.logout(); }, Fn::LOGOUT_USER, 55, {}},
        {[&] { processor.getUserFromAuthServer(); }, Fn::GET_USER, 55, {}},
        {[&] { processor.getNotifications(99); }, Fn::GET_NOTIFICATIONS, 99, {}},
        {[&] { processor.addTag("Ann", 3); }, Fn::ADD_TAG, 55, {"NICK_NAME Ann", "TAG_ID 3"}},
        {[&] { processor.updateTag("Ann", 4); }, Fn::UPDATE_TAG, 55, {"NICK_NAME Ann", "TAG_ID 4"}},
        {[&] { processor.deleteTag("Ann"); }, Fn::DELETE_TAG, 55, {"NICK_NAME Ann"}},
        {[&] { processor.updatePreferedAccolade("gold", true); },
         Fn::PREFERRED_ACCOLADE,
         55,
         {"ACCOLADE gold", "REAL_MONEY TRUE"}},
        {[&] { processor.updatePreferedAccolade("gold", false); },
         Fn::PREFERRED_ACCOLADE,
         55,
         {"ACCOLADE gold", "REAL_MONEY FALSE"}},
        {[&] { processor.saveOptions(true, false); },
         Fn::SAVE_OPTIONS,
         55,
         {"ACCOLADE TRUE", "HIDE_MY_GAMES FALSE"}},
        {[&] { processor.updateUser(*hub.user); }, Fn::UPDATE_USER, 55, updateArgs},
    };
    int32_t expectedId = 1;
    for (const auto& c : cases) {
        // Needed because exactly one message is expected per row.
        hub.clearSent();
        c.call();
        auto sent = hub.sent();
        // An ASSERT, since the next statement indexes the list and must not run on an empty one.
        ASSERT_EQ(sent.size(), 1u) << getValue(c.function);
        const Message& m = *sent[0];
        EXPECT_EQ(m.getType(), MessageTypeEnum::REQUEST);
        EXPECT_EQ(m.getService(), ServiceEnum::AUTHENTICATION);
        EXPECT_EQ(m.getFunctionName(), c.function);
        // The macro evaluates its argument once, so the increment happens once per row.
        EXPECT_EQ(m.getId(), expectedId++);
        EXPECT_EQ(m.getSessionId(), c.session) << getValue(c.function);
        EXPECT_EQ(args(m), c.arguments) << getValue(c.function);
    }
}

// Four threads send 100 requests each through one processor, which would show repeated ids if the
// counter were not safe to share.
TEST_F(ProcessorTest, IdsStayDistinctWhenRequestsComeFromManyThreads) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) processor.getUserFromAuthServer();
        });
    // All threads must be done before the list is read, or the count could fall short of 400.
    for (auto& t : threads) t.join();
    std::set<int32_t> ids;
    for (const auto& m : hub.sent()) ids.insert(m->getId());
    // 400 different ids with a lowest of 1 and a highest of 400 leave no room for a gap or a
    // repeat.
    EXPECT_EQ(ids.size(), 400u);
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), 400);
}

TEST_F(ProcessorTest, LoginSendsTheAccountTheRouterAddressAndTheMachineIdentity) {
    hub.routerLocal = "127.0.0.1";
    processor.login(*hub.user);
    auto sent = hub.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->getFunctionName(), Fn::LOGIN_USER);
    EXPECT_EQ(sent[0]->getId(), 1);
    EXPECT_EQ(sent[0]->getSessionId(), 0);
    // The order is part of the check. The version is spelt out here and again in the create-user
    // test, so both need changing when it does.
    EXPECT_EQ(args(*sent[0]), (std::vector<std::string>{"VERSION 4.2.0", "USER_NAME bob", "PASSWORD pw",
                                                        "CASINO_ID 7", "LOCAL_IP_ADDRESS 127.0.0.1",
                                                        "MAC_ADDRESS 00:11:22:33:44:55", "GUID ABCD1234"}));
    EXPECT_EQ(hub.user->getSession()->getLocalIpAddress(), "127.0.0.1");
    // Both parts of the identity came from the hub, so the platform must not be asked.
    EXPECT_EQ(processor.lookups, 0);
    EXPECT_TRUE(hub.attempting);

    // Outstanding: a second login sends nothing; neither does one when logged in.
    processor.login(*hub.user);
    // With the attempt cleared, the logged-in flag is the one thing left that can hold back the
    // third login.
    hub.attempting = false;
    hub.loggedIn = true;
    processor.login(*hub.user);
    EXPECT_EQ(hub.sent().size(), 1u);
}

// Runs one login per row with a different mix of known and missing identity parts.
TEST_F(ProcessorTest, MachineIdentityFallsBackToThePlatformThenToUnknown) {
    using G = std::optional<std::array<std::string, 2>>;
    struct Case {
        std::optional<std::string> mac, serial;
        G platform;
        std::string sentMac, sentGuid;
        bool looked;
    };
    // An empty string counts as missing, just like an absent value. In the last row the hub's "m1"
    // is dropped although it was usable, because the pair is replaced as a whole; the platform's
    // empty first part is then sent as "unknown" and its "p2" as it is.
    const Case cases[] = {
        {"m1", "s1", G{{"p1", "p2"}}, "m1", "s1", false},
        // Both are replaced together even when only one was missing.
        {"m1", "", G{{"p1", "p2"}}, "p1", "p2", true},
        {std::nullopt, "s1", G{{"p1", "p2"}}, "p1", "p2", true},
        {std::nullopt, std::nullopt, std::nullopt, "unknown", "unknown", true},
        {"m1", std::nullopt, G{{"", "p2"}}, "unknown", "p2", true},
    };
    for (const auto& c : cases) {
        // The previous row's login left an attempt open, and with it this row would send nothing.
        hub.attempting = false;
        hub.clearSent();
        hub.mac = c.mac;
        hub.serial = c.serial;
        processor.guids = c.platform;
        processor.lookups = 0;
        // Emptied so that the check at the end of the loop sees what this row's login stored, not
        // a leftover.
        hub.user->getSession()->setGuids({});
        processor.login(*hub.user);
        // at(0) throws when nothing was sent, where plain indexing would be undefined. Indexes 5
        // and 6 are the last two of the seven login arguments, after version, name, password,
        // casino and local address.
        auto a = args(*hub.sent().at(0));
        EXPECT_EQ(a[5], "MAC_ADDRESS " + c.sentMac) << c.mac.value_or("-") << "/" << c.serial.value_or("-");
        EXPECT_EQ(a[6], "GUID " + c.sentGuid);
        // Checks whether a lookup took place, not how many there were.
        EXPECT_EQ(processor.lookups > 0, c.looked);
        // The session keeps the platform's raw pair: the last row stores an empty string and "p2",
        // although the message says "unknown" for the first part.
        if (c.looked && c.platform) {
            EXPECT_EQ(hub.user->getSession()->getGuids(),
                      (std::vector<std::string>{(*c.platform)[0], (*c.platform)[1]}));
        }
    }
}

TEST_F(ProcessorTest, CreateUserSendsOptionalFieldsOnlyWhenSetAndIgnoresLoginState) {
    // An open attempt would stop login() but must not stop account creation.
    hub.attempting = true;
    hub.mac.reset();
    // Together with the cleared address this leaves no source for the identity, so both parts go
    // out as "unknown". The hub still has a serial number, but the pair is replaced as a whole.
    processor.guids.reset();
    User u;
    u.setUsername("e@x");
    u.setPassword("p");
    u.setCasinoId(3);
    u.setNickName("N");
    u.setEmailAddress("e@x");
    processor.createUser(u);
    // Set between the two calls, so the first request shows the optional fields missing and the
    // second shows them added.
    hub.affiliate = "aff";
    u.setCity("Town");
    u.setDob("1990-01-01");
    processor.createUser(u);
    auto sent = hub.sent();
    ASSERT_EQ(sent.size(), 2u);
    // The casino is 3, from the record passed in, and not 7 from the hub's own user. Unlike a
    // login, this request has no local address.
    const std::vector<std::string> base = {"VERSION 4.2.0",       "USER_NAME e@x", "PASSWORD p",
                                           "CASINO_ID 3",         "NICK_NAME N",   "EMAIL_ADDRESS e@x",
                                           "MAC_ADDRESS unknown", "GUID unknown"};
    EXPECT_EQ(sent[0]->getFunctionName(), Fn::CREATE_USER);
    EXPECT_EQ(sent[0]->getSessionId(), 0);
    EXPECT_EQ(args(*sent[0]), base);
    auto more = base;
    // The optional fields come after the fixed ones, in this order.
    more.insert(more.end(), {"AFFILIATE_ID aff", "CITY Town", "DATE_OF_BIRTH 1990-01-01"});
    EXPECT_EQ(args(*sent[1]), more);
}

TEST_F(ProcessorTest, SuccessfulLoginSetsTheSessionThenLogsInThenAsksForNotifications) {
    // Lower than the 25 in the answer, so the newer id is taken over.
    hub.lastNotificationId = 10;
    // The answer says nothing about real money, so the expected "setRealMoneyPlayer true" has to
    // come from the room.
    Casino::init(std::nullopt, std::nullopt, "true", std::nullopt);
    processor.processAuthenticationResponse(answer(
        Fn::LOGIN_USER, Code::SUCCESS,
        {value(Name::NICK_NAME, "Bobby"), value(Name::HASH, "h1"), value(Name::LAST_EVENT_ID, "25"),
         value(Name::SERVER_TIME, "20250102030405"), value(Name::CLASS_ID, "6"), value(Name::TOKEN, "T0K")},
        4242));
    // The whole sequence is fixed. The session id is set long before setLoggedIn, and the lobby is
    // loaded in between. The request for notifications does not show up here because sent messages
    // are kept in their own list.
    EXPECT_EQ(hub.calls(),
              (std::vector<std::string>{
                  "setOptionsFromProperties", "operatorNick Bobby", "operatorHash h1",
                  "setLastNotificationId 25", "setSessionID 4242", "setServerTime date 20250102030405",
                  "setNickName Bobby", "setClassId 6", "setToken T0K", "setRealMoneyPlayer true",
                  "historySession 4242 date Bobby", "loadLobby", "setLoggedIn", "writeLastNickName Bobby"}));
    auto sent = hub.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->getFunctionName(), Fn::GET_NOTIFICATIONS);
    // The session comes from the answer's header, not from one of its arguments.
    EXPECT_EQ(sent[0]->getSessionId(), 4242);
    // The router connection lets it through only when logged in with a session.
    EXPECT_EQ(hub.sentWhileLoggedIn(), std::vector<bool>{true});
}

TEST_F(ProcessorTest, LoginAnswerValuesThatDoNotParseAndAReconnection) {
    struct Case {
        std::vector<AnswerArg> extra;
        bool lobbyInitialised, optionsFail;
        std::vector<std::string> expected;  // lines that must appear
        std::vector<std::string> absent;    // lines that must not
    };
    // In the first row event id 5 is below the stored 10 and is ignored, class "x" falls back to
    // 0, and the time "soon" is passed on as text without a date. In the second the answer's own
    // REAL_MONEY FALSE wins over the real-money room, and a lobby that is already there makes this
    // a reconnection, so the open sessions are recovered.
    const Case cases[] = {
        {{value(Name::LAST_EVENT_ID, "5"), value(Name::CLASS_ID, "x"), value(Name::SERVER_TIME, "soon")},
         false,
         false,
         {"setClassId 0", "setServerTime none soon", "historySession 1 none none", "setRealMoneyPlayer true"},
         {"setLastNotificationId 5", "recoverUserSessions"}},
        {{{Name::REAL_MONEY, Code::FALSE, std::nullopt}},
         true,
         false,
         {"setRealMoneyPlayer false", "recoverUserSessions"},
         {}},
        // Stored options that cannot be read do not stop the login.
        {{}, false, true, {"setSessionID 1", "setLoggedIn"}, {}},
    };
    Casino::init(std::nullopt, std::nullopt, "true", std::nullopt);
    for (const auto& c : cases) {
        // Drops the lines of the previous row, which could otherwise satisfy or break this row's
        // checks.
        hub.clear();
        // A successful answer may raise the stored id, so each row starts from 10 again.
        hub.lastNotificationId = 10;
        hub.lobbyInitialised = c.lobbyInitialised;
        hub.optionsFail = c.optionsFail;
        processor.processAuthenticationResponse(answer(Fn::LOGIN_USER, Code::SUCCESS, c.extra, 1));
        auto calls = hub.calls();
        // Looks for single lines instead of comparing the whole list, as the full order is covered
        // by the successful-login test.
        for (const auto& line : c.expected)
            EXPECT_NE(std::find(calls.begin(), calls.end(), line), calls.end()) << line;
        for (const auto& line : c.absent)
            EXPECT_EQ(std::find(calls.begin(), calls.end(), line), calls.end()) << line;
    }
    EXPECT_EQ(hub.lastNotificationId, 10);
}

TEST_F(ProcessorTest, OtherSuccessfulAnswers) {
    struct Case {
        Fn function;
        std::vector<AnswerArg> extra;
        std::vector<std::string> calls;
        std::vector<Fn> requests;
    };
    // Some rows leave out an argument on purpose. A tag answer without the nickname or the tag id
    // does nothing, and neither does an accolade without REAL_MONEY, but a missing ONLINE simply
    // means offline. An account can be created and still carry a reason: the text is shown and the
    // login goes ahead. Of the notification arguments just the two EVENT values are passed on, in
    // order.
    const Case cases[] = {
        {Fn::LOGOUT_USER, {}, {"setLoggedOut"}, {}},
        {Fn::CREATE_USER, {}, {"loginAfterCreate"}, {}},
        {Fn::CREATE_USER,
         {reason(Code::REQUIRED_FIELD_MISSING)},
         {"showError " + text("00019"), "loginAfterCreate"},
         {}},
        {Fn::GET_NOTIFICATIONS,
         {value(Name::EVENT, "e1"), value(Name::NICK_NAME, "x"), value(Name::EVENT, "e2")},
         {"notification e1", "notification e2"},
         {}},
        {Fn::UPDATE_USER,
         {},
         {"showMessage " + text("00110"), "cashierDisableDetails", "updateUsername"},
         {}},
        // A play-money room says nothing about the country but asks for the stored details again.
        {Fn::UPDATE_USER,
         {reason(Code::INVALID_COUNTRY)},
         {"cashierDisableDetails", "updateUsername"},
         {Fn::GET_USER}},
        {Fn::DELETE_TAG, {value(Name::NICK_NAME, "Ann")}, {"removeTag Ann"}, {}},
        {Fn::DELETE_TAG, {}, {}, {}},
        {Fn::ADD_TAG,
         {value(Name::NICK_NAME, "Ann"), value(Name::TAG_ID, "2"), {Name::ONLINE, Code::TRUE, std::nullopt}},
         {"addTag Ann 2 online"},
         {}},
        {Fn::ADD_TAG,
         {value(Name::NICK_NAME, "Ann"), value(Name::TAG_ID, "2")},
         {"addTag Ann 2 offline"},
         {}},
        {Fn::ADD_TAG, {value(Name::NICK_NAME, "Ann")}, {}, {}},
        {Fn::UPDATE_TAG, {value(Name::NICK_NAME, "Ann"), value(Name::TAG_ID, "5")}, {"updateTag Ann 5"}, {}},
        {Fn::PREFERRED_ACCOLADE,
         {value(Name::ACCOLADE, "gold"), {Name::REAL_MONEY, Code::TRUE, std::nullopt}},
         {"accolade gold real"},
         {}},
        {Fn::PREFERRED_ACCOLADE, {value(Name::ACCOLADE, "gold")}, {}, {}},
        {Fn::SAVE_OPTIONS, {}, {}, {}},
    };
    for (const auto& c : cases) {
        hub.clear();
        // Sent messages have a list of their own, which hub.clear() is not relied on to empty.
        hub.clearSent();
        processor.processAuthenticationResponse(answer(c.function, Code::SUCCESS, c.extra));
        // Whole lists are compared, so an empty expectation means that no hub call was recorded.
        EXPECT_EQ(hub.calls(), c.calls) << getValue(c.function);
        std::vector<Fn> requests;
        for (const auto& m : hub.sent()) requests.push_back(*m->getFunctionName());
        EXPECT_EQ(requests, c.requests) << getValue(c.function);
    }
}

TEST_F(ProcessorTest, RefusalsShowTheirTextsAndAnAnswerWithoutResultIsAnError) {
    // SetUp has reset the room, so this is the default address that the processor will fill in
    // too.
    const std::string support = Casino::getSupportEmail();
    auto withSupport = [&](const char* key) {
        std::string t = text(key);
        auto at = t.find("%support_email%");
        // 15 is the length of "%support_email%". The find is checked first because replace() at
        // npos would throw std::out_of_range.
        if (at != std::string::npos) t.replace(at, 15, support);
        return t;
    };
    struct Case {
        Fn function;
        std::optional<Code> result;
        std::vector<AnswerArg> extra;
        std::vector<std::string> calls;
        std::vector<std::string> requests;
    };
    // A failed ADD_TAG depends on its reason. Without one it stays silent; for a player who
    // already has a tag it turns into an UPDATE_TAG with the same name and id, provided the id is
    // a number, so "three" ends in the general error instead. A refused nickname is named in the
    // text if the answer carries it. After a failed update the cashier gets the stored details
    // back, and in this play-money room a refused country shows no text but asks for the user
    // again.
    const Case cases[] = {
        {Fn::LOGIN_USER, std::nullopt, {}, {"showError " + text("00117")}, {}},
        {Fn::DELETE_TAG, Code::FAILED, {}, {"showError " + text("00111")}, {}},
        {Fn::UPDATE_TAG, Code::FAILED, {}, {"showError " + text("00116")}, {}},
        {Fn::GET_USER, Code::FAILED, {}, {"showError " + text("00117")}, {}},
        {Fn::ADD_TAG, Code::FAILED, {}, {}, {}},
        {Fn::ADD_TAG,
         Code::FAILED,
         {reason(Code::USER_ALREADY_REGISTERED), value(Name::NICK_NAME, "Ann"), value(Name::TAG_ID, "3")},
         {},
         {"UPDATE_TAG NICK_NAME Ann TAG_ID 3"}},
        {Fn::ADD_TAG,
         Code::FAILED,
         {reason(Code::USER_ALREADY_REGISTERED), value(Name::NICK_NAME, "Ann"), value(Name::TAG_ID, "three")},
         {"showError " + text("00112")},
         {}},
        {Fn::ADD_TAG,
         Code::FAILED,
         {reason(Code::INVALID_NICKNAME), value(Name::NICK_NAME, "Ann")},
         {"showError Ann cannot be tagged."},
         {}},
        {Fn::ADD_TAG, Code::FAILED, {reason(Code::INVALID_NICKNAME)}, {"showError " + text("00114")}, {}},
        {Fn::ADD_TAG, Code::FAILED, {reason(Code::TOO_MANY_TAGS)}, {"showError " + text("00115")}, {}},
        {Fn::ADD_TAG, Code::FAILED, {reason(Code::INVALID_PASSWORD)}, {"showError " + text("00112")}, {}},
        {Fn::CREATE_USER,
         Code::FAILED,
         {reason(Code::EMAIL_ALREADY_EXISTS)},
         {"showError " + text("00013"), "clearCreating"},
         {}},
        {Fn::CREATE_USER, Code::FAILED, {}, {"showError " + withSupport("00006"), "clearCreating"}, {}},
        {Fn::UPDATE_USER, Code::FAILED, {reason(Code::INVALID_COUNTRY)}, {"cashierDetails"}, {"GET_USER"}},
        {Fn::UPDATE_USER,
         Code::FAILED,
         {reason(Code::REQUIRED_FIELD_MISSING)},
         {"cashierDetails", "showError " + text("00019")},
         {}},
    };
    for (const auto& c : cases) {
        hub.clear();
        hub.clearSent();
        processor.processAuthenticationResponse(answer(c.function, c.result, c.extra));
        EXPECT_EQ(hub.calls(), c.calls) << getValue(c.function);
        std::vector<std::string> requests;
        for (const auto& m : hub.sent()) {
            std::string line(getValue(*m->getFunctionName()));
            // Appends the arguments to the function name, giving for example "UPDATE_TAG NICK_NAME
            // Ann TAG_ID 3".
            for (const auto& a : args(*m)) line += " " + a;
            requests.push_back(line);
        }
        EXPECT_EQ(requests, c.requests) << getValue(c.function);
    }
}

TEST_F(ProcessorTest, NicknameTakenSendsTheSuggestionsToTheMovieAndKeepsCreating) {
    // The hub is passed twice because it plays both hub roles for the panel.
    auto panel = std::make_shared<LoginFlashPanel>(&hub, &hub, nullptr);
    // The hub holds the panel weakly, so the local pointer has to live until the test ends.
    hub.loginPanel = panel;
    processor.processAuthenticationResponse(
        answer(Fn::CREATE_USER, Code::FAILED,
               {reason(Code::NICKNAME_ALREADY_EXISTS), value(Name::NICK_NAME, "A"),
                value(Name::NICK_NAME, "B"), value(Name::NICK_NAME, "C")}));
    // The three names arrive as repeated arguments and leave as one message, joined by "|" in the
    // order of the answer.
    EXPECT_EQ(panel->getPendingMessages(), std::vector<std::string>{"system error nickname A|B|C"});
    // Other refusals record "showError" and "clearCreating". Here neither may appear, as the
    // player is still choosing a name.
    EXPECT_TRUE(hub.calls().empty());
    panel->shutdown();
}

TEST_F(ProcessorTest, RefusedLoginTellsPlayerAndMovieAndForgetsTheStoredPassword) {
    auto panel = std::make_shared<LoginFlashPanel>(&hub, &hub, nullptr);
    hub.loginPanel = panel;
    // A real login opens the attempt, so the test can see the refusal close it.
    processor.login(*hub.user);
    ASSERT_TRUE(hub.attempting);
    // Removes the line that the login itself recorded, leaving the list to the refusal alone.
    hub.clear();
    processor.processAuthenticationResponse(
        answer(Fn::LOGIN_USER, Code::FAILED,
               {reason(Code::INCORRECT_PASSWORD), value(Name::NICK_NAME, "Op"), value(Name::HASH, "hh")}));
    EXPECT_FALSE(hub.attempting);
    // The attempt is cleared before the error is shown. "manual nosave" means that automatic login
    // and saving of the password are both switched off for bob.
    EXPECT_EQ(hub.calls(),
              (std::vector<std::string>{"clearAttemptingLogin", "operatorNick Op", "operatorHash hh",
                                        "showError " + text("00002"), "loginProperties bob manual nosave"}));
    // The login state had not been sent: it goes first, then the refusal.
    auto pending = panel->getPendingMessages();
    // front() and back() are undefined on an empty vector, so the test stops here if nothing is
    // pending.
    ASSERT_FALSE(pending.empty());
    EXPECT_EQ(pending.front(), "game state stateInit 1|false");
    EXPECT_EQ(pending.back(), "system error invalidMessage " + text("00002"));
    EXPECT_TRUE(panel->isStateInitSent());
    // The player may try again at once.
    hub.clearSent();
    // Goes out only because the refusal ended the first attempt; the earlier login test shows that
    // an open one holds it back.
    processor.login(*hub.user);
    EXPECT_EQ(hub.sent().size(), 1u);
    panel->shutdown();
}

TEST_F(ProcessorTest, AccountDetailsAnswerFillsTheRecordAndShowsTheBalances) {
    // Both fields start with old values: the answer names a city but no country, so one must
    // change and the other must survive.
    hub.user->setCity("Old town");
    hub.user->setCountry("XX");
    processor.processAuthenticationResponse(answer(Fn::GET_USER, Code::SUCCESS,
                                                   {value(Name::PLAYER_REAL_BALANCE, "12.349"),
                                                    value(Name::PLAYER_PLAY_BALANCE, "lots"),
                                                    value(Name::CITY, "Town"),
                                                    value(Name::STATE, "ST"),
                                                    value(Name::STATE_DESC, "State"),
                                                    value(Name::DATE_OF_BIRTH, "1990"),
                                                    value(Name::CLASS_ID, "3"),
                                                    {Name::DEPOSIT_ALLOWED, Code::TRUE, std::nullopt},
                                                    {Name::SSN_REQUIRED, Code::FALSE, std::nullopt}}));
    // 12.349 becomes 12.34: the third decimal is cut off, as rounding would have given 12.35.
    EXPECT_EQ(hub.user->getRealBalance()->toString(), "12.34");
    // "lots" is not a number, so the record is left without a play balance and not with zero.
    EXPECT_FALSE(hub.user->getPlayBalance());
    EXPECT_EQ(hub.user->getCity(), "Town");
    EXPECT_EQ(hub.user->getCountry(), "XX");
    EXPECT_EQ(hub.user->getStateCode(), "ST");
    EXPECT_EQ(hub.user->getStateDesc(), "State");
    EXPECT_EQ(hub.user->getDob(), "1990");
    EXPECT_EQ(hub.user->getClassId(), 3);
    EXPECT_TRUE(hub.user->isDepositAllowed());
    EXPECT_FALSE(hub.user->isSsnRequired());
    // The name is updated first, then the balance goes to the bar and the cashier. The play
    // balance that could not be read leaves no line in either.
    EXPECT_EQ(hub.calls(), (std::vector<std::string>{"updateUsername", "barBalance 12.34 real",
                                                     "cashierBalance 12.34 real", "cashierDetails"}));
}

}  // namespace
