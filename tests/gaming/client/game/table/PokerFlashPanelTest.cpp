// The poker table's intake and hand record, driven message by message through the panel's
// worker with a recording hub in place of the client.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "PokerPanelSupport.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/event/ClientEvent.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/flash/MovieTestHub.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/poker/PokerFlashPanel.h"
#include "gaming/client/handhistory/PlayerHistoryMgr.h"
#include "gaming/client/hub/HubTestClient.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/contact/TaggedPlayerEventData.h"
#include "gaming/client/lobby/contact/UpdateIgnoreUserData.h"
#include "gaming/client/lobby/contact/UpdatePlayerNoteData.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/notification/BoxTestSupport.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/notification/ShellWindow.h"
#include "gaming/client/window/WindowMgr.h"
#include "support/PanelWorker.h"

namespace {

using namespace gaming::client;
using namespace std::chrono_literals;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;
namespace fs = std::filesystem;

using pokertest::Msg;

std::shared_ptr<Message> chat(int64_t number, const std::string& text) {
    return Msg(MessageTypeEnum::NOTIFY, F::CHAT, number).data(N::NICK_NAME, "Ann").data(N::CHAT_TEXT, text);
}

class PokerTable : public ::testing::Test {
protected:
    void SetUp() override {
        panel = std::make_shared<PokerFlashPanel>(&hub, nullptr, nullptr, 5001, 7, &GameType::TEXAS_HOLDEM,
                                                  std::nullopt, std::string("0"), true, -1, -1);
        hub.add(panel);
    }
    void TearDown() override {
        panel->shutdown();
        PlayerHistoryMgr::setInstance(nullptr);
    }
    // Runs a step on the panel's worker and waits for it, so that what it posted has run too.
    void onWorker(std::function<void(PokerFlashPanel&)> fn = {}) {
        ASSERT_TRUE(testsupport::runOnWorker<PokerFlashPanel>(*panel, fn));
    }
    void settle() {
        for (int i = 0; i < 5; ++i) onWorker();
    }
    // The table started with the watch answer numbered `first`.
    // As the client does: the answer arrives before the movie, starts it, and is applied again
    // once the movie is linked.
    void start(int64_t first) {
        std::shared_ptr<Message> opening = Msg(MessageTypeEnum::RESPONSE, F::JOIN_GAME, first)
                                               .success()
                                               .event(C::JOIN_GAME, {{2, "-1"}})
                                               .table();
        send(opening);
        onWorker([opening](PokerFlashPanel& p) { p.onMovieStarted(opening); });
        settle();
    }
    void send(const std::shared_ptr<Message>& m) {
        panel->processMessage(m);
        settle();
    }
    std::vector<std::string> chats() const {
        std::vector<std::string> out;
        for (const auto& t : panel->getPendingMessages())
            if (t.rfind("game state stateChat ", 0) == 0) out.push_back(t.substr(21));
        return out;
    }
    int snapshots() const {
        int n = 0;
        for (const auto& c : hub.calls())
            if (c == "updatePlayer 5001 7 watching") ++n;
        return n;
    }

