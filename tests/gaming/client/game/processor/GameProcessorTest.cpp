/*
 * Tests how game messages are turned into requests, table joins, lobby updates and message boxes.
 * Server answers are fed in by the tests, and the effects are read back from the hub's requests,
 * the lobby's recorded calls, the processor's recorded joins and the boxes on screen. A creation
 * runs as a chain: a request for a server id, then CREATE_GAME under id 0, then an answer that
 * joins the table or, for a tournament, shows a box. The hub and the managers built on it last for
 * the whole suite, while processor and lobby are new for each test. What a test leaves in the hub
 * must therefore be drained or reset.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameProcessorTestSupport.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameMessageUtils.h"
#include "gaming/client/game/GameStakesMgr.h"
#include "gaming/client/game/PokerGameData.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/reservation/SeatReservationMgr.h"
#include "gaming/client/lobby/reservation/SeatReservedWindow.h"
#include "gaming/client/lobby/waitinglist/WaitingListMgr.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/WindowMgr.h"

using namespace gameproc_test;
using namespace std::chrono_literals;

namespace {

// Looks the expected wording up at run time, so the box checks follow the installed language file
// instead of fixing its text here.
std::string text(const char* key) {
    return LanguageMgr::text(key);
}

// A game window with a table in play.
class BusyWindow : public box_test::ShellWindow {
public:
    // The window holds no panel; the fixed count below is enough to make it look occupied. The
    // tournament test makes it the active window to stand for a table the player is busy with.
    BusyWindow() : ShellWindow(5, "game") {}
    int getGameContainerInUseCount() override { return 1; }
};

// State is split by lifetime: the static hub serves every test in the suite, while the other
// members belong to the fixture object, which gtest builds anew for each test. Counts and limits
// changed on the hub therefore carry over unless they are put back.
class GameProcessorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The texts and game tables come from the installed language file.
        [[maybe_unused]] int rc = chdir(GC_INSTALL_DIR);
        // One hub for the program: the reservation and waiting-list workers keep it.
        static const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("gc_gameproc_" + std::to_string(::getpid()));
        // The suite can be set up more than once in one process, for example with --gtest_repeat.
        // The first hub is then kept, because the managers were initialised with it.
        if (hub) return;
        std::filesystem::create_directories(dir);
        // std::atexit takes a plain function pointer, so the lambda may not capture; it can still
        // use dir because dir is static. Since dir was built before this registration, the handler
        // runs before dir is destroyed. The error_code overload keeps a failed removal from
        // throwing during exit.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        });
        hub = new Hub(dir);
        // The request tests compare this number with the session id of what was sent, which shows
        // that the processor takes it from the hub.
        hub->setSessionID(31337);
        // Must come before any test asks for stakes, since the creation tests read valid stakes
        // from this manager rather than writing them out.
        GameStakesMgr::init(hub);
        SeatReservationMgr::init(hub);
        WaitingListMgr::init(hub);
    }

    void SetUp() override {
        // The empty body works because pendingRequest() takes the request it finds, so the loop
        // ends when none is left. Without it, a request left by an earlier test would be the first
        // one nextRequest() returns here.
        while (hub->pendingRequest()) {
        }
        // Restores the limit on the shared hub, which one test lowers to 0 to make the player's
        // tables count as full.
        hub->setMaxOpenGames(8);
        WindowMgr::init(nullptr, 768, 1024, 1, 0);
        lobbyWindow = std::make_shared<box_test::ShellWindow>(0, "lobby");
        WindowMgr::getInstance()->addWindow(lobbyWindow);
        processor = std::make_shared<TestProcessor>(hub);
        processor->setLobbyActions(lobby);
        // The processor gets its lobby before it becomes the global instance, so code that looks
        // it up finds it ready for use.
        GameProcessor::setInstance(processor);
    }

    // Open boxes are taken first so that none reaches the next test. The global instance is
    // cleared before shutdown(), so a lookup cannot hand out a processor that is stopping.
    void TearDown() override {
        takeBoxes();
        GameProcessor::setInstance(nullptr);
        processor->shutdown();
        WindowMgr::init(nullptr, 768, 1024, 1, 0);
    }

    // Handles the message on the calling thread, so the effects can be checked on the next line.
    // processGameMessage() hands it to the worker instead, and tests that use it have to wait.
    void route(const std::shared_ptr<Message>& m) { processor->routeGameMessage(m); }

    // A ring game asked for, its server found and its creation sent; returns the creation.
    std::shared_ptr<Message> createRingGameUpToCreation(const std::string& password = "pw") {
        // The stakes come from the installed tables, so a test takes the first entry that is valid
        // there instead of assuming a certain text.
        auto stakes = GameStakesMgr::getInstance()->getPrivateCashGameStakes(false, false, true);
        EXPECT_TRUE(stakes && !stakes->empty());
        // The blanks around the stake and the player count "six" are deliberate: the stake must
        // still be recognised, and a count that is no number falls back to 10 players.
        processor->createPokerGame(&GameType::TEXAS_HOLDEM, std::string("1"), std::string("My table"),
                                   "  " + stakes->front() + " ", std::string("six"), false, password);
        auto serverId = hub->nextRequest();
        EXPECT_TRUE(serverId);
        // A fatal gtest assertion needs a function returning void, so the helper records the
        // failure and returns null; the caller's ASSERT_TRUE then stops the test.
        if (!serverId) return nullptr;
        // The answer repeats the id of the request. That id is the key under which the processor
        // keeps the settings of the creation, so a different one would not find them.
        processor->processGameAdminResponse(MessageBuilder(F::GET_SERVER_ID, 0, 0, serverId->getId())
                                                .code(N::RESULT, C::SUCCESS)
                                                .data(N::SERVER_ID, "44"));
        return hub->nextRequest();
    }

    static inline Hub* hub = nullptr;
    std::shared_ptr<RecordingLobby> lobby = std::make_shared<RecordingLobby>();
    std::shared_ptr<TestProcessor> processor;
    std::shared_ptr<box_test::ShellWindow> lobbyWindow;
};

// ---------------------------------------------------------------------------------------------
// Routing

TEST_F(GameProcessorTest, AnOpenTableTakesEveryMessageOfItsInstance) {
    // The panel is registered under instance 900, and that number alone makes it the receiver of
    // the messages below.
    auto panel = std::make_shared<RecordingPanel>(900);
    WindowMgr::getInstance()->addUnassignedFlashPanel(900, panel, 0, 0);
    processor->setQuickStartActive(true);
    processor->setRandomGamesList(std::vector<RandomGameData>{{7, 900, 2}});

    // With no table open, messages like these have effects elsewhere: a tournament start joins a
    // table and a reservation may become an offer. Here the panel has to take them before any of
    // that happens.
    std::vector<std::shared_ptr<Message>> sent = {
        MessageBuilder(F::TOURNAMENT_START, 900).data(N::GAME_TYPE_ID, "2").data(N::GAME_NAME, "Cup"),
        MessageBuilder(F::RESERVE, 900).code(N::RESULT, C::SUCCESS).data(N::SEAT, "1"),
        MessageBuilder(F::CREATE_GAME, 900).code(N::RESULT, C::SUCCESS),
        MessageBuilder(F::LEAVE_GAME, 900, 99)};  // another server id: only the instance counts
    for (const auto& m : sent) route(m);

    // The vectors hold shared pointers, so this compares identity and order: the panel must get
    // the very messages that were routed, not copies.
    EXPECT_EQ(panel->messages(), sent);
    EXPECT_TRUE(processor->joins().empty());
    EXPECT_TRUE(lobby->calls().empty());
    // The quick start's seat was answered at the table: the quick start is over.
    EXPECT_FALSE(processor->isQuickStartActive());
    EXPECT_TRUE(takeBoxes().empty());
    panel->dispose();
}

TEST_F(GameProcessorTest, AMessageNoOneTakesIsOnlyLogged) {
    // The log line reaches standard output just while this switch is on, so it is set before the
    // capture starts. It is global and is switched off again afterwards.
    LogMgr::setShowMessages(true);
    testing::internal::CaptureStdout();
    route(MessageBuilder(F::LEAVE_GAME, 12345));
    route(MessageBuilder(F::CHAT, 12345));
    const std::string out = testing::internal::GetCapturedStdout();
    LogMgr::setShowMessages(false);

    EXPECT_NE(out.find("No Window Object for message from Instance Id 12345"), std::string::npos) << out;
    EXPECT_TRUE(lobby->calls().empty());
    EXPECT_FALSE(hub->pendingRequest());
    EXPECT_TRUE(takeBoxes().empty());
}

// The worker handles messages one at a time in arrival order, and one that fails does not stop it.
TEST_F(GameProcessorTest, TheWorkerKeepsArrivalOrderAndSurvivesAMalformedMessage) {
    std::vector<std::string> expected;
    // Each waiting-list removal leaves two lobby calls, so 20 messages give 40 entries. The number
    // in the first call of each pair shows the order in which they were handled.
    for (int i = 1; i <= 20; ++i) {
        // Slipped in before the tenth message, with "two" where a numeric game type belongs. It
        // adds nothing to the expected list, so a worker that stopped here would leave just the 18
        // calls of messages 1 to 9.
        if (i == 10)
            processor->processGameMessage(
                MessageBuilder(F::UPDATE_PLAYER, 555).data(N::GAME_NAME, "Bad").data(N::GAME_TYPE_ID, "two"));
        processor->processGameMessage(MessageBuilder(F::REMOVE_FROM_WAITLIST, i));
        expected.push_back("leaveWaitingList " + std::to_string(i));
        expected.push_back("refreshMyGames");
    }
    // The worker runs on its own, so the test waits for the number of calls first; the comparison
    // that follows then checks order and content.
    ASSERT_TRUE(processUntil([&] { return lobby->calls().size() >= expected.size(); }));
    EXPECT_EQ(lobby->calls(), expected);
}

// ---------------------------------------------------------------------------------------------
// Creating a ring game: server id, creation, answer

TEST_F(GameProcessorTest, ARingGameIsCreatedInTwoStepsAndJoinedOnTheAnswer) {
    auto stakes = GameStakesMgr::getInstance()->getPrivateCashGameStakes(false, false, true);
    ASSERT_TRUE(stakes && !stakes->empty());
    // Play money is asked for, so the type sent is 1, although the lobby call and the join further
    // down name this game by its type 2.
    processor->createPokerGame(&GameType::TEXAS_HOLDEM, std::string("1"), std::string("My table"),
                               "  " + stakes->front() + " ", std::string("six"), false, std::string("pw"));
    auto serverId = hub->nextRequest();
    ASSERT_TRUE(serverId);
    EXPECT_EQ(serverId->getType(), MessageTypeEnum::REQUEST);
    EXPECT_EQ(serverId->getService(), ServiceEnum::GAMEADMIN);
    EXPECT_EQ(serverId->getFunctionName(), F::GET_SERVER_ID);
    EXPECT_EQ(serverId->getSessionId(), 31337);
    EXPECT_EQ(arguments(*serverId), std::vector<std::string>{"GAME_TYPE_ID DATA 1"});  // play money
    // From here until the server id arrives, the settings wait under the id of this request.
    ASSERT_TRUE(processor->getCreationRecord(serverId->getId()));

    processor->processGameAdminResponse(MessageBuilder(F::GET_SERVER_ID, 0, 0, serverId->getId())
                                            .code(N::RESULT, C::SUCCESS)
                                            .data(N::SERVER_ID, "44"));
    auto create = hub->nextRequest();
    ASSERT_TRUE(create);
    EXPECT_EQ(create->getFunctionName(), F::CREATE_GAME);
    EXPECT_EQ(create->getService(), ServiceEnum::GAME);
    // The creation does not continue the numbering of the requests: it travels under id 0, and its
    // answer comes back under 0 too.
    EXPECT_EQ(create->getId(), 0);
    EXPECT_EQ(create->getServerId(), 44);
    EXPECT_EQ(create->getInstanceId(), 0);
    EXPECT_EQ(create->getSessionId(), 31337);
    auto args = arguments(*create);
    // Guards the fixed positions read below; a shorter list would otherwise be indexed past its
    // end.
    ASSERT_GE(args.size(), 6u);
    EXPECT_EQ(args[0], "GAME_TYPE_ID DATA 1");
    EXPECT_EQ(args[1], "GAME_NAME DATA My table");
    EXPECT_EQ(args[2], "MAX_PLAYERS DATA 10");  // "six" is no number
    // rfind with position 0 matches only at the start, so this is a prefix test. The value is left
    // open because it depends on the first stake in the installed table.
    EXPECT_EQ(args[3].rfind("GAME_LIMIT_TYPE DATA ", 0), 0u);
    EXPECT_EQ(args[4], "PRIVATE TRUE");
    EXPECT_EQ(args[5], "PASSWORD DATA pw");
    EXPECT_EQ(args.back(), "LIST_TYPE DATA Custom");
    EXPECT_TRUE(std::any_of(args.begin(), args.end(),
                            [](const std::string& a) { return a.rfind("MINBET DATA ", 0) == 0; }));
    EXPECT_EQ(lobby->calls(), std::vector<std::string>{"finishedDownloading 2"});
    // The record moves: once the server id is known it leaves the request's id and waits under 0,
    // where the answer to CREATE_GAME will look for it.
    EXPECT_FALSE(processor->getCreationRecord(serverId->getId()));
    ASSERT_TRUE(processor->getCreationRecord(0));

    auto answer = MessageBuilder(F::CREATE_GAME, 555, 44, 0).code(N::RESULT, C::SUCCESS).build();
    route(answer);
    route(answer);  // the record is gone: a second answer does nothing
    // Instance 555 and server 44 are those of the answer, while the password comes from the
    // record. One entry for two answers shows that the record is used up by the first.
    EXPECT_EQ(processor->joins(), std::vector<std::string>{"join 555 44 2 1 pw"});
    EXPECT_FALSE(processor->getCreationRecord(0));
    EXPECT_TRUE(takeBoxes().empty());
}

// Creations all travel under id 0: a second one sent before the first is answered must not take
// the first one's place, or the first table would be joined with the second one's password.
TEST_F(GameProcessorTest, CreationsSentTogetherAreEachJoinedWithTheirOwnSettings) {
    // Both creations are sent before either is answered, so two records wait under id 0 at the
    // same time.
    ASSERT_TRUE(createRingGameUpToCreation("first"));
    ASSERT_TRUE(createRingGameUpToCreation("second"));
    route(MessageBuilder(F::CREATE_GAME, 601, 44, 0).code(N::RESULT, C::SUCCESS));
    route(MessageBuilder(F::CREATE_GAME, 602, 44, 0).code(N::RESULT, C::SUCCESS));
    // Records are handed out in the order of sending: 601 takes "first" and 602 takes "second".
    // This third answer finds none left and must join nothing.
    route(MessageBuilder(F::CREATE_GAME, 603, 44, 0).code(N::RESULT, C::SUCCESS));
    EXPECT_EQ(processor->joins(),
              (std::vector<std::string>{"join 601 44 2 1 first", "join 602 44 2 1 second"}));
}

TEST_F(GameProcessorTest, ARefusedCreationTellsThePlayerOnlyWhenAReasonCame) {
    // The number of boxes follows from whether the answer carries a reason; the record goes in
    // both cases.
    struct Case {
        bool reason;
        size_t boxes;
    } cases[] = {{true, 1}, {false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        ASSERT_TRUE(createRingGameUpToCreation());
        // Kept as a named builder because the reason is added for one of the two cases only.
        MessageBuilder answer(F::CREATE_GAME, 555, 44, 0);
        answer.code(N::RESULT, C::FAILED);
        if (c.reason) answer.reason(C::GAME_ALREADY_EXISTS, std::string("My table"));
        route(answer);
        auto boxes = takeBoxes();
        ASSERT_EQ(boxes.size(), c.boxes);
        if (c.reason) {
            EXPECT_EQ(boxes[0].title, text("00141"));
            // The expected text is built by the formatter from the same reason and name, so the
            // check is that both reach the box, not how the sentence is worded.
            EXPECT_EQ(boxes[0].message, GameMessageUtils::formatCreateGameResponse(
                                            C::GAME_ALREADY_EXISTS, std::string_view("My table")));
        }
        EXPECT_TRUE(processor->joins().empty());
        // A refusal uses the record up as well; one left behind would be taken by the answer to
        // the next creation.
        EXPECT_FALSE(processor->getCreationRecord(0));
    }
}

TEST_F(GameProcessorTest, AFailedOrUnknownServerIdAnswerShowsABoxAndSendsNothing) {
    processor->createPokerGame(
        &GameType::TEXAS_HOLDEM, std::nullopt, std::string("T"),
        GameStakesMgr::getInstance()->getPrivateCashGameStakes(false, false, true)->front(), std::string("6"),
        false, std::nullopt);
    auto request = hub->nextRequest();
    ASSERT_TRUE(request);
    // Kept for the whole table of cases: none of the three answers may use up the record, so all
    // of them are tried against the same creation.
    const int32_t id = request->getId();

    // The three answers differ in what they say. One without a result is passed over silently even
    // though it carries a server id, a failed one shows text 00118, and a success under an id that
    // nobody asked for shows 00303.
    struct Case {
        const char* what;
        std::shared_ptr<Message> answer;
        std::optional<std::string> message;  // none: no box
    } cases[] = {
        {"no result", MessageBuilder(F::GET_SERVER_ID, 0, 0, id).data(N::SERVER_ID, "4"), std::nullopt},
        {"failed", MessageBuilder(F::GET_SERVER_ID, 0, 0, id).code(N::RESULT, C::FAILED), text("00118")},
        {"unknown id", MessageBuilder(F::GET_SERVER_ID, 0, 0, id + 100).code(N::RESULT, C::SUCCESS),
         text("00303")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        processor->processGameAdminResponse(c.answer);
        auto boxes = takeBoxes();
        ASSERT_EQ(boxes.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(boxes[0].title, text("00141"));
            EXPECT_EQ(boxes[0].message, *c.message);
        }
        EXPECT_FALSE(hub->pendingRequest());
        EXPECT_TRUE(processor->getCreationRecord(id));  // the creation can still go on
    }

    // No record at all under the id: the box, and nothing sent.
    processor->sendCreateGameToServer(id + 100, 4);
    auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, text("00118"));
    EXPECT_FALSE(hub->pendingRequest());
}

TEST_F(GameProcessorTest, WhileTheGamesResourcesDownloadTheCreationWaits) {
    // With this flag set the test processor reports a download under way and keeps the follow-up
    // task in heldTask, so the test decides when the download ends.
    processor->downloading = true;
    processor->createPokerGame(
        &GameType::TEXAS_HOLDEM, std::nullopt, std::string("T"),
        GameStakesMgr::getInstance()->getPrivateCashGameStakes(false, false, true)->front(), std::string("6"),
        false, std::nullopt);
    auto request = hub->nextRequest();
    ASSERT_TRUE(request);
    processor->processGameAdminResponse(MessageBuilder(F::GET_SERVER_ID, 0, 0, request->getId())
                                            .code(N::RESULT, C::SUCCESS)
                                            .data(N::SERVER_ID, "9"));
    EXPECT_EQ(lobby->calls(), std::vector<std::string>{"startDownloading 2"});
    // The server id has arrived, but CREATE_GAME must not go out before the resources are there.
    EXPECT_FALSE(hub->pendingRequest());

    ASSERT_TRUE(processor->heldTask);
    EXPECT_EQ(processor->heldTask->getName(), "GameProcessor joinGame");
    // Running the held task stands for the end of the download. The creation then goes out with
    // server id 9, so the id from the earlier answer was kept across the wait.
    processor->heldTask->run();
    EXPECT_EQ(lobby->calls(), (std::vector<std::string>{"startDownloading 2", "finishedDownloading 2"}));
    auto create = hub->nextRequest();
    ASSERT_TRUE(create);
    EXPECT_EQ(create->getFunctionName(), F::CREATE_GAME);
    EXPECT_EQ(create->getServerId(), 9);
}

// ---------------------------------------------------------------------------------------------
// Creating a tournament

TEST_F(GameProcessorTest, ATournamentIsCreatedWithItsTablesAndScheduleAndIsNotJoined) {
    auto stakes = GameStakesMgr::getInstance()->getPrivateTournamentStakes(true);
    ASSERT_TRUE(stakes && !stakes->empty());
    // Two rules show in the cases. A table seats at most 10, so 30 players give 10 per table and 6
    // players give 6. Only a positive delay makes a schedule: 15 minutes brings a start time and
    // required registration, while 0 and -5 both count as no delay.
    struct Case {
        int32_t maxPlayers;
        int32_t delayMinutes;
        const char* perTable;
        const char* level;
        bool scheduled;
    } cases[] = {{10, 0, "10", "2", false}, {30, 15, "10", "1", true}, {6, -5, "6", "2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxPlayers);
        // The third argument is "ignored" on purpose: the description sent further down is the
        // name "Cup" again.
        processor->createTournament(&GameType::TEXAS_HOLDEM_MTT, std::string("Cup"), std::string("ignored"),
                                    stakes->front(), 3, c.maxPlayers, c.delayMinutes, true, std::nullopt);
        auto serverId = hub->nextRequest();
        ASSERT_TRUE(serverId);
        EXPECT_EQ(arguments(*serverId), std::vector<std::string>{"GAME_TYPE_ID DATA 23"});  // real money
        processor->processGameAdminResponse(MessageBuilder(F::GET_SERVER_ID, 0, 0, serverId->getId())
                                                .code(N::RESULT, C::SUCCESS)
                                                .data(N::SERVER_ID, "5"));
        auto create = hub->nextRequest();
        ASSERT_TRUE(create);
        auto args = arguments(*create);
        auto has = [&](const std::string& a) { return std::find(args.begin(), args.end(), a) != args.end(); };
        // Used where the value cannot be written down beforehand, such as a start time that
        // depends on the clock, or where the argument must be absent altogether.
        auto startsWith = [&](const std::string& prefix) {
            return std::any_of(args.begin(), args.end(),
                               [&](const std::string& a) { return a.rfind(prefix, 0) == 0; });
        };
        EXPECT_EQ(args.front(), "GAME_TYPE_ID DATA 23");
        EXPECT_TRUE(has("GAME_NAME DATA Cup"));
        EXPECT_TRUE(has("DESCRIPTION DATA Cup"));
        EXPECT_TRUE(has("MIN_PLAYERS DATA 2"));
        EXPECT_TRUE(has("MAX_PLAYERS DATA " + std::to_string(c.maxPlayers)));
        EXPECT_TRUE(has(std::string("MAX_PLAYERS_PER_TABLE DATA ") + c.perTable));
        EXPECT_TRUE(has("TOURNAMENT_PAYOUT_ID DATA 3"));
        EXPECT_TRUE(has("SCHEDULE_TYPE DATA 0"));
        EXPECT_TRUE(has("TABLE_GAME_TYPE_ID DATA 23"));
        // Comparing with the flag checks both directions: the argument has to be there when the
        // tournament is scheduled and missing when it is not. The next line does the same for the
        // opposite value.
        EXPECT_EQ(has("REGISTRATION_REQUIRED TRUE"), c.scheduled);
        EXPECT_EQ(has("REGISTRATION_REQUIRED FALSE"), !c.scheduled);
        EXPECT_EQ(startsWith("START_TIME DATA "), c.scheduled);
        EXPECT_FALSE(startsWith("PASSWORD"));
        EXPECT_EQ(args.back(), std::string("TOURNAMENT_LEVEL_ID DATA ") + c.level);

        route(MessageBuilder(F::CREATE_GAME, 800, 5, 0).code(N::RESULT, C::SUCCESS));
        auto boxes = takeBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, text("00119"));
        // The raw text holds placeholders. Both are filled in here, the line break and the name,
        // so the box must show the finished sentence.
        std::string expected = StringUtils::replaceAll(
            text("00120"), std::string_view(LanguageConstants::PARAM_NEW_LINE), std::string_view("\n"));
        expected = StringUtils::replaceAll(expected, std::string_view(LanguageConstants::PARAM_GAME_NAME),
                                           std::string_view("Cup"));
        EXPECT_EQ(boxes[0].message, expected);
        // Unlike a ring game, a successful creation ends with the box; no table is opened for the
        // player.
        EXPECT_TRUE(processor->joins().empty());
    }
}

TEST_F(GameProcessorTest, ACreationOfTheWrongKindOfGameSendsNothing) {
    // Both stakes are valid for their own kind of game, so what is refused below is the game type
    // and not the stake.
    const auto ring = GameStakesMgr::getInstance()->getPrivateCashGameStakes(false, false, true)->front();
    const auto tournament = GameStakesMgr::getInstance()->getPrivateTournamentStakes(false)->front();
    processor->createPokerGame(&GameType::TEXAS_HOLDEM_MTT, std::nullopt, std::string("T"), ring,
                               std::string("6"), false, std::nullopt);
    processor->createTournament(&GameType::TEXAS_HOLDEM, std::string("Cup"), std::nullopt, tournament, 1, 10,
                                0, false, std::nullopt);
    processor->createPokerGame(nullptr, std::nullopt, std::string("T"), ring, std::string("6"), false,
                               std::nullopt);
    EXPECT_FALSE(hub->pendingRequest());
    // The first request of a new processor gets id 1. A counter still at 0 shows that the three
    // calls were turned away before an id was taken.
    EXPECT_EQ(processor->getMessageID(), 0);
}

// ---------------------------------------------------------------------------------------------
// Creating casino tables and backgammon matches

TEST_F(GameProcessorTest, CasinoTablesAndBackgammonAreCreatedWithTheirSettingsAndJoined) {
    // valueOf takes the digits and the number of decimals: 100 with 2 is 1.00, 10000 with 2 is
    // 100.00 and 10 with 2 is 0.10. The two decimals matter, since the arguments are compared as
    // text.
    const Decimal one = Decimal::valueOf(100, 2), hundred = Decimal::valueOf(10000, 2),
                  chip = Decimal::valueOf(10, 2);
    // typeId is the type sent to the server, and it depends on the kind of money, while join names
    // the type used for the table. Caribbean stud for play money asks for 14 but joins as 17;
    // backgammon asks for 33 or 32 and joins as 33 both times. The lambdas capture the amounts
    // above by reference, which holds because the cases are run within this function.
    struct Case {
        const char* what;
        std::function<void()> create;
        const char* typeId;
        std::vector<std::string> args;
        const char* join;
        std::vector<std::string> lobbyCalls;
    } cases[] = {
        {"blackjack",
         [&] { processor->createBlackjackGame(nullptr, one, hundred, chip, true); },
         "31",
         {"GAME_TYPE_ID DATA 31", "MINBET DATA 1.00", "MAXBET DATA 100.00", "MIN_CHIP_VALUE DATA 0.10"},
         "join 900 7 31 null null",
         {"finishedDownloading 31"}},
        {"caribbean stud without a chip value",
         [&] { processor->createCaribbeanStudGame(one, hundred, std::nullopt, false); },
         "14",
         {"GAME_TYPE_ID DATA 14", "MINBET DATA 1.00", "MAXBET DATA 100.00"},
         "join 900 7 17 null null",
         {"finishedDownloading 17"}},
        {"roulette",
         [&] { processor->createRouletteGame(one, std::nullopt, chip, true); },
         "80",
         {"GAME_TYPE_ID DATA 80", "MINBET DATA 1.00", "MIN_CHIP_VALUE DATA 0.10"},
         "join 900 7 80 null null",
         {"finishedDownloading 80"}},
        {"video poker",
         [&] { processor->createVideoPokerGame(&GameType::JACKS_OR_BETTER, 5, true); },
         "26",
         {"GAME_TYPE_ID DATA 26", "NUMBER_HANDS DATA 5"},
         "join 900 7 26 null null",
         {"finishedDownloading 26"}},
        {"backgammon",
         [&] {
             // With a limit on stake and length, both appear as arguments of their own. The
             // expected rules mix TRUE and FALSE, so a flag that ends up in the wrong place is
             // likely to show.
             processor->createBackgammonGame(&GameType::BACKGAMMON, one, hundred, 7, true, true, false, true,
                                             false, true, std::string("pw"));
         },
         "33",
         {"GAME_TYPE_ID DATA 33", "PRIVATE TRUE", "PASSWORD DATA pw", "MIN_STAKE DATA 1.00",
          "MAX_STAKE DATA 100.00", "MAX_LENGTH DATA 7", "DOUBLING_ALLOWED TRUE", "CRAWFORD_RULE_ENABLED TRUE",
          "JACOBY_RULE_ENABLED FALSE", "BEAVER_ALLOWED FALSE", "AUTOMATIC_DOUBLES_ENABLED TRUE",
          "LIST_TYPE DATA Backgammon"},
         "join 900 7 33 0 pw",
         {"finishedDownloading 33", "setBackgammonDownloading false",
          "showHideGrid null system action showgrid othergames,backgammon"}},
        {"backgammon unlimited, open to all",
         [&] {
             // No highest stake, length 0 and no password: each of these leaves its argument out
             // instead of sending an empty or zero value. The rule flags are sent even when they
             // are FALSE, and PRIVATE stays TRUE without a password.
             processor->createBackgammonGame(&GameType::BACKGAMMON, one, std::nullopt, 0, false, false, false,
                                             false, false, false, std::nullopt);
         },
         "32",
         {"GAME_TYPE_ID DATA 32", "PRIVATE TRUE", "MIN_STAKE DATA 1.00", "DOUBLING_ALLOWED FALSE",
          "CRAWFORD_RULE_ENABLED FALSE", "JACOBY_RULE_ENABLED FALSE", "BEAVER_ALLOWED FALSE",
          "AUTOMATIC_DOUBLES_ENABLED FALSE", "LIST_TYPE DATA Backgammon"},
         "join 900 7 33 0 null",
         {"finishedDownloading 33", "setBackgammonDownloading false",
          "showHideGrid null system action showgrid othergames,backgammon"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lobby collects calls over the whole test, so they are cleared for each case. The
        // joins are not, which is why the last one is read below.
        lobby->clear();
        c.create();
        auto serverId = hub->nextRequest();
        ASSERT_TRUE(serverId);
        EXPECT_EQ(arguments(*serverId),
                  std::vector<std::string>{std::string("GAME_TYPE_ID DATA ") + c.typeId});
        processor->processGameAdminResponse(MessageBuilder(F::GET_SERVER_ID, 0, 0, serverId->getId())
                                                .code(N::RESULT, C::SUCCESS)
                                                .data(N::SERVER_ID, "7"));
        auto create = hub->nextRequest();
        ASSERT_TRUE(create);
        EXPECT_EQ(create->getFunctionName(), F::CREATE_GAME);
        // The whole list is compared, so an additional argument or a changed order fails as well
        // as a missing one.
        EXPECT_EQ(arguments(*create), c.args);
        EXPECT_EQ(lobby->calls(), c.lobbyCalls);
        route(MessageBuilder(F::CREATE_GAME, 900, 7, 0).code(N::RESULT, C::SUCCESS));
        // Stops the test before back() is called on an empty list.
        ASSERT_FALSE(processor->joins().empty());
        EXPECT_EQ(processor->joins().back(), c.join);
    }

    // Only backgammon is created as backgammon.
    processor->createBackgammonGame(&GameType::BLACKJACK, one, hundred, 7, true, true, true, true, true, true,
                                    std::nullopt);
    // A blackjack type given to the backgammon creation must be dropped before the server id is
    // asked for.
    EXPECT_FALSE(hub->pendingRequest());
}

TEST_F(GameProcessorTest, ABackgammonCreationHidesTheGridWhileItsResourcesDownload) {
    // Holds the download open, so the lobby is seen in the state between the server id and the
    // creation.
    processor->downloading = true;
    processor->createBackgammonGame(&GameType::BACKGAMMON, Decimal::valueOf(1), std::nullopt, 0, false, false,
                                    false, false, false, false, std::nullopt);
    auto serverId = hub->nextRequest();
    ASSERT_TRUE(serverId);
    processor->processGameAdminResponse(MessageBuilder(F::GET_SERVER_ID, 0, 0, serverId->getId())
                                            .code(N::RESULT, C::SUCCESS)
                                            .data(N::SERVER_ID, "7"));
    // The grid is hidden and the download flag set while the resources load. When they are already
    // there, the creation test above sees the reverse: the flag false and the grid shown again.
    EXPECT_EQ(lobby->calls(),
              (std::vector<std::string>{"startDownloading 33", "showHideGrid null system action hidegrid",
                                        "setBackgammonDownloading true"}));
    EXPECT_FALSE(hub->pendingRequest());

    // A refusal of the match names the backgammon reason.
    processor->heldTask->run();
    // The creation has to be out before the refusal is routed, because its record under id 0 tells
    // the processor that the refused game was backgammon.
    ASSERT_TRUE(hub->nextRequest());
    route(
        MessageBuilder(F::CREATE_GAME, 900, 7, 0).code(N::RESULT, C::FAILED).reason(C::INVALID_MAX_PLAYERS));
    auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The same reason code has a backgammon wording of its own, chosen by the type of game in the
    // record.
    EXPECT_EQ(boxes[0].message, GameMessageUtils::formatCreateBackgammonGameResponse(C::INVALID_MAX_PLAYERS));
    EXPECT_TRUE(processor->joins().empty());
}

// ---------------------------------------------------------------------------------------------
// Requests about one game

TEST_F(GameProcessorTest, EachRequestCarriesItsArgumentsInOrderAndANewId) {
    // The password "undefined" means none when joining, reserving or registering, but the waiting
    // list passes it on as it stands and drops just an empty one. Seat -1 means any seat and sends
    // no argument, while seat 0 is a real seat and is sent. The big game number lies beyond 32
    // bits and must arrive whole.
    struct Case {
        const char* what;
        std::function<void()> send;
        F function;
        std::vector<std::string> args;
    } cases[] = {
        {"watch without password",
         [&] { processor->sendJoinGame(1, 2, std::string("undefined"), false, -1, false); },
         F::JOIN_GAME,
         {}},
        {"join a reserved seat",
         [&] { processor->sendJoinGame(1, 2, std::string("pw"), true, 3, true); },
         F::JOIN_GAME,
         {"PASSWORD DATA pw", "SEAT DATA 3 RESERVE", "TRANSFER TRUE"}},
        {"join seat 0",
         [&] { processor->sendJoinGame(1, 2, std::nullopt, false, 0, false); },
         F::JOIN_GAME,
         {"SEAT DATA 0"}},
        {"leave", [&] { processor->leaveGame(1, 2); }, F::LEAVE_GAME, {}},
        {"wait with undefined",
         [&] { processor->addToWaitlist(1, 2, 4, std::string("undefined")); },
         F::ADD_TO_WAITLIST,
         {"MIN_PLAYERS DATA 4", "PASSWORD DATA undefined"}},
        {"wait with empty",
         [&] { processor->addToWaitlist(1, 2, 4, std::string()); },
         F::ADD_TO_WAITLIST,
         {"MIN_PLAYERS DATA 4"}},
        {"stop waiting", [&] { processor->removeFromWaitlist(1, 2); }, F::REMOVE_FROM_WAITLIST, {}},
        {"reserve any seat", [&] { processor->reserveSeat(1, 2, -1, std::nullopt); }, F::RESERVE, {}},
        {"reserve seat 5",
         [&] { processor->reserveSeat(1, 2, 5, std::string("undefined")); },
         F::RESERVE,
         {"SEAT DATA 5"}},
        {"reserve with password",
         [&] { processor->reserveSeat(1, 2, 5, std::string("x")); },
         F::RESERVE,
         {"SEAT DATA 5", "PASSWORD DATA x"}},
        {"unreserve", [&] { processor->unreserveSeat(1, 2); }, F::UNRESERVE, {}},
        {"register",
         [&] { processor->sendRegisterMsg(1, 2, 0, std::string("undefined")); },
         F::REGISTER,
         {"GAME_NUMBER DATA 0"}},
        {"register big number",
         [&] { processor->sendRegisterMsg(1, 2, 9000000000LL, std::string("p")); },
         F::REGISTER,
         {"GAME_NUMBER DATA 9000000000", "PASSWORD DATA p"}},
        {"deregister", [&] { processor->sendDeregisterMsg(1, 2); }, F::DEREGISTER, {}},
        {"update watching",
         [&] { processor->sendUpdatePlayer(1, 2, true, C::PLAYING); },
         F::UPDATE_PLAYER,
         {"PLAYER_DETAILS WATCHING", "CURRENT_STATE PLAYING"}},
        {"update plain",
         [&] { processor->sendUpdatePlayer(1, 2, false, std::nullopt); },
         F::UPDATE_PLAYER,
         {}},
    };
    // Counts along with the processor, which is new for this test and so gives its first request
    // id 1.
    int32_t id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.send();
        auto m = hub->nextRequest();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->getType(), MessageTypeEnum::REQUEST);
        EXPECT_EQ(m->getService(), ServiceEnum::GAME);
        EXPECT_EQ(m->getFunctionName(), c.function);
        EXPECT_EQ(m->getInstanceId(), 1);
        EXPECT_EQ(m->getServerId(), 2);
        EXPECT_EQ(m->getSessionId(), 31337);
        // Raised once per case: a request that took two ids, or none, would put every later case
        // out of step.
        EXPECT_EQ(m->getId(), ++id);
        EXPECT_EQ(arguments(*m), c.args);
    }
}

// ---------------------------------------------------------------------------------------------
// Tournaments

TEST_F(GameProcessorTest, ATournamentTableOpensWithOrWithoutFocusAndOffersToShowIt) {
    auto busy = std::make_shared<BusyWindow>();
    WindowMgr::getInstance()->addWindow(busy);
    // Mode 1 stands for tables inside the lobby and 0 for windows of their own. The first table in
    // the lobby is joined with focus, and the other three are joined silently. The box carries a
    // callback to show the table in one case: own windows with nothing in play in the active one.
    struct Case {
        const char* what;
        int openGames;
        int32_t windowMode;
        bool busyWindowActive;
        const char* join;
        std::optional<std::string> callBack;
    } cases[] = {
        {"first table in the lobby", 0, 1, false, "join 900 7 2 0 null", std::nullopt},
        {"another table in the lobby", 1, 1, false, "joinSilent 900 7 2 0", std::nullopt},
        {"own window, nothing in play", 0, 0, false, "joinSilent 900 7 2 0", std::string("showGame 900")},
        {"own window over a table in play", 1, 0, true, "joinSilent 900 7 2 0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Raises the number of open games on the shared hub; the same number is taken off at the
        // end of the case, so the next case starts from zero.
        for (int i = 0; i < c.openGames; ++i) hub->incrementGameCount();
        WindowMgr::getInstance()->setWindowMode(c.windowMode);
        if (c.busyWindowActive) {
            WindowMgr::getInstance()->setActiveWindow(busy);
        } else {
            // The window is shared by all cases, so it is made inactive explicitly rather than
            // left as the previous case had it.
            WindowMgr::getInstance()->setWindowInactive(busy);
        }
        // Joins add up over the cases, so this count lets each case prove that it added exactly
        // one.
        auto before = processor->joins().size();
        lobby->clear();

        route(MessageBuilder(F::TOURNAMENT_START, 900)
                  .data(N::GAME_TYPE_ID, "2")
                  .data(N::GAME_NAME, "Cup")
                  .data(N::GAME_NUMBER, "5")
                  .data(N::TOURNAMENT_ID, "77"));

        auto joins = processor->joins();
        ASSERT_EQ(joins.size(), before + 1);
        EXPECT_EQ(joins.back(), c.join);
        // The lobby is told of tournament 77 and game number 5, while the join uses instance 900:
        // the tournament and the table being opened have separate ids.
        EXPECT_EQ(lobby->calls(), (std::vector<std::string>{"playTournament 77 5 7 Cup", "refreshMyGames",
                                                            "setTournamentActionsDisabled 77 5"}));
        // The box does not open within route(), so the event loop has to run before it can be
        // found.
        processFor(50);
        auto open = openBoxes();
        ASSERT_EQ(open.size(), 1u);
        EXPECT_EQ(open[0]->windowTitle().toStdString(), "Cup");
        EXPECT_EQ(messageOf(open[0]),
                  StringUtils::replaceAll(text("00121"), std::string_view(LanguageConstants::PARAM_GAME_NAME),
                                          std::string_view("Cup")));
        // Presses the first button as the player would. The answer then holds the callback, or
        // none where the table needs no showing.
        open[0]->buttonSelected(0);
        ASSERT_TRUE(open[0]->getAnswer());
        EXPECT_EQ(open[0]->getAnswer()->getCallBack(), c.callBack);
        // Closes the answered box; the next case expects to find exactly one open.
        takeBoxes();
        for (int i = 0; i < c.openGames; ++i) hub->decrementGameCount();
    }
}

TEST_F(GameProcessorTest, RegistrationAnswersUpdateTheLobbyAndTellThePlayer) {
    // The refusals differ in what the lobby does. A full tournament is taken out of the player's
    // games with endTournament, but a player who is already registered keeps the entry. A refusal
    // without a reason or game number just hides the registering notice, and a refused
    // deregistration leaves the player's games alone.
    struct Case {
        const char* what;
        std::shared_ptr<Message> answer;
        std::vector<std::string> calls;
        std::optional<std::string> title;
        std::optional<std::string> message;
    } cases[] = {
        {"registered",
         MessageBuilder(F::REGISTER, 900)
             .code(N::RESULT, C::SUCCESS)
             .data(N::GAME_NUMBER, "5")
             .data(N::GAME_NAME, "Cup"),
         {"hideRegistering", "setRegisteredForTournament true", "registerTournament 900 5 7 Cup",
          "refreshMyGames", "setTournamentDeregisterable", "refreshCurrentTable"},
         text("00122"),
         StringUtils::replaceAll(text("00123"), std::string_view(LanguageConstants::PARAM_NEW_LINE),
                                 std::string_view("\n"))},
        {"registration refused",
         MessageBuilder(F::REGISTER, 900)
             .code(N::RESULT, C::FAILED)
             .reason(C::TOURNAMENT_FULL)
             .data(N::GAME_NUMBER, "5"),
         {"hideRegistering", "endTournament 900 5", "refreshMyGames", "setTournamentRegisterable",
          "refreshCurrentTable"},
         text("00124"),
         GameMessageUtils::formatTournamentRegisterResponse(C::TOURNAMENT_FULL)},
        {"already registered",
         MessageBuilder(F::REGISTER, 900)
             .code(N::RESULT, C::FAILED)
             .reason(C::USER_ALREADY_REGISTERED)
             .data(N::GAME_NUMBER, "5"),
         {"hideRegistering", "setTournamentRegisterable", "refreshCurrentTable"},
         text("00124"),
         GameMessageUtils::formatTournamentRegisterResponse(C::USER_ALREADY_REGISTERED)},
        {"refused without reason",
         MessageBuilder(F::REGISTER, 900).code(N::RESULT, C::FAILED),
         {"hideRegistering"},
         std::nullopt,
         std::nullopt},
        {"deregistered",
         MessageBuilder(F::DEREGISTER, 900).code(N::RESULT, C::SUCCESS).data(N::GAME_NUMBER, "5"),
         {"setRegisteredForTournament false", "endTournament 900 5", "refreshMyGames",
          "setTournamentRegisterable", "refreshCurrentTable"},
         text("00125"),
         text("00126")},
        {"deregistration refused",
         MessageBuilder(F::DEREGISTER, 900)
             .code(N::RESULT, C::FAILED)
             .reason(C::NO_DEREGISTER)
             .data(N::GAME_NUMBER, "5"),
         {"setTournamentDeregisterable"},
         text("00127"),
         GameMessageUtils::formatTournamentDeregisterResponse(C::NO_DEREGISTER)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lobby->clear();
        route(c.answer);
        // Compared as a whole list, since the order of the lobby calls is part of what is checked:
        // the registering notice goes first, and the current table is refreshed last.
        EXPECT_EQ(lobby->calls(), c.calls);
        auto boxes = takeBoxes();
        // Title and message are given together or not at all, so the title alone decides whether a
        // box is expected.
        ASSERT_EQ(boxes.size(), c.title ? 1u : 0u);
        if (c.title) {
            EXPECT_EQ(boxes[0].title, *c.title);
            EXPECT_EQ(boxes[0].message, *c.message);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Quick start

TEST_F(GameProcessorTest, QuickStartTriesTheNextCandidateNotInPlayUntilNoneIsLeft) {
    // The lobby reports table 102 as already in play, which makes it a candidate to pass over.
    lobby->playing = {102};
    processor->setRandomGamesList(std::vector<RandomGameData>{{1, 101, 2}, {2, 102, 2}, {3, 103, 2}});
    processor->setQuickStartActive(true);

    // The refusal is for 101, the first candidate. It is dropped, 102 is skipped because the
    // player sits there, and the next request goes to 103 on server 3.
    route(MessageBuilder(F::RESERVE, 101, 1).code(N::RESULT, C::FAILED).reason(C::ALREADY_RESERVED));
    auto retry = hub->nextRequest();
    ASSERT_TRUE(retry);
    EXPECT_EQ(retry->getFunctionName(), F::RESERVE);
    EXPECT_EQ(retry->getInstanceId(), 103);
    EXPECT_EQ(retry->getServerId(), 3);
    EXPECT_TRUE(arguments(*retry).empty());  // any seat
    EXPECT_TRUE(takeBoxes().empty());
    EXPECT_TRUE(processor->isQuickStartActive());

    // No candidate is left after 103, so this refusal ends the quick start, clears the list and
    // shows the box, although it carries no reason.
    route(MessageBuilder(F::RESERVE, 103, 3).code(N::RESULT, C::FAILED));
    EXPECT_FALSE(hub->pendingRequest());
    EXPECT_FALSE(processor->isQuickStartActive());
    EXPECT_FALSE(processor->getRandomGamesList());
    auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, text("00290"));
    EXPECT_EQ(boxes[0].message, text("00292"));
}

TEST_F(GameProcessorTest, QuickStartEndsAtOnceOnAFinalReason) {
    // These reasons concern the player rather than the table, so trying another one would not
    // help. The quick start gives up although 103 is still on the list.
    struct Case {
        C reason;
        std::string message;
    } cases[] = {
        {C::NOT_ELIGIBLE, GameMessageUtils::formatReserveResponse(C::NOT_ELIGIBLE)},
        {C::GAME_TYPE_RESTRICTION, GameMessageUtils::formatReserveResponse(C::GAME_TYPE_RESTRICTION)},
        {C::REAL_MONEY_FIELDS_MISSING, text("00291")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.reason));
        processor->setRandomGamesList(std::vector<RandomGameData>{{1, 101, 2}, {3, 103, 2}});
        processor->setQuickStartActive(true);
        route(MessageBuilder(F::RESERVE, 101, 1).code(N::RESULT, C::FAILED).reason(c.reason));
        // A retry at 103 would show up here as a request.
        EXPECT_FALSE(hub->pendingRequest());
        EXPECT_FALSE(processor->isQuickStartActive());
        EXPECT_FALSE(processor->getRandomGamesList());
        auto boxes = takeBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, text("00290"));
        EXPECT_EQ(boxes[0].message, c.message);
    }
}

TEST_F(GameProcessorTest, QuickStartSuccessJoinsTheReservedSeat) {
    processor->setRandomGamesList(std::vector<RandomGameData>{{1, 101, 2}, {3, 103, 2}});
    processor->setQuickStartActive(true);
    Argument seat = Argument::data(N::SEAT, "4");
    // The fourth value of the seat argument carries the game type. It is 9 here, unlike the 2 in
    // the list of candidates, so the join shows which of the two is used.
    seat.setValue4(std::string("9"));
    route(MessageBuilder(F::RESERVE, 101, 1).code(N::RESULT, C::SUCCESS).add(seat));
    // joinReserved is a different call from join: the seat is held already, and its number 4 is
    // handed on with it.
    EXPECT_EQ(processor->joins(), std::vector<std::string>{"joinReserved 101 1 9 0 seat 4"});
    EXPECT_FALSE(processor->isQuickStartActive());
    EXPECT_FALSE(processor->getRandomGamesList());
}

// The quick start's seat answered at a table the player already watches goes to that table, and
// ends the quick start whatever the answer: a later press starts a new one. An answer about
// another watched table leaves it running.
TEST_F(GameProcessorTest, QuickStartEndsWhenItsSeatIsAnsweredAtAWatchedTable) {
    // Table 101 is the first candidate of the quick start and 300 is unrelated to it; both are
    // open, so both answers go to panels.
    auto panel = std::make_shared<RecordingPanel>(101);
    WindowMgr::getInstance()->addUnassignedFlashPanel(101, panel, 0, 0);
    auto other = std::make_shared<RecordingPanel>(300);
    WindowMgr::getInstance()->addUnassignedFlashPanel(300, other, 0, 0);
    // A seat granted, a refusal with a reason and one without: the last would lead to a retry at
    // 103 if the table were not open.
    const std::shared_ptr<Message> answers[] = {
        MessageBuilder(F::RESERVE, 101, 1).code(N::RESULT, C::SUCCESS).data(N::SEAT, "4"),
        MessageBuilder(F::RESERVE, 101, 1).code(N::RESULT, C::FAILED).reason(C::ALREADY_PLAYING),
        MessageBuilder(F::RESERVE, 101, 1).code(N::RESULT, C::FAILED)};
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer->toString());
        // Set again for every answer, because each of them ends the quick start and clears the
        // list.
        processor->setRandomGamesList(std::vector<RandomGameData>{{1, 101, 2}, {3, 103, 2}});
        processor->setQuickStartActive(true);
        // Goes to the other panel first, to show that a granted seat elsewhere does not count as
        // the answer the quick start is waiting for.
        route(MessageBuilder(F::RESERVE, 300, 1).code(N::RESULT, C::SUCCESS).data(N::SEAT, "2"));
        EXPECT_TRUE(processor->isQuickStartActive());
        route(answer);
        EXPECT_EQ(panel->messages().back(), answer);
        EXPECT_FALSE(processor->isQuickStartActive());
        EXPECT_FALSE(processor->getRandomGamesList());
        // The table says what became of the seat: no second join, retry or box from here.
        EXPECT_TRUE(processor->joins().empty());
        EXPECT_FALSE(hub->pendingRequest());
        EXPECT_TRUE(takeBoxes().empty());
    }
    panel->dispose();
    other->dispose();
}

// A seat asked for that is never answered (the answer lost on a reconnection) does not keep the
// quick start running for the session: within the wait it still runs, past it it ends and the
// player is told, and the next press starts again.
TEST_F(GameProcessorTest, QuickStartWithoutAnAnswerEndsOnceItsWaitIsOver) {
    // Within the wait: still running, and its retry is awaited anew.
    processor->setQuickStartAnswerWaitForTesting(3'600'000);
    // The long wait set above cannot run out during the test, so whatever ends the quick start in
    // this part would be a mistake.
    processor->setRandomGamesList(std::vector<RandomGameData>{{1, 101, 2}, {3, 103, 2}});
    processor->setQuickStartActive(true);
    processor->reserveSeat(101, 1, -1, std::nullopt);
    ASSERT_TRUE(hub->nextRequest());
    // The refusal makes the processor ask for a seat at 103, and that second request is the one
    // left unanswered.
    route(MessageBuilder(F::RESERVE, 101, 1).code(N::RESULT, C::FAILED));
    ASSERT_TRUE(hub->nextRequest());
    box_test::processFor(200);
    EXPECT_TRUE(processor->isQuickStartActive());
    EXPECT_TRUE(takeBoxes().empty());

    // Past the wait: over, with the box that nothing was found.
    processor->setQuickStartAnswerWaitForTesting(50);
    processor->setRandomGamesList(std::vector<RandomGameData>{{1, 101, 2}, {3, 103, 2}});
    // The quick start is still active from the first part, so it is not switched on again. The
    // reservation starts a wait of the new, short length.
    processor->reserveSeat(101, 1, -1, std::nullopt);
    ASSERT_TRUE(hub->nextRequest());
    // Nothing is routed here: the wait running out is the only thing that can end the quick start.
    EXPECT_TRUE(processUntil([&] { return !processor->isQuickStartActive(); }));
    EXPECT_FALSE(processor->getRandomGamesList());
    // Running out of time is final: 103 is still a candidate, but no request is sent for it.
    EXPECT_FALSE(hub->pendingRequest());
    auto boxes = takeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, text("00290"));
    EXPECT_EQ(boxes[0].message, text("00292"));
}

// A reservation that is not the quick start's first candidate goes to the reservation manager,
// which hands it back marked; the player is then offered the seat.
TEST_F(GameProcessorTest, AnOrdinaryReservationComesBackFromTheManagerAsASeatOffer) {
    // The quick start waits for 101, so the reservation for 300 further down must not be mistaken
    // for its answer.
    processor->setRandomGamesList(std::vector<RandomGameData>{{1, 101, 2}});
    processor->setQuickStartActive(true);

    // One argument carries several things: the seat number, the table name as second value and the
    // game type as fourth. The offer is put together from them.
    Argument seat = Argument::data(N::SEAT, "2");
    seat.setValue2(std::string("Table A"));
    seat.setValue4(std::string("2"));
    std::string title;
    std::optional<std::string> callBack;
    // The prompt itself is tested on its own window; here only what it is given counts.
    SeatReservedWindow::setPrompt([&](QWidget*, const std::string& given, const std::string& gameName,
                                      const GameType*, const std::string&, const std::optional<Decimal>&,
                                      bool) {
        title = gameName;
        callBack = given;
        NotificationResponseListenerData answer;
        answer.setCallBack(given);
        answer.setButton(NotificationConstants::BUTTON_NO_THANKS());
        return answer;
    });
    // Goes through the worker, because the reservation travels to the manager and comes back as a
    // message before the prompt is asked for.
    processor->processGameMessage(MessageBuilder(F::RESERVE, 300)
                                      .code(N::RESULT, C::SUCCESS)
                                      .add(seat)
                                      .data(N::GAME_LIMIT_TYPE, "N")
                                      .data(N::MIN_STAKE, "0.50")
                                      .code(N::REAL_MONEY, C::TRUE));
    // The result is stored and checked later, so that the prompt is removed first. The prompt
    // refers to local variables of this test, and a failed assertion would return while it was
    // still installed.
    const bool prompted = processUntil([&] { return !title.empty(); });
    SeatReservedWindow::setPrompt(nullptr);
    ASSERT_TRUE(prompted);
    EXPECT_EQ(title, "Table A");
    EXPECT_EQ(callBack, "waitlistNotify 300,7,2,0,2");  // instance, server, game type, view type, seat
    EXPECT_EQ(lobby->calls(), (std::vector<std::string>{"leaveWaitingList 300", "refreshMyGames"}));
    // The list still names 101, which has not answered, so an offer for another table leaves the
    // quick start as it was.
    EXPECT_TRUE(processor->isQuickStartActive());  // the quick start's own candidate is still awaited
}

// The offer's callback is read as comma-separated fields: a seat that is no number offers nothing,
// and the seat goes back to the site at once rather than being held until its time-out.
TEST_F(GameProcessorTest, ASeatOfferWithAMalformedSeatIsNotShown) {
    // Put into the callback as it stands, "2,99" would add a field: instance, server, game type,
    // view type, 2 and then 99.
    Argument seat = Argument::data(N::SEAT, "2,99");
    seat.setValue4(std::string("2"));
    processor->displaySeatAvailable(MessageBuilder(F::SEAT_RESERVED, 300).add(seat));
    // Gives a box the time to appear, since one that opens late would be missed by an immediate
    // check.
    processFor(200);
    EXPECT_TRUE(openBoxes().empty());
    auto back = hub->nextRequest();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getFunctionName(), F::UNRESERVE);
    EXPECT_EQ(back->getInstanceId(), 300);
}

TEST_F(GameProcessorTest, AReservationWithTheMostGamesOpenIsGivenBack) {
    // With a limit of 0 the player is at the maximum without any table open, so no games have to
    // be counted up first.
    hub->setMaxOpenGames(0);
    route(MessageBuilder(F::RESERVE, 300).code(N::RESULT, C::SUCCESS).data(N::SEAT, "2"));
    auto back = hub->nextRequest();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getFunctionName(), F::UNRESERVE);
    EXPECT_EQ(back->getInstanceId(), 300);
    // The message was built without a server id and so has the builder's 7; the seat must go back
    // to the server that gave it.
    EXPECT_EQ(back->getServerId(), 7);
    processFor(100);
    EXPECT_TRUE(lobby->calls().empty());
    EXPECT_TRUE(openBoxes().empty());
}

// ---------------------------------------------------------------------------------------------
// Waiting lists

TEST_F(GameProcessorTest, WaitingListAnswersReachTheLobbyAndRefusalsOfThePlayersOwnChoice) {
    auto waiting = WaitingListMgr::getInstance();
    ASSERT_TRUE(waiting);
    // primary marks a table the player chose, as opposed to one joined along with it at the same
    // stakes; a refusal is shown just for the former. Stakes are cut to two decimals and not
    // rounded, so 0.509 becomes 0.50 and 2 becomes 2.00. Type 1 is listed as game 2 with play
    // money. Without a name the list is merely refreshed, and without a stake nothing happens. A
    // removal counts even when its result is FAILED.
    struct Case {
        const char* what;
        bool primary;
        std::shared_ptr<Message> answer;
        std::vector<std::string> calls;
        bool box;
    } cases[] = {
        {"added, real money",
         false,
         MessageBuilder(F::ADD_TO_WAITLIST, 400)
             .code(N::RESULT, C::SUCCESS)
             .data(N::GAME_TYPE_ID, "2")
             .data(N::GAME_LIMIT_TYPE, "N")
             .data(N::MIN_STAKE, "0.509")
             .data(N::GAME_NAME, "Cup"),
         {"joinWaitingList 400 7 2 Cup N 0.50 real", "refreshMyGames"},
         false},
        {"added, play money",
         false,
         MessageBuilder(F::ADD_TO_WAITLIST, 400)
             .code(N::RESULT, C::SUCCESS)
             .data(N::GAME_TYPE_ID, "1")
             .data(N::GAME_LIMIT_TYPE, "F")
             .data(N::MIN_STAKE, "2")
             .data(N::GAME_NAME, "Cup"),
         {"joinWaitingList 400 7 2 Cup F 2.00 play", "refreshMyGames"},
         false},
        {"added without name",
         false,
         MessageBuilder(F::ADD_TO_WAITLIST, 400)
             .code(N::RESULT, C::SUCCESS)
             .data(N::GAME_TYPE_ID, "2")
             .data(N::GAME_LIMIT_TYPE, "N")
             .data(N::MIN_STAKE, "1"),
         {"refreshMyGames"},
         false},
        {"added without stake",
         false,
         MessageBuilder(F::ADD_TO_WAITLIST, 400)
             .code(N::RESULT, C::SUCCESS)
             .data(N::GAME_TYPE_ID, "2")
             .data(N::GAME_LIMIT_TYPE, "N")
             .data(N::GAME_NAME, "Cup"),
         {},
         false},
        {"refused, chosen by the player",
         true,
         MessageBuilder(F::ADD_TO_WAITLIST, 400).code(N::RESULT, C::FAILED).reason(C::ALREADY_WAITING),
         {},
         true},
        {"refused, a table at the same stakes",
         false,
         MessageBuilder(F::ADD_TO_WAITLIST, 400).code(N::RESULT, C::FAILED).reason(C::ALREADY_WAITING),
         {},
         false},
        {"removed",
         false,
         MessageBuilder(F::REMOVE_FROM_WAITLIST, 400).code(N::RESULT, C::FAILED),
         {"leaveWaitingList 400", "refreshMyGames"},
         false},
        {"account of a waiting-list game",
         false,
         MessageBuilder(F::UPDATE_PLAYER, 400)
             .data(N::GAME_NAME, "Cup")
             .data(N::GAME_TYPE_ID, "2")
             .code(N::REAL_MONEY, C::TRUE),
         {"joinWaitingList 400 7 2 Cup  0.00 real", "refreshMyGames"},
         false},
        {"account without name",
         false,
         MessageBuilder(F::UPDATE_PLAYER, 400).data(N::GAME_TYPE_ID, "2"),
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lobby->clear();
        // Set by hand, since no request to wait is sent here that could mark the table.
        if (c.primary) waiting->addPrimaryInstanceId(400);
        route(c.answer);
        EXPECT_EQ(lobby->calls(), c.calls);
        // The answer uses the mark up. If it stayed, the later refusal at the same instance, which
        // expects no box, would show one.
        EXPECT_FALSE(waiting->isPrimaryInstanceId(400));
        auto boxes = takeBoxes();
        ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(boxes[0].title, text("00141"));
            EXPECT_EQ(boxes[0].message, GameMessageUtils::formatAddToWaitList(C::ALREADY_WAITING));
        }
    }
}

}  // namespace
