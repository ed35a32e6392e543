/*
 * Drives FlashPanel through TestPanel and checks what comes out at two ends: the service calls
 * that the hub records as texts, and the texts meant for the movie. A text for the movie enters
 * the panel's pending list, moves one at a time into the message queue once the movie has reported
 * ready, and the next one follows when the last is completed. FlashPanelTest works on panels
 * without a player, so their output can be read from the pending list. FlashQueueTest adds a
 * player and a movie file to follow texts into the message queue. Panels that a test makes for
 * itself are shut down while the hub they point to still exists.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <iostream>
#include <sstream>

#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/flash/MovieTestHub.h"
#include "gaming/client/flashplayer/FlashPlayer.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/messaging/Function.h"

using namespace gaming::client;
using namespace movietest;
using namespace std::chrono_literals;

namespace {

// Runs the Qt event loop on the calling thread until the condition holds or the time is up, so
// work posted to this thread can progress during the wait. The condition is evaluated many times,
// and once more after it has succeeded, so it must have no side effects.
template <class Pred>
bool waitFor(Pred pred, std::chrono::milliseconds timeout = 10s) {
    // A steady clock keeps the deadline right even if the system time is changed during the wait.
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred() && std::chrono::steady_clock::now() < end) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Asking again after the loop counts a condition that the last batch of events fulfilled just
    // as the time ran out.
    return pred();
}

// Each single blank ends one field, and what follows the third blank is kept untouched as the
// parameter. So "news  two  blanks" keeps one leading blank in its parameter, and "game  x" has an
// empty second field, which is reported as no type while "x" is still the title. A trailing blank
// after the title gives an empty parameter, not a missing one.
TEST(FlashPanelDecodeTest, SplitsIntoTargetTypeTitleAndTheRest) {
    struct Case {
        std::string text;
        std::optional<std::string> target, type, title, param;
    };
    const Case cases[] = {
        {"system action showgrid a b", "system", "action", "showgrid", "a b"},
        {"game state setTime", "game", "state", "setTime", std::nullopt},
        {"game state news  two  blanks", "game", "state", "news", " two  blanks"},
        {"game  x", "game", std::nullopt, "x", std::nullopt},
        {"game", "game", std::nullopt, std::nullopt, std::nullopt},
        {"a b c ", "a", "b", "c", ""},
    };
    for (const auto& c : cases) {
        FlashData d = FlashPanel::decodeMessage(c.text);
        EXPECT_EQ(d.getTarget(), c.target) << c.text;
        EXPECT_EQ(d.getType(), c.type) << c.text;
        EXPECT_EQ(d.getTitle(), c.title) << c.text;
        EXPECT_EQ(d.getParam(), c.param) << c.text;
    }
}

// Gives each test a fresh hub, a window with id 2 and a game panel with id 42. The hub and window
// are declared before the panel because it holds pointers to them, and members are destroyed in
// reverse order.
struct FlashPanelTest : ::testing::Test {
    TestHub hub;
    TestWindow window;
    std::shared_ptr<TestPanel> panel;
    void SetUp() override {
        window.id = 2;
        panel = std::make_shared<TestPanel>(&hub, 42, &window);
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, when the panel may not
        // have been made yet.
        if (panel) panel->shutdown();
    }
};

TEST_F(FlashPanelTest, MovieRequestsReachTheirServices) {
    struct Case {
        std::string text;
        std::vector<std::string> calls;
    };
    // The expected lists also fix which requests do nothing. "exit" matches in any case, but the
    // settings prefix does not: "SETTINGSGAME" opens no options, while an unknown name after the
    // right prefix falls back to page 0. Both occurrences of __TOKEN__ in the external address are
    // replaced, and without an address nothing is opened.
    const Case cases[] = {
        {"system request exit", {"promptLogout"}},
        {"system request EXIT", {"promptLogout"}},
        {"system request settingsPeformance", {"options 5"}},
        {"system request settingsContacts", {"options 1"}},
        {"system request settingsAnything", {"options 0"}},
        {"system request SETTINGSGAME", {}},
        {"system request lobby ring", {"displayLobby ring"}},
        {"system request lobby", {"displayLobby <none>"}},
        {"system request cashier", {"displayCashier <none>"}},
        {"system request external http://x/?t=__TOKEN__&u=__TOKEN__", {"openURL http://x/?t=TOK&u=TOK"}},
        {"system request external", {}},
        {"system request message hello there", {"message 00142 [hello there] <none>"}},
        {"system request", {}},
        {"system request unknown", {}},
    };
    for (const auto& c : cases) {
        // The hub keeps its calls across requests, so without this each case would also see those
        // of the cases before it.
        hub.clear();
        panel->processRequestFromMovie(c.text);
        EXPECT_EQ(hub.calls(), c.calls) << c.text;
    }
    // The movie's message box holds the player as every message box does.
    hub.lastMessageModal = false;
    // The flag is reset just before because the table above has already raised a message box,
    // which could otherwise satisfy the check.
    panel->processRequestFromMovie("system request message hello there");
    EXPECT_TRUE(hub.lastMessageModal);
}

// The volume depends on the panel id alone, the mute text also on what is in front. Panels -1 to
// -5 get neither, even in front. Panel 12 gets "adjustVolume 50" each time, but the mute text only
// while it is the front panel of the active window; "mute" silences and "mute -1" lifts it.
TEST_F(FlashPanelTest, OptionsUpdateSendsVolumeOnlyToGamePanels) {
    hub.soundOptions = FlashSoundOptions{50, false};
    TestWindow active;
    hub.activeWindow = &active;
    struct Case {
        int64_t id;
        bool muted;
        bool shownInFront;
        std::vector<std::string> pending;
    };
    const Case cases[] = {
        {-1, false, true, {}},
        {-2, false, true, {}},
        {-3, false, true, {}},
        {-4, false, true, {}},
        {-5, false, true, {}},
        {12, true, true, {"system state adjustVolume 50", "game state mute"}},
        {12, false, true, {"system state adjustVolume 50", "game state mute -1"}},
        {12, false, false, {"system state adjustVolume 50"}},
    };
    for (const auto& c : cases) {
        hub.soundOptions->gameSoundMuted = c.muted;
        active.panels = {c.id};
        // 0 is none of the ids in the table, so it stands for another panel being in front.
        active.front = c.shownInFront ? c.id : 0;
        // This panel has no player and nothing has been acknowledged, so its texts stay in the
        // pending list, where they can be compared.
        auto p = std::make_shared<TestPanel>(&hub, c.id);
        p->handleEvent(ClientEvent(ClientEventType::CLIENT_OPTIONS_UPDATE));
        EXPECT_EQ(p->getPendingMessages(), c.pending) << c.id;
        p->shutdown();
    }
}

// The lobby panel with id 0 ignores the player update, so the single recorded call comes from
// panel 42. A dispose event that carries a panel counts only for that panel, while one that
// carries none is taken by whichever panel handles it.
TEST_F(FlashPanelTest, PlayerUpdateOnlyForGamePanelsAndDisposeOnlyForThisPanel) {
    auto lobby = std::make_shared<TestPanel>(&hub, 0);
    lobby->handleEvent(ClientEvent(ClientEventType::UPDATE_PLAYER));
    panel->handleEvent(ClientEvent(ClientEventType::UPDATE_PLAYER));
    EXPECT_EQ(hub.calls(), (std::vector<std::string>{"updatePlayer 42 9 watching"}));

    std::shared_ptr<FlashPanel> other = lobby;
    panel->handleEvent(ClientEvent(ClientEventType::FLASHPANEL_DISPOSE, other));
    // Lets a disposal that was merely posted run first, so that the zero below does not just mean
    // "not yet".
    QApplication::processEvents();
    EXPECT_EQ(panel->disposeCalls, 0);
    std::shared_ptr<FlashPanel> self = panel;
    panel->handleEvent(ClientEvent(ClientEventType::FLASHPANEL_DISPOSE, self));
    EXPECT_EQ(panel->disposeCalls, 1);
    lobby->handleEvent(ClientEvent(ClientEventType::FLASHPANEL_DISPOSE));
    EXPECT_EQ(lobby->disposeCalls, 1);
}

TEST_F(FlashPanelTest, ActivationMutesAndUnmutesByPanelKind) {
    struct Case {
        int64_t id;
        bool active, lobbyMute, gameMute;
        std::vector<std::string> pending;
    };
    // Losing activation mutes a game panel. Gaining it lifts the mute only if the setting for that
    // kind of panel allows it: panel 12 looks at gameMute and panel -1 at lobbyMute. That is why
    // -1 is unmuted in the fourth row although gameMute is set. Panels -2 and -6 get no text.
    const Case cases[] = {
        {12, false, false, false, {"game state mute"}},
        {12, true, false, false, {"game state mute -1"}},
        {12, true, false, true, {}},
        {-1, true, false, true, {"game state mute -1"}},
        {-1, true, true, false, {}},
        {-2, true, false, false, {}},
        {-6, true, false, false, {}},
    };
    for (const auto& c : cases) {
        hub.lobbyMute = c.lobbyMute;
        hub.gameMute = c.gameMute;
        auto p = std::make_shared<TestPanel>(&hub, c.id);
        p->onActive(c.active);
        EXPECT_EQ(p->getPendingMessages(), c.pending) << c.id;
        p->shutdown();
    }
}

// Builds the notice that processGameShutdown reads. Without a reason the argument is left out
// altogether, which is the case that leads to the general text 00305.
std::shared_ptr<Message> shutdownMessage(std::optional<ArgumentCodeEnum> reason) {
    auto m = Message::create(MessageTypeEnum::NOTIFY, ServiceEnum::GAME, FunctionNameEnum::CHAT);
    if (reason) {
        Argument a(ArgumentNameEnum::REASON);
        a.setCode1(*reason);
        m->getFunction()->getArgument().push_back(a);
    }
    return m;
}

TEST_F(FlashPanelTest, GameShutdownNoticeByReason) {
    struct Case {
        std::optional<ArgumentCodeEnum> reason;
        bool leave, lobby, initDone;
        std::vector<std::string> calls;
    };
    // The reason picks the text inside box 00309: none gives 00305, SHUTDOWN 00306, INACTIVE 00307
    // and STOPPED 00308. leaveLobbyGame follows the box in the row where lobby is set and leave is
    // not; with both set, as for INACTIVE, only the box comes. END_OF_GAME shows no box and leaves
    // silently, or closes the container if initialisation was not done.
    const Case cases[] = {
        {std::nullopt, false, false, true, {"message 00309 [00305] shutdown over window"}},
        {ArgumentCodeEnum::SHUTDOWN,
         false,
         true,
         true,
         {"message 00309 [00306] shutdown over window", "leaveLobbyGame 42"}},
        {ArgumentCodeEnum::INACTIVE, true, true, true, {"message 00309 [00307] shutdown over window"}},
        {ArgumentCodeEnum::STOPPED, false, false, true, {"message 00309 [00308] shutdown over window"}},
        {ArgumentCodeEnum::END_OF_GAME, true, false, true, {"leaveGameSilent 42"}},
        {ArgumentCodeEnum::END_OF_GAME, true, false, false, {"closeContainer 42"}},
    };
    for (const auto& c : cases) {
        hub.clear();
        auto p = std::make_shared<TestPanel>(&hub, 42, &window);
        // Set directly, since no movie runs here that could finish the initialisation; it decides
        // between the last two rows.
        p->initDone_ = c.initDone;
        p->processGameShutdown(*shutdownMessage(c.reason), "Table 1", nullptr, c.leave, c.lobby);
        EXPECT_EQ(hub.calls(), c.calls);
        p->shutdown();
    }
    // Only the first end of game leaves silently; a second one closes the container.
    hub.clear();
    panel->processGameShutdown(*shutdownMessage(ArgumentCodeEnum::END_OF_GAME), "T", nullptr, true, false);
    panel->processGameShutdown(*shutdownMessage(ArgumentCodeEnum::END_OF_GAME), "T", nullptr, true, false);
    EXPECT_EQ(hub.calls(), (std::vector<std::string>{"leaveGameSilent 42", "closeContainer 42"}));
    EXPECT_TRUE(panel->isGameShutdown());
}

TEST_F(FlashPanelTest, TracesHideCredentialsInMovieTexts) {
    std::ostringstream captured;
    // Traces go to standard output, so its buffer is swapped for a string while they are written.
    // The old buffer must be put back before the string stream goes out of scope, so no check that
    // returns early may stand in between.
    std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
    LogMgr::setShowMessages(true);
    panel->logFSCommand("movie", "system request requestLogin bob,s3cr3t");
    panel->addMessageToList(std::string("game state stateUserProfiles bob,s3cr3t"));
    LogMgr::setShowMessages(false);
    std::cout.rdbuf(old);
    // These two checks prove that both traces were really written; otherwise the search for the
    // password would also pass on empty output.
    EXPECT_NE(captured.str().find("Movie Added To List"), std::string::npos) << captured.str();
    EXPECT_NE(captured.str().find("command=movie"), std::string::npos) << captured.str();
    EXPECT_EQ(captured.str().find("s3cr3t"), std::string::npos) << captured.str();
}

// Every console line a movie panel writes stays one line: a name with a line break, from the
// movie or the server, cannot start a line of its own that reads as the client's.
TEST_F(FlashPanelTest, EveryConsoleLineKeepsALineBreakInItsNameOnItsOwnLine) {
    // The using declarations make fsCommandTask callable from the test and take over TestPanel's
    // constructors.
    struct ConsolePanel : TestPanel {
        using FlashPanel::fsCommandTask;
        using TestPanel::TestPanel;
    };
    auto p = std::make_shared<ConsolePanel>(&hub, 43, &window);
    const std::string name = "Ann\nServer->Client - forged";
    struct Writer {
        // A fixed part of the trace that the writer must produce, used to show that the intended
        // line was captured and to label a failure.
        const char* line;
        std::function<void()> write;
    } writers[] = {
        {"Movie Added To List", [&] { p->addMessageToList("game state playerJoined " + name); }},
        {"command=movie", [&] { p->logFSCommand("movie", "system request chat " + name); }},
        {"ERROR onFSCommand called for", [&] { p->fsCommandTask("movie", "system request chat " + name); }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.line);
        std::ostringstream captured;
        std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
        LogMgr::setShowMessages(true);
        w.write();
        LogMgr::setShowMessages(false);
        std::cout.rdbuf(old);
        const std::string out = captured.str();
        EXPECT_NE(out.find(w.line), std::string::npos) << out;
        // The break must appear as a backslash and the letter n, so the name stays readable in
        // full. The next check looks for a real line break before the forged part.
        EXPECT_NE(out.find("Ann\\nServer->Client - forged"), std::string::npos) << out;
        EXPECT_EQ(out.find("\nServer->Client"), std::string::npos) << out;
    }
    p->shutdown();
}

// A run of blanks, tabs and line breaks becomes one blank, so "hi \t there\n\nyou" is sent as "hi
// there you". A missing text is still routed as a request and takes the next id, 2, but has no
// text value.
TEST_F(FlashPanelTest, ChatRequestCollapsesWhiteSpace) {
    panel->submitChatToServer(std::string("hi \t there\n\nyou"));
    panel->submitChatToServer(std::nullopt);
    // Must be fatal, because the lines below index into the list.
    ASSERT_EQ(hub.routed.size(), 2u);
    const Message& m = *hub.routed[0];
    EXPECT_EQ(m.getId(), 1);
    EXPECT_EQ(hub.routed[1]->getId(), 2);
    EXPECT_EQ(m.getInstanceId(), 42);
    EXPECT_EQ(m.getServerId(), 9);
    EXPECT_EQ(m.getSessionId(), 77);
    EXPECT_EQ(m.getService(), ServiceEnum::GAME);
    EXPECT_EQ(m.getType(), MessageTypeEnum::REQUEST);
    EXPECT_EQ(FlashPanel::getArgumentValue(m, ArgumentNameEnum::CHAT_TEXT), "hi there you");
    EXPECT_EQ(FlashPanel::getArgumentCode(m, ArgumentNameEnum::CHAT_TEXT, 1), ArgumentCodeEnum::DATA);
    // A code position that is not filled gives an empty result, not an error.
    EXPECT_EQ(FlashPanel::getArgumentCode(m, ArgumentNameEnum::CHAT_TEXT, 8), std::nullopt);
    EXPECT_EQ(FlashPanel::getArgumentValue(*hub.routed[1], ArgumentNameEnum::CHAT_TEXT), std::nullopt);
}

// The queue with a real player on the stand-in control and no link: what the
// link would carry stays in the message queue, where the test reads it.
struct FlashQueueTest : FlashPanelTest {
    // The directory and the movie file in it are removed with the fixture, so each test has its
    // own file.
    QTemporaryDir dir;
    QWidget host;
    std::string movie;

    void SetUp() override {
        // The base must run first: it sets up the window that makePanel hands to its panels.
        FlashPanelTest::SetUp();
        // Set before any player is made; it comes back as the second part of "42 4321", the value
        // the movie receives.
        hub.port = 4321;
        movie = dir.filePath("pokergame.dat").toStdString();
        QFile f(QString::fromStdString(movie));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file only has to exist: one byte is enough for createFlashPlayer to succeed here,
        // while a missing path makes it fail.
        f.write("x");
    }
    // Returns a panel with a player that has not reported ready, so texts added now wait. The
    // caller must shut it down. The check is not a fatal one because GoogleTest allows those only
    // in functions that return nothing.
    std::shared_ptr<TestPanel> makePanel(bool lagReset) {
        auto p = std::make_shared<TestPanel>(&hub, 42, &window, lagReset);
        EXPECT_TRUE(p->createFlashPlayer(&host, movie, 0, 0, 800, 600));
        return p;
    }
    void readyReport(TestPanel& p, const std::string& arg = "movie ready complete") {
        p.onFSCommand("movie", arg);
    }
    // Draining empties the queue, so each call shows just the texts that have arrived since the
    // one before.
    std::vector<std::string> sent(TestPanel& p) { return p.getMessageQueue()->drain(); }
};

// Before the ready report the texts only gather in the list. The report makes the panel write its
// id and port into the movie's variable, and then the first text goes out. Each completion
// releases exactly one more, in the order in which they were added.
TEST_F(FlashQueueTest, LinkUpGoesThroughTheVariableThenOneTextAtATime) {
    auto p = makePanel(false);
    p->addMessageToList(std::string("game state one"));
    p->addMessageToList(std::string("game state two"));
    p->addMessageToList(std::string("game state three"));
    EXPECT_TRUE(p->getMessageQueue()->isEmpty());
    readyReport(*p);
    ASSERT_TRUE(waitFor([&] { return !p->isInitialMessage(); }));
    ASSERT_TRUE(waitFor([&] { return p->getMessageQueue()->size() == 1; }));
    EXPECT_EQ(p->getFlashPlayer()->getVariable("m_sInternalState"), "42 4321");
    EXPECT_EQ(sent(*p), std::vector<std::string>{"game state one"});
    EXPECT_EQ(p->getPendingMessages(), (std::vector<std::string>{"game state two", "game state three"}));
    p->completeMessage();
    EXPECT_EQ(sent(*p), std::vector<std::string>{"game state two"});
    p->completeMessage();
    EXPECT_EQ(sent(*p), std::vector<std::string>{"game state three"});
    // Completing with nothing left to send leaves the panel idle, which is what lets the fourth
    // text go out without a further completion.
    p->completeMessage();
    EXPECT_TRUE(sent(*p).empty());
    // Idle and acknowledged: the next text goes at once.
    p->addMessageToList(std::string("game state four"));
    EXPECT_EQ(sent(*p), std::vector<std::string>{"game state four"});
    p->shutdown();
}

// No ready report is given, so nothing leaves the list and the whole order can be read at once:
// the flagged text moves to the front and a batch is appended in its own order.
TEST_F(FlashQueueTest, HeadFlagPutsATextBeforeEveryPendingOne) {
    auto p = makePanel(false);
    p->addMessageToList(std::string("a"));
    p->addMessageToList(std::string("b"));
    p->addMessageToList(std::string("urgent"), true);
    p->addMessagesToList(std::vector<std::string>{"c", "d"});
    EXPECT_EQ(p->getPendingMessages(), (std::vector<std::string>{"urgent", "a", "b", "c", "d"}));
    p->shutdown();
}

TEST_F(FlashQueueTest, ReadyReportIsRecognisedByItsEndingInAnyCase) {
    struct Case {
        std::string arg;
        bool linksUp;
    };
    // Something must stand before the ending, so the bare "ready complete" does not count, and
    // neither does a longer last word.
    const Case cases[] = {{"lobby READY Complete", true},
                          {"x ready complete", true},
                          {"ready complete", false},
                          {"x ready completed", false}};
    for (const auto& c : cases) {
        auto p = makePanel(false);
        readyReport(*p, c.arg);
        if (c.linksUp) {
            EXPECT_TRUE(waitFor([&] { return !p->isInitialMessage(); })) << c.arg;
        } else {
            // The event is passed on as a command instead.
            EXPECT_TRUE(p->waitForCommands(1, 10s)) << c.arg;
            EXPECT_EQ(p->commands(), std::vector<std::string>{"movie: " + c.arg});
            EXPECT_TRUE(p->isInitialMessage()) << c.arg;
        }
        p->shutdown();
    }
}

// The second report arrives while t1 is still unread in the queue. It must renew the link without
// releasing t2, or the movie would have two texts to read at the same time.
TEST_F(FlashQueueTest, SecondReadyReportNeverPutsASecondTextInFlight) {
    auto p = makePanel(false);
    for (const char* t : {"t1", "t2", "t3"}) p->addMessageToList(std::string(t));
    readyReport(*p);
    ASSERT_TRUE(waitFor([&] { return p->getMessageQueue()->size() == 1; }));
    // The movie starts over before it has read t1.
    p->getFlashPlayer()->setVariable("m_sInternalState", "");
    readyReport(*p);
    // The variable was blanked above, so finding the value again proves that the second report was
    // handled and not merely the first.
    ASSERT_TRUE(waitFor([&] { return p->getFlashPlayer()->getVariable("m_sInternalState") == "42 4321"; }));
    // Leaves time for a wrongly released text to reach the queue, since there is no event to wait
    // for when nothing should happen.
    QThread::msleep(100);
    EXPECT_EQ(sent(*p), std::vector<std::string>{"t1"});
    EXPECT_EQ(p->getPendingMessages(), (std::vector<std::string>{"t2", "t3"}));
    p->shutdown();
}

// A movie that started over (its renderer ended) is given what its panel holds first, then the
// texts that waited; a game panel asks the server for the player's whole state for it.
TEST_F(FlashQueueTest, AMovieStartedOverIsGivenWhatItsPanelHoldsBeforeTheTextsThatWaited) {
    // The same flag is passed to makePanel as lagReset, which is what makes the panel ask for the
    // player's state.
    for (const bool game : {false, true}) {
        SCOPED_TRACE(game ? "game" : "not a game");
        hub.clear();
        auto p = makePanel(game);
        p->heldTexts = {"game state start", "game state current"};
        for (const char* t : {"t1", "t2"}) p->addMessageToList(std::string(t));
        readyReport(*p);
        ASSERT_TRUE(waitFor([&] { return p->getMessageQueue()->size() == 1; }));
        // Draining t1 here is needed for the next wait: a size of 1 can then only come from the
        // second report. It also shows that the first report does not send the held texts.
        EXPECT_EQ(sent(*p), std::vector<std::string>{"t1"});
        readyReport(*p);
        ASSERT_TRUE(waitFor([&] { return p->getMessageQueue()->size() == 1; }));
        EXPECT_EQ(sent(*p), std::vector<std::string>{"game state start"});
        // The held texts go ahead of t2, and still one at a time: "start" is in the queue while
        // "current" waits before t2.
        EXPECT_EQ(p->getPendingMessages(), (std::vector<std::string>{"game state current", "t2"}));
        const auto calls = hub.calls();
        // Counts over both reports, so a game panel asks once in total and not once for each.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "updatePlayer 42 9 watching"), game ? 1 : 0)
            << testing::PrintToString(calls);
        p->shutdown();
    }
}

// Past the bound the list goes and the text that found it full is sent at once. A game panel
// asks the server for the whole state, which brings its table back as it is: a box saying that
// the game could not be started comes only for a game that has ended and cannot come back.
TEST_F(FlashQueueTest, LagResetEmptiesTheListAndSendsTheNewText) {
    struct Case {
        bool lagReset;
        bool ended;
        std::vector<std::string> calls;
    };
    // The request for the state needs lagReset and a game still running. An ended game gets the
    // box instead, and without lagReset the list is emptied without a call.
    const Case cases[] = {
        {true, false, {"updatePlayer 42 9 watching"}},
        {true, true, {"lobbyMessage 00141 [00373]"}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lagReset " << c.lagReset << ", ended " << c.ended);
        hub.clear();
        auto p = makePanel(c.lagReset);
        readyReport(*p);
        ASSERT_TRUE(waitFor([&] { return !p->isInitialMessage(); }));
        // This text is never completed, so the following ones have to pile up behind it.
        p->addMessageToList(std::string("in flight"));
        EXPECT_EQ(sent(*p), std::vector<std::string>{"in flight"});
        // 250 pending texts are still accepted. The next one finds the list full, clears it and
        // goes out at once, although "in flight" was not completed.
        for (int i = 0; i < 250; ++i) p->addMessageToList("old " + std::to_string(i));
        EXPECT_EQ(p->getPendingMessages().size(), 250u);
        if (c.ended) p->endGame();
        p->addMessageToList(std::string("new"));
        EXPECT_TRUE(p->getPendingMessages().empty());
        EXPECT_EQ(sent(*p), std::vector<std::string>{"new"});
        EXPECT_EQ(hub.calls(), c.calls);
        p->shutdown();
    }
}

TEST_F(FlashQueueTest, QueuedTextsNeverCarryANul) {
    auto p = makePanel(false);
    readyReport(*p);
    ASSERT_TRUE(waitFor([&] { return !p->isInitialMessage(); }));
    // The length is given because a string made from the literal alone would end at the NUL: 17
    // characters, the NUL and 19 more make 37. Only the NUL is dropped, so the rest stays one text
    // and does not become a second command.
    p->addMessageToList(std::string("game state chat a\0system request exit", 37));
    EXPECT_EQ(sent(*p), std::vector<std::string>{"game state chat asystem request exit"});
    p->shutdown();
}

TEST_F(FlashQueueTest, TextsWithoutALivePlayerAreDroppedButCountAsInFlight) {
    auto p = std::make_shared<TestPanel>(&hub, 42, &window);
    // Marks the panel as free to send without a ready report, so the first text is taken from the
    // list at once. With no player it is lost, yet it still blocks "waits" until a completion that
    // never comes here.
    p->acknowledgeLastMessage();
    p->addMessageToList(std::string("lost"));
    p->addMessageToList(std::string("waits"));
    EXPECT_TRUE(p->getMessageQueue()->isEmpty());
    EXPECT_EQ(p->getPendingMessages(), std::vector<std::string>{"waits"});
    p->shutdown();
}

TEST_F(FlashQueueTest, MissingMovieShowsTheVersionBoxAndGameShutdownIgnoresReady) {
    auto p = std::make_shared<TestPanel>(&hub, 42, &window);
    EXPECT_FALSE(p->createFlashPlayer(&host, movie + ".missing", 0, 0, 800, 600));
    EXPECT_EQ(hub.calls(), std::vector<std::string>{"error 00303 invalidVersion"});
    p->shutdown();

    auto q = makePanel(false);
    // The game ends before the movie reports ready, so the late report must neither start the link
    // nor be passed on as a command.
    q->processGameShutdown(*shutdownMessage(ArgumentCodeEnum::END_OF_GAME), "T", nullptr, true, false);
    readyReport(*q);
    // Nothing is expected to happen, so the test waits a fixed time and then runs whatever has
    // been posted before it looks.
    QThread::msleep(200);
    QApplication::processEvents();
    EXPECT_TRUE(q->isInitialMessage());
    EXPECT_TRUE(q->commands().empty());
    q->shutdown();
}

TEST_F(FlashQueueTest, PlayerDestroyedWithItsWindowIsForgotten) {
    auto p = makePanel(false);
    {
        QWidget container;
        // Moves the player into the container, which as its Qt parent then destroys it at the end
        // of this block. The panel must notice this and return no player, not keep a pointer to
        // the destroyed widget.
        p->pop(&container);
        EXPECT_EQ(p->getFlashPlayer()->parentWidget(), &container);
    }
    EXPECT_EQ(p->getFlashPlayer(), nullptr);
    p->acknowledgeLastMessage();
    p->addMessageToList(std::string("x"));  // no player: dropped, no crash
    p->shutdown();
}

}  // namespace