    movietest::TestHub hub;
    std::shared_ptr<PokerFlashPanel> panel;
};

TEST_F(PokerTable, MessagesAreAppliedInTheServersOrderWhateverTheOrderOnTheWire) {
    // However slowly the gaps fill, none is held long enough to ask for the table.
    panel->setHeldTimeoutForTesting(3'600'000);
    start(6);
    for (int64_t n : {7, 9, 8, 11, 10}) send(chat(n, "m" + std::to_string(n)));
    EXPECT_EQ(chats(),
              (std::vector<std::string>{"Ann,%m7%", "Ann,%m8%", "Ann,%m9%", "Ann,%m10%", "Ann,%m11%"}));
    EXPECT_EQ(panel->getHeldMessageCount(), 0u);
    EXPECT_EQ(snapshots(), 0);
}

// A held message printed on the console keeps to its one line: a line break in the server's text
// is written as its escape, so that it cannot start a line of its own.
TEST_F(PokerTable, AHeldMessageIsPrintedOnOneConsoleLine) {
    start(6);
    LogMgr::setShowMessages(true);
    testing::internal::CaptureStdout();
    send(chat(8, "good luck\nforged line"));
    send(chat(7, "m7"));
    const std::string out = testing::internal::GetCapturedStdout();
    LogMgr::setShowMessages(false);
    EXPECT_NE(out.find("PROCESSING HELD MESSAGE"), std::string::npos) << out;
    EXPECT_NE(out.find("good luck\\nforged line"), std::string::npos) << out;
    EXPECT_EQ(out.find("\nforged line"), std::string::npos) << out;
}

TEST_F(PokerTable, MessagesBeforeTheStartWaitForTheOpeningMessage) {
    send(chat(6, "early"));
    EXPECT_EQ(panel->getHeldMessageCount(), 1u);
    EXPECT_TRUE(chats().empty());
    start(5);
    EXPECT_EQ(chats(), std::vector<std::string>{"Ann,%early%"});
}

// The watch answer and the snapshot asked with it both come in before the movie is linked, with
// the table's news after them: once linked the table goes on from the first answer through the
// second to the news, with no gap to wait out and nothing to ask for.
TEST_F(PokerTable, BothAnswersOfAWatchBeforeTheStartAreAppliedInTurn) {
    panel->setHeldTimeoutForTesting(3'600'000);
    std::shared_ptr<Message> opening =
        Msg(MessageTypeEnum::RESPONSE, F::JOIN_GAME, 1).success().event(C::JOIN_GAME, {{2, "-1"}}).table();
    send(opening);
    send(Msg(MessageTypeEnum::RESPONSE, F::UPDATE_PLAYER, 2)
             .success()
             .event(C::UPDATE_PLAYER, {{2, "-1"}})
             .table());
    send(chat(3, "a bot stands up"));
    onWorker([opening](PokerFlashPanel& p) { p.onMovieStarted(opening); });
    settle();
    EXPECT_EQ(chats(), std::vector<std::string>{"Ann,%a bot stands up%"});
    EXPECT_EQ(panel->getHeldMessageCount(), 0u);
    EXPECT_FALSE(panel->isWaitingForUpdatePlayer());
    send(chat(4, "next"));
    EXPECT_EQ(chats().back(), "Ann,%next%");
    EXPECT_EQ(snapshots(), 0);
}

TEST_F(PokerTable, ALostLastMessageIsNoticedByTheTimerAndTheTableAskedFor) {
    panel->setHeldTimeoutForTesting(100);
    start(1);
    send(chat(3, "after the gap"));
    // Nothing else arrives: the wait ends by itself.
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (snapshots() == 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
    EXPECT_EQ(snapshots(), 1);
    settle();
    EXPECT_TRUE(panel->isWaitingForUpdatePlayer());
    // The snapshot ends the wait; what was held before it is dropped, the table goes on after it.
    send(Msg(MessageTypeEnum::RESPONSE, F::UPDATE_PLAYER, 5)
             .success()
             .event(C::UPDATE_PLAYER, {{2, "-1"}})
             .table());
    EXPECT_FALSE(panel->isWaitingForUpdatePlayer());
    EXPECT_EQ(panel->getHeldMessageCount(), 0u);
    send(chat(6, "next"));
    EXPECT_EQ(chats(), std::vector<std::string>{"Ann,%next%"});
}

TEST_F(PokerTable, TooManyHeldMessagesAskForTheTableInsteadOfGrowing) {
    start(1);
    for (int64_t n = 3; n < 3 + static_cast<int64_t>(PokerFlashPanel::MAX_HELD_MESSAGES) + 5; ++n)
        panel->processMessage(chat(n, "x"));
    settle();
    EXPECT_LE(panel->getHeldMessageCount(), PokerFlashPanel::MAX_HELD_MESSAGES);
    EXPECT_GE(snapshots(), 1);
}

// The movie is slow to start while the table's messages pour in: past the limit, the table is
// asked for at the first drop, once, whether its answer comes before the movie is linked or after.
TEST_F(PokerTable, MessagesPastTheLimitBeforeTheStartAskForTheTableAtOnce) {
    for (const bool answerBeforeStart : {true, false}) {
        SCOPED_TRACE(answerBeforeStart ? "answered before the start" : "answered after the start");
        if (!answerBeforeStart) {
            panel->shutdown();
            panel =
                std::make_shared<PokerFlashPanel>(&hub, nullptr, nullptr, 5001, 7, &GameType::TEXAS_HOLDEM,
                                                  std::nullopt, std::string("0"), true, -1, -1);
            hub.add(panel);
        }
        const int before = snapshots();
        std::shared_ptr<Message> opening = Msg(MessageTypeEnum::RESPONSE, F::JOIN_GAME, 5)
                                               .success()
                                               .event(C::JOIN_GAME, {{2, "-1"}})
                                               .table();
        send(opening);
        const int64_t last = 6 + static_cast<int64_t>(PokerFlashPanel::MAX_HELD_MESSAGES) + 20;
        for (int64_t n = 6; n < last; ++n) panel->processMessage(chat(n, "early"));
        settle();
        EXPECT_EQ(snapshots(), before + 1);
        EXPECT_EQ(panel->getHeldMessageCount(), PokerFlashPanel::MAX_HELD_MESSAGES);

        std::shared_ptr<Message> snapshot = Msg(MessageTypeEnum::RESPONSE, F::UPDATE_PLAYER, last)
                                                .success()
                                                .event(C::UPDATE_PLAYER, {{2, "-1"}})
                                                .table();
        if (answerBeforeStart) send(snapshot);
        onWorker([opening](PokerFlashPanel& p) { p.onMovieStarted(opening); });
        settle();
        if (!answerBeforeStart) {
            EXPECT_TRUE(panel->isWaitingForUpdatePlayer());
            send(snapshot);
        }
        // The snapshot stands for everything before it: the table goes on after it, no gap waited out.
        EXPECT_FALSE(panel->isWaitingForUpdatePlayer());
        EXPECT_EQ(panel->getHeldMessageCount(), 0u);
        send(chat(last + 1, "next"));
        const auto told = chats();
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), "Ann,%next%");
        EXPECT_EQ(snapshots(), before + 1);
    }
}

