/*
 * Drives the LogMgr calls that open notification boxes and checks which box appears, over which
 * window, and what its listener is told. A test registers windows with WindowMgr, calls LogMgr,
 * runs the event loop until a box shows, presses a button and reads the recorded answers. The
 * window registry and the open boxes are shared by the whole process, so each test has to leave no
 * box behind.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BoxTestSupport.h"
#include "ShellWindow.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/messaging/ArgumentCodeEnum.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/notification/NotificationWindow.h"
#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowMgr.h"

using namespace gaming::client;
using box_test::openBoxes;
using box_test::RecordingListener;
using box_test::ShellWindow;
using NC = NotificationConstants;

namespace {

// Returns the first open box, or null once processUntil gives up, so callers must check the result
// before using it. With several boxes open it does not say which one is meant.
NotificationWindow* waitForBox() {
    NotificationWindow* found = nullptr;
    box_test::processUntil([&] {
        auto boxes = openBoxes();
        found = boxes.empty() ? nullptr : boxes.front();
        return found != nullptr;
    });
    return found;
}

// Relies on buttonWidget returning null for the index after the last button, which ends the loop.
std::vector<std::string> labels(NotificationWindow* box) {
    std::vector<std::string> out;
    for (int i = 0; box->buttonWidget(i); ++i) out.push_back(box->buttonWidget(i)->text().toStdString());
    return out;
}

// Gives each test a fresh registry with two windows, neither of them active; a test that needs an
// active window sets it itself.
class LogMgrBoxesTest : public ::testing::Test {
protected:
    void SetUp() override {
        box_test::useInstallation();
        // This must come before the windows are added, since it replaces the registry that
        // getInstance returns.
        WindowMgr::init(nullptr, 1024, 768, 0, 0);
        lobby = std::make_shared<ShellWindow>(0, "lobby");
        game = std::make_shared<ShellWindow>(2, "game");
        WindowMgr::getInstance()->addWindow(lobby);
        WindowMgr::getInstance()->addWindow(game);
    }
    void TearDown() override {
        // Boxes have the windows' shells as parents, so they are disposed of and their deletion
        // awaited before the registry releases those windows. A box left over would also be found
        // by the next test's waitForBox.
        for (auto* box : openBoxes()) box->dispose();
        box_test::processUntil([] { return openBoxes().empty(); });
        // A fresh registry lets go of these windows while the application lives.
        WindowMgr::init(nullptr, 1024, 768, 0, 0);
    }
    std::shared_ptr<ShellWindow> lobby, game;
};

}  // namespace

TEST_F(LogMgrBoxesTest, EachVariantOpensItsBoxAndReportsThePressedButton) {
    // The cases that pass a null window expect their box over this one; the case that passes the
    // lobby shows that a given window wins over the active one.
    WindowMgr::getInstance()->setActiveWindow(game);
    // One row per LogMgr variant: the call to make, the box expected from it, the button to press,
    // and the callback word the listener should then receive.
    struct Case {
        const char* what;
        std::function<void(LogMgr::ListenerPtr)> show;
        QWidget* parent;
        std::string title;
        std::vector<std::string> buttons;
        int defaultIndex;
        int press;
        std::optional<std::string> callBack;  // none: the listener is not called
    };
    const std::string error = "Error", message = "Message", ok = NC::BUTTON_OK(),
                      cancel = NC::BUTTON_CANCEL();
    // The shells are read while this table is built, so the windows from SetUp must already exist.
    const std::vector<Case> cases = {
        {"error over the active game window",
         [](auto l) { LogMgr::displayError(nullptr, l, "Bad things"); },
         game->getShell(),
         error,
         {ok},
         0,
         0,
         std::nullopt},
        {"message with its own title key",
         [](auto l) { LogMgr::displayMessage(nullptr, l, "Hello"); },
         game->getShell(),
         message,
         {ok},
         0,
         0,
         std::nullopt},
        {"error with a callback word, over a given window",
         [this](auto l) { LogMgr::displayError(lobby, l, "Oops", "invalidVersion", "Old version"); },
         lobby->getShell(),
         "Oops",
         {ok},
         0,
         0,
         "invalidVersion"},
        {"message with buttons and default",
         [](auto l) {
             // The last argument is the index of the default button: 1 selects Exit, the second of
             // the two.
             LogMgr::displayMessage(nullptr, l, "Connection", NC::CALLBACK_CONNECT_FAIL, "Retry?",
                                    NC::BUTTONS_RETRY_EXIT(), 1);
         },
         game->getShell(),
         "Connection",
         {NC::BUTTON_RETRY(), NC::BUTTON_EXIT()},
         1,
         1,
         "connectFail"},
        {"notification OK_CANCEL has Cancel as default",
         [](auto l) {
             // Cancel (1) is the default but OK (0) is pressed, so the reported button can only
             // come from the press.
             LogMgr::displayNotification(nullptr, l, std::nullopt, "n", std::nullopt, "OK_CANCEL",
                                         std::nullopt);
         },
         game->getShell(),
         NC::NOTIFICATION_TITLE(),
         {ok, cancel},
         1,
         0,
         "NOTIFICATION_CALLBACK"},
        {"notification CLOSE_CONTINUE",
         [](auto l) {
             LogMgr::displayNotification(nullptr, l, std::nullopt, "n", std::nullopt, "CLOSE_CONTINUE",
                                         std::nullopt);
         },
         game->getShell(),
         NC::NOTIFICATION_TITLE(),
         {NC::BUTTON_CLOSE(), NC::BUTTON_CONTINUE()},
         0,
         1,
         "NOTIFICATION_CALLBACK"},
        {"notification YES_NO is OK only",
         [](auto l) {
             // YES_NO yields no Yes and No buttons: the box falls back to a single OK, just as it
             // does with no buttons word.
             LogMgr::displayNotification(nullptr, l, std::nullopt, "n", std::nullopt, "YES_NO", std::nullopt);
         },
         game->getShell(),
         NC::NOTIFICATION_TITLE(),
         {ok},
         0,
         0,
         "NOTIFICATION_CALLBACK"},
        {"notification without a buttons word is OK only",
         [](auto l) {
             LogMgr::displayNotification(nullptr, l, std::nullopt, "n", std::nullopt, std::nullopt,
                                         std::nullopt);
         },
         game->getShell(),
         NC::NOTIFICATION_TITLE(),
         {ok},
         0,
         0,
         "NOTIFICATION_CALLBACK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new listener each round keeps the answer count at one per case.
        auto listener = std::make_shared<RecordingListener>();
        c.show(listener);
        NotificationWindow* box = waitForBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->parentWidget(), c.parent);
        EXPECT_EQ(box->windowTitle().toStdString(), c.title);
        EXPECT_EQ(labels(box), c.buttons);
        EXPECT_EQ(box->getDefaultButtonIndex(), c.defaultIndex);
        EXPECT_TRUE(box->isModal());
        QTest::mouseClick(box->buttonWidget(c.press), Qt::LeftButton);
        // The answer is read straight after the click with no events run in between, so the
        // listener has to be called during the click itself. Without a callback word it must stay
        // silent.
        if (c.callBack) {
            ASSERT_EQ(listener->answers.size(), 1u);
            EXPECT_EQ(listener->answers[0].getCallBack(), c.callBack);
            EXPECT_EQ(listener->answers[0].getButton(), c.buttons[c.press]);
        } else {
            EXPECT_TRUE(listener->answers.empty());
        }
        // The old box must be gone before the next round, or waitForBox would return it instead of
        // the new one.
        ASSERT_TRUE(box_test::processUntil([] { return openBoxes().empty(); }));
    }
}

TEST_F(LogMgrBoxesTest, NotificationAnswerCarriesItsExtras) {
    WindowMgr::getInstance()->setActiveWindow(game);
    auto listener = std::make_shared<RecordingListener>();
    // Height comes before width here: 300, 400 gives a box 400 wide and 300 high.
    LogMgr::displayNotification(300, 400, nullptr, listener, ArgumentCodeEnum::PLAYER_NOTIFICATION, "Hi",
                                "https://example.test/?t=%token%", "OK_MOREINFO", "extra");
    NotificationWindow* box = waitForBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size(), QSize(400, 300));
    QTest::mouseClick(box->buttonWidget(1), Qt::LeftButton);
    ASSERT_EQ(listener->answers.size(), 1u);
    const auto& a = listener->answers[0];
    EXPECT_EQ(a.getButton(), NC::BUTTON_MOREINFO());
    // The %token% placeholder comes back unreplaced; the answer carries the address exactly as it
    // was passed in.
    EXPECT_EQ(a.getUrl(), "https://example.test/?t=%token%");
    EXPECT_EQ(a.getAdditionalInfo(), "extra");
    EXPECT_EQ(a.getEventType(), ArgumentCodeEnum::PLAYER_NOTIFICATION);
}

TEST_F(LogMgrBoxesTest, BoxWithTimeOutClosesItselfAndBoxFromAnotherThreadOpensOnTheUiThread) {
    auto listener = std::make_shared<RecordingListener>();
    // The thread is joined before any event is processed, so the call must only queue the box and
    // return. If it waited for the UI thread, the join would never end.
    std::thread poster([&] {
        LogMgr::displayMessageWithTimeout(lobby, listener, "Restart", "restart", "Restarting soon", true, 1);
    });
    poster.join();
    ASSERT_NE(waitForBox(), nullptr);
    // Nobody presses anything: the time-out itself produces the answer, and it reports the OK
    // button.
    ASSERT_TRUE(box_test::processUntil([&] { return !listener->answers.empty(); }));
    EXPECT_EQ(listener->answers[0].getCallBack(), "restart");
    EXPECT_EQ(listener->answers[0].getButton(), NC::BUTTON_OK());
    ASSERT_TRUE(box_test::processUntil([] { return openBoxes().empty(); }));
}

TEST_F(LogMgrBoxesTest, LeaveGameQuestionReportsTheTickAndNeedsAnActiveWindow) {
    auto listener = std::make_shared<RecordingListener>();
    // The lobby is registered but nothing is active: the lobby is not asked.
    LogMgr::displayLeaveGameWindow(nullptr, listener);
    // Absence can only be shown by giving a wrongly queued box time to appear.
    box_test::processFor(200);
    EXPECT_TRUE(openBoxes().empty());
    EXPECT_TRUE(listener->answers.empty());

    WindowMgr::getInstance()->setActiveWindow(game);
    // On the UI thread displayLeaveGameWindow returns only after the box is answered, so the code
    // that answers it is queued first and runs from the box's own event processing.
    QTimer::singleShot(0, [] {
        NotificationWindow* box = waitForBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle().toStdString(), "Leave game");
        ASSERT_NE(box->questionWidget(), nullptr);
        // The box is ticked before OK is pressed, as the press is what delivers the answer with
        // the tick in it.
        box->questionWidget()->setChecked(true);
        QTest::mouseClick(box->buttonWidget(0), Qt::LeftButton);
    });
    LogMgr::displayLeaveGameWindow(nullptr, listener);  // on the UI thread: runs before it returns
    ASSERT_EQ(listener->answers.size(), 1u);
    EXPECT_EQ(listener->answers[0].getButton(), NC::BUTTON_OK());
    EXPECT_TRUE(listener->answers[0].isAdditionalQuestionSelected());
}

// A box asked by something that can go before the box does (a table's panel, its table closed
// under the box) answers it while it lives and, once it is gone, nobody.
TEST_F(LogMgrBoxesTest, ABoxOutlivingWhatAskedItAnswersItOnlyWhileItLives) {
    WindowMgr::getInstance()->setActiveWindow(game);
    for (const bool ownerGone : {false, true}) {
        SCOPED_TRACE(ownerGone ? "gone" : "alive");
        auto owner = std::make_shared<RecordingListener>();
        // The raw pointer dangles once owner is reset, so it is read further down only in the
        // round where the owner still lives.
        RecordingListener* asker = owner.get();
        LogMgr::displayError(game, NotificationResponseListener::whileAlive(owner, asker), "Table refused",
                             "callback", "Not now");
        NotificationWindow* box = waitForBox();
        ASSERT_NE(box, nullptr);
        // A weak pointer observes without owning. After the reset it expires only if neither the
        // box nor the wrapped listener holds a strong reference.
        std::weak_ptr<RecordingListener> watch = owner;
        if (ownerGone) owner.reset();
        ASSERT_EQ(watch.expired(), ownerGone) << "the box kept what asked it alive";
        // In the second round this press happens with the listener already destroyed; it must
        // close the box without calling it.
        box->buttonWidget(0)->click();
        ASSERT_TRUE(box_test::processUntil([] { return openBoxes().empty(); }));
        if (!ownerGone) EXPECT_EQ(asker->answers.size(), 1u);
    }
}

TEST_F(LogMgrBoxesTest, ServerNotificationsOpenAtMostTwentyWindowsAndTheRestWaitInTurn) {
    WindowMgr::getInstance()->setActiveWindow(lobby);
    auto listener = std::make_shared<RecordingListener>();
    const std::size_t limit = NotificationWindow::MAX_OPEN_NOTIFICATIONS;
    // Posts 25 notifications, n0 to n24, against a limit of 20: n0 to n19 open and n20 to n24
    // wait.
    for (std::size_t i = 0; i < limit + 5; ++i)
        LogMgr::displayNotification(nullptr, listener, std::nullopt, "n" + std::to_string(i), std::nullopt,
                                    std::nullopt, std::nullopt);
    // Identifies the open boxes by the body text in their QTextEdit; each open box must have one,
    // as the result of findChild is used unchecked.
    auto texts = [] {
        std::set<std::string> out;
        for (auto* box : openBoxes()) out.insert(box->findChild<QTextEdit*>()->toPlainText().toStdString());
        return out;
    };
    auto boxWith = [](const std::string& text) -> NotificationWindow* {
        for (auto* box : openBoxes())
            if (box->findChild<QTextEdit*>()->toPlainText().toStdString() == text) return box;
        return nullptr;
    };
    ASSERT_TRUE(box_test::processUntil([&] { return openBoxes().size() == limit; }));
    // Reaching the limit is not enough, since a 21st box could still follow; more events are run
    // before counting again.
    box_test::processFor(200);
    ASSERT_EQ(openBoxes().size(), limit);
    EXPECT_EQ(texts().count("n0"), 1u);
    EXPECT_EQ(texts().count("n19"), 1u);
    EXPECT_EQ(texts().count("n20"), 0u);

    // An answered one frees its place for the oldest waiting one.
    ASSERT_NE(boxWith("n3"), nullptr);
    boxWith("n3")->buttonWidget(0)->click();
    // One freed place admits exactly one waiting box: n20 takes the place of n3, n21 goes on
    // waiting, and the total is 20 again.
    ASSERT_TRUE(box_test::processUntil([&] { return texts().count("n20") == 1; }));
    EXPECT_EQ(texts().count("n3"), 0u);
    EXPECT_EQ(texts().count("n21"), 0u);
    EXPECT_EQ(openBoxes().size(), limit);

    // The client's own boxes are not held back by the server's.
    LogMgr::displayError(nullptr, listener, "Bad things");
    // The error box opens as number 21 while the notifications still fill their limit.
    ASSERT_TRUE(box_test::processUntil([&] { return openBoxes().size() == limit + 1; }));

    // Closing them all brings the rest in turn, and then nothing more.
    for (int round = 0; round < 5 && !openBoxes().empty(); ++round) {
        for (auto* box : openBoxes()) box->dispose();
        // The condition is never true, so this runs events for the full 150 ms. Unlike processFor,
        // it also delivers the deferred deletions.
        box_test::processUntil([] { return false; }, 150);  // lets the disposed ones go
    }
    EXPECT_TRUE(openBoxes().empty());
}

// Uses no fixture, because the fixture would register windows and a box could then find a parent.
TEST(LogMgrBoxesNoWindowTest, BoxBeforeAnyWindowShowsNothing) {
    WindowMgr::init(nullptr, 1024, 768, 0, 0);  // an empty registry
    LogMgr::setShowMessages(true);
    std::ostringstream out;
    // Standard output is redirected into a string so that the logged message can be checked. The
    // old buffer must be put back before out is destroyed, or std::cout would be left pointing at
    // a dead buffer.
    auto* old = std::cout.rdbuf(out.rdbuf());
    auto listener = std::make_shared<RecordingListener>();
    LogMgr::displayError(nullptr, listener, "nobody sees this");
    LogMgr::displayLeaveGameWindow(nullptr, listener);
    std::cout.rdbuf(old);
    LogMgr::setShowMessages(false);
    // Events are run before checking, so that a box merely queued by either call would have shown
    // up.
    box_test::processFor(100);
    EXPECT_TRUE(openBoxes().empty());
    EXPECT_TRUE(listener->answers.empty());
    EXPECT_NE(out.str().find("Unable to find active window to display notification on"), std::string::npos);
}
