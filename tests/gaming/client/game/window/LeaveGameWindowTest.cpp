/*
 * Plays the user on the modal leave-game box and checks the answer it returns.
 * LeaveGameWindow::open returns only once the box is closed, so a test arms a zero timer
 * beforehand; its callback runs in the box's event loop, finds the visible dialog by object name
 * and works its widgets until it closes. The answer carries a callback name, the pressed button if
 * there was one, and the tick. The last test takes the same path through LogMgr, where a listener
 * receives the answer.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <memory>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/window/LeaveGameWindow.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/notification/BoxTestSupport.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/notification/ShellWindow.h"
#include "gaming/client/window/WindowMgr.h"

using namespace gaming::client;
using NC = NotificationConstants;

namespace {

// Finds the box among the top-level widgets, where a dialog appears even when it has a parent. A
// closed box that hasn't been deleted yet is hidden and doesn't count. Returns null when no box
// shows.
QDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->objectName() == "LeaveGameWindow" && d->isVisible())
            return d;
    return nullptr;
}

// Opens the box over `parent` and plays `player` on it once it shows.
NotificationResponseListenerData answer(QWidget* parent, const NotificationButtons& buttons,
                                        std::function<void(QDialog*)> player) {
    LeaveGameWindow window(parent);
    // Has to be armed before open is called, since that call blocks. The player is captured by
    // value, so the callback holds its own copy.
    QTimer::singleShot(0, [player] {
        QDialog* box = nullptr;
        box_test::processUntil([&] { return (box = openDialog()) != nullptr; });
        if (!box) {
            ADD_FAILURE() << "the box did not open";
            return;
        }
        // The player must end by closing the box, through a button or directly, or open below
        // doesn't return.
        player(box);
    });
    return window.open("Leave game", "Are you sure?", buttons, "Close the client too");
}

// Buttons are found by object name, "button0" being the first. An index without a button gives
// null, which ends the counting loop in BoxIsCentredOverItsParentWithItsControlsInPlace.
QPushButton* button(QDialog* box, int i) {
    return box->findChild<QPushButton*>(QString("button%1").arg(i));
}

}  // namespace

TEST(LeaveGameWindowTest, AnswerCarriesTheButtonAndTheTickAsLastLeft) {
    QWidget parent;
    parent.setGeometry(100, 100, 800, 600);
    struct Case {
        const char* name;
        std::function<void(QDialog*)> play;
        // Unset when the box is closed without pressing a button.
        std::optional<std::string> button;
        bool ticked;
    } cases[] = {
        {"close box", [](QDialog* box) { box->close(); }, std::nullopt, false},
        {"tick then OK",
         [](QDialog* box) {
             QTest::mouseClick(box->findChild<QCheckBox*>(), Qt::LeftButton);
             QTest::mouseClick(button(box, 0), Qt::LeftButton);
         },
         NC::BUTTON_OK(), true},
        {"tick, untick, OK",
         [](QDialog* box) {
             auto* tick = box->findChild<QCheckBox*>();
             QTest::mouseClick(tick, Qt::LeftButton);
             QTest::mouseClick(tick, Qt::LeftButton);
             QTest::mouseClick(button(box, 0), Qt::LeftButton);
         },
         NC::BUTTON_OK(), false},
        {"tick then Cancel",
         [](QDialog* box) {
             // Sets the state directly, without a click. The tick has to be reported with Cancel
             // as well as with OK.
             box->findChild<QCheckBox*>()->setChecked(true);
             QTest::mouseClick(button(box, 1), Qt::LeftButton);
         },
         NC::BUTTON_CANCEL(), true},
        {"Enter presses the first button", [](QDialog* box) { QTest::keyClick(box, Qt::Key_Return); },
         NC::BUTTON_OK(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = answer(&parent, NC::BUTTONS_OK_CANCEL(), c.play);
        // The callback name is there in every case, even when no button was pressed, so a listener
        // has to look at the button to tell the answers apart.
        EXPECT_EQ(a.getCallBack(), std::optional<std::string>("leaveGame"));
        EXPECT_EQ(a.getButton(), c.button);
        EXPECT_EQ(a.isAdditionalQuestionSelected(), c.ticked);
        EXPECT_EQ(openDialog(), nullptr);
    }
}

// The box is 320 × 240. Over 800 × 600 it sits at (800 - 320) / 2 = 240 and (600 - 240) / 2 = 180;
// over 200 × 100 the same sums give -60 and -70. The button row is centred too: two buttons of 80
// with a gap of 20 start at (320 - 180) / 2 = 70, a single one at 120.
TEST(LeaveGameWindowTest, BoxIsCentredOverItsParentWithItsControlsInPlace) {
    struct Case {
        QRect parent;
        NotificationButtons buttons;
        QPoint expectedOffset;  // from the parent's inner corner to the box's
        std::vector<int> buttonXs;
    } cases[] = {
        {{100, 100, 800, 600}, NC::BUTTONS_OK_CANCEL(), {240, 180}, {70, 170}},
        // A parent smaller than the box: the box sticks out on every side.
        {{50, 60, 200, 100}, NC::BUTTONS_OK(), {-60, -70}, {120}},
    };
    for (const auto& c : cases) {
        QWidget parent;
        parent.setGeometry(c.parent);
        parent.show();
        box_test::processUntil([&] { return parent.isVisible(); });
        // Filled by the callback while the box is open and compared only after it has closed.
        QRect geometry, text, tick;
        std::vector<QRect> buttons;
        answer(&parent, c.buttons, [&](QDialog* box) {
            // geometry() leaves out the window frame, so the offset runs from inner corner to
            // inner corner.
            geometry = QRect(box->geometry().topLeft() - parent.geometry().topLeft(), box->size());
            text = box->findChild<QTextEdit*>()->geometry();
            tick = box->findChild<QCheckBox*>()->geometry();
            for (int i = 0; button(box, i); ++i) buttons.push_back(button(box, i)->geometry());
            box->close();
        });
        EXPECT_EQ(geometry, QRect(c.expectedOffset, QSize(320, 240)));
        EXPECT_EQ(text, QRect(30, 30, 250, 80));
        EXPECT_EQ(tick, QRect(30, 110, 250, 40));
        // An ASSERT, because the loop below uses the index on both lists.
        ASSERT_EQ(buttons.size(), c.buttonXs.size());
        for (size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(buttons[i], QRect(c.buttonXs[i], 175, 80, 20));
    }
}

TEST(LeaveGameWindowTest, WithoutQuestionOrMessageThereIsNoTickBoxOrText) {
    LeaveGameWindow window(nullptr);
    // Both start as true, so the checks fail if the callback never reaches the box.
    bool sawTick = true, sawText = true;
    QTimer::singleShot(0, [&] {
        QDialog* box = nullptr;
        box_test::processUntil([&] { return (box = openDialog()) != nullptr; });
        // ASSERT returns from the lambda only, not from the test.
        ASSERT_NE(box, nullptr);
        sawTick = box->findChild<QCheckBox*>() != nullptr;
        sawText = box->findChild<QTextEdit*>() != nullptr;
        QTest::mouseClick(button(box, 0), Qt::LeftButton);
    });
    auto a = window.open("Leave game", std::nullopt, NC::BUTTONS_OK(), std::nullopt);
    EXPECT_FALSE(sawTick);
    EXPECT_FALSE(sawText);
    EXPECT_EQ(a.getButton(), NC::BUTTON_OK());
}

TEST(LeaveGameWindowTest, LogMgrAsksWithThisBoxOverTheActiveWindow) {
    box_test::useInstallation();
    WindowMgr::init(nullptr, 1024, 768, 0, 0);
    auto game = std::make_shared<box_test::ShellWindow>(2, "game");
    WindowMgr::getInstance()->addWindow(game);
    WindowMgr::getInstance()->setActiveWindow(game);
    auto listener = std::make_shared<box_test::RecordingListener>();
    // From here on LogMgr asks through this box. The hook is static and is cleared again below, so
    // that it doesn't reach later tests.
    LeaveGameWindow::install();
    std::string title;
    QTimer::singleShot(0, [&] {
        QDialog* box = nullptr;
        box_test::processUntil([&] { return (box = openDialog()) != nullptr; });
        ASSERT_NE(box, nullptr);
        title = box->windowTitle().toStdString();
        // The call below gets no parent window, so the box has to find the shell of the active
        // window by itself.
        EXPECT_EQ(box->parentWidget(), game->getShell());
        box->findChild<QCheckBox*>()->setChecked(true);
        QTest::mouseClick(button(box, 0), Qt::LeftButton);
    });
    LogMgr::displayLeaveGameWindow(nullptr, listener);  // on the UI thread: runs before it returns
    LogMgr::setLeaveGameDialog(nullptr);
    EXPECT_EQ(title, LanguageMgr::text("00143"));
    // The listener must be told exactly once. The ASSERT also guards the element accesses that
    // follow.
    ASSERT_EQ(listener->answers.size(), 1u);
    EXPECT_EQ(listener->answers[0].getCallBack(), std::optional<std::string>("leaveGame"));
    EXPECT_EQ(listener->answers[0].getButton(), NC::BUTTON_OK());
    EXPECT_TRUE(listener->answers[0].isAdditionalQuestionSelected());
    WindowMgr::init(nullptr, 1024, 768, 0, 0);
}