TEST_F(PokerTable, AMessageThatFailsAfterTheNumberMovedOnAsksForTheTable) {
    start(1);
    // The player's own join answer without the table's seats cannot set the movie up.
    send(Msg(MessageTypeEnum::RESPONSE, F::JOIN_GAME, 2)
             .success()
             .event(C::JOIN_GAME, {{2, "3"}, {3, "me"}, {4, "10.00"}})
             .data(N::GAME_NAME, "T1"));
    EXPECT_EQ(snapshots(), 1);
    EXPECT_TRUE(panel->isWaitingForUpdatePlayer());
}

TEST_F(PokerTable, FreeTextCannotBreakTheMoviesTextFields) {
    start(1);
    send(chat(2, std::string("50% off\0!", 9) + "%"));
    ASSERT_EQ(chats().size(), 1u);
    EXPECT_EQ(chats()[0], "Ann,%50\xE2\x81\x92 off!\xE2\x81\x92%");
}

TEST(PokerTableBackground, OnlyPlainFileNamesFromTheServerNameAFileUnderExtension) {
    struct Case {
        const char* name;
        std::optional<std::string> file;
    };
    for (const Case& c :
         {Case{"felt_2.jpg", "extension/felt_2.jpg"}, Case{"../client.exe", std::nullopt},
          Case{"a/b.jpg", std::nullopt}, Case{".", std::nullopt}, Case{"..", std::nullopt},
          Case{"", std::nullopt}, Case{"x y.jpg", std::nullopt}, Case{"/etc/passwd", std::nullopt}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PokerFlashPanel::getFileForCustomBG(std::string(c.name)), c.file);
    }
}

