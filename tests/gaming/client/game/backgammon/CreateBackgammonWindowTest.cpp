// The create-backgammon dialog on a real offscreen window: the player's choices, the checks of
// the amounts against the site's stakes and the two layouts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <functional>

#include "gaming/client/authentication/Casino.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/backgammon/CreateBackgammonWindow.h"
#include "gaming/client/notification/NotificationConstants.h"

namespace {

using namespace gaming::client;

// Looks a widget up by its type and object name. A missing widget, or a null shell, is reported
// with the name as a non-fatal failure and comes back as null, while the steps use the result at
// once, so each name given here has to exist in the dialog.
template <class W>
W* find(QDialog* shell, const char* name) {
    W* w = shell ? shell->findChild<W*>(name) : nullptr;
    EXPECT_TRUE(w) << name;
    return w;
}

// Opens the dialog and runs `steps` on it once it shows; the steps end by closing it (or the
// test closes it with its close box).
std::optional<std::string> runDialog(CreateBackgammonWindow& window, std::function<void(QDialog*)> steps) {
    // open() returns only after the dialog has closed, so the steps have to run from inside its
    // event loop. The timer is therefore started first and looks every 10 ms whether the shell
    // exists and is visible.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [&window, poll, steps] {
        QDialog* shell = window.getShell();
        if (!shell || !shell->isVisible()) return;
        // Stopped before the steps run: if a step lets events be processed, another tick would run
        // the steps a second time.
        poll->stop();
        steps(shell);
        // Steps that leave the dialog showing would keep open() from returning and hang the test.
        // The shell is asked for again because the steps may already have closed it.
        if (window.getShell() && window.getShell()->isVisible()) window.getShell()->close();
    });
    poll->start();
    auto result = window.open();
    // The timer has no parent, so it is freed here. Its callback refers to the caller's window and
    // must not outlive this call.
    delete poll;
    return result;
}

// Replaces the content as a player would, key by key, so the dialog can refuse single characters.
// setText() sends no key presses and no loss of focus, so tests use it to put an amount in as it
// stands.
void type(QLineEdit* field, const std::string& text) {
    field->setFocus();
    field->selectAll();
    field->del();
    for (char c : text) {
        // The key code is 0; the character travels only in the event's text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(field, &press);
    }
    // Leaving the field is what tidies its amount.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(field, &out);
}

std::string warningOf(QDialog* shell) {
    return find<QLabel>(shell, "warning")->text().toStdString();
}

class CreateBackgammon : public ::testing::Test {
protected:
    void SetUp() override {
        // The flag is static and shared by all tests, so it is set again before each one.
        Casino::CASINO_REAL_MONEY.store(true);
        // The warnings' texts, as the installation's language file has them.
        LanguageMgr::getInstance()->parseMessages(std::string(
            "texts<M>\n<I>00470<I>The stake must be at least %amount%.<M>\n"
            "<I>00472<I>The limit may not be more than %amount%.<M>\n<I>00469<I>Please enter a stake.<M>\n"));
    }
    // Parent of each test's window. As a fixture member it outlives the windows, which are local
    // to the test bodies.
    QWidget parent;
};

