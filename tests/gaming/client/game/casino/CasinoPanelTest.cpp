/*
 * Checks the shared behaviour of casino panels through a minimal subclass, by feeding it server
 * messages, movie commands and client events. What comes out is read in three places: the messages
 * routed to the hub, the texts pending for the movie and the call log of the casino hub. The
 * fixture builds a fresh panel for each of its tests, with the instance and server ids that the
 * message builders use by default. A test that needs a running game first calls open(), which
 * delivers a successful join and runs the event loop until the start-up is done. The others send
 * their message to a panel that has not started.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "gaming/client/event/ClientEvent.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameMessageUtils.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/casino/CasinoFlashPanel.h"
#include "gaming/client/game/casino/CasinoGameData.h"
#include "gaming/client/game/casino/CasinoTestSupport.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/notification/NotificationResponseListenerData.h"
#include "gaming/client/utils/StringUtils.h"

using namespace gaming::client;
using namespace casinotest;

namespace {

using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;

struct TestGameData : CasinoGameData {};

// The smallest game on the skeleton: it copies the state and balance, opens with one text per
// successful answer and knows one action.
class TestCasinoPanel : public CasinoFlashPanel {
public:
    // The 5 and 3 come back as instance id and server id in each request, and they match the
    // defaults of serverMessage(). The movie path is relative, so it is found only while the
    // fixture's temporary folder is the working folder.
    TestCasinoPanel(FlashHub* hub, std::shared_ptr<CasinoHub> casino)
        : CasinoFlashPanel(
              hub, std::move(casino), nullptr, 5, 3, &GameType::ROULETTE,
              {"Test init", "Test SocketCommand", "TestError Movie->Client: ", "extension/test.dat"}, -1,
              -1) {}

    // Function names in the order in which processGameSuccess saw them. A single entry after the
    // opening shows that the answer was processed once, although its attributes were applied
    // twice.
    std::vector<std::string> successes;

protected:
    CasinoGameData& gameData() override { return data; }
    const CasinoGameData& gameData() const override { return data; }
    // Runs twice for the opening answer, so it only assigns and never adds up. An argument that is
    // not in the message leaves the old value in place, while a REAL_MONEY argument with a code
    // other than TRUE sets the flag to false. The message must have a function, as it is used
    // without a check.
    void updateGameAttributesFromServerMsg(const Message& m) override {
        for (const auto& a : m.getFunction()->getArgument()) {
            if (a.getName() == N::CURRENT_STATE) data.setCurrentStateCode(a.getCode1());
            if (a.getName() == N::PLAYER_BALANCE) data.setPlayerBalance(serverAmount(a));
            if (a.getName() == N::REAL_MONEY) data.setRealMoney(a.getCode1() == C::TRUE);
        }
    }
    void processGameSuccess(const Message& m) override {
        successes.push_back(std::string(getValue(*m.getFunctionName())));
        queue("game state opened " + std::string(getValue(*m.getFunctionName())));
    }
    // True means that the title is known, not that a request went out: with "nonsense" as the
    // amount it returns true and sends nothing. The title is compared without regard to case, and
    // "10.999" is sent as "10.99".
    bool processGameAction(const std::string& title, const std::optional<std::string>& param) override {
        if (!StringUtils::equalsIgnoreCase(std::string_view(title), "requestDeposit")) return false;
        auto amount = movieAmount(param);
        if (!amount) return true;
        sendRequest(F::DEPOSIT, {dataArgument(N::AMOUNT, amount->toString())});
        return true;
    }

private:
    TestGameData data;
};

// The panel is a member of the derived struct, so its pointer is released before the hub, window
// and container in the base are destroyed.
struct CasinoPanelTest : ::testing::Test, CasinoFixtureBase {
    std::shared_ptr<TestCasinoPanel> panel;
    void SetUp() override {
        // Set before the first answer arrives, because the start-up makes this address the first
        // text for the movie.
        hub.properties["url.roulette.help"] = "https://help.test/roulette";
        panel = std::make_shared<TestCasinoPanel>(&hub, casino);
    }
    void TearDown() override {
        // Some tests dispose the panel themselves, so this covers only the rest.
        if (panel && !panel->isDisposed()) panel->dispose();
        // The condition is never true, so this simply runs the event loop for 20 ms. Work still
        // queued can then finish while the fixture's objects exist.
        waitFor([] { return false; }, std::chrono::milliseconds(20));
    }
    // The opening answer, with the movie started on this (the UI) thread.
    void open(std::vector<Argument> arguments = {codeArg(N::CURRENT_STATE, C::WATCHING)}) {
        panel->handleServerMessage(success(F::JOIN_GAME, std::move(arguments)));
        // Part of the start-up may run from the event loop, hence the wait. A failed ASSERT
        // returns from open() alone, and the calling test carries on after it.
        ASSERT_TRUE(waitFor([&] { return panel->initDone(); }));
    }
};

// Only the end of the text counts, without regard to case. "xyzComplete" passes with no space
// before the word, while "completed" fails because two letters follow it.
TEST(CasinoAcknowledgementTest, EveryTextEndingInCompleteAcknowledges) {
    const std::pair<const char*, bool> cases[] = {
        {"game state received complete", true},
        {"GAME STATE RECEIVED COMPLETE", true},
        {"complete", true},
        {"xyzComplete", true},
        {"system action chat the round is complete", true},
        {"System Action requestDeposit Complete", true},
        {"system error something complete", true},
        {"system action requestDeposit completed", false},
        {"system action requestDeposit 10", false},
        {"game state received", false},
        {"", false},
    };
    for (const auto& [text, ack] : cases) EXPECT_EQ(CasinoFlashPanel::isAcknowledgement(text), ack) << text;
}

// Digits are cut and not rounded: "10.999" gives 10.99 and not 11.00. For "-1.999" the result is
// -1.99, where rounding down would give -2.00. Unreadable, empty and absent texts all give no
// amount.
TEST(CasinoValuesTest, AmountsFromTheMovieKeepTwoDigitsCutTowardZero) {
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {"10.999", "10.99"},   {"5", "5.00"},      {"-1.999", "-1.99"},
        {"abc", std::nullopt}, {"", std::nullopt}, {std::nullopt, std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        auto amount = CasinoFlashPanel::movieAmount(text);
        EXPECT_EQ(amount ? std::optional(amount->toString()) : std::nullopt, expected)
            << text.value_or("<none>");
    }
}

TEST_F(CasinoPanelTest, RequestsCarryTheSkeletonHeaderAndTheirOwnCounter) {
    // Building the panel has already counted one open game; no message was needed for that.
    EXPECT_EQ(casino->openGames, 1);
    // Each call routes one LEAVE_GAME request, so two calls show the counter going from 1 to 2.
    panel->close();
    panel->close();
    // An ASSERT, since the lines below index into the list.
    ASSERT_EQ(hub.routed.size(), 2u);
    const Message& first = *hub.routed[0];
    EXPECT_EQ(first.getType(), MessageTypeEnum::REQUEST);
    EXPECT_EQ(first.getService(), ServiceEnum::GAME);
    EXPECT_EQ(first.getId(), 1);
    EXPECT_EQ(hub.routed[1]->getId(), 2);
    EXPECT_EQ(first.getInstanceId(), 5);
    EXPECT_EQ(first.getServerId(), 3);
    EXPECT_EQ(first.getSessionId(), 77);
    EXPECT_EQ(first.getFunctionName(), F::LEAVE_GAME);
    EXPECT_TRUE(first.getFunction()->getArgument().empty());
}

// The answer repeats the function of the check and goes out even though no movie runs. The check
// must not start the movie either, which is left to a successful answer.
TEST_F(CasinoPanelTest, AConnectionCheckBeforeTheMovieIsAnsweredAndQueuesNothing) {
    panel->handleServerMessage(serverMessage(MessageTypeEnum::REQUEST, F::CONNECTION_CHECK));
    ASSERT_EQ(hub.routed.size(), 1u);
    EXPECT_EQ(hub.routed[0]->getType(), MessageTypeEnum::RESPONSE);
    EXPECT_EQ(hub.routed[0]->getFunctionName(), F::CONNECTION_CHECK);
    EXPECT_TRUE(panel->getPendingMessages().empty());
    EXPECT_FALSE(panel->initDone());
}

TEST_F(CasinoPanelTest, TheFirstSuccessStartsTheMovieAndQueuesTheOpeningTextsOnce) {
    open({codeArg(N::CURRENT_STATE, C::WATCHING), arg(N::PLAYER_BALANCE, "20.5"),
          codeArg(N::REAL_MONEY, C::TRUE)});
    EXPECT_EQ(panel->successes, std::vector<std::string>{"JOIN_GAME"});
    // The help address comes before the game's own text. The balance of 20.5 in the answer adds no
    // text here; it goes to the casino hub, written as 20.50.
    EXPECT_EQ(panel->getPendingMessages(),
              (std::vector<std::string>{"game state url help https://help.test/roulette",
                                        "game state opened JOIN_GAME"}));
    // Applied twice (on arrival, then by the start-up), told to the cashier each time.
    EXPECT_EQ(casino->count("gameBalance " + panel->getName() + " 5 20.50"), 2u);
    const auto calls = casino->calls();
    auto at = [&](const std::string& line) {
        // A line that was never logged gives the length of the log, which is above every real
        // position. The comparisons below therefore fail if "place 5" or "extension 5" is missing.
        return std::find(calls.begin(), calls.end(), line) - calls.begin();
    };
    EXPECT_LT(at("place 5"), at("extension 5"));
    EXPECT_LT(at("extension 5"), at("clearJoining"));
    EXPECT_EQ(casino->count("playGame 5 " + panel->getName() + " 3"), 1u);
    EXPECT_EQ(casino->count("refreshMyGames"), 1u);
    // The REAL_MONEY argument of the opening answer decides which wallet is listened to; without
    // it the panel uses "play", as the disposal test shows.
    EXPECT_EQ(casino->count("addWallet real"), 1u);
    EXPECT_EQ(panel->getWindow(), &window);
    EXPECT_TRUE(panel->isRealMoney());
    EXPECT_EQ(panel->getGameTypeId(), GameType::ROULETTE.getRealMoneyGameTypeId());
    // Watching is no buy-in; the next answer in play is.
    EXPECT_FALSE(panel->isAlreadyBoughtIn());
    panel->handleServerMessage(success(F::DEPOSIT, {codeArg(N::CURRENT_STATE, C::DEALT)}));
    EXPECT_TRUE(panel->isAlreadyBoughtIn());
}

TEST_F(CasinoPanelTest, APanelThatCannotBePlacedStaysUnstarted) {
    // Makes placePanel throw, so the panel gets neither window nor container.
    casino->placeFails = true;
    panel->handleServerMessage(success(F::JOIN_GAME));
    // That something does not happen can only be shown by letting time pass: the loop runs for the
    // full 50 ms before the checks.
    waitFor([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_FALSE(panel->initDone());
    EXPECT_EQ(panel->getFlashPlayer(), nullptr);
}

TEST_F(CasinoPanelTest, AMissingMovieTellsThePlayerOfAnInvalidVersion) {
    // The fixture wrote this file and made its folder the working folder, so the relative path
    // removes the very movie the panel would load.
    QFile::remove("extension/test.dat");
    panel->handleServerMessage(success(F::JOIN_GAME));
    waitFor([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_FALSE(panel->initDone());
    const auto calls = hub.calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "error 00303 invalidVersion"), calls.end());
}

// Of the four commands only the first sends a request. The second acknowledges and shortens the
// queue by one, the third names a known action but has no readable amount, and the fourth is
// ignored.
TEST_F(CasinoPanelTest, MovieTextsAcknowledgeActOrAreIgnored) {
    open();
    const size_t before = hub.routed.size();
    // An action whose last word ends in "complete" is an acknowledgement, not an action.
    const size_t waiting = panel->getPendingMessages().size();
    // The two counts below subtract up to 2 from this unsigned number, so it must be at least 2.
    ASSERT_GE(waiting, 2u);
    panel->handleSocketCommand("update", "system action requestDeposit 10.999");
    panel->handleSocketCommand("update", "system action chat all complete");
    panel->handleSocketCommand("update", "system action requestDeposit nonsense");
    panel->handleSocketCommand("update", "game state whatever");
    ASSERT_EQ(hub.routed.size(), before + 1);
    EXPECT_EQ(hub.routed.back()->getFunctionName(), F::DEPOSIT);
    EXPECT_EQ(value(*hub.routed.back(), N::AMOUNT), "10.99");
    EXPECT_EQ(panel->getPendingMessages().size(), waiting - 1);
    // Still false after an acknowledgement, because the text it released is now the one waiting
    // for an answer.
    EXPECT_FALSE(panel->isLastMessageAcknowledged());
    panel->handleSocketCommand("update", "game state received complete");
    // Each acknowledgement released the next text at once.
    EXPECT_EQ(panel->getPendingMessages().size(), waiting - 2);
}

// The casino panels' console lines stay one line each, whatever the movie puts in its texts.
TEST_F(CasinoPanelTest, ConsoleLinesKeepALineBreakFromTheMovieOnTheirOwnLine) {
    open();
    const char* texts[] = {"system error Ann\nServer->Client - forged",
                           "system action Ann\nServer->Client - forged"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::ostringstream captured;
        // Standard output is diverted to a local buffer, and messages are switched on for this one
        // command only, so that the captured text holds little else.
        std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
        LogMgr::setShowMessages(true);
        panel->handleSocketCommand("update", text);
        LogMgr::setShowMessages(false);
        // Must happen before captured goes out of scope at the end of the pass, or std::cout would
        // keep writing to a destroyed buffer.
        std::cout.rdbuf(old);
        const std::string out = captured.str();
        // The doubled backslash stands for a backslash and the letter n as two characters: the
        // break must appear in this written form. The next check looks for a real line break
        // before the forged part.
        EXPECT_NE(out.find("Ann\\nServer->Client"), std::string::npos) << out;
        EXPECT_EQ(out.find("\nServer->Client"), std::string::npos) << out;
    }
}

TEST_F(CasinoPanelTest, RepeatLastSendPutsTheLastTextSentBackInFront) {
    open();
    // Link the movie so that texts go out one at a time.
    panel->onFSCommand("movie", "movie ready complete");
    // Of the two opening texts one has gone to the movie and one still waits.
    ASSERT_TRUE(waitFor([&] { return panel->getPendingMessages().size() == 1; }));
    const auto sent = panel->getMessageQueue()->drain();
    ASSERT_EQ(sent, std::vector<std::string>{"game state url help https://help.test/roulette"});
    // The repeated text must go ahead of "game state opened JOIN_GAME", which has not been sent
    // yet, so that the movie gets both in their first order.
    panel->handleSocketCommand("update", "system action repeatLastSend");
    EXPECT_EQ(panel->getPendingMessages().front(), "game state url help https://help.test/roulette");
}

TEST_F(CasinoPanelTest, RefusalsFollowTheFailureTable) {
    LanguageMgr::text("00065");  // the language file may be absent: keys then stand for texts
    struct Case {
        F function;
        std::optional<C> reason;
        std::vector<std::string> hubCalls;     // boxes over the window
        std::vector<std::string> casinoCalls;  // what the client was asked
        bool updatePlayer = false;
    };
    // Builds the line the hub logs for a box, so the table below needs to name only the text. The
    // ending "over window" holds because each panel is given the window by hand.
    auto box = [](const std::string& text) { return "message 00141 [" + text + "] <none> over window"; };
    // The same reason can act differently by function. GAME_NOT_EXIST on a join shows a box and
    // asks for disposal, on UPDATE_PLAYER it asks for disposal without a box, and on SPIN it shows
    // a box but only clears the joining state. A refused deposit without a reason shows nothing,
    // and one with INVALID_ACTION gets text 00060.
    const Case cases[] = {
        {F::JOIN_GAME, C::ALREADY_PLAYING, {}, {}, true},
        {F::JOIN_GAME, C::ALREADY_WATCHING, {}, {}, true},
        {F::JOIN_GAME,
         C::GAME_NOT_EXIST,
         {box(GameMessageUtils::formatJoinGameResponse(C::GAME_NOT_EXIST))},
         {"disposeEvent 5", "clearJoining"}},
        {F::JOIN_GAME,
         C::INVALID_ACTION,
         {box(GameMessageUtils::formatJoinGameResponse(C::INVALID_ACTION))},
         {"clearJoining"}},
        {F::DEPOSIT, std::nullopt, {}, {}},
        {F::DEPOSIT, C::AMOUNT_TOO_HIGH, {box(LanguageMgr::text("00061"))}, {}},
        {F::DEPOSIT, C::PENDING_DEPOSIT_EXISTS, {box(LanguageMgr::text("00064"))}, {}},
        {F::DEPOSIT,
         C::BANNED_MAC_ADDRESS,
         {box(StringUtils::replaceAll(LanguageMgr::text("00065"), std::string_view("%support_email%"),
                                      std::string_view("help@casino.test")))},
         {}},
        {F::DEPOSIT, C::INVALID_ACTION, {box(LanguageMgr::text("00060"))}, {}},
        {F::UPDATE_PLAYER, C::GAME_NOT_EXIST, {}, {"disposeEvent 5", "clearJoining"}},
        {F::SPIN, C::SHUTDOWN, {}, {"disposeEvent 5", "clearJoining"}},
        {F::SPIN, C::INSUFFICIENT_FUNDS, {box(LanguageMgr::text("00312"))}, {}},
        {F::SPIN, C::GAME_NOT_EXIST, {box(LanguageMgr::text("00313"))}, {"clearJoining"}},
    };
    for (const auto& c : cases) {
        // Both logs are emptied before each row, since the comparisons below take in the whole
        // log. Building a panel adds nothing to the casino log, as the game count is not logged.
        hub.clear();
        casino->clear();
        auto p = std::make_shared<TestCasinoPanel>(&hub, casino);
        // Normally placement supplies the window, but a refused panel never gets that far.
        p->setWindow(&window);
        p->handleServerMessage(failure(c.function, c.reason));
        std::vector<std::string> boxes;
        bool updated = false;
        for (const auto& line : hub.calls()) {
            // rfind with position 0 matches only at the start of the line, so this tests a prefix.
            if (line.rfind("message", 0) == 0) boxes.push_back(line);
            if (line.rfind("updatePlayer 5 3 watching", 0) == 0) updated = true;
        }
        const std::string what = std::string(getValue(c.function)) + "/" +
                                 (c.reason ? std::string(getValue(*c.reason)) : std::string("none"));
        EXPECT_EQ(boxes, c.hubCalls) << what;
        // Compares the full list, so an extra call or a changed order fails as well as a missing
        // one.
        EXPECT_EQ(casino->calls(), c.casinoCalls) << what;
        EXPECT_EQ(updated, c.updatePlayer) << what;
        // Done after the comparisons, so that calls made by the disposal do not count for this
        // row.
        p->dispose();
    }
}

// The first message failed but gives no reason; the second has no RESULT argument at all, so it is
// neither a success nor a failure. Neither may show a box or start the game.
TEST_F(CasinoPanelTest, AnAnswerWithoutReasonOrResultShowsNothing) {
    panel->handleServerMessage(failure(F::SPIN, std::nullopt));
    panel->handleServerMessage(serverMessage(MessageTypeEnum::RESPONSE, F::SPIN));
    EXPECT_TRUE(hub.calls().empty());
    EXPECT_FALSE(panel->initDone());
}

// The panel starts on server 3. A move notice from server 8 is not its own and is ignored. A
// success from 8 with no move under way changes the server id to 8 but queues no text. Only then
// does a notice from 8 count, and the success from 9 ends that move, so both texts are queued.
TEST_F(CasinoPanelTest, MovesFollowOnlyTheirOwnServer) {
    open();
    const size_t queued = panel->getPendingMessages().size();
    panel->handleServerMessage(serverMessage(MessageTypeEnum::NOTIFY, F::MOVE_GAME_NOTIFY, {}, 8));
    EXPECT_FALSE(panel->isMoving());
    panel->handleServerMessage(serverMessage(MessageTypeEnum::NOTIFY, F::MOVE_GAME_SUCCESS, {}, 8));
    EXPECT_EQ(panel->getServerId(), 8);
    EXPECT_EQ(panel->getPendingMessages().size(), queued);
    panel->handleServerMessage(serverMessage(MessageTypeEnum::NOTIFY, F::MOVE_GAME_NOTIFY, {}, 8));
    panel->handleServerMessage(serverMessage(MessageTypeEnum::NOTIFY, F::MOVE_GAME_SUCCESS, {}, 9));
    auto pending = panel->getPendingMessages();
    ASSERT_GE(pending.size(), 2u);
    EXPECT_EQ(pending[pending.size() - 2], "game state movingServers");
    EXPECT_EQ(pending.back(), "game state movedServers");
    panel->close();
    // Later requests must go to the new server, so the leave carries 9 and not 3 or 8.
    EXPECT_EQ(hub.routed.back()->getServerId(), 9);
}

TEST_F(CasinoPanelTest, AfterAConfirmedLeaveNothingChanges) {
    open();
    // This answer carries no RESULT argument, yet it is enough to end the game.
    panel->handleServerMessage(serverMessage(MessageTypeEnum::RESPONSE, F::LEAVE_GAME));
    EXPECT_EQ(casino->count("leaveGame 5"), 1u);
    // Taken after the leave, so the checks below measure only what the three later inputs cause.
    const auto pending = panel->getPendingMessages();
    const size_t routed = hub.routed.size();
    panel->walletUpdated("99.00");
    panel->handleServerMessage(serverMessage(MessageTypeEnum::REQUEST, F::CONNECTION_CHECK));
    panel->handleSocketCommand("update", "system action requestDeposit 5");
    EXPECT_EQ(panel->getPendingMessages(), pending);
    EXPECT_EQ(hub.routed.size(), routed);
}

TEST_F(CasinoPanelTest, AShutdownBoxLeavesOnlyAStartedGame) {
    NotificationResponseListenerData answer;
    answer.setCallBack("shutdown");
    // Without a started game the button does nothing, and the press is not remembered for later.
    panel->buttonPressed(answer);
    EXPECT_EQ(casino->count("leaveGame 5"), 0u);
    open();
    panel->handleServerMessage(
        serverMessage(MessageTypeEnum::NOTIFY, F::GAME_INSTANCE_SHUTDOWN, {codeArg(N::REASON, C::SHUTDOWN)}));
    const auto calls = hub.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().rfind("message 00309", 0), 0u);
    panel->buttonPressed(answer);
    // A second press on the same box must not leave the game again.
    panel->buttonPressed(answer);
    EXPECT_EQ(casino->count("leaveGame 5"), 1u);
    EXPECT_TRUE(panel->isGameShutdown());
}

// The first dispose() sends one LEAVE_GAME request, tells the client once and takes the game off
// the count. A second count would bring openGames to -1.
TEST_F(CasinoPanelTest, DisposingTwiceLeavesOnceAndCountsTheGameOnce) {
    open();
    const size_t routed = hub.routed.size();
    panel->dispose();
    panel->dispose();
    EXPECT_EQ(hub.routed.size(), routed + 1);
    EXPECT_EQ(hub.routed.back()->getFunctionName(), F::LEAVE_GAME);
    EXPECT_EQ(casino->count("leaveGame 5"), 1u);
    EXPECT_EQ(casino->openGames, 0);
    EXPECT_GE(casino->count("removeWallet play"), 1u);
}

// With the link gone no request is sent, but the client is still told of the leave and the open
// game is still taken off the count.
TEST_F(CasinoPanelTest, ABrokenLinkBeforeTheMovieLeavesWithoutARequest) {
    panel->onSocketBroken();
    EXPECT_TRUE(hub.routed.empty());
    EXPECT_EQ(casino->count("leaveGame 5"), 1u);
    EXPECT_EQ(casino->openGames, 0);
}

TEST_F(CasinoPanelTest, TheWalletReachesTheMovieUntilTheGameEnds) {
    open();
    panel->walletUpdated("12.50");
    EXPECT_EQ(panel->getPendingMessages().back(), "game state stateWalletBalance 12.50");
}

TEST_F(CasinoPanelTest, ALaggingMovieIsEmptiedAndAsksTheServerForNothing) {
    open();
    // One more than the limit, on top of the texts already queued by open(), so the limit is
    // crossed for certain.
    for (size_t i = 0; i < FlashPanel::MAX_PENDING_MESSAGES + 1; ++i) panel->walletUpdated(std::to_string(i));
    const auto calls = hub.calls();
    // This is the line the hub logs when a panel asks for the player's state again, as it does
    // after a join refused with ALREADY_PLAYING.
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "updatePlayer 5 3 watching"), calls.end());
    EXPECT_LT(panel->getPendingMessages().size(), 10u);
}

// An event that names a panel concerns that panel only, while an event without one disposes this
// panel too. Both are followed by a run of the event loop, so that a disposal done from there
// would be seen.
TEST_F(CasinoPanelTest, ADisposeEventForAnotherPanelLeavesThisOneAlone) {
    open();
    auto other = std::make_shared<TestCasinoPanel>(&hub, casino);
    panel->handleEvent(ClientEvent(ClientEventType::FLASHPANEL_DISPOSE, std::shared_ptr<FlashPanel>(other)));
    waitFor([] { return false; }, std::chrono::milliseconds(20));
    EXPECT_FALSE(panel->isDisposed());
    panel->handleEvent(ClientEvent(ClientEventType::FLASHPANEL_DISPOSE));
    EXPECT_TRUE(waitFor([&] { return panel->isDisposed(); }));
    // TearDown knows only the fixture's own panel, so this one is disposed here.
    other->dispose();
}

}  // namespace