TEST_F(PokerTable, AHandWhileSeatedIsRecordedAndHandedToTheWriterWhenItEnds) {
    char tmpl[] = "/tmp/poker-table-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    auto writer = std::make_shared<PlayerHistoryMgr>(nullptr, dir / "history");
    writer->setSessionDetails(1, DateUtils::Date(std::chrono::milliseconds(1765713600000)),
                              std::string("me"));
    PlayerHistoryMgr::setInstance(writer);
    writer->start();

    start(1);
    send(Msg(MessageTypeEnum::RESPONSE, F::JOIN_GAME, 2)
             .success()
             .event(C::JOIN_GAME, {{2, "3"}, {3, "me"}, {4, "10.00"}})
             .table());
    EXPECT_EQ(panel->getPlayerSeat(), "3");
    send(Msg(MessageTypeEnum::NOTIFY, F::START_GAME, 3)
             .data(N::GAME_ID, "77")
             .data(N::PLAYER_BALANCE, "3^me^10.00|4^you^20.00"));
    ASSERT_TRUE(panel->getHandHistory());
    send(
        Msg(MessageTypeEnum::NOTIFY, F::GAME_STATUS, 4).event(C::BET, {{2, "4"}, {3, "18.00"}, {4, "2.00"}}));
    send(Msg(MessageTypeEnum::NOTIFY, F::GAME_STATUS, 5)
             .event(C::FOLD, {{2, "3"}})
             .code(N::CURRENT_STATE, C::END_OF_GAME));
    EXPECT_FALSE(panel->getHandHistory());
    ASSERT_TRUE(writer->waitUntilWritten(60s));
    const fs::path file = dir / "history" / "me" / *writer->getSessionDate() / "T1.xml";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<game id=\"77\""), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("type=\"BET\" player=\"4\" amount=\"2.00\""), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("type=\"FOLD\" player=\"3\""), std::string::npos) << text.str();
    writer->stop();
    fs::remove_all(dir);
}

TEST_F(PokerTable, LeavingAndDisposingChangeTheTableOnce) {
    start(1);
    panel->dispose();
    panel->dispose();
    int leaves = 0;
    for (const auto& m : hub.routed)
        if (m->getFunctionName() == F::LEAVE_GAME) ++leaves;
    EXPECT_EQ(leaves, 1);
    EXPECT_TRUE(panel->isGameShutdown());
}

// A table of a client that has options: what the movie changes at the table is kept in them.
class PokerTableWithClient : public ::testing::Test {
protected:
    void SetUp() override {
        client = std::make_unique<hubtest::TestHub>(dir.path);
        panel =
            std::make_shared<PokerFlashPanel>(&hub, client.get(), nullptr, 5001, 7, &GameType::TEXAS_HOLDEM,
                                              std::nullopt, std::string("0"), true, -1, -1);
        hub.add(panel);
    }
    void TearDown() override { panel->shutdown(); }
    std::vector<std::string> told(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& t : panel->getPendingMessages())
            if (t.rfind(prefix, 0) == 0) out.push_back(t);
        return out;
    }
    ClientOptionsData& options() { return *client->getOptionsData(); }

    hubtest::TempDir dir{"poker_options"};
    std::unique_ptr<hubtest::TestHub> client;
    movietest::TestHub hub;
    std::shared_ptr<PokerFlashPanel> panel;
};

TEST_F(PokerTableWithClient, TheMoviesOptionsRecordChangesTheClientsOptions) {
    options().setSupportSlowPC(true);
    options().setPlayerBoxColour(std::string("000000"));
    // Item 12 states the opposite of slow-computer support; a blank after a comma is dropped.
    panel->handleSocketCommand("update",
                               "system state updateconfig a,b,c,d,e,f, TRUE,h,i,j,k,TRUE,ff00ff,true");
    EXPECT_TRUE(options().isShowTickerNews());
    EXPECT_FALSE(options().isSupportSlowPC());
    EXPECT_EQ(options().getPlayerBoxColour(), "ff00ff");
    EXPECT_TRUE(options().isDontPromptOnLeave());
    // An empty colour keeps the last one; a short record changes nothing it does not hold.
    panel->handleSocketCommand("update", "system state updateconfig a,b,c,d,e,f,false,h,i,j,k,false,");
    EXPECT_FALSE(options().isShowTickerNews());
    EXPECT_TRUE(options().isSupportSlowPC());
    EXPECT_EQ(options().getPlayerBoxColour(), "ff00ff");
    EXPECT_TRUE(options().isDontPromptOnLeave());
    panel->handleSocketCommand("update", "system state updateconfig a,b,c");
    EXPECT_FALSE(options().isShowTickerNews());
    // Without the record the text fails and nothing changes.
    panel->handleSocketCommand("update", "system state updateconfig");
    EXPECT_TRUE(options().isSupportSlowPC());
}