TEST_F(CreateBackgammon, ASingleGameIsCreatedWithTheChosenRules) {
    CreateBackgammonWindow window(&parent);
    auto result = runDialog(window, [](QDialog* shell) {
        EXPECT_EQ(shell->width(), CreateBackgammonWindow::WIDTH);
        EXPECT_EQ(shell->height(), CreateBackgammonWindow::SINGLE_HEIGHT);
        EXPECT_TRUE(find<QRadioButton>(shell, "realMoneyYes")->isChecked());
        // Without a stakes row the fields start at the smallest stake; the limit shows.
        EXPECT_EQ(find<QLineEdit>(shell, "stake")->text(), "0.25");
        EXPECT_FALSE(find<QLineEdit>(shell, "limit")->isHidden());
        EXPECT_TRUE(find<QSpinBox>(shell, "matchLength")->isHidden());
        type(find<QLineEdit>(shell, "stake"), "2");
        // The third decimal is cut, not rounded: 5.999 becomes 5.99, where rounding would give
        // 6.00.
        type(find<QLineEdit>(shell, "limit"), "5.999");
        EXPECT_EQ(find<QLineEdit>(shell, "limit")->text(), "5.99");
        find<QCheckBox>(shell, "beavers")->setChecked(true);
        find<QCheckBox>(shell, "jacoby")->setChecked(true);
        find<QLineEdit>(shell, "password")->setText("pw");
        find<QPushButton>(shell, "ok")->click();
    });
    EXPECT_EQ(result, NotificationConstants::BUTTON_OK());
    // Stops the test here if either amount is missing, since both are dereferenced next.
    ASSERT_TRUE(window.getStake() && window.getLimit());
    EXPECT_EQ(window.getStake()->toString(), "2.00");
    EXPECT_EQ(window.getLimit()->toString(), "5.99");
    // A single game reports a match length of 1, although its length field is hidden.
    EXPECT_EQ(window.getMatchLength(), 1);
    EXPECT_TRUE(window.isRealMoney());
    // The steps never touch doubling or automatic doubles, so these two checks pin their defaults:
    // on and off.
    EXPECT_TRUE(window.isDoublingAllowed());
    EXPECT_TRUE(window.isBeaversAllowed());
    EXPECT_FALSE(window.isAutomaticDoublesEnabled());
    EXPECT_TRUE(window.isJacobyRuleEnabled());
    EXPECT_FALSE(window.isCrawfordRuleEnabled());
    EXPECT_EQ(window.getPassword(), "pw");
}

TEST_F(CreateBackgammon, AmountsOutsideTheSitesStakesKeepTheDialogOpen) {
    CreateBackgammonWindow window(&parent);
    auto result = runDialog(window, [](QDialog* shell) {
        auto* ok = find<QPushButton>(shell, "ok");
        auto* stake = find<QLineEdit>(shell, "stake");
        auto* limit = find<QLineEdit>(shell, "limit");
        // 0.20 is below the smallest stake of 0.25, so OK must warn with that minimum and leave
        // the dialog open.
        stake->setText("0.20");
        ok->click();
        EXPECT_TRUE(shell->isVisible());
        EXPECT_NE(warningOf(shell).find("$0.25"), std::string::npos) << warningOf(shell);
        stake->setText("1");
        // The stake of 1 is now valid, so the warning can only come from the limit: 150 is above
        // 100.00.
        limit->setText("150");
        ok->click();
        EXPECT_TRUE(shell->isVisible());
        EXPECT_NE(warningOf(shell).find("$100.00"), std::string::npos) << warningOf(shell);
        // Two decimal points are no number: nothing happens.
        limit->setText("1.2.3");
        ok->click();
        EXPECT_TRUE(shell->isVisible());
        stake->clear();
        // The limit still holds 1.2.3 here, so this also shows that an empty stake is reported in
        // spite of the unreadable limit.
        ok->click();
        EXPECT_EQ(warningOf(shell), LanguageMgr::text("00469"));
        find<QPushButton>(shell, "cancel")->click();
    });
    EXPECT_EQ(result, NotificationConstants::BUTTON_CANCEL());
}

TEST_F(CreateBackgammon, StakeAndLimitFollowEachOtherAndTakeOnlyNumbers) {
    CreateBackgammonWindow window(&parent);
    runDialog(window, [](QDialog* shell) {
        auto* stake = find<QLineEdit>(shell, "stake");
        auto* limit = find<QLineEdit>(shell, "limit");
        // The field edited last wins. With the limit at 3, a stake of 4 raises the limit to 4.00;
        // a limit of 2 then pulls the stake down to 2.00.
        type(limit, "3");
        type(stake, "4x");
        // A limit below the stake is raised to it; letters never reach the field.
        EXPECT_EQ(stake->text(), "4.00");
        EXPECT_EQ(limit->text(), "4.00");
        type(limit, "2");
        EXPECT_EQ(stake->text(), "2.00");
    });
    // No button was pressed: runDialog closed the shell itself, which counts as no choice, not as
    // cancel.
    EXPECT_EQ(window.getButtonSelected(), std::nullopt);
}

