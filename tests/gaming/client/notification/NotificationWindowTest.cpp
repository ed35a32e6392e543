/*
 * Drives real notification boxes with clicks, keys, the close box and the time-out, and checks
 * what reaches the listener. A box is built with buttons, callback words, an optional pre-filled
 * record and a default button; an answer combines the pressed button with its word and goes to the
 * listener once. An answered box deletes itself when events are processed, so tests that outlast
 * it hold it in a QPointer, while boxes that are never answered are deleted by hand. Other tests
 * cover size and position, the window a box belongs to, and the arguments the constructor refuses.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BoxTestSupport.h"
#include "gaming/client/messaging/ArgumentCodeEnum.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/notification/NotificationWindow.h"

using namespace gaming::client;
using box_test::RecordingListener;
using NC = NotificationConstants;
using Text = std::optional<std::string>;

namespace {

class NotificationWindowTest : public ::testing::Test {
protected:
    void SetUp() override { box_test::useInstallation(); }
};

enum class Action { Click0, Click1, CloseBox, Enter, Escape };

}  // namespace

TEST_F(NotificationWindowTest, EachWayOfAnsweringReportsTheRightButtonOnce) {
    struct Case {
        const char* what;
        NotificationButtons buttons;
        std::vector<Text> callbacks;
        // The button that Enter, Escape and the close box press. An index with no button behind it
        // means the first one, as the case with default 1 and a single button shows.
        int defaultButton;
        Action action;
        Text callBack;  // expected
        Text button;    // expected label
        int buttonId;   // expected identity
    };
    const NotificationButtons ab = NC::customButtons({"A", "B"});
    // The word is looked up by the button's index, and the first word serves a button that has
    // none of its own: the second button gives "x" with the words {"x"} and "y" with {"x", "y"}.
    const std::vector<Case> cases = {
        {"one button, one word", NC::customButtons({"A"}), {"x"}, 0, Action::Click0, "x", "A", NC::CUSTOM},
        {"second button falls back to the first word", ab, {"x"}, 0, Action::Click1, "x", "B", NC::CUSTOM},
        {"each button its own word", ab, {"x", "y"}, 0, Action::Click1, "y", "B", NC::CUSTOM},
        {"close box presses default 1",
         NC::BUTTONS_OK_CANCEL(),
         {"logout"},
         1,
         Action::CloseBox,
         "logout",
         NC::BUTTON_CANCEL(),
         NC::ID_CANCEL},
        {"default 1 with one button is that button",
         NC::BUTTONS_OK(),
         {"w"},
         1,
         Action::CloseBox,
         "w",
         NC::BUTTON_OK(),
         NC::ID_OK},
        {"Enter presses the default",
         NC::BUTTONS_RETRY_EXIT(),
         {"connectFail"},
         0,
         Action::Enter,
         "connectFail",
         NC::BUTTON_RETRY(),
         NC::ID_RETRY},
        {"Escape answers like the close box",
         NC::BUTTONS_TAKE_SEAT_NO_THANKS(),
         {"s"},
         1,
         Action::Escape,
         "s",
         NC::BUTTON_NO_THANKS(),
         NC::ID_NO_THANKS},
        {"equal labels stay apart by identity",
         {{NC::ID_OK, "Same"}, {NC::ID_CANCEL, "Same"}},
         {"c"},
         0,
         Action::Click1,
         "c",
         "Same",
         NC::ID_CANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh listener for each case, so the count of answers starts at zero.
        auto listener = std::make_shared<RecordingListener>();
        // The QPointer turns null when the box deletes itself, which is how the end of the loop
        // sees that it is gone.
        QPointer<NotificationWindow> w =
            new NotificationWindow(nullptr, "Title", "Body", c.buttons, c.callbacks, listener, std::nullopt,
                                   c.defaultButton, true, 0);
        w->open();
        // The clicks and keys below are sent to a window that is really on screen, so a box that
        // never shows stops the test here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
        switch (c.action) {
            case Action::Click0:
                QTest::mouseClick(w->buttonWidget(0), Qt::LeftButton);
                break;
            case Action::Click1:
                QTest::mouseClick(w->buttonWidget(1), Qt::LeftButton);
                break;
            case Action::CloseBox:
                w->close();
                break;
            case Action::Enter:
                QTest::keyClick(w.data(), Qt::Key_Return);
                break;
            case Action::Escape:
                QTest::keyClick(w.data(), Qt::Key_Escape);
                break;
        }
        // Must stop the test on failure, because the next line takes the first element.
        ASSERT_EQ(listener->answers.size(), 1u);
        const auto& a = listener->answers[0];
        EXPECT_EQ(a.getCallBack(), c.callBack);
        EXPECT_EQ(a.getButton(), c.button);
        // The label alone cannot tell two buttons apart when both read "Same"; the identity can.
        EXPECT_EQ(a.getButtonId(), c.buttonId);
        EXPECT_FALSE(a.isAdditionalQuestionSelected());
        // The window is gone once answered, and a second press reports nothing.
        if (w) w->buttonSelected(0);
        EXPECT_EQ(listener->answers.size(), 1u);
        // Deletion needs the event loop, so the box may still exist right after the answer.
        // Waiting here also keeps one case's box from lasting into the next.
        ASSERT_TRUE(box_test::processUntil([&] { return w.isNull(); }));
    }
}

TEST_F(NotificationWindowTest, PreFilledRecordKeepsItsExtrasAndMissingPartsSilenceTheListener) {
    // The pre-filled record gives the answer its address, extra text and event type; pressing a
    // button adds only the word and the button to them.
    NotificationResponseListenerData prefill;
    prefill.setUrl("https://example.test/page");
    prefill.setAdditionalInfo("ticket-7");
    prefill.setEventType(ArgumentCodeEnum::TICKET_NOTIFICATION);
    auto listener = std::make_shared<RecordingListener>();
    auto* w =
        new NotificationWindow(nullptr, NC::NOTIFICATION_TITLE(), "You have mail", NC::BUTTONS_OK_MOREINFO(),
                               {NC::NOTIFICATION_CALLBACK}, listener, prefill, 0, true, 0);
    w->open();
    // Index 1 is the second button, the one for more information. Calling buttonSelected directly
    // takes the mouse out of the test.
    w->buttonSelected(1);
    ASSERT_EQ(listener->answers.size(), 1u);
    const auto& a = listener->answers[0];
    EXPECT_EQ(a.getCallBack(), NC::NOTIFICATION_CALLBACK);
    EXPECT_EQ(a.getButton(), NC::BUTTON_MOREINFO());
    EXPECT_EQ(a.getUrl(), "https://example.test/page");
    EXPECT_EQ(a.getAdditionalInfo(), "ticket-7");
    EXPECT_EQ(a.getEventType(), ArgumentCodeEnum::TICKET_NOTIFICATION);

    // No callback word: the box only closes. No listener: the same.
    auto silent = std::make_shared<RecordingListener>();
    // A list holding one empty entry is accepted by the constructor, unlike a list with no
    // entries, which makes it throw.
    auto* noWord = new NotificationWindow(nullptr, "t", "m", NC::BUTTONS_OK(), {std::nullopt}, silent,
                                          std::nullopt, 0, true, 0);
    noWord->buttonSelected(0);
    // Checked before any events run, while the answered box still exists.
    EXPECT_TRUE(noWord->isDisposed());
    EXPECT_TRUE(silent->answers.empty());
    auto* noListener =
        new NotificationWindow(nullptr, "t", "m", NC::BUTTONS_OK(), {"x"}, nullptr, std::nullopt, 0, true, 0);
    noListener->buttonSelected(0);
    EXPECT_TRUE(noListener->isDisposed());
    // The answer is filled in even though there is nobody to report it to.
    EXPECT_EQ(noListener->getAnswer()->getCallBack(), "x");
}

TEST_F(NotificationWindowTest, GeometryFollowsTheMinimumAndTheParent) {
    QWidget parent;
    parent.setGeometry(100, 50, 1000, 800);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // Read after the parent is on screen, since a window manager may add a border and title bar
    // that change the frame the box is centred on.
    QRect frame = parent.frameGeometry();
    // The first two numbers are height and width, in that order. 100 by 100 is below the minimum,
    // so the box becomes 320 wide and 240 high.
    auto* w = new NotificationWindow(100, 100, &parent, "t", "m", NC::BUTTONS_OK_CANCEL(), {"x"}, nullptr,
                                     std::nullopt, 7, false, 0);
    EXPECT_EQ(w->size(), QSize(320, 240));
    EXPECT_EQ(w->pos(),
              QPoint(frame.x() + (frame.width() - 320) / 2, frame.y() + (frame.height() - 240) / 2));
    // Two buttons of 80 with a gap of 20 take 180, so the row starts at (320 - 180) / 2 = 70 and
    // the second button at 170. Both sit 65 above the bottom edge, at 175.
    EXPECT_EQ(w->buttonWidget(0)->geometry(), QRect((320 - 180) / 2, 240 - 65, 80, 20));
    EXPECT_EQ(w->buttonWidget(1)->geometry(), QRect((320 - 180) / 2 + 100, 240 - 65, 80, 20));
    EXPECT_EQ(w->getDefaultButtonIndex(), 0);  // 7 is no button: the first
    EXPECT_FALSE(w->isModal());
    delete w;

    // Height 400 and width 500 are above the minimum and are kept. The row of buttons then starts
    // at (500 - 180) / 2 = 160, and a box with no message text is allowed.
    auto* big =
        new NotificationWindow(400, 500, &parent, "t", std::nullopt, NC::customButtons({"1", "2", "3"}),
                               {"x"}, nullptr, std::nullopt, 1, true, 0);
    EXPECT_EQ(big->size(), QSize(500, 400));
    EXPECT_EQ(big->buttonWidget(2), nullptr);  // only two buttons are shown
    EXPECT_EQ(big->buttonWidget(0)->geometry(), QRect((500 - 180) / 2, 400 - 65, 80, 20));
    EXPECT_EQ(big->getDefaultButtonIndex(), 1);
    delete big;

    auto* single =
        new NotificationWindow(nullptr, "t", "m", NC::BUTTONS_OK(), {"x"}, nullptr, std::nullopt, 0, true, 0);
    // A lone button is centred by its own width: (320 - 80) / 2 = 120.
    EXPECT_EQ(single->buttonWidget(0)->geometry(), QRect((320 - 80) / 2, 240 - 65, 80, 20));
    EXPECT_TRUE(single->isModal());
    delete single;
}

// A modal box holds every window of the client: it stays centred on its parent, but belongs to
// no single window, so that a window manager keeps it above all of them and lifting it does not
// lift its parent over a table. A box that holds nothing stays its parent's.
TEST_F(NotificationWindowTest, AModalBoxBelongsToNoSingleWindow) {
    QWidget parent;
    parent.setGeometry(100, 50, 1000, 800);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    const QRect frame = parent.frameGeometry();
    const QPoint centred(frame.x() + (frame.width() - 320) / 2, frame.y() + (frame.height() - 240) / 2);
    for (bool modal : {true, false}) {
        SCOPED_TRACE(modal ? "modal" : "not modal");
        auto* w = new NotificationWindow(240, 320, &parent, "Registered", "Good luck!", NC::BUTTONS_OK(),
                                         {"x"}, nullptr, std::nullopt, 0, modal, 0);
        w->open();
        // The next line goes through this handle, so a null one has to end the test here.
        ASSERT_NE(w->windowHandle(), nullptr);
        EXPECT_EQ(w->windowHandle()->transientParent(), modal ? nullptr : parent.windowHandle());
        EXPECT_EQ(w->pos(), centred);
        delete w;
    }
    // A box run modally is the same.
    auto* asked = new NotificationWindow(240, 320, &parent, "Leave", "Sure?", NC::BUTTONS_OK_CANCEL(),
                                         {"leaveGame"}, nullptr, std::nullopt, 1, true, 0);
    // Starts as the parent's window, not null, so the check after runModal fails if the timer
    // never gets to store what it found.
    QWindow* heldBy = parent.windowHandle();
    // Has to be queued before runModal, which does not return until the box is answered. The timer
    // fires while the box waits, reads its owner and then clicks to let it finish.
    QTimer::singleShot(0, asked, [asked, &heldBy] {
        heldBy = asked->windowHandle() ? asked->windowHandle()->transientParent() : heldBy;
        QTest::mouseClick(asked->buttonWidget(0), Qt::LeftButton);
    });
    asked->runModal();
    EXPECT_EQ(heldBy, nullptr);
    delete asked;
}

TEST_F(NotificationWindowTest, MissingButtonsOrCallbacksFail) {
    // One case lacks buttons and the other lacks callbacks; either one alone is enough to refuse
    // the box.
    for (auto [buttons, callbacks] : std::vector<std::pair<NotificationButtons, std::vector<Text>>>{
             {{}, {"x"}}, {NC::BUTTONS_OK(), {}}}) {
        try {
            // The result need not be stored: when a constructor throws, the language frees the
            // memory that new took.
            new NotificationWindow(nullptr, "t", "m", buttons, callbacks, nullptr, std::nullopt, 0, true, 0);
            FAIL() << "built without buttons or callbacks";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Buttons or callbacks are not provided");
        }
    }
}

TEST_F(NotificationWindowTest, TimeOutPressesTheDefaultButtonByItself) {
    auto listener = std::make_shared<RecordingListener>();
    // The last argument is the time-out, 1 here and 0 in the tests that want none. The default
    // button is 1, so the answer to expect is Cancel.
    QPointer<NotificationWindow> w = new NotificationWindow(nullptr, "t", "m", NC::BUTTONS_OK_CANCEL(),
                                                            {"timed"}, listener, std::nullopt, 1, true, 1);
    w->open();
    ASSERT_TRUE(box_test::processUntil([&] { return !listener->answers.empty(); }));
    EXPECT_EQ(listener->answers[0].getButton(), NC::BUTTON_CANCEL());
    EXPECT_EQ(listener->answers[0].getCallBack(), "timed");
    ASSERT_TRUE(box_test::processUntil([&] { return w.isNull(); }));
}

TEST_F(NotificationWindowTest, AnsweredBeforeTheTimeOutReportsOnlyOnce) {
    auto listener = std::make_shared<RecordingListener>();
    auto* w = new NotificationWindow(nullptr, "t", "m", NC::BUTTONS_OK_CANCEL(), {"timed"}, listener,
                                     std::nullopt, 1, true, 1);
    w->open();
    QTest::mouseClick(w->buttonWidget(0), Qt::LeftButton);
    // A time-out still running would press the default, Cancel, and add a second answer. The wait
    // gives it the chance to do so.
    box_test::processFor(2000);  // past the time-out
    ASSERT_EQ(listener->answers.size(), 1u);
    EXPECT_EQ(listener->answers[0].getButton(), NC::BUTTON_OK());
}

TEST_F(NotificationWindowTest, TickBoxQuestionIsReportedAndModalRunReturnsTheAnswer) {
    for (bool tick : {true, false}) {
        auto listener = std::make_shared<RecordingListener>();
        auto* w = new NotificationWindow(nullptr, "Leave", "Sure?", NC::BUTTONS_OK_CANCEL(), {"leaveGame"},
                                         listener, std::nullopt, 1, true, 0);
        w->setAdditionalQuestion("Don't ask me again");
        ASSERT_NE(w->questionWidget(), nullptr);
        // runModal blocks, so the clicks are queued first and run while the box is waiting. The
        // tick comes before the button because the button ends the box.
        QTimer::singleShot(0, w, [w, tick] {
            // Aims near the top left corner; without a point, mouseClick would hit the middle of
            // the widget.
            if (tick) QTest::mouseClick(w->questionWidget(), Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseClick(w->buttonWidget(0), Qt::LeftButton);
        });
        // The same answer arrives in two ways, as the return value and through the listener, and
        // both must carry the tick.
        NotificationResponseListenerData answer = w->runModal();
        EXPECT_EQ(answer.getButton(), NC::BUTTON_OK());
        EXPECT_EQ(answer.isAdditionalQuestionSelected(), tick);
        ASSERT_EQ(listener->answers.size(), 1u);
        EXPECT_EQ(listener->answers[0].isAdditionalQuestionSelected(), tick);
    }
}