TEST_F(PokerTableWithClient, TheAutoPostAnswerSetsTheReminderAndTheAutoBlind) {
    options().setAutoBlind(true);
    panel->handleSocketCommand("update", "system state autopostreminder false,true");
    EXPECT_TRUE(options().isDontAskAutoPost());
    EXPECT_FALSE(options().isAutoBlind());
    // One item only: the answer fails and nothing changes.
    panel->handleSocketCommand("update", "system state autopostreminder true");
    EXPECT_TRUE(options().isDontAskAutoPost());
    EXPECT_FALSE(options().isAutoBlind());
    panel->handleSocketCommand("update", "system state autopostreminder true,FALSE");
    EXPECT_FALSE(options().isDontAskAutoPost());
    EXPECT_FALSE(options().isAutoBlind());
}

TEST_F(PokerTableWithClient, TheWalletReachesTheMovieUntilTheTableIsShut) {
    panel->walletUpdated("12.50");
    EXPECT_EQ(told("game state stateUpdateWallet"),
              std::vector<std::string>{"game state stateUpdateWallet 12.50"});
    panel->dispose();
    panel->walletUpdated("13.00");
    EXPECT_EQ(told("game state stateUpdateWallet").size(), 1u);
}

// The movie takes the delay probe late: support for slow computers is switched on, once, and only
// when the table has been settled for more than 20 s and the delay is over the client's
// animation-disable delay (3000 ms unless the site says otherwise).
TEST_F(PokerTableWithClient, ALateDelayProbeSwitchesSlowComputerSupportOnOnlyWhenTheTableWasSettled) {
    ASSERT_EQ(client->getAnimationDisableDelay(), 3000);
    struct Case {
        const char* what;
        bool supportOn;
        int64_t sinceUpdate;  // ms from the last update to the acknowledgement
        int64_t delay;        // ms from the probe to its acknowledgement
        bool switched;
    };
    const Case cases[] = {
        {"late, long after the last update", false, 30000, 4000, true},
        {"late, but 10 s after the last update", false, 10000, 4000, false},
        {"late, exactly 20 s after the last update", false, 20000, 4000, false},
        {"late, 20.001 s after the last update", false, 20001, 3001, true},
        {"as slow as the animations may be", false, 30000, 3000, false},
        {"quick", false, 30000, 200, false},
        {"late, with support already on", true, 30000, 4000, false},
    };
    int64_t at = 1'000'000'000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        options().setSupportSlowPC(c.supportOn);
        panel->setClockForTesting([&at] { return at; });
        at += c.sinceUpdate - c.delay;
        panel->sendMovieDelayCheckMsg();
        at += c.delay;
        panel->handleSocketCommand("ack", "game state testMovieDelay complete");
        EXPECT_EQ(options().isSupportSlowPC(), c.supportOn || c.switched);
        // The probe is cleared either way: the next turn sends a new one.
        const auto before = told(PokerFlashPanel::MOVIE_DELAY_MSG).size();
        panel->sendMovieDelayCheckMsg();
        EXPECT_EQ(told(PokerFlashPanel::MOVIE_DELAY_MSG).size(), before + 1);
        at += 10;
        panel->handleSocketCommand("ack", "game state testMovieDelay complete");
    }
    // An acknowledgement with no probe outstanding only acknowledges.
    options().setSupportSlowPC(false);
    panel->setClockForTesting([&at] { return at; });
    at += 60000;
    panel->handleSocketCommand("ack", "game state testMovieDelay complete");
    EXPECT_FALSE(options().isSupportSlowPC());
}