TEST_F(CreateBackgammon, AMatchPlaysForItsStakeWithTheCrawfordRule) {
    CreateBackgammonWindow window(&parent);
    auto result = runDialog(window, [](QDialog* shell) {
        // Both rules are ticked before the switch to a match, so the checks at the end prove that
        // a match ignores them even when their boxes were set.
        find<QCheckBox>(shell, "beavers")->setChecked(true);
        find<QCheckBox>(shell, "jacoby")->setChecked(true);
        find<QRadioButton>(shell, "matchGame")->click();
        EXPECT_EQ(shell->height(), CreateBackgammonWindow::MATCH_HEIGHT);
        EXPECT_TRUE(find<QSpinBox>(shell, "matchLength")->isEnabled());
        EXPECT_EQ(find<QSpinBox>(shell, "matchLength")->value(), 2);
        EXPECT_FALSE(find<QCheckBox>(shell, "crawford")->isHidden());
        EXPECT_TRUE(find<QCheckBox>(shell, "jacoby")->isHidden());
        find<QSpinBox>(shell, "matchLength")->setValue(5);
        find<QCheckBox>(shell, "crawford")->setChecked(true);
        type(find<QLineEdit>(shell, "stake"), "3");
        find<QPushButton>(shell, "ok")->click();
    });
    EXPECT_EQ(result, NotificationConstants::BUTTON_OK());
    EXPECT_EQ(window.getMatchLength(), 5);
    // No limit was typed: in a match the limit equals the stake, here 3.00.
    EXPECT_EQ(window.getLimit()->toString(), "3.00");
    EXPECT_FALSE(window.isJacobyRuleEnabled());
    EXPECT_FALSE(window.isBeaversAllowed());
    EXPECT_TRUE(window.isCrawfordRuleEnabled());
}

TEST_F(CreateBackgammon, ARoomWithoutRealMoneyHidesTheChoice) {
    // Has to be cleared before the window is built and opened, so that the dialog sees a room
    // without real money.
    Casino::CASINO_REAL_MONEY.store(false);
    CreateBackgammonWindow window(&parent);
    runDialog(window, [](QDialog* shell) {
        EXPECT_TRUE(find<QLabel>(shell, "realMoneyLabel")->isHidden());
        find<QPushButton>(shell, "ok")->click();
    });
    EXPECT_FALSE(window.isRealMoney());
    // Put back for any later test in the same process that does not use this fixture.
    Casino::CASINO_REAL_MONEY.store(true);
}

TEST(CreateBackgammonKeys, NumberFieldsTakeDigitsPointsAndEditingKeys) {
    using W = CreateBackgammonWindow;
    EXPECT_TRUE(W::verifyNumericTextCharacter(std::string("1"), '7', true));
    EXPECT_TRUE(W::verifyNumericTextCharacter(std::string("1"), '.', true));
    // The last argument says whether a decimal point is accepted; the same key passes one line
    // above with true.
    EXPECT_FALSE(W::verifyNumericTextCharacter(std::string("1"), '.', false));
    EXPECT_FALSE(W::verifyNumericTextCharacter(std::string("1"), 'a', true));
    // Without a text even a digit is refused, whereas the editing and movement keys below pass
    // without one.
    EXPECT_FALSE(W::verifyNumericTextCharacter(std::nullopt, '7', true));
    for (int key : {8, 13, 127, int(Qt::Key_Left), int(Qt::Key_Home), int(Qt::Key_Shift)})
        EXPECT_TRUE(W::verifyNumericTextCharacter(std::nullopt, key, true)) << key;
}

}  // namespace