// The switch tells the player over the table's window why the animations went, with a button that
// opens the site's page about it.
TEST_F(PokerTableWithClient, TheSlowComputerSwitchOpensTheNoticeWithItsMoreInfoButton) {
    WindowMgr::init(nullptr, 1024, 768, 0, 0);
    auto table = std::make_shared<box_test::ShellWindow>(2, "table");
    WindowMgr::getInstance()->addWindow(table);
    WindowMgr::getInstance()->setActiveWindow(table);
    int64_t at = 1'000'000'000;
    panel->setClockForTesting([&at] { return at; });
    at += 40000;
    panel->sendMovieDelayCheckMsg();
    at += 5000;
    panel->handleSocketCommand("ack", "game state testMovieDelay complete");
    EXPECT_TRUE(options().isSupportSlowPC());
    NotificationWindow* box = nullptr;
    ASSERT_TRUE(box_test::processUntil([&] {
        auto boxes = box_test::openBoxes();
        box = boxes.empty() ? nullptr : boxes.front();
        return box != nullptr;
    }));
    std::string text;
    for (auto* label : box->findChildren<QLabel*>()) text += label->text().toStdString();
    for (auto* edit : box->findChildren<QTextEdit*>()) text += edit->toPlainText().toStdString();
    // The language file's line breaks are the box's.
    const std::string expected = LanguageMgr::text("00403");
    const std::string firstLine = expected.substr(0, expected.find("%new_line%"));
    EXPECT_NE(text.find(firstLine), std::string::npos) << text;
    EXPECT_EQ(text.find("%new_line%"), std::string::npos) << text;
    ASSERT_TRUE(box->buttonWidget(1));
    EXPECT_EQ(box->buttonWidget(0)->text().toStdString(), NotificationConstants::BUTTON_OK());
    EXPECT_EQ(box->buttonWidget(1)->text().toStdString(), NotificationConstants::BUTTON_MOREINFO());
    // A second late probe finds support on and opens nothing more.
    at += 40000;
    panel->sendMovieDelayCheckMsg();
    at += 5000;
    panel->handleSocketCommand("ack", "game state testMovieDelay complete");
    box_test::processFor(300);
    EXPECT_EQ(box_test::openBoxes().size(), 1u);
    for (auto* open : box_test::openBoxes()) open->dispose();
    box_test::processUntil([] { return box_test::openBoxes().empty(); });
    WindowMgr::init(nullptr, 1024, 768, 0, 0);
}

TEST(PokerTableBackground, ACopyCanBeWrittenOnlyIntoAnExistingWritableFolder) {
    hubtest::TempDir dir("background");
    EXPECT_TRUE(PokerFlashPanel::canWriteCustomBG((dir.path / "a.jpg").string()));
    EXPECT_FALSE(PokerFlashPanel::canWriteCustomBG((dir.path / "missing" / "a.jpg").string()));
    EXPECT_FALSE(PokerFlashPanel::canWriteCustomBG(std::string("a.jpg")));
    EXPECT_FALSE(PokerFlashPanel::canWriteCustomBG(std::nullopt));
}

TEST_F(PokerTable, AccoladesAdministratorsAndPendingDepositsReachTheMovie) {
    start(1);
    // The second answer carries its RESULT after the accolades: the list then ends with "#".
    for (const bool resultAfter : {false, true}) {
        std::shared_ptr<Message> accolades =
            Msg(MessageTypeEnum::RESPONSE, F::GET_ACCOLADES, resultAfter ? 3 : 2);
        for (auto [a, b] : {std::pair{"Ann", "gold"}, std::pair{"Bob", "silver"}}) {
            Argument accolade(N::ACCOLADE);
            accolade.setCode1(C::DATA);
            accolade.setValue1(std::string(a));
            accolade.setCode2(C::DATA);
            accolade.setValue2(std::string(b));
            accolades->getFunction()->getArgument().push_back(accolade);
        }
        if (resultAfter) accolades->getFunction()->getArgument().push_back(Argument(N::RESULT));
        accolades->getFunction()->getArgument().back().setCode1(resultAfter ? C::SUCCESS : C::DATA);
        send(accolades);
    }
    send(Msg(MessageTypeEnum::NOTIFY, F::ADMIN_UPDATE, 4).code(N::ADMIN_WATCHING, C::TRUE));
    send(Msg(MessageTypeEnum::NOTIFY, F::DEPOSIT, 5).success().code(N::PENDING_DEPOSIT, C::TRUE));
    std::vector<std::string> texts;
    for (const auto& t : panel->getPendingMessages())
        if (t.find("Accolades") != std::string::npos || t.find("AdminWatching") != std::string::npos ||
            t.find("pendingRebuy") != std::string::npos)
            texts.push_back(t);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"game state statePlayerAccolades Ann|gold#Bob|silver",
                                        "game state statePlayerAccolades Ann|gold#Bob|silver#",
                                        "game state setAdminWatching 1", "game state pendingRebuy false"}));
}

TEST_F(PokerTable, ContactTagsAndNotesReachTheSeatRecordsOfTheMovie) {
    panel->handleEvent(ClientEvent(ClientEventType::CHANGE_TAGGED_PLAYER, TaggedPlayerEventData("Ann", "3")));
    panel->handleEvent(ClientEvent(ClientEventType::REMOVE_TAGGED_PLAYER, TaggedPlayerEventData("Bob", "")));
    panel->handleEvent(
        ClientEvent(ClientEventType::NOTES_UPDATE, UpdatePlayerNoteData("Ann", std::string("calls 100%"))));
    // Data of another kind changes nothing.
    panel->handleEvent(ClientEvent(ClientEventType::CHANGE_TAGGED_PLAYER, std::string("Ann")));
    // A name holding "%" is written as the server wrote it in each of these texts, whose words
    // it parts nothing in; notes written over two lines are shown on one, the break a blank.
    panel->handleEvent(
        ClientEvent(ClientEventType::CHANGE_TAGGED_PLAYER, TaggedPlayerEventData("50%Club", "2")));
    panel->handleEvent(
        ClientEvent(ClientEventType::NOTES_UPDATE,
                    UpdatePlayerNoteData("50%Club", std::string("calls light\r\nbluffs river\nall in"))));
    panel->handleEvent(
        ClientEvent(ClientEventType::IGNORE_USER_UPDATE, UpdateIgnoreUserData("50%Club", true)));
    // A name these texts cannot carry is told nothing: not as "null", not as his first word.
    panel->handleEvent(
        ClientEvent(ClientEventType::CHANGE_TAGGED_PLAYER, TaggedPlayerEventData("Big Ben", "3")));
    panel->handleEvent(
        ClientEvent(ClientEventType::NOTES_UPDATE, UpdatePlayerNoteData("Big Ben", std::string("folds"))));
    panel->handleEvent(
        ClientEvent(ClientEventType::IGNORE_USER_UPDATE, UpdateIgnoreUserData("Big Ben", true)));
    EXPECT_EQ(panel->getPendingMessages(),
              (std::vector<std::string>{
                  "system state statePlayerTag Ann tag3", "system state statePlayerTag Bob none",
                  "game state setPlayerNotes Ann calls 100%", "system state statePlayerTag 50%Club tag2",
                  "game state setPlayerNotes 50%Club calls light bluffs river all in",
                  "system state ignoreChat 50%Club true"}));
}

// The players of a watched table named as real sites name them: each seat reaches the movie with
// its name, by the seat record where it can carry the name and by the seat's own text where it
// cannot, and what the movie sends back about a player is kept under the name of the player
// seated here that it names, and under no other.
class PokerTableOfNamedPlayers : public PokerTableWithClient {
protected:
    void SetUp() override {
        PokerTableWithClient::SetUp();
        client->getUser()->setNickName(std::string("me"));
        std::shared_ptr<Message> watch =
            pokertest::Msg(MessageTypeEnum::RESPONSE, F::JOIN_GAME, 1)
                .success()
                .event(C::JOIN_GAME, {{2, "-1"}})
                .table()
                .arg(N::PLAYER_DETAILS, {{1, "1"}, {2, "50%Club"}, {3, "99.00"}})
                .arg(N::PLAYER_DETAILS, {{1, "2"}, {2, "Big Ben"}, {3, "80.00"}})
                .arg(N::PLAYER_DETAILS, {{1, "4"}, {2, "Big"}, {3, "70.00"}})
                .arg(N::PLAYER_DETAILS, {{1, "5"}, {2, "O'Neil, #1"}, {3, "60.00"}});
        panel->processMessage(watch);
        ASSERT_TRUE(testsupport::runOnWorker<PokerFlashPanel>(
            *panel, [watch](PokerFlashPanel& p) { p.onMovieStarted(watch); }));
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(testsupport::runOnWorker<PokerFlashPanel>(*panel, {}));
    }
    void movieSays(const std::string& text) {
        panel->handleSocketCommand("update", "system action " + text);
        ASSERT_TRUE(testsupport::runOnWorker<PokerFlashPanel>(*panel, {}));
    }
};

TEST_F(PokerTableOfNamedPlayers, EachSeatReachesTheMovieWithItsName) {
    // The records: "50%Club" cannot stand in one that ends at "%", nor "O'Neil, #1" in "," fields.
    EXPECT_EQ(
        told("game state stateUpdatePlayerDetails "),
        (std::vector<std::string>{"game state stateUpdatePlayerDetails 4 ,1,99.00,,,,false,%"
                                  "Big Ben,2,80.00,,,,false,%Big,4,70.00,,,,false,%,5,60.00,,,,false,%"}));
    // The seat's own text names "50%Club"; no text can carry "O'Neil, #1", whose seat stays
    // unnamed. No seat is named "null".
    EXPECT_EQ(told("game state statePlayerSits "),
              (std::vector<std::string>{"game state statePlayerSits 50%Club,99.00,1,0,0,0,,,false,0,"}));
    for (const auto& text : panel->getPendingMessages())
        if (text.find("PlayerDetails") != std::string::npos || text.find("PlayerSits") != std::string::npos)
            EXPECT_EQ(text.find("null"), std::string::npos) << text;
}

TEST_F(PokerTableOfNamedPlayers, WhatTheMovieSaysOfAPlayerIsKeptUnderTheSeatedPlayerItNames) {
    // As the movie says it: the name it was told, then the tag, the ignore mark and the notes.
    movieSays("updatePlayerNotes Big Ben undefined true calls light,  bluffs");
    movieSays("updatePlayerNotes 50%Club undefined false 50% loose");
    movieSays("updatePlayerNotes Big undefined false short stack");
    EXPECT_EQ(client->loadPlayerNotes("Big Ben"), "calls light,  bluffs");
    EXPECT_TRUE(client->isPlayerIgnored("Big Ben"));
    EXPECT_TRUE(client->isIgnoredUser(std::string("Big Ben")));
    EXPECT_EQ(client->loadPlayerNotes("50%Club"), "50% loose");
    EXPECT_EQ(client->loadPlayerNotes("Big"), "short stack");
    EXPECT_FALSE(client->isPlayerIgnored("Big"));

    // A name no player here holds is no key, whatever its form: "null", a name the movie was never
    // told, the unnamed seat's empty name, a name cut short ("Big Be" is not "Big").
    for (const std::string said : {"null undefined true x", "Ben undefined true x", "Bob undefined true x",
                                   " undefined true x", "Big Be undefined true x"}) {
        movieSays("updatePlayerNotes " + said);
    }
    for (const std::string name : {"null", "Ben", "Bob", "", "Big Be"}) {
        EXPECT_FALSE(client->loadPlayerNotes(name)) << name;
        EXPECT_FALSE(client->isPlayerIgnored(name)) << name;
        EXPECT_FALSE(client->isIgnoredUser(name)) << name;
    }
    EXPECT_EQ(client->loadPlayerNotes("Big"), "short stack");
    EXPECT_FALSE(client->isPlayerIgnored("Big"));
}

}  // namespace
